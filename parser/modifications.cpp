// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaParser.hpp"

namespace quillon {

void ModelicaParser::modification() { throw antlr::ANTLRException("modification: not built yet"); }
void ModelicaParser::class_modification() { throw antlr::ANTLRException("class_modification: not built yet"); }
void ModelicaParser::argument_list() { throw antlr::ANTLRException("argument_list: not built yet"); }
void ModelicaParser::argument() { throw antlr::ANTLRException("argument: not built yet"); }
void ModelicaParser::element_modification() { throw antlr::ANTLRException("element_modification: not built yet"); }
void ModelicaParser::element_redeclaration() { throw antlr::ANTLRException("element_redeclaration: not built yet"); }
void ModelicaParser::component_clause1() { throw antlr::ANTLRException("component_clause1: not built yet"); }
void ModelicaParser::comment() { throw antlr::ANTLRException("comment: not built yet"); }
void ModelicaParser::string_comment() { throw antlr::ANTLRException("string_comment: not built yet"); }
void ModelicaParser::annotation() { throw antlr::ANTLRException("annotation: not built yet"); }

}  // namespace quillon
