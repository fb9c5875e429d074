// Printing equations and algorithm statements, one per line, bodies one level deeper.
#include "ModelicaPrinter.hpp"

namespace quillon::printer {

// equation: form comment
std::string ModelicaPrinter::equation(const xmlNode* equation) {
  Children children(input_, equation);
  // The first child is the form itself, whatever its name. equationForm() rejects a name it does
  // not know, so no check is needed here.
  std::string text = equationForm(children.take("its form"));
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  // finish() has to come last. It is where children that nobody took come to light, such as a
  // second form after the comment.
  children.finish();
  return text;
}

// Each branch takes the children in document order, and the finish() shared by the branches closes
// them. The text carries no semicolon, because body() adds it after the comment.
std::string ModelicaPrinter::equationForm(const xmlNode* form) {
  std::string name = nameOf(form);
  // This returns before a cursor is opened here: connectEquation() opens and finishes its own over
  // the same node.
  if (name == "equ_connect") return connectEquation(form);
  Children children(input_, form);
  std::string text;
  if (name == "equ_equal") {
    // The left side is a simple expression: an if-expression there needs parentheses.
    text = expression(children.take("the left side"), Precedence::Range) + " = ";
    // A statement of its own, since the operands of + have no fixed order of evaluation and the
    // sides could otherwise be taken in the wrong order.
    text += expression(children.take("the right side"));
  } else if (name == "equ_call") {
    // quillon-v3.dtd names a function after a subscripted part by a reference.
    if (!v3_ || attribute(form, "ident"))
      text = globalName(form, "ident");
    else
      text = componentReference(children.expect("component_reference"));
    // functionArguments() brings its own parentheses, so a name f and the arguments "(x)" join to
    // "f(x)".
    text += functionArguments(children.expect("function_arguments"));
  } else if (name == "equ_for") {
    text = "for " + forIndices(children.expect("for_indices")) + " loop";
    // body() puts depth_ back before it returns, so "end for" lines up with its "for" whichever
    // operand of + is evaluated first.
    text += body(children, "equation", &ModelicaPrinter::equation) + newline() + "end for";
  } else if (name == "equ_if" || name == "equ_when") {
    text = conditional(form, children, "equ_", "equation", &ModelicaPrinter::equation);
  } else {
    unexpected(form, "<equation>");
  }
  children.finish();
  return text;
}

// connect_equation: connect ( component_reference , component_reference )
std::string ModelicaPrinter::connectEquation(const xmlNode* connect) {
  Children children(input_, connect);
  std::string text = "connect(" + componentReference(children.expect("component_reference"));
  // The two references have the same element name, so only the order of the calls tells them
  // apart. Joining both statements into one expression could swap them.
  text += ", " + componentReference(children.expect("component_reference")) + ")";
  children.finish();
  return text;
}

// The children named `element` that come next, one per line one level deeper.
std::string ModelicaPrinter::body(Children& children, const char* element, Item item) {
  // The loop stops at the first child of another name and leaves it to the caller. With no
  // matching child the result is empty, and the closing keyword follows on the next line.
  std::string text;
  // Raised once for the whole loop; a nested loop or branch raises it again through its own call
  // of body().
  ++depth_;
  while (children.next(element)) text += newline() + (this->*item)(children.take(element)) + ";";
  --depth_;
  return text;
}

// if c then ... {elseif c then ...} [else ...] end if, and
// when c then ... {elsewhen c then ...} end when, for equations and statements alike.
std::string ModelicaPrinter::conditional(const xmlNode* form, Children& children,
                                         const std::string& prefix, const char* element,
                                         Item item) {
  // The prefix, "equ_" or "alg_", is all that sets the element names of the two families apart.
  // The caller has made sure that the form is an if or a when, so anything but an if is a when.
  bool isIf = nameOf(form) == prefix + "if";
  std::string keyword = isIf ? "if" : "when";
  std::string text = keyword + " " + expression(children.take("a condition")) + " then";
  // Appends to text by reference. The first branch is a child of the form itself, while later ones
  // sit inside their elseif or elsewhen element, hence the cursor as a parameter.
  auto branch = [&](Children& parts) {
    Children inner(input_, parts.expect((prefix + "then").c_str()));
    text += body(inner, element, item);
    inner.finish();
  };
  branch(children);
  std::string more = isIf ? "elseif" : "elsewhen";
  // For a when in an algorithm the element is "alg_elsewhen" and the printed word "elsewhen". Each
  // such element holds a condition, then its "alg_then".
  while (const xmlNode* next = children.optional((prefix + more).c_str())) {
    Children parts(input_, next);
    text += newline() + more + " " + expression(parts.take("a condition")) + " then";
    branch(parts);
    parts.finish();
  }
  // A when has no else. An else element under one is not taken here and is left for the caller's
  // finish().
  if (isIf) {
    if (const xmlNode* otherwise = children.optional((prefix + "else").c_str())) {
      Children inner(input_, otherwise);
      text += newline() + "else" + body(inner, element, item);
      inner.finish();
    }
  }
  return text + newline() + "end " + keyword;
}

// algorithm: form comment
std::string ModelicaPrinter::algorithm(const xmlNode* algorithm) {
  Children children(input_, algorithm);
  std::string text = statementForm(children.take("its form"));
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

std::string ModelicaPrinter::statementForm(const xmlNode* form) {
  std::string name = nameOf(form);
  Children children(input_, form);
  std::string text;
  if (name == "alg_assign") {
    // Both children are taken before either is printed, because a list of targets also restricts
    // what the value may be.
    const xmlNode* target = children.take("a target");
    const xmlNode* value = children.take("a value");
    if (nameOf(target) == "component_reference") {
      text = componentReference(target) + " := " + expression(value);
    } else {
      // Several targets: "(a, b) := f(x)", the call being a "call" of its own. The
      // targets "(,)" are a "comma", which prints with its parentheses.
      if (nameOf(value) != "call") unexpected(value, "<alg_assign> after its targets");
      // outputList() returns the bare items, as its other caller adds the parentheses too. With an
      // omitted middle output the items are "a, , b", printed as "(a, , b) := f(x)".
      std::string targets = nameOf(target) == "output_expression_list" ? outputList(target)
                                                                        : expression(target);
      if (nameOf(target) != "comma") targets = "(" + targets + ")";
      text = targets + " := " + call(value);
    }
  } else if (name == "alg_call") {
    text = componentReference(children.expect("component_reference"));
    text += functionArguments(children.expect("function_arguments"));
  } else if (name == "alg_for") {
    text = "for " + forIndices(children.expect("for_indices")) + " loop";
    text += body(children, "algorithm", &ModelicaPrinter::algorithm) + newline() + "end for";
  } else if (name == "alg_while") {
    text = "while " + expression(children.take("a condition")) + " loop";
    text += body(children, "algorithm", &ModelicaPrinter::algorithm) + newline() + "end while";
  } else if (name == "alg_if" || name == "alg_when") {
    text = conditional(form, children, "alg_", "algorithm", &ModelicaPrinter::algorithm);
  } else if (name == "alg_break" || name == "alg_return") {
    // Neither statement has children; the finish() below holds them to that.
    text = name == "alg_break" ? "break" : "return";
  } else {
    unexpected(form, "<algorithm>");
  }
  children.finish();
  return text;
}

// for_indices: IDENT [in expression] {, IDENT [in expression]}
std::string ModelicaPrinter::forIndices(const xmlNode* indices) {
  Children children(input_, indices);
  std::string text;
  // The body runs before the test, so an empty <for_indices> fails in expect() rather than
  // printing "for  loop".
  do {
    const xmlNode* index = children.expect("for_index");
    text += (text.empty() ? "" : ", ") + identifier(index, "ident");
    // The range is optional: an index i with a range and an index j without one give "i in 1:3,
    // j".
    Children range(input_, index);
    if (!range.atEnd()) text += " in " + expression(range.take("a range"));
    range.finish();
  } while (!children.atEnd());
  return text;
}

}  // namespace quillon::printer
