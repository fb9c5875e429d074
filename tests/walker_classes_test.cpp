// Class definitions to XML: headers, element lists, sections, short forms, enumerations
// and external clauses.
#include <gtest/gtest.h>

#include "ModelicaTokenTypes.hpp"
#include "walk_support.hpp"

namespace quillon::test {
namespace {

// The two elements are the root "modelica" and the "quillon" inside it. Paths start at the latter,
// so "@*" reads its attributes and the empty path lists its children, of which there are none.
TEST(WalkerFrame, EmptyFileGivesBareQuillon) {
  Walk walk("");
  // Stops the test here on a failed walk, as each fact below would then be "(no file)" and hide
  // the cause.
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact("@*"), "file=input");
  EXPECT_EQ(walk.fact(""), "");
  EXPECT_EQ(walk.printedCount(), 2);
  EXPECT_EQ(walk.writtenCount(), 2);
}

TEST(WalkerClassDefinition, HeaderAttributes) {
  // The position is that of the class name, not of the first keyword: in "final partial model M"
  // the name stands in column 21, after 5, 7 and 5 letters and three blanks. The string "d" is
  // there because a class with no content gets no definition element at all, and the attributes
  // could not be asked for.
  expectFacts({
      {"model M \"d\" end M;", "definition/@*", "ident=M restriction=model scolumn=7 sline=1"},
      {"final partial model M \"d\" end M;", "definition/@*",
       "final=true ident=M partial=true restriction=model scolumn=21 sline=1"},
      {"encapsulated package P \"d\" end P;", "definition/@*",
       "encapsulated=true ident=P restriction=package scolumn=22 sline=1"},
      {"encapsulated partial block B \"d\" end B;", "definition/@partial", "true"},
      {"\n  record R \"d\" end R;", "definition/@sline", "2"},
      {"\n  record R \"d\" end R;", "definition/@scolumn", "10"},
      {"connector C \"d\" end C;", "definition/@restriction", "connector"},
      {"function f \"d\" end f;", "definition/@restriction", "function"},
      {"class C \"d\" end C;", "definition/@restriction", "class"},
      {"type T \"d\" end T;", "definition/@restriction", "type"},
  });
  // The name after "end" is not checked and leaves no trace. Modelica requires the
  // class's own name there, and --modelica=3.6 refuses another.
  Walk walk("model M \"d\" end N;", Language::Subset, InTheMode::Refused);
  // The default reading keeps the first name. The constructor has already checked that Modelica
  // 3.6 reports an error for this source, whichever error that is.
  EXPECT_EQ(walk.fact("definition/@ident"), "M");
}

TEST(WalkerClassDefinition, FinalAppliesOnlyToTheNextDefinition) {
  // The plain class stands between two final ones, so the test would notice a flag that stays set
  // after A as well as one that can be set only once.
  Walk walk("final model A \"a\" end A;\nmodel B \"b\" end B;\nfinal model C \"c\" end C;");
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact("definition[1]/@final"), "true");
  EXPECT_EQ(walk.fact("definition[2]/@final"), "(absent)");
  EXPECT_EQ(walk.fact("definition[3]/@final"), "true");
  EXPECT_EQ(walk.fact("definition[2]/@ident"), "B");
}

TEST(WalkerClassDefinition, DefinitionWithoutContentIsDropped) {
  // A and C are empty, so B and D become definition[1] and definition[2]: an index counts the
  // elements written, not the classes in the source.
  Walk walk("model A end A;\nmodel B \"b\" end B;\nmodel C end C;\nmodel D Real x; end D;");
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact(""), "definition definition");
  EXPECT_EQ(walk.fact("definition[1]/@ident"), "B");
  EXPECT_EQ(walk.fact("definition[2]/@ident"), "D");
  // The walker's own count must leave out the dropped classes too, or it would exceed the number
  // of elements in the file.
  EXPECT_EQ(walk.printedCount(), walk.writtenCount());
}

TEST(WalkerClassDefinition, LongFormContentInSourceOrder) {
  // In the first row the last "protected" has no declarations and leaves nothing behind. A
  // component ahead of the first section keyword is public, as a comes out below. Equations and
  // algorithms are not grouped by kind: the row with five sections expects them interleaved just
  // as they were written. The class comment is the exception to source order, standing at the
  // front of the function but last among its children.
  expectFacts({
      // Sections leave no element of their own; visibility tells them apart.
      {"model M\n  Real a;\nprotected\n  Real b;\npublic\n  Real c;\nprotected\nend M;",
       "definition", "component component component"},
      {"model M\n  Real a;\nprotected\n  Real b;\npublic\n  Real c;\nend M;",
       "definition/component[1]/@visibility", "public"},
      {"model M\n  Real a;\nprotected\n  Real b;\npublic\n  Real c;\nend M;",
       "definition/component[2]/@visibility", "protected"},
      {"model M\n  Real a;\nprotected\n  Real b;\npublic\n  Real c;\nend M;",
       "definition/component[3]/@visibility", "public"},
      // Initial sections are written like ordinary ones.
      {"model M\n  Real x;\nequation\n  x = 1;\ninitial equation\n  x = 2;\nalgorithm\n"
       "  x := 1;\ninitial algorithm\n  x := 2;\nequation\n  x = 3;\nend M;",
       "definition", "component equation equation algorithm algorithm equation"},
      // The class's string comment comes last, after the external clause.
      {"function f \"doc\"\n  input Real x;\nexternal \"C\";\nend f;", "definition",
       "component external string_comment"},
      {"model M \"doc\"\nend M;", "definition/string_comment/string_literal/@value", "doc"},
  });
}

