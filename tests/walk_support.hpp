// Test helpers for the tree walker: parse a snippet, walk it into an XML file in a
// temporary folder, read the file back and answer simple path questions about it, one
// at a time or as a table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "MyAST.hpp"
#include "language.hpp"
#include "xml_tree.hpp"

namespace quillon::test {

/// What a walk in the default language expects of --modelica=3.6 on the same source.
enum class InTheMode {
  /// The mode writes the default's document, apart from what it writes differently.
  SameDocument,
  /// The source is no Modelica of any version, only the default's reading: the mode
  /// refuses it.
  Refused,
};

/// One walk of one source snippet.
///
/// Paths start at the "quillon" element and are steps separated by "/": an element
/// name or "*" (any element), optionally followed by a 1-based index among the matching
/// children ("component[2]", "*[3]"), and optionally ended by "@name" (one attribute)
/// or "@*" (all attributes). Examples: "@file", "definition/component[2]/@ident",
/// "definition/*[3]", "definition/@*".
class Walk {
 public:
  /// Parses `source` as a whole file in `language`, runs the walker's start rule on its
  /// tree and reads the written file back. A written file is also checked against the
  /// language's DTD (quillon-v2.dtd, or quillon-v3.dtd for Modelica 3.6), and a file
  /// written by default against what the mode does with the source (`inTheMode`), as
  /// non-fatal test failures.
  explicit Walk(const std::string& source, Language language = Language::Subset,
                InTheMode inTheMode = InTheMode::SameDocument);

  /// Runs the walker on a tree built by hand, for trees the parser never builds.
  explicit Walk(MyAST* tree);

  /// "" when the file was written; otherwise how the run ended, for example
  /// "NoViableAlternative 3:5", "MismatchedToken 1:2",
  /// "parse: NoViableAlternative 1:7" (the parser failed first) or
  /// "SyntaxError <text>".
  const std::string& error() const { return error_; }

  /// What the path leads to:
  /// - an element: the names of its child elements joined by blanks ("" for none);
  /// - "@name": the attribute's value, or "(absent)";
  /// - "@*": "name=value" for every attribute in document order, joined by blanks, but
  ///   for the range of the element's text (bline, bcolumn, eline, ecolumn);
  /// - "@text": the source text that range covers, or "(no range)", or "(outside the
  ///   source)" when a bound is no character of the source;
  /// - "(missing)" when a step finds no element, "(no file)" when the walk failed.
  std::string fact(const std::string& path) const;

  /// The element count the walker printed ("The tree just created contains: N ..."),
  /// or -1 when it printed none.
  long printedCount() const { return printedCount_; }

  /// Every element of the written document, counted in the file read back.
  long writtenCount() const;

  /// Whether the output file existed after the walk.
  bool wroteFile() const { return wroteFile_; }

  /// The root ("modelica") of the document read back; empty when no file was written.
  const XmlNode& root() const { return root_; }

 private:
  std::string error_;
  void walkTree(MyAST* tree, const std::string& source, Language language);

  std::string source_;

  long printedCount_ = -1;
  bool wroteFile_ = false;
  XmlNode root_;
};

/// A token node of `type` at line:column with the given children, made as the parser
/// makes them (a node of an imaginary type reports its first child's position).
MyAST* treeNode(int type, const std::string& text, int line, int column,
                const std::vector<MyAST*>& children = {});

/// The walk's error, or its fact for the path: a shorthand for table-driven tests in
/// which some rows expect a failure ("NoViableAlternative 1:30") and others a value.
std::string walkFact(const std::string& source, const std::string& path,
                     Language language = Language::Subset);

/// A table row: a snippet, a path and what walkFact() answers for the two.
struct Fact {
  std::string source;
  const char* path;
  const char* expected;
};

/// Checks every row with walkFact(), the snippet and the path as trace.
void expectFacts(const std::vector<Fact>& facts, Language language = Language::Subset);

}  // namespace quillon::test
