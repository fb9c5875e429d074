// Parser frame: construction, token names, decisions, the trial parse, tree building
// and the nesting limit shared by all grammar areas.
#include <antlr/NoViableAltException.hpp>
#include <antlr/RecognitionException.hpp>

#include <string>

#include "ModelicaParser.hpp"
#include "rule_tree.hpp"

namespace quillon {

ModelicaParser::ModelicaParser(antlr::TokenStream& lexer) : antlr::LLkParser(lexer, 2) {}

const char* ModelicaParser::getTokenName(int type) const {
  return type >= 0 && type < kParserTokenCount ? kTokenNames[type] : "<unknown>";
}

const char* const* ModelicaParser::getTokenNames() const { return kTokenNames; }

int ModelicaParser::getNumTokens() const { return kParserTokenCount; }

void ModelicaParser::noViableAlt() { throw antlr::NoViableAltException(LT(1), getFilename()); }

bool ModelicaParser::takeOptional(const TokenSet& first, const TokenSet& follow) {
  if (first.contains(LA(1))) return true;
  if (follow.contains(LA(1))) return false;
  noViableAlt();
}

bool ModelicaParser::trialParse(const std::function<void()>& prefix) {
  unsigned int start = mark();
  ++inputState->guessing;
  bool parsed = true;
  try {
    prefix();
  } catch (NestingTooDeep&) {
    --inputState->guessing;
    throw;  // a limit of the parser, not a failed alternative
  } catch (antlr::RecognitionException&) {
    parsed = false;
  } catch (...) {
    --inputState->guessing;
    throw;
  }
  --inputState->guessing;
  rewind(start);
  return parsed;
}

void RuleTree::append(int type) {
  if (!parser_.guessing()) {
    parser_.astFactory->addASTChild(pair_, parser_.astFactory->create(parser_.LT(1)));
  }
  parser_.match(type);
}

void RuleTree::root(int type) {
  if (!parser_.guessing()) {
    parser_.astFactory->makeASTRoot(pair_, parser_.astFactory->create(parser_.LT(1)));
  }
  parser_.match(type);
}

void RuleTree::add(antlr::RefAST tree) {
  if (!parser_.guessing()) parser_.astFactory->addASTChild(pair_, tree);
}

void RuleTree::wrap(int type) {
  if (parser_.guessing()) return;
  antlr::RefAST node = parser_.astFactory->create(type, imaginaryText(type));
  node->setFirstChild(pair_.root);
  pair_.child = pair_.root;
  pair_.root = node;
  pair_.advanceChildToEnd();  // later appends become the new node's last children
}

NestingGuard::NestingGuard(ModelicaParser& parser, int levels) : parser_(parser) {
  for (int i = 0; i < levels; ++i) deepen();
}

void NestingGuard::deepen() {
  if (parser_.nestingDepth_ >= ModelicaParser::kMaxNestingDepth) {
    throw NestingTooDeep(parser_.LT(1), parser_.getFilename());
  }
  ++parser_.nestingDepth_;
  ++levels_;
}

NestingTooDeep::NestingTooDeep(antlr::RefToken token, const std::string& sourceName)
    : antlr::RecognitionException("nesting deeper than " +
                                      std::to_string(ModelicaParser::kMaxNestingDepth) +
                                      " levels at \"" + token->getText() + "\"",
                                  sourceName, token->getLine(), token->getColumn()) {}

const char* imaginaryText(int type) {
  switch (type) {
    case INITIAL_EQUATION:
      return "INTIAL_EQUATION";
    case INITIAL_ALGORITHM:
      return "INTIAL_ALGORITHM";
    case UNARY_MINUS:
      return "MINUS";
    case UNARY_PLUS:
      return "PLUS";
    default:
      return tokenName(type);
  }
}

}  // namespace quillon
