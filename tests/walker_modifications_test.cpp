// Modifications to XML: values, argument lists, element modifications and redeclarations.
#include <gtest/gtest.h>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

// One declaration on line 2; its component name stands at column 5.
std::string declare(const std::string& declaration) {
  return "model M\n  A " + declaration + ";\nend M;";
}

// The element name tells "=" from ":=", and the position recorded is that of the operator at
// column 7, not that of the value, which stands at 9 or 10.
TEST(WalkerModification, ValueForms) {
  expectFacts({
      {declare("x = 5"), "definition/component", "modification_equals"},
      {declare("x = 5"), "definition/component/modification_equals/@*", "scolumn=7 sline=2"},
      {declare("x = 5"), "definition/component/modification_equals", "integer_literal"},
      {declare("x := 5"), "definition/component", "modification_assign"},
      {declare("x := 5"), "definition/component/modification_assign/@*", "scolumn=7 sline=2"},
      {declare("x := 5"), "definition/component/modification_assign", "integer_literal"},
  });
}

// With arguments present, the value is not a second child of the component: it becomes the last
// child of modification_arguments. Empty parentheses do not change that, as "x() = 3" shows.
TEST(WalkerModification, ArgumentsWithValue) {
  const std::string source = declare("x(start = 1, fixed = true) = 2");
  expectFacts({
      {source, "definition/component", "modification_arguments"},
      {source, "definition/component/modification_arguments/@*", ""},
      {source, "definition/component/modification_arguments",
       "element_modification element_modification modification_equals"},
      // The "=" after the arguments leaves no node, so its element has no position.
      {source, "definition/component/modification_arguments/modification_equals/@*", ""},
      {source, "definition/component/modification_arguments/modification_equals",
       "integer_literal"},
      {source,
       "definition/component/modification_arguments/element_modification[2]/"
       "component_reference/@ident",
       "fixed"},
      {declare("x()"), "definition/component/modification_arguments", ""},
      {declare("x() = 3"), "definition/component/modification_arguments",
       "modification_equals"},
  });
}

// The rows fix the child order: the reference, then the value or nested arguments, then the string
// comment. In "a(x(y = 2) = 3)" the "= 3" goes into the nested arguments, so it is no child of its
// own here.
TEST(WalkerModification, ElementModification) {
  const char* arguments = "definition/component/modification_arguments";
  auto path = [arguments](const std::string& rest) {
    return std::string(arguments) + "/" + rest;
  };
  const std::string eachFinal = path("element_modification/@*");
  const std::string children = path("element_modification");
  // The path temporaries whose c_str() is taken in the list live until this whole statement ends,
  // so the pointers hold during the call but not beyond it. An index counts only siblings of that
  // name: in the last row d is the third argument but the second element_modification.
  expectFacts({
      // The position is that of the imaginary node's first child: "each" here.
      {declare("a(each final x = 1)"), eachFinal.c_str(),
       "each=true final=true scolumn=7 sline=2"},
      {declare("a(final x = 1)"), eachFinal.c_str(), "final=true scolumn=7 sline=2"},
      {declare("a(x = 1)"), eachFinal.c_str(), "scolumn=7 sline=2"},
      {declare("a(each final x = 1)"), children.c_str(),
       "component_reference modification_equals"},
      {declare("a(x := 1)"), children.c_str(), "component_reference modification_assign"},
      {declare("a(x(y = 2) = 3)"), children.c_str(),
       "component_reference modification_arguments"},
      {declare("a(x = 1 \"c\")"), children.c_str(),
       "component_reference modification_equals string_comment"},
      {declare("a(x(y = 2) \"c\")"), children.c_str(),
       "component_reference modification_arguments string_comment"},
      {declare("a(b[1].c = 2)"), path("element_modification/component_reference/@ident").c_str(),
       "b"},
      {declare("a(b.c = 2)"), path("element_modification/component_reference/@ident").c_str(),
       "b.c"},
      {declare("a(b = 1, redeclare Real c, d = 2)"), arguments,
       "element_modification element_redeclaration element_modification"},
      {declare("a(b = 1, redeclare Real c, d = 2)"),
       path("element_modification[2]/component_reference/@ident").c_str(), "d"},
  });
}

// The redeclaration takes its position from "redeclare" at column 7, the redeclared item from its
// own name. In "a(redeclare each Real x)" redeclare covers 7 to 15, each 17 to 20 and Real 22 to
// 25, so x is at 27. An extends clause becomes a constrain element beside the component or
// definition, not inside it.
TEST(WalkerModification, ElementRedeclaration) {
  auto path = [](const std::string& rest) {
    return "definition/component/modification_arguments/" + rest;
  };
  const std::string redeclaration = path("element_redeclaration");
  const std::string attributes = path("element_redeclaration/@*");
  expectFacts({
      {declare("a(redeclare each Real x)"), attributes.c_str(), "each=true scolumn=7 sline=2"},
      {declare("a(redeclare each Real x)"), redeclaration.c_str(), "component"},
      // The redeclared component carries no visibility.
      {declare("a(redeclare each Real x)"), path("element_redeclaration/component/@*").c_str(),
       "ident=x scolumn=27 sline=2 type=Real"},
      {declare("a(redeclare final parameter Real x = 1 \"c\")"), attributes.c_str(),
       "final=true scolumn=7 sline=2"},
      {declare("a(redeclare final parameter Real x = 1 \"c\")"),
       path("element_redeclaration/component").c_str(), "modification_equals comment"},
      {declare("a(redeclare final parameter Real x = 1 \"c\")"),
       path("element_redeclaration/component/@variability").c_str(), "parameter"},
      {declare("a(redeclare replaceable model R = N extends B)"), attributes.c_str(),
       "replaceable=true scolumn=7 sline=2"},
      {declare("a(redeclare replaceable model R = N extends B)"), redeclaration.c_str(),
       "definition constrain"},
      {declare("a(redeclare replaceable Real x extends B)"), redeclaration.c_str(),
       "component constrain"},
      {declare("a(redeclare replaceable Real x extends B)"),
       path("element_redeclaration/constrain/extends/@type").c_str(), "B"},
      // "final" goes to the redeclaration, never to the redeclared class.
      {declare("a(redeclare final model R = N)"),
       path("element_redeclaration/definition/@*").c_str(),
       "ident=R restriction=model scolumn=29 sline=2"},
      {declare("a(redeclare each final model R = N)"), attributes.c_str(),
       "each=true final=true scolumn=7 sline=2"},
      // A redeclared class without content is left out.
      {declare("a(redeclare model R end R)"), redeclaration.c_str(), ""},
  });
}

TEST(WalkerModification, TemplatesAreNotCounted) {
  Walk walk(declare("a(redeclare Real x, redeclare Real y)"));
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.printedCount(), walk.writtenCount());
  // modelica, quillon, the definition, its component and modification_arguments make 5; two
  // element_redeclaration elements with a component each add 4. The fixed number also catches both
  // counters being wrong by the same amount.
  EXPECT_EQ(walk.printedCount(), 9);
}

}  // namespace
}  // namespace quillon::test
