// Equations to XML: the equation statement with its comment, the equality, if, for, when,
// connect and call equations, and the for-index list shared with the for statement.
#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

// equation: #(EQUATION_STATEMENT form [COMMENT])
//
//   <equation sline="3" scolumn="5"> form [<comment .../>] </equation>
//
// The imaginary statement node reports the position of its form's root.
XmlElement* ModelicaTreeWalker::equation(MyAST* node, XmlElement* parent) {
  match(node, EQUATION_STATEMENT);
  NodeCursor children(*this, node);
  XmlElement* form = nullptr;
  switch (children.nextType()) {
    case EQUALS: form = equality_equation(children.take()); break;
    case IF: form = conditional_equation_e(children.take()); break;
    case FOR: form = for_clause_e(children.take()); break;
    case WHEN: form = when_clause_e(children.take()); break;
    case CONNECT: form = connect_clause(children.take()); break;
    case IDENT:
    case DOT: form = call_equation(children); break;
    default: noViableAlt(children.peek());
  }
  return statementElement(node, "equation", form, parent, children);
}

// equation_list: EQUATION_STATEMENT*
XmlElement* ModelicaTreeWalker::equation_list(NodeCursor& children, XmlElement* parent) {
  while (MyAST* statement = children.optional(EQUATION_STATEMENT)) equation(statement, parent);
  return parent;
}

// equality_equation: #(EQUALS simple_expression expression)
//
//   a = b  <equ_equal sline="1" scolumn="3"> a b </equ_equal>
XmlElement* ModelicaTreeWalker::equality_equation(MyAST* node) {
  match(node, EQUALS);
  NodeCursor sides(*this, node);
  XmlElement* left = simple_expression(sides.take());
  XmlElement* right = expression(sides.take());
  XmlElement* element = createElement("equ_equal");
  setPositionAttributes(element, node);
  element->appendChild(left);
  element->appendChild(right);
  return element;
}

// conditional_equation_e:
//   #("if" condition EQUATION_STATEMENT* equation_elseif* ["else" EQUATION_STATEMENT*])
//
//   <equ_if sline=".." scolumn="..">
//     condition <equ_then> equation... </equ_then> <equ_elseif .../>...
//     [<equ_else> equation... </equ_else>]
//   </equ_if>
//
// The "else" node carries nothing; it only marks where the else branch begins.
XmlElement* ModelicaTreeWalker::conditional_equation_e(MyAST* node) {
  return ifForm(node, "equ_if", "equ_then", "equ_else", &ModelicaTreeWalker::equation_list,
                &ModelicaTreeWalker::equation_elseif);
}

// equation_elseif: #("elseif" condition EQUATION_STATEMENT*)
XmlElement* ModelicaTreeWalker::equation_elseif(MyAST* node) {
  return conditionBranch(node, ELSEIF, "equ_elseif", "equ_then",
                         &ModelicaTreeWalker::equation_list);
}

// for_clause_e: #("for" for_indices EQUATION_STATEMENT*)
//
//   <equ_for sline=".." scolumn="..">
//     <for_indices> <for_index ident="i" ...> range </for_index>... </for_indices>
//     equation...
//   </equ_for>
XmlElement* ModelicaTreeWalker::for_clause_e(MyAST* node) {
  XmlElement* element = createElement("equ_for");
  match(node, FOR);
  NodeCursor children(*this, node);
  element->appendChild(for_indices(children, nullptr));
  equation_list(children, element);
  setPositionAttributes(element, node);
  return element;
}

// for_indices: ( #("in" IDENT [expression]) | IDENT )*
//
// An index written without "in" arrives as a bare IDENT. It is written as a "for_index"
// without range; were it to end the list instead, the loop body after it would be left
// unwalked and its equations or statements would vanish from the output unreported.
XmlElement* ModelicaTreeWalker::for_indices(NodeCursor& children, MyAST* keyword) {
  ElementStack indices;
  SourceRange text;  // from the keyword to the last index
  if (keyword) text = SourceRange::at(keyword->getLine(), keyword->getColumn());
  while (children.nextType() == IN || children.nextType() == IDENT) {
    MyAST* index = children.take();
    const SourceRange indexText = index->getRange();
    text.widen(indexText);
    XmlElement* range = nullptr;
    if (typeOf(index) == IN) {
      NodeCursor parts(*this, index);
      index = parts.expect(IDENT);
      if (isExpressionStart(parts.nextType())) {
        range = expression(parts.take());
      } else {
        parts.finish();
      }
    }

    XmlElement* forIndex = createElement("for_index");
    setTextAttribute(forIndex, "ident", index);
    setPositionAttributes(forIndex, index, indexText);
    if (range) forIndex->appendChild(range);
    indices.push(forIndex);
  }
  XmlElement* element = elementFromStack(indices, "for_indices");
  if (keyword) setPositionAttributes(element, keyword, text);
  return element;
}

// when_clause_e: #("when" condition EQUATION_STATEMENT* else_when_e*)
//
//   <equ_when ...> condition <equ_then> equation... </equ_then> <equ_elsewhen .../>... </equ_when>
XmlElement* ModelicaTreeWalker::when_clause_e(MyAST* node) {
  return whenForm(node, "equ_when", "equ_then", &ModelicaTreeWalker::equation_list,
                  &ModelicaTreeWalker::else_when_e);
}

