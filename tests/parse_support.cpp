// Test helpers for parsing snippets and dumping trees.
#include "parse_support.hpp"


#include "ModelicaLexer.hpp"
#include "error_kind.hpp"
#include "MyAST.hpp"
#include "rule_tree.hpp"

namespace quillon::test {

namespace {

// Recursion follows tree depth only: the loop handles the children, so a class with 200000
// elements adds no stack depth. A node's own siblings are left to the caller, which is why
// dumpTree walks the top level itself.
void dumpNode(const MyAST* node, std::string& out) {
  std::string text(node->getText());
  if (node->getType() == STRING) text = "\"" + text + "\"";
  const MyAST* child = node->getFirstChild();
  if (!child) {
    out += text;
    return;
  }
  out += "#(" + text;
  for (; child; child = child->getNextSibling()) {
    out += ' ';
    dumpNode(child, out);
  }
  out += ')';
}

// Runs `parse` on a parser over `source` and dumps the tree it returns.
template <typename Parse>
std::string runParser(const std::string& source, Parse parse,
                      Language language = Language::Subset) {
  // The tree is turned into text while the arena, lexer and parser still exist; only the string
  // outlives this call, so no node pointer may be returned from here.
  NodeArena nodes;
  ModelicaLexer lexer(source, "input", language);
  ModelicaParser parser(lexer, nodes, language);
  return dumpTree(parse(parser));
}

std::string runRule(const std::string& source, MyAST* (ModelicaParser::*rule)()) {
  return runParser(source, [rule](ModelicaParser& parser) {
    MyAST* tree = (parser.*rule)();
    // A rule may stop early without an error, as an element list does before "redeclare"; this
    // match turns the leftover tokens into a failure.
    parser.match(EOF_);
    return tree;
  });
}

template <typename Parse>
std::string describeFailure(Parse parse) {
  try {
    parse();
  } catch (const NestingTooDeep& e) {
    // Handlers are tried in order, so this one must stay ahead of the SyntaxError handler to keep
    // its own label.
    return "NestingTooDeep " + std::to_string(e.line()) + ":" + std::to_string(e.column());
  } catch (const SyntaxError& e) {
    if (e.kind() == SyntaxError::Kind::Other) return std::string("SyntaxError ") + e.what();
    return errorKindName(e.kind()) + " " + std::to_string(e.line()) + ":" +
           std::to_string(e.column());
  }
  return "ok";
}

}  // namespace

std::string dumpTree(const MyAST* tree) {
  std::string out;
  for (const MyAST* node = tree; node; node = node->getNextSibling()) {
    if (!out.empty()) out += ' ';
    dumpNode(node, out);
  }
  return out;
}

std::string parseFile(const std::string& source, Language language) {
  return runParser(
      source,
      [](ModelicaParser& parser) {
        // No end-of-input match follows, unlike in runRule: stored_definition itself rejects
        // trailing tokens.
        parser.stored_definition();
        return parser.getAST();
      },
      language);
}

std::string parseRule(const std::string& source, MyAST* (ModelicaParser::*rule)()) {
  return runRule(source, rule);
}

std::string parseFileError(const std::string& source, Language language) {
  return describeFailure([&] { parseFile(source, language); });
}

std::string parseRuleError(const std::string& source, MyAST* (ModelicaParser::*rule)()) {
  return describeFailure([&] { runRule(source, rule); });
}

std::string repeat(const std::string& text, int count) {
  std::string out;
  // The count must not be negative, since the cast would make it a huge size.
  out.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace quillon::test
