// Elements to XML: component clauses with their prefixes, types and subscripts, nested
// class definitions, imports and extends clauses.
#include <gtest/gtest.h>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

// A class body of one line: the element starts on line 2, column 3.
std::string inModel(const std::string& elements) {
  // The caller supplies the semicolons, so one argument can hold several elements. Further lines
  // of the argument get no indentation from here.
  return "model M\n  " + elements + "\nend M;";
}

// A clause that declares several names is split into one component each. The position is that of
// the name, not of the clause: in "  Real x, y;" x stands at column 8 and y at 11, while the type
// and visibility are repeated on both.
TEST(WalkerComponentClause, OneComponentPerDeclaration) {
  Walk walk(inModel("Real x, y;"));
  ASSERT_EQ(walk.error(), "");
  // The clause's attribute template never reaches the document.
  EXPECT_EQ(walk.fact("definition"), "component component");
  EXPECT_EQ(walk.fact("definition/component[1]/@*"),
            "ident=x scolumn=8 sline=2 type=Real visibility=public");
  EXPECT_EQ(walk.fact("definition/component[2]/@*"),
            "ident=y scolumn=11 sline=2 type=Real visibility=public");
  // Three enclosing elements (modelica, quillon, definition) and two components make 5. An
  // additional element for the clause itself would raise the count.
  EXPECT_EQ(walk.printedCount(), 5);
  EXPECT_EQ(walk.printedCount(), walk.writtenCount());
}

// A prefix that is absent leaves no attribute, so comparing the whole attribute list also proves
// that nothing like final=false is written. The column is again that of the name: in "  flow input
// Real f;" the prefixes and type reach column 17, and f stands at 19.
TEST(WalkerComponentClause, Prefixes) {
  expectFacts({
      {inModel("flow input Real f;").c_str(), "definition/component/@*",
       "direction=input flow=true ident=f scolumn=19 sline=2 type=Real visibility=public"},
      {inModel("final inner Real z;").c_str(), "definition/component/@*",
       "final=true ident=z innerouter=inner scolumn=20 sline=2 type=Real visibility=public"},
      {inModel("outer constant output A.B c;").c_str(), "definition/component/@*",
       "direction=output ident=c innerouter=outer scolumn=29 sline=2 type=A.B "
       "variability=constant visibility=public"},
      {inModel("discrete Real d;").c_str(), "definition/component/@variability", "discrete"},
      {inModel("replaceable parameter Real r;").c_str(), "definition/component/@replaceable",
       "true"},
      // Type names whose parts arrive as separate tokens are joined again.
      {inModel("final inner A .B u;").c_str(), "definition/component/@type", "A.B"},
      {"model M\nprotected\n  Real p;\nend M;", "definition/component/@visibility",
       "protected"},
  });
}

// Subscripts on the type and subscripts on the name are kept apart under different element names,
// the type's first, followed by the modification and then the comment. What belongs to one name
// stays with it: in the last two cases x has subscripts, a value and a comment, while y has no
// children.
TEST(WalkerComponentClause, SubscriptsModificationAndComment) {
  const std::string parameter = inModel("parameter Real[3] a = {1, 2, 3} \"s\";");
  // The type's bracket is at column 7 and q's own bracket at column 18. Both components must
  // report 7 for type_array_subscripts, because they repeat the same source text.
  const std::string shared = inModel("Real[2, :] p, q[4];");
  expectFacts({
      {parameter.c_str(), "definition/component",
       "type_array_subscripts modification_equals comment"},
      {parameter.c_str(), "definition/component/@variability", "parameter"},
      {parameter.c_str(), "definition/component/type_array_subscripts/@*", "scolumn=17 sline=2"},
      // Every component of the clause carries the type's subscripts.
      {shared.c_str(), "definition/component[1]", "type_array_subscripts"},
      {shared.c_str(), "definition/component[1]/type_array_subscripts",
       "integer_literal colon"},
      {shared.c_str(), "definition/component[2]", "type_array_subscripts array_subscripts"},
      {shared.c_str(), "definition/component[2]/type_array_subscripts",
       "integer_literal colon"},
      {shared.c_str(), "definition/component[2]/type_array_subscripts/@*", "scolumn=7 sline=2"},
      {shared.c_str(), "definition/component[2]/array_subscripts/@*", "scolumn=18 sline=2"},
      {inModel("Real x[2];").c_str(), "definition/component", "array_subscripts"},
      {inModel("Real x[2];").c_str(), "definition/component/array_subscripts/@*",
       "scolumn=9 sline=2"},
      {inModel("Real x[2] = {1, 2} \"c\", y;").c_str(), "definition/component[1]",
       "array_subscripts modification_equals comment"},
      {inModel("Real x[2] = {1, 2} \"c\", y;").c_str(), "definition/component[2]", ""},
  });
}

