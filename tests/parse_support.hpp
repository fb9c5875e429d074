// Test helpers: parse a snippet with the real lexer and parser, and state the result as
// a one-line tree dump or as the kind and position of the error it ends in; the rows of
// such tables, and a text repeater for long input.
#pragma once

#include <string>

#include "ModelicaParser.hpp"

namespace quillon::test {

/// A one-line dump in the notation #(root child ...): a childless node is its text, a
/// STRING node its text in double quotes, a sibling chain its trees joined by blanks.
/// Imaginary nodes show their fixed text (UNARY_MINUS shows as MINUS).
std::string dumpTree(const MyAST* tree);

/// The dump of the whole file's tree, rooted at STORED_DEFINITION.
std::string parseFile(const std::string& source, Language language = Language::Subset);

/// Runs one rule on the source, requires end of input after it, and dumps the rule's
/// tree (one node, a sibling chain, or "" for nothing).
std::string parseRule(const std::string& source, MyAST* (ModelicaParser::*rule)());

/// How parsing the file ends: "ok", or the error's kind and position, for example
/// "NoViableAlternative 1:7", "MismatchedToken 2:1",
/// "LexicalError 1:3" (a lexer error), "NestingTooDeep 1:2001".
std::string parseFileError(const std::string& source, Language language = Language::Subset);

/// The same for one rule followed by end of input.
std::string parseRuleError(const std::string& source, MyAST* (ModelicaParser::*rule)());

/// A table row: a snippet and the dump of its tree.
struct TreeCase {
  const char* source;
  const char* tree;
};

/// A table row: a snippet and how parsing it ends.
struct ErrorCase {
  const char* source;
  const char* error;
};

/// The text `count` times over, for long and deeply nested input.
std::string repeat(const std::string& text, int count);

}  // namespace quillon::test
