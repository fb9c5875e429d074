// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaParser.hpp"

namespace quillon {

void ModelicaParser::element_list() { throw antlr::ANTLRException("element_list: not built yet"); }
void ModelicaParser::element() { throw antlr::ANTLRException("element: not built yet"); }
void ModelicaParser::import_clause() { throw antlr::ANTLRException("import_clause: not built yet"); }
void ModelicaParser::explicit_import_name() { throw antlr::ANTLRException("explicit_import_name: not built yet"); }
void ModelicaParser::implicit_import_name() { throw antlr::ANTLRException("implicit_import_name: not built yet"); }
bool ModelicaParser::name_path_star() { throw antlr::ANTLRException("name_path_star: not built yet"); }
void ModelicaParser::extends_clause() { throw antlr::ANTLRException("extends_clause: not built yet"); }
void ModelicaParser::constraining_clause() { throw antlr::ANTLRException("constraining_clause: not built yet"); }
void ModelicaParser::component_clause() { throw antlr::ANTLRException("component_clause: not built yet"); }
void ModelicaParser::type_prefix() { throw antlr::ANTLRException("type_prefix: not built yet"); }
void ModelicaParser::type_specifier() { throw antlr::ANTLRException("type_specifier: not built yet"); }
void ModelicaParser::component_list() { throw antlr::ANTLRException("component_list: not built yet"); }
void ModelicaParser::component_declaration() { throw antlr::ANTLRException("component_declaration: not built yet"); }
void ModelicaParser::declaration() { throw antlr::ANTLRException("declaration: not built yet"); }

}  // namespace quillon