// Each of the three components needs its own full subtree, including the literal below the
// subscripts. Checking the last one matters as much as the first: a subtree that was moved instead
// of copied would turn up under one component only.
TEST(WalkerComponentClause, TypeSubscriptsAreCopiedPerComponent) {
  Walk walk(inModel("Real[2] p, q, r;"));
  ASSERT_EQ(walk.error(), "");
  for (const char* component : {"component[1]", "component[2]", "component[3]"}) {
    SCOPED_TRACE(component);
    EXPECT_EQ(walk.fact(std::string("definition/") + component + "/type_array_subscripts"),
              "integer_literal");
    EXPECT_EQ(walk.fact(std::string("definition/") + component +
                        "/type_array_subscripts/integer_literal/@value"),
              "2");
  }
  // modelica, quillon, definition and per component: itself, subscripts, literal.
  EXPECT_EQ(walk.printedCount(), 3 + 3 * 3);
  // Both counters must still agree when elements come from copies and not directly from a node of
  // the source.
  EXPECT_EQ(walk.printedCount(), walk.writtenCount());
}

// The constraining clause belongs to the whole declaration, so it is written once, after the last
// component, as a sibling and not as a child of a or b. The constrain element has no attributes;
// the extends inside it has a position and a type, but no visibility, unlike an extends clause of
// the class.
TEST(WalkerComponentClause, ReplaceableWithConstrainingClause) {
  const std::string source = inModel("replaceable Real a, b extends C(k = 1) \"c\";");
  expectFacts({
      {source.c_str(), "definition", "component component constrain"},
      {source.c_str(), "definition/component[2]/@replaceable", "true"},
      {source.c_str(), "definition/constrain/@*", ""},
      {source.c_str(), "definition/constrain", "extends comment"},
      {source.c_str(), "definition/constrain/extends/@*", "scolumn=25 sline=2 type=C"},
      {source.c_str(), "definition/constrain/extends", "element_modification"},
      {inModel("replaceable Real a extends C;").c_str(), "definition/constrain", "extends"},
  });
}

TEST(WalkerNestedDefinition, Attributes) {
  expectFacts({
      {inModel("model I \"i\" end I;").c_str(), "definition/definition/@*",
       "ident=I restriction=model scolumn=9 sline=2 visibility=public"},
      {inModel("final outer block I \"i\" end I;").c_str(), "definition/definition/@*",
       "final=true ident=I innerouter=outer restriction=block scolumn=21 sline=2 "
       "visibility=public"},
      {"model M\nprotected\n  inner package P \"p\" end P;\nend M;",
       "definition/definition/@*",
       "ident=P innerouter=inner restriction=package scolumn=17 sline=3 "
       "visibility=protected"},
      {inModel("replaceable model R = N extends P \"c\";").c_str(), "definition/definition",
       "derived constrain"},
      {inModel("replaceable model R = N extends P \"c\";").c_str(),
       "definition/definition/@replaceable", "true"},
      {inModel("replaceable model R = N extends P \"c\";").c_str(),
       "definition/definition/constrain", "extends comment"},
      {inModel("replaceable model R = N;").c_str(), "definition/definition", "derived"},
  });
}