TEST(WalkerClassDefinition, ShortForm) {
  // Each modification is a direct child of derived, without an element around the list, so start
  // and fixed give two element_modification entries. Prefixes such as input, flow and discrete
  // become attributes. In "type V = input Real[3]" the bracket is in column 20, which is the
  // position of the subscripts. The row for "type T = Real;" expects an empty answer rather than
  // "(missing)": a bare derived element is enough content to keep the definition.
  expectFacts({
      {"type Length = Real(min = 0);", "definition", "derived"},
      {"type Length = Real(min = 0);", "definition/@restriction", "type"},
      {"type Length = Real(min = 0);", "definition/derived/@*", "type=Real"},
      {"type Length = Real(min = 0);", "definition/derived",
       "element_modification"},
      {"type Length = Real(min = 0);",
       "definition/derived/element_modification/component_reference/@ident", "min"},
      {"type V = input Real[3](start = 1, fixed = true) \"v\";", "definition/derived",
       "array_subscripts element_modification element_modification comment"},
      {"type V = input Real[3](start = 1) \"v\";", "definition/derived/@*",
       "direction=input type=Real"},
      {"type V = input Real[3](start = 1) \"v\";", "definition/derived/array_subscripts/@scolumn",
       "20"},
      {"connector C = flow discrete output Real;", "definition/derived/@*",
       "direction=output flow=true type=Real variability=discrete"},
      {"type P = parameter Modelica.SIunits.Time;", "definition/derived/@*",
       "type=Modelica.SIunits.Time variability=parameter"},
      // Parts that arrive as separate tokens are joined again.
      {"type T = A .B .C;", "definition/derived/@type", "A.B.C"},
      {"type T = Real;", "definition/derived", ""},
      {"type T = Real annotation(a = 1);", "definition/derived", "comment"},
  });
}

TEST(WalkerClassDefinition, Enumeration) {
  const char* source = "type E = enumeration(a \"first\", b,\n  c) \"E\";";
  // The comment "first" belongs inside the literal a, and "E" is a child of the enumeration
  // itself, after the literals. Literal b has no comment and so no children. The enumeration has
  // the position of its keyword, column 10.
  expectFacts({
      {source, "definition", "enumeration"},
      {source, "definition/enumeration",
       "enumeration_literal enumeration_literal enumeration_literal comment"},
      {source, "definition/enumeration/@*", "scolumn=10 sline=1"},
      {source, "definition/enumeration/enumeration_literal[1]/@*", "ident=a scolumn=22 sline=1"},
      {source, "definition/enumeration/enumeration_literal[1]", "comment"},
      {source, "definition/enumeration/enumeration_literal[2]", ""},
      {source, "definition/enumeration/enumeration_literal[3]/@*", "ident=c scolumn=3 sline=2"},
      {source, "definition/enumeration/comment/string_comment/string_literal/@value", "E"},
      {"type E = enumeration(x);", "definition/enumeration", "enumeration_literal"},
  });
}

TEST(WalkerClassDefinition, ExternalClause) {
  // The position is that of the called function's name: g is in column 18 after "C" y = and in
  // column 10 when it follows the keyword directly. A call without arguments writes no
  // expression_list, so the element for g() is empty. An annotation becomes a child of external
  // both before and after a semicolon; in the latter row it starts in column 20. A lone
  // "external;" still counts as content and keeps the definition.
  expectFacts({
      {"function f\nexternal \"C\" y = g(x, 2);\nend f;", "definition/external/@*",
       "ident=g language_specification=C scolumn=18 sline=2"},
      {"function f\nexternal \"C\" y = g(x, 2);\nend f;", "definition/external",
       "external_equal expression_list"},
      {"function f\nexternal \"C\" y = g(x, 2);\nend f;", "definition/external/external_equal/@*",
       ""},
      {"function f\nexternal \"C\" y = g(x, 2);\nend f;",
       "definition/external/external_equal/component_reference/@ident", "y"},
      {"function f\nexternal g();\nend f;", "definition/external/@*",
       "ident=g scolumn=10 sline=2"},
      {"function f\nexternal g();\nend f;", "definition/external", ""},
      // Without a call the language is not written.
      {"function f\nexternal \"C\";\nend f;", "definition/external/@*", ""},
      {"function f\nexternal;\nend f;", "definition", "external"},
      {"function f\nexternal \"C\" g(x) annotation(a = 1);\nend f;", "definition/external",
       "expression_list annotation"},
      {"function f\nexternal \"C\" g(x); annotation(a = 1);\nend f;",
       "definition/external/annotation/@*", "scolumn=20 sline=2"},
      {"function f\nexternal annotation(a = 1);\nend f;", "definition/external", "annotation"},
  });
}

