// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaParser.hpp"

namespace quillon {

void ModelicaParser::equation_clause() { throw antlr::ANTLRException("equation_clause: not built yet"); }
void ModelicaParser::equation_annotation_list() { throw antlr::ANTLRException("equation_annotation_list: not built yet"); }
void ModelicaParser::algorithm_clause() { throw antlr::ANTLRException("algorithm_clause: not built yet"); }
void ModelicaParser::initial_equation_clause() { throw antlr::ANTLRException("initial_equation_clause: not built yet"); }
void ModelicaParser::initial_algorithm_clause() { throw antlr::ANTLRException("initial_algorithm_clause: not built yet"); }
void ModelicaParser::equation() { throw antlr::ANTLRException("equation: not built yet"); }
void ModelicaParser::equality_equation() { throw antlr::ANTLRException("equality_equation: not built yet"); }
void ModelicaParser::conditional_equation_e() { throw antlr::ANTLRException("conditional_equation_e: not built yet"); }
void ModelicaParser::equation_elseif() { throw antlr::ANTLRException("equation_elseif: not built yet"); }
void ModelicaParser::for_clause_e() { throw antlr::ANTLRException("for_clause_e: not built yet"); }
void ModelicaParser::when_clause_e() { throw antlr::ANTLRException("when_clause_e: not built yet"); }
void ModelicaParser::else_when_e() { throw antlr::ANTLRException("else_when_e: not built yet"); }
void ModelicaParser::connect_clause() { throw antlr::ANTLRException("connect_clause: not built yet"); }
void ModelicaParser::connector_ref() { throw antlr::ANTLRException("connector_ref: not built yet"); }
void ModelicaParser::connector_ref_2() { throw antlr::ANTLRException("connector_ref_2: not built yet"); }
void ModelicaParser::equation_list() { throw antlr::ANTLRException("equation_list: not built yet"); }
void ModelicaParser::algorithm() { throw antlr::ANTLRException("algorithm: not built yet"); }
void ModelicaParser::assign_clause_a() { throw antlr::ANTLRException("assign_clause_a: not built yet"); }
void ModelicaParser::multi_assign_clause_a() { throw antlr::ANTLRException("multi_assign_clause_a: not built yet"); }
void ModelicaParser::conditional_equation_a() { throw antlr::ANTLRException("conditional_equation_a: not built yet"); }
void ModelicaParser::for_clause_a() { throw antlr::ANTLRException("for_clause_a: not built yet"); }
void ModelicaParser::while_clause() { throw antlr::ANTLRException("while_clause: not built yet"); }
void ModelicaParser::when_clause_a() { throw antlr::ANTLRException("when_clause_a: not built yet"); }
void ModelicaParser::algorithm_elseif() { throw antlr::ANTLRException("algorithm_elseif: not built yet"); }
void ModelicaParser::else_when_a() { throw antlr::ANTLRException("else_when_a: not built yet"); }
void ModelicaParser::algorithm_list() { throw antlr::ANTLRException("algorithm_list: not built yet"); }
void ModelicaParser::for_indices() { throw antlr::ANTLRException("for_indices: not built yet"); }
void ModelicaParser::for_index() { throw antlr::ANTLRException("for_index: not built yet"); }
void ModelicaParser::for_indices_tail() { throw antlr::ANTLRException("for_indices_tail: not built yet"); }

}  // namespace quillon