TEST(WalkerNestedDefinition, EmptyDefinitionIsDropped) {
  expectFacts({
      {inModel("model I end I;\n  Real x;").c_str(), "definition", "component"},
      {inModel("replaceable model I end I;\n  Real x;").c_str(), "definition", "component"},
      // A constraining clause counts as content.
      {inModel("replaceable model I end I extends P;").c_str(), "definition", "definition"},
      {inModel("replaceable model I end I extends P;").c_str(), "definition/definition",
       "constrain"},
      // A class whose only content is an empty class disappears with it.
      {inModel("model I model J end J; end I;").c_str(), "", ""},
  });
}

// The import element has the position of its keyword, column 3, while the element for its form has
// the position of what follows, normally column 10. A name written with blanks around its dots is
// joined again, but it can move that position: "A .B" gives 12, the column of the dot.
TEST(WalkerImport, Forms) {
  expectFacts({
      {inModel("import A.B.C;").c_str(), "definition/import/@*",
       "scolumn=3 sline=2 visibility=public"},
      {inModel("import A.B.C;").c_str(), "definition/import", "qualified_import"},
      {inModel("import A.B.C;").c_str(), "definition/import/qualified_import/@*",
       "name=A.B.C scolumn=10 sline=2"},
      // The imaginary QUALIFIED node takes the position of its first child, here the DOT.
      {inModel("import A .B;").c_str(), "definition/import/qualified_import/@*",
       "name=A.B scolumn=12 sline=2"},
      {inModel("import D = A.B.C \"c\";").c_str(), "definition/import",
       "named_import comment"},
      {inModel("import D = A.B.C \"c\";").c_str(), "definition/import/named_import/@*",
       "ident=D name=A.B.C scolumn=10 sline=2"},
      {inModel("import A.B .*;").c_str(), "definition/import/unqualified_import/@*",
       "name=A.B scolumn=10 sline=2"},
      {"model M\nprotected\n  import A;\nend M;", "definition/import/@visibility",
       "protected"},
  });
}

TEST(WalkerImport, StarWithoutPackageFails) {
  Walk walk(inModel("import *;"));
  // Searching backwards from index 0 can match only at the very start, so this is a prefix test.
  // The position after the error name is deliberately left open, and the full text is printed if
  // the test fails.
  EXPECT_EQ(walk.error().rfind("NoViableAlternative", 0), 0u) << walk.error();
  EXPECT_FALSE(walk.wroteFile());
}

// Arguments become direct children of extends, without a wrapping element, so "A()" and plain "A"
// look the same. A base name split by blanks is joined into one type. The final case checks that
// extends, component and import stay in source order and are not grouped by kind.
TEST(WalkerExtends, NameAndArguments) {
  expectFacts({
      {inModel("extends A.B;").c_str(), "definition/extends/@*",
       "scolumn=3 sline=2 type=A.B visibility=public"},
      {inModel("extends A.B;").c_str(), "definition/extends", ""},
      {inModel("extends A .B .C;").c_str(), "definition/extends/@type", "A.B.C"},
      {inModel("extends A(x = 1, y = 2);").c_str(), "definition/extends",
       "element_modification element_modification"},
      {inModel("extends A(x = 1, y = 2);").c_str(),
       "definition/extends/element_modification[2]/component_reference/@ident", "y"},
      {inModel("extends A();").c_str(), "definition/extends", ""},
      {"model M\nprotected\n  extends A;\nend M;", "definition/extends/@visibility",
       "protected"},
      {inModel("extends A;\n  Real x;\n  import B;").c_str(), "definition",
       "extends component import"},
  });
}

}  // namespace
}  // namespace quillon::test
