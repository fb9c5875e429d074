// Algorithms to XML: the algorithm statement with its comment, assignments, procedure
// calls and the if, for, while and when statements. They mirror the equations with the
// prefix "alg_"; the for statement shares for_indices with the for equation.
#include "ModelicaTreeWalker.hpp"

namespace quillon {

// algorithm: #(ALGORITHM_STATEMENT form [COMMENT])
//
// The imaginary statement node reports the position of its form's root: ":=" for an
// assignment, the first node of the reference for a procedure call.
XmlElement* ModelicaTreeWalker::algorithm(MyAST* node,
                                                   XmlElement* parent) {
  match(node, ALGORITHM_STATEMENT);
  MyAST* formNode = node->getFirstChild();
  XmlElement* form = nullptr;
  switch (typeOf(formNode)) {
    case ASSIGN: form = assign_clause_a(formNode); break;
    case IDENT:
    case DOT: form = call_statement(formNode); break;
    case IF: form = conditional_equation_a(formNode); break;
    case FOR: form = for_clause_a(formNode); break;
    case WHILE: form = while_clause(formNode); break;
    case WHEN: form = when_clause_a(formNode); break;
    case BREAK: form = keywordElement(formNode, "alg_break"); break;
    case RETURN: form = keywordElement(formNode, "alg_return"); break;
    default: noViableAlt(formNode);
  }
  return statementElement(node, "algorithm", form, parent);
}

// algorithm_list: ALGORITHM_STATEMENT*
XmlElement* ModelicaTreeWalker::algorithm_list(MyAST* node,
                                                        XmlElement* parent) {
  retTree = node;
  while (typeOf(retTree) == ALGORITHM_STATEMENT) algorithm(retTree, parent);
  return parent;
}

// assign_clause_a: #(ASSIGN component_reference expression)
//                | #(ASSIGN EXPRESSION_LIST component_reference function_call)
//
//   x := e;           <alg_assign sline=".." scolumn=".."> x e </alg_assign>
//   (a, b) := f(u);   <alg_assign ...>
//                       <output_expression_list ...> a <comma/> b </output_expression_list>
//                       <call> f <function_arguments .../> </call>
//                     </alg_assign>
XmlElement* ModelicaTreeWalker::assign_clause_a(MyAST* node) {
  match(node, ASSIGN);
  MyAST* first = node->getFirstChild();
  XmlElement* element = nullptr;
  switch (typeOf(first)) {
    case IDENT:
    case DOT: {
      XmlElement* target = component_reference(first);
      XmlElement* value = expression(retTree);
      element = createElement("alg_assign");
      setPositionAttributes(element, node);
      element->appendChild(target);
      element->appendChild(value);
      break;
    }
    case EXPRESSION_LIST: {
      XmlElement* targets = output_expression_list(first);
      XmlElement* function = component_reference(retTree);
      XmlElement* arguments = function_call(retTree);
      element = createElement("alg_assign");
      XmlElement* call = createElement("call");
      setPositionAttributes(element, node);
      element->appendChild(targets);
      call->appendChild(function);
      call->appendChild(arguments);
      element->appendChild(call);
      break;
    }
    default:
      noViableAlt(first);
  }
  retTree = node->getNextSibling();
  return element;
}

// call_statement: component_reference function_call
//
// Both are children of the ALGORITHM_STATEMENT node; "alg_call" carries no position.
XmlElement* ModelicaTreeWalker::call_statement(MyAST* node) {
  XmlElement* function = component_reference(node);
  XmlElement* arguments = function_call(retTree);
  XmlElement* element = createElement("alg_call");
  element->appendChild(function);
  element->appendChild(arguments);
  return element;
}

// conditional_equation_a:
//   #("if" condition ALGORITHM_STATEMENT* algorithm_elseif* ["else" ALGORITHM_STATEMENT*])
//
//   <alg_if ...> condition <alg_then> algorithm... </alg_then> <alg_elseif .../>...
//                [<alg_else> algorithm... </alg_else>] </alg_if>
XmlElement* ModelicaTreeWalker::conditional_equation_a(MyAST* node) {
  return ifForm(node, "alg_if", "alg_then", "alg_else", &ModelicaTreeWalker::algorithm_list,
                &ModelicaTreeWalker::algorithm_elseif);
}

// algorithm_elseif: #("elseif" condition ALGORITHM_STATEMENT*)
XmlElement* ModelicaTreeWalker::algorithm_elseif(MyAST* node) {
  return conditionBranch(node, ELSEIF, "alg_elseif", "alg_then",
                         &ModelicaTreeWalker::algorithm_list);
}

// for_clause_a: #("for" for_indices ALGORITHM_STATEMENT*)
//
// Unlike the for equation's, the statement's "for_indices" carries the position of "for".
XmlElement* ModelicaTreeWalker::for_clause_a(MyAST* node) {
  XmlElement* element = createElement("alg_for");
  match(node, FOR);
  XmlElement* indices = for_indices(node->getFirstChild());
  setPositionAttributes(indices, node);
  element->appendChild(indices);
  algorithm_list(retTree, element);
  retTree = node->getNextSibling();
  setPositionAttributes(element, node);
  return element;
}

// while_clause: #("while" condition ALGORITHM_STATEMENT*)
//
//   <alg_while ...> condition algorithm... </alg_while>
XmlElement* ModelicaTreeWalker::while_clause(MyAST* node) {
  XmlElement* element = createElement("alg_while");
  match(node, WHILE);
  element->appendChild(expression(node->getFirstChild()));
  algorithm_list(retTree, element);
  retTree = node->getNextSibling();
  setPositionAttributes(element, node);
  return element;
}

// when_clause_a: #("when" condition ALGORITHM_STATEMENT* else_when_a*)
XmlElement* ModelicaTreeWalker::when_clause_a(MyAST* node) {
  return whenForm(node, "alg_when", "alg_then", &ModelicaTreeWalker::algorithm_list,
                  &ModelicaTreeWalker::else_when_a);
}

// else_when_a: #("elsewhen" condition ALGORITHM_STATEMENT*)
XmlElement* ModelicaTreeWalker::else_when_a(MyAST* node) {
  return conditionBranch(node, ELSEWHEN, "alg_elsewhen", "alg_then",
                         &ModelicaTreeWalker::algorithm_list);
}

}  // namespace quillon