// Trees the parser never builds: the walker names the first node outside its patterns.
TEST(WalkerClassDefinition, NodesOutsideThePatternsFail) {
  // Wraps the children in one class inside one file node. Both are imaginary nodes, so their 0, 0
  // is no real position, and the errors below name the position of a token node further down.
  auto definition = [](std::vector<MyAST*> children) {
    return treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0,
                    {treeNode(CLASS_DEFINITION, "CLASS_DEFINITION", 0, 0, children)});
  };
  // A new node is made on each call because siblings are linked through the nodes themselves: one
  // node shared by two rows would tie their trees together.
  auto model = [] { return treeNode(MODEL, "model", 1, 1); };
  auto name = [] { return treeNode(IDENT, "M", 1, 7); };
  struct Case {
    const char* what;
    MyAST* tree;
    const char* error;
  };
  // All trees are built before the first walk and differ from a valid one in a single place, whose
  // line and column the expected error repeats. For "kind missing" that is the name at 1:7, found
  // where the class kind should be. The two rows in which a name must come next expect
  // MismatchedToken, the others NoViableAlternative. The nested rows show that the walker goes
  // down into declarations, literals and equations before it fails.
  const Case cases[] = {
      {"kind missing", definition({treeNode(IDENT, "M", 1, 7)}), "NoViableAlternative 1:7"},
      {"partial after the kind", definition({model(), treeNode(PARTIAL, "partial", 1, 7)}),
       "MismatchedToken 1:7"},
      {"body starts with a string",
       definition({model(), name(), treeNode(STRING, "s", 2, 3)}), "NoViableAlternative 2:3"},
      {"short form of a string",
       definition({model(), name(),
                   treeNode(EQUALS, "=", 1, 9, {treeNode(STRING, "s", 1, 11)})}),
       "NoViableAlternative 1:11"},
      {"an element after a section",
       definition({model(), name(), treeNode(EQUATION, "equation", 2, 1),
                   treeNode(IMPORT, "import", 3, 1)}),
       "NoViableAlternative 3:1"},
      {"declaration without a type",
       definition({model(), name(),
                   treeNode(DECLARATION, "DECLARATION", 0, 0,
                            {treeNode(FINAL, "final", 2, 3), treeNode(STRING, "s", 2, 9)})}),
       "NoViableAlternative 2:9"},
      {"enumeration literal named by a string",
       definition({model(), name(),
                   treeNode(EQUALS, "=", 1, 9,
                            {treeNode(ENUMERATION, "enumeration", 1, 11,
                                      {treeNode(ENUMERATION_LITERAL, "ENUMERATION_LITERAL", 0, 0,
                                                {treeNode(STRING, "s", 1, 23)})})})}),
       "MismatchedToken 1:23"},
      {"enumeration literal with a string after its name",
       definition({model(), name(),
                   treeNode(EQUALS, "=", 1, 9,
                            {treeNode(ENUMERATION, "enumeration", 1, 11,
                                      {treeNode(ENUMERATION_LITERAL, "ENUMERATION_LITERAL", 0, 0,
                                                {treeNode(IDENT, "a", 1, 23),
                                                 treeNode(STRING, "s", 1, 25)})})})}),
       "NoViableAlternative 1:25"},
      {"equation with a name after its form",
       definition({model(), name(),
                   treeNode(EQUATION, "equation", 2, 1,
                            {treeNode(EQUATION_STATEMENT, "EQUATION_STATEMENT", 0, 0,
                                      {treeNode(EQUALS, "=", 3, 5,
                                                {treeNode(IDENT, "a", 3, 3),
                                                 treeNode(IDENT, "b", 3, 7)}),
                                       treeNode(IDENT, "c", 3, 9)})})}),
       "NoViableAlternative 3:9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A tree built by hand is walked in the default language alone, without the second walk in
    // Modelica 3.6.
    Walk walk(c.tree);
    EXPECT_EQ(walk.error(), c.error);
    // In most rows the kind and the name were already accepted when the walk failed, yet no partly
    // written file may remain.
    EXPECT_FALSE(walk.wroteFile());
  }
}

}  // namespace
}  // namespace quillon::test