// else_when_e: #("elsewhen" condition EQUATION_STATEMENT*)
XmlElement* ModelicaTreeWalker::else_when_e(MyAST* node) {
  return conditionBranch(node, ELSEWHEN, "equ_elsewhen", "equ_then",
                         &ModelicaTreeWalker::equation_list);
}

// connect_clause: #("connect" component_reference component_reference)
XmlElement* ModelicaTreeWalker::connect_clause(MyAST* node) {
  match(node, CONNECT);
  NodeCursor children(*this, node);
  XmlElement* first = component_reference(children.take());
  XmlElement* second = component_reference(children.take());
  XmlElement* element = createElement("equ_connect");
  setPositionAttributes(element, node);
  element->appendChild(first);
  element->appendChild(second);
  return element;
}

// call_equation: IDENT function_call | component_reference function_call
//
// Both are children of the EQUATION_STATEMENT node; no FUNCTION_CALL node joins them.
//
//   f(x);  <equ_call ident="f" sline=".." scolumn=".."> <function_arguments .../> </equ_call>
//
// A reference of several parts, #(DOT ...), which only Modelica 3.6 calls, is written as
// a "component_reference" before the arguments, with no ident.
XmlElement* ModelicaTreeWalker::call_equation(NodeCursor& children) {
  MyAST* node = children.peek();
  XmlElement* reference = nullptr;
  if (typeOf(node) == DOT) {
    reference = component_reference(children.take());
  } else {
    children.expect(IDENT);
  }
  SourceRange text = node->getRange();  // the name and the arguments
  text.widen(rangeOf(children.peek()));
  XmlElement* arguments = function_call(children.take());
  XmlElement* element = createElement("equ_call");
  if (reference) {
    element->appendChild(reference);
  } else {
    setTextAttribute(element, "ident", node);
  }
  setPositionAttributes(element, node, text);
  element->appendChild(arguments);
  return element;
}

// ---------------------------------------------------------------------------------------
// Forms shared with the algorithm statements: `list` is equation_list or algorithm_list,
// the element names are those of equations ("equation", "equ_...") or of statements.

// #(statement-node form [COMMENT]), `rest` after the form
XmlElement* ModelicaTreeWalker::statementElement(MyAST* node, const char* name,
                                                 XmlElement* form, XmlElement* parent,
                                                 NodeCursor& rest) {
  XmlElement* commentElement = nullptr;
  if (MyAST* commentNode = rest.optional(COMMENT)) commentElement = comment(commentNode);
  rest.finish();

  XmlElement* element = createElement(name);
  element->appendChild(form);
  if (commentElement) element->appendChild(commentElement);
  setPositionAttributes(element, node);
  parent->appendChild(element);
  return parent;
}

// #("if" condition list-items elseif* ["else" list-items])
XmlElement* ModelicaTreeWalker::ifForm(MyAST* node, const char* name, const char* thenName,
                                       const char* elseName, ListRule list,
                                       BranchRule elseif) {
  XmlElement* element = createElement(name);
  XmlElement* thenElement = createElement(thenName);
  XmlElement* elseElement = createElement(elseName);
  ElementStack elseifs;

  match(node, IF);
  NodeCursor children(*this, node);
  element->appendChild(expression(children.take()));
  (this->*list)(children, thenElement);
  element->appendChild(thenElement);
  while (MyAST* branch = children.optional(ELSEIF)) elseifs.push((this->*elseif)(branch));
  const bool hasElse = children.optional(ELSE) != nullptr;
  if (hasElse) (this->*list)(children, elseElement);
  children.finish();

  setPositionAttributes(element, node);
  if (!elseifs.empty()) appendElementStack(elseifs, element);
  if (hasElse) element->appendChild(elseElement);
  return element;
}

// #(keyword condition list-items), keyword "elseif" or "elsewhen"
XmlElement* ModelicaTreeWalker::conditionBranch(MyAST* node, int keyword, const char* name,
                                                const char* thenName, ListRule list) {
  XmlElement* element = createElement(name);
  XmlElement* thenElement = createElement(thenName);
  match(node, keyword);
  NodeCursor children(*this, node);
  element->appendChild(expression(children.take()));
  (this->*list)(children, thenElement);
  setPositionAttributes(element, node);
  element->appendChild(thenElement);
  return element;
}

// #("when" condition list-items elsewhen*)
XmlElement* ModelicaTreeWalker::whenForm(MyAST* node, const char* name, const char* thenName,
                                         ListRule list, BranchRule elsewhen) {
  XmlElement* element = createElement(name);
  XmlElement* thenElement = createElement(thenName);
  ElementStack elsewhens;
  match(node, WHEN);
  NodeCursor children(*this, node);
  element->appendChild(expression(children.take()));
  (this->*list)(children, thenElement);
  element->appendChild(thenElement);
  while (MyAST* branch = children.optional(ELSEWHEN)) {
    elsewhens.push((this->*elsewhen)(branch));
  }
  setPositionAttributes(element, node);
  if (!elsewhens.empty()) appendElementStack(elsewhens, element);
  return element;
}

}  // namespace quillon
