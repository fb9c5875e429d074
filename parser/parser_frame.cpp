// Parser frame: construction, tokens and lookahead, decisions, the trial parse, tree
// building and the nesting limit shared by all grammar areas.
#include <string>

#include "ModelicaParser.hpp"
#include "class_items.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// The last node of the sibling chain that starts at `node`, or null.
MyAST* lastSibling(MyAST* node) {
  while (node && node->getNextSibling()) node = node->getNextSibling();
  return node;
}

}  // namespace

ModelicaParser::ModelicaParser(ModelicaLexer& lexer, NodeArena& nodes, Language language)
    : lexer_(lexer),
      nodes_(nodes),
      modelica36_(language == Language::Modelica36),
      sets_(languageSets(language)) {
  if (recordsRanges()) nodes_.recordRanges();
}

const char* ModelicaParser::getTokenName(int type) const {
  return type >= 0 && type < getNumTokens() ? kTokenNames[type] : "<unknown>";
}

// Each token is made in place: one copied in through the stack would be read back
// before its parts were all stored.
void ModelicaParser::readTokens(std::size_t at) {
  // The index `at` counts from the front of tokens_, not from the start of the source: with two
  // tokens held, at = 3 reads two more.
  while (tokens_.size() <= at) {
    Token& token = tokens_.emplace_back();
    try {
      lexer_.readToken(token);
    } catch (...) {
      tokens_.pop_back();  // a lexical error leaves no half-made token behind
      throw;
    }
  }
}

void ModelicaParser::publish(ClassItems* items, MyAST* tree) {
  if (!items || guessing()) return;
  for (MyAST* node = tree; node; node = node->getNextSibling()) items->add(node);
}

void ModelicaParser::dropConsumedTokens() {
  std::size_t consumed = position_ - first_;
  // first_ is the position of tokens_[0], so position_ 12 with first_ 10 drops two tokens. During
  // a trial parse none may go, since trialParse() sets position_ back and the same tokens are read
  // again.
  if (guessing_ == 0 && consumed <= tokens_.size()) {
    tokens_.erase(tokens_.begin(), tokens_.begin() + consumed);
    first_ = position_;
  }
}

void ModelicaParser::match(int type) {
  if (LA(1) != type) {
    const Token& found = LT(1);
    std::string expected = type >= 0 && type < getNumTokens() ? kTokenNames[type]
                                                              : "<" + std::to_string(type) + ">";
    throw expectingError(expected, found.text, getFilename(), found.line, found.column);
  }
  consume();
}

void ModelicaParser::noViableAlt() {
  const Token& found = LT(1);
  throw unexpectedTokenError(found.text, found.type == EOF_, getFilename(), found.line,
                             found.column);
}

void ModelicaParser::fail(const std::string& message, int line, int column) {
  throw SyntaxError(SyntaxError::Kind::Other, message, getFilename(), line, column);
}

SourceRange ModelicaParser::consumedSince(int line, int column) const {
  // Nothing consumed since the start gives an empty range: a start at 3:10 with consumption only
  // up to 3:8 ends here.
  if (consumedLine_ < line || (consumedLine_ == line && consumedColumn_ < column)) return {};
  return {line, column, consumedLine_, consumedColumn_};
}

bool ModelicaParser::trialParse(const std::function<void()>& prefix) {
  std::size_t start = position_;
  const int consumedLine = consumedLine_, consumedColumn = consumedColumn_;
  // A counter, not a flag, so that one trial parse can run inside another.
  ++guessing_;
  bool parsed = true;
  try {
    prefix();
  } catch (const NestingTooDeep&) {
    // NestingTooDeep is itself a SyntaxError, so this handler must stay ahead of the next one,
    // which would turn the limit into a plain false.
    --guessing_;
    throw;  // a limit of the parser, not a failed alternative
  } catch (const SyntaxError& e) {
    if (e.kind() == SyntaxError::Kind::Lexical) {
      --guessing_;
      throw;  // the input itself is broken, whatever the alternative
    }
    parsed = false;
  } catch (...) {
    --guessing_;
    throw;
  }
  --guessing_;
  position_ = start;
  // consumedSince() measures against these two, so the trial's values would stretch ranges over
  // text that is yet to be parsed for real.
  consumedLine_ = consumedLine;
  consumedColumn_ = consumedColumn;
  return parsed;
}

// Without a root, root_ is the first node of the list and later ones are linked behind lastChild_.
// A root made over an empty list has a null lastChild_, so the node becomes its first child. The
// argument may be a whole chain, hence the search for its end.
void RuleTree::addNode(MyAST* node) {
  if (!root_) {
    root_ = node;
  } else if (!lastChild_) {
    root_->setFirstChild(node);
  } else {
    lastChild_->setNextSibling(node);
  }
  lastChild_ = lastSibling(node);
}

void RuleTree::appendAs(int type, int nodeType) {
  if (!parser_.guessing()) {
    // The node is made before match(), which moves past the token it is made from.
    MyAST* node = parser_.nodeFromToken();
    node->setType(nodeType);
    addNode(node);
  }
  parser_.match(type);
}

void RuleTree::rootAs(int type, int nodeType) {
  if (!parser_.guessing()) {
    // Widening comes before the operator is matched, so the old root ends with its own last
    // operand. In a + b + c the second PLUS takes #(PLUS a b) as first child, and c is then linked
    // after it.
    widenRoot();
    MyAST* node = parser_.nodeFromToken();
    node->setType(nodeType);
    node->addChild(root_);
    lastChild_ = lastSibling(root_);
    root_ = node;
    rooted_ = true;
  }
  parser_.match(type);
}

void RuleTree::add(MyAST* tree) {
  if (!parser_.guessing() && tree) addNode(tree);
}

void RuleTree::wrap(int type) {
  if (parser_.guessing()) return;
  widenRoot();
  MyAST* node = parser_.nodes_.create();
  node->initialize(type, imaginaryText(type));
  // With nothing collected root_ is null and the new node stays childless.
  node->setFirstChild(root_);
  lastChild_ = lastSibling(root_);
  root_ = node;
  rooted_ = true;
}

NestingGuard::NestingGuard(ModelicaParser& parser, int levels) : parser_(parser) {
  for (int i = 0; i < levels; ++i) deepen();
}

void NestingGuard::deepen() {
  // The check precedes both increments, so a throw here adds no level that the destructor would
  // have to take back.
  if (parser_.nestingDepth_ >= ModelicaParser::kMaxNestingDepth) {
    throw NestingTooDeep(parser_.LT(1), parser_.getFilename());
  }
  ++parser_.nestingDepth_;
  ++levels_;
}

NestingTooDeep::NestingTooDeep(const Token& token, const std::string& sourceName)
    : SyntaxError(Kind::Other,
                  "nesting deeper than " + std::to_string(ModelicaParser::kMaxNestingDepth) +
                      " levels at \"" + std::string(token.text) + "\"",
                  sourceName, token.line, token.column) {}

const char* imaginaryText(int type) {
  switch (type) {
    case UNARY_MINUS:
      return "MINUS";
    case UNARY_PLUS:
      return "PLUS";
    default:
      return tokenName(type);
  }
}

}  // namespace quillon
