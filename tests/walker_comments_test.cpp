// Comments and annotations to XML: string comments, concatenations, annotations and
// where an annotation stands.
#include <gtest/gtest.h>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

// The comment of a declaration on line 2, starting at column 10.
std::string commented(const std::string& comment) {
  // The two spaces and "Real x " fill columns 1 to 9, which is what puts the comment at column 10.
  // Any change to this prefix shifts the scolumn values expected below. An empty argument gives
  // "Real x ;", a component without a comment.
  return "model M\n  Real x " + comment + ";\nend M;";
}

// Three nested elements share one position: comment and string_comment have no token of their own
// and report where the string starts. Only string_literal carries a value, written without its
// quotes. Expected attributes are listed in alphabetical order of their names.
TEST(WalkerComment, StringComment) {
  const std::string one = commented("\"a b\"");
  expectFacts({
      {one, "definition/component", "comment"},
      {one, "definition/component/comment/@*", "scolumn=10 sline=2"},
      {one, "definition/component/comment", "string_comment"},
      {one, "definition/component/comment/string_comment/@*", "scolumn=10 sline=2"},
      {one, "definition/component/comment/string_comment", "string_literal"},
      {one, "definition/component/comment/string_comment/string_literal/@*",
       "scolumn=10 sline=2 value=a b"},
  });
}

TEST(WalkerComment, ConcatenationNestsToTheLeft) {
  // Columns: "s1" at 10, first + at 15, "s2" at 17, second + at 22, "s3" at 24.
  const std::string three = commented("\"s1\" + \"s2\" + \"s3\"");
  const std::string outer = "definition/component/comment/string_comment/add_string";
  // The paths are built with temporaries, whose c_str() pointers stay valid until the end of this
  // whole statement. Splitting the list into a variable declared before the call would leave them
  // dangling.
  expectFacts({
      {three, "definition/component/comment/string_comment", "add_string"},
      // STRING_COMMENT reports its first child's position: the outer "+".
      {three, "definition/component/comment/string_comment/@*", "scolumn=22 sline=2"},
      {three, (outer + "/@*").c_str(), "scolumn=22 sline=2"},
      {three, outer.c_str(), "add_string string_literal"},
      {three, (outer + "/string_literal/@*").c_str(), "scolumn=24 sline=2 value=s3"},
      {three, (outer + "/add_string/@*").c_str(), "scolumn=15 sline=2"},
      {three, (outer + "/add_string").c_str(), "string_literal string_literal"},
      {three, (outer + "/add_string/string_literal[1]/@value").c_str(), "s1"},
      {three, (outer + "/add_string/string_literal[2]/@*").c_str(),
       "scolumn=17 sline=2 value=s2"},
  });
}

// An annotation inside a comment says inside=comment and has no visibility, unlike one that stands
// among the elements of a class. With a string in front, both become children of the same comment,
// in source order. Empty parentheses still give an annotation element, just one without children.
TEST(WalkerComment, AnnotationInComment) {
  const std::string source = commented("annotation(a = 1, b = 2)");
  expectFacts({
      {source, "definition/component/comment", "annotation"},
      {source, "definition/component/comment/@*", "scolumn=10 sline=2"},
      {source, "definition/component/comment/annotation/@*",
       "inside=comment scolumn=10 sline=2"},
      {source, "definition/component/comment/annotation",
       "element_modification element_modification"},
      {commented("\"s\" annotation()"), "definition/component/comment",
       "string_comment annotation"},
      {commented("\"s\" annotation()"), "definition/component/comment/annotation", ""},
  });
}

// A declaration without a comment gets no empty comment element. The child lists are compared
// whole, so a stray comment after qualified_import or after the last enumeration_literal would
// show up here too.
TEST(WalkerComment, EmptyCommentLeavesNoElement) {
  expectFacts({
      {commented(""), "definition/component", ""},
      {"model M\n  import A;\nend M;", "definition/import", "qualified_import"},
      {"type E = enumeration(a, b);", "definition/enumeration",
       "enumeration_literal enumeration_literal"},
  });
}

// The inside attribute names the section kind, and "initial equation" and "initial algorithm"
// report the same value as their plain forms. Visibility appears only with inside=element and
// follows the latest keyword: protected and then public gives public. After an external clause
// neither attribute is written, only the position; there "external" and the string "C" with their
// blanks take columns 1 to 13, hence 14.
TEST(WalkerAnnotation, WhereItStands) {
  expectFacts({
      {"model M\n  annotation(a = 1);\nend M;", "definition/annotation/@*",
       "inside=element scolumn=3 sline=2 visibility=public"},
      {"model M\nprotected\n  annotation(a = 1);\nend M;", "definition/annotation/@*",
       "inside=element scolumn=3 sline=3 visibility=protected"},
      {"model M\nprotected\npublic\n  annotation(a = 1);\nend M;",
       "definition/annotation/@visibility", "public"},
      {"model M\nequation\n  annotation(a = 1);\nend M;", "definition/annotation/@*",
       "inside=equation scolumn=3 sline=3"},
      {"model M\ninitial equation\n  annotation(a = 1);\nend M;",
       "definition/annotation/@inside", "equation"},
      {"model M\nalgorithm\n  annotation(a = 1);\nend M;", "definition/annotation/@*",
       "inside=algorithm scolumn=3 sline=3"},
      {"model M\ninitial algorithm\n  annotation(a = 1);\nend M;",
       "definition/annotation/@inside", "algorithm"},
      {"function f\nexternal \"C\" annotation(a = 1);\nend f;",
       "definition/external/annotation/@*", "scolumn=14 sline=2"},
      {"model M\n  annotation();\nend M;", "definition/annotation", ""},
      {"model M\n  annotation(a = 1, b(c = 2));\nend M;", "definition/annotation",
       "element_modification element_modification"},
      // Annotations keep their place among the elements.
      {"model M\n  Real x;\n  annotation(a = 1);\n  Real y;\nend M;", "definition",
       "component annotation component"},
  });
}

}  // namespace
}  // namespace quillon::test
