// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaParser.hpp"

namespace quillon {

void ModelicaParser::expression() { throw antlr::ANTLRException("expression: not built yet"); }
void ModelicaParser::if_expression() { throw antlr::ANTLRException("if_expression: not built yet"); }
void ModelicaParser::elseif_expression() { throw antlr::ANTLRException("elseif_expression: not built yet"); }
void ModelicaParser::simple_expression() { throw antlr::ANTLRException("simple_expression: not built yet"); }
void ModelicaParser::logical_expression() { throw antlr::ANTLRException("logical_expression: not built yet"); }
void ModelicaParser::logical_term() { throw antlr::ANTLRException("logical_term: not built yet"); }
void ModelicaParser::logical_factor() { throw antlr::ANTLRException("logical_factor: not built yet"); }
void ModelicaParser::relation() { throw antlr::ANTLRException("relation: not built yet"); }
void ModelicaParser::arithmetic_expression() { throw antlr::ANTLRException("arithmetic_expression: not built yet"); }
void ModelicaParser::unary_arithmetic_expression() { throw antlr::ANTLRException("unary_arithmetic_expression: not built yet"); }
void ModelicaParser::term() { throw antlr::ANTLRException("term: not built yet"); }
void ModelicaParser::factor() { throw antlr::ANTLRException("factor: not built yet"); }
void ModelicaParser::primary() { throw antlr::ANTLRException("primary: not built yet"); }
void ModelicaParser::component_reference_function_call() { throw antlr::ANTLRException("component_reference_function_call: not built yet"); }
void ModelicaParser::component_reference() { throw antlr::ANTLRException("component_reference: not built yet"); }
void ModelicaParser::function_call() { throw antlr::ANTLRException("function_call: not built yet"); }
void ModelicaParser::function_arguments() { throw antlr::ANTLRException("function_arguments: not built yet"); }
void ModelicaParser::for_or_expression_list() { throw antlr::ANTLRException("for_or_expression_list: not built yet"); }
void ModelicaParser::positional_argument_tail() { throw antlr::ANTLRException("positional_argument_tail: not built yet"); }
void ModelicaParser::named_arguments() { throw antlr::ANTLRException("named_arguments: not built yet"); }
void ModelicaParser::named_argument_list() { throw antlr::ANTLRException("named_argument_list: not built yet"); }
void ModelicaParser::named_argument() { throw antlr::ANTLRException("named_argument: not built yet"); }
void ModelicaParser::expression_list() { throw antlr::ANTLRException("expression_list: not built yet"); }
void ModelicaParser::expression_list_items() { throw antlr::ANTLRException("expression_list_items: not built yet"); }
void ModelicaParser::array_subscripts() { throw antlr::ANTLRException("array_subscripts: not built yet"); }
void ModelicaParser::subscript() { throw antlr::ANTLRException("subscript: not built yet"); }

}  // namespace quillon
