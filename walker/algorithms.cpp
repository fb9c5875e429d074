// Algorithms to XML: the algorithm statement with its comment, assignments, procedure
// calls and the if, for, while and when statements. They mirror the equations with the
// prefix "alg_"; the for statement shares for_indices with the for equation.
#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

// algorithm: #(ALGORITHM_STATEMENT form [COMMENT])
//
// The imaginary statement node reports the position of its form's root: ":=" for an
// assignment, the first node of the reference for a procedure call.
XmlElement* ModelicaTreeWalker::algorithm(MyAST* node, XmlElement* parent) {
  match(node, ALGORITHM_STATEMENT);
  NodeCursor children(*this, node);
  XmlElement* form = nullptr;
  switch (children.nextType()) {
    case ASSIGN: form = assign_clause_a(children.take()); break;
    case IDENT:
    case DOT: form = call_statement(children); break;
    case IF: form = conditional_equation_a(children.take()); break;
    case FOR: form = for_clause_a(children.take()); break;
    case WHILE: form = while_clause(children.take()); break;
    case WHEN: form = when_clause_a(children.take()); break;
    case BREAK: form = keywordElement(children.take(), "alg_break"); break;
    case RETURN: form = keywordElement(children.take(), "alg_return"); break;
    default: noViableAlt(children.peek());
  }
  return statementElement(node, "algorithm", form, parent, children);
}

// algorithm_list: ALGORITHM_STATEMENT*
XmlElement* ModelicaTreeWalker::algorithm_list(NodeCursor& children, XmlElement* parent) {
  while (MyAST* statement = children.optional(ALGORITHM_STATEMENT)) algorithm(statement, parent);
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
  NodeCursor children(*this, node);
  XmlElement* element = nullptr;
  switch (children.nextType()) {
    case IDENT:
    case DOT: {
      XmlElement* target = component_reference(children.take());
      XmlElement* value = expression(children.take());
      element = createElement("alg_assign");
      setPositionAttributes(element, node);
      element->appendChild(target);
      element->appendChild(value);
      break;
    }
    case EXPRESSION_LIST: {
      XmlElement* targets = output_expression_list(children.take());
      XmlElement* function = component_reference(children.take());
      XmlElement* arguments = function_call(children.take());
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
      noViableAlt(children.peek());
  }
  return element;
}

// call_statement: component_reference function_call
//
// Both are children of the ALGORITHM_STATEMENT node; "alg_call" carries no position.
XmlElement* ModelicaTreeWalker::call_statement(NodeCursor& children) {
  XmlElement* function = component_reference(children.take());
  XmlElement* arguments = function_call(children.take());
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
  NodeCursor children(*this, node);
  element->appendChild(for_indices(children, node));
  algorithm_list(children, element);
  setPositionAttributes(element, node);
  return element;
}

// while_clause: #("while" condition ALGORITHM_STATEMENT*)
//
//   <alg_while ...> condition algorithm... </alg_while>
XmlElement* ModelicaTreeWalker::while_clause(MyAST* node) {
  XmlElement* element = createElement("alg_while");
  match(node, WHILE);
  NodeCursor children(*this, node);
  element->appendChild(expression(children.take()));
  algorithm_list(children, element);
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
