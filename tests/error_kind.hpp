// The name of a syntax error's kind in the tests' expected results.
#pragma once

#include <string>

#include "syntax_error.hpp"

namespace quillon::test {

inline std::string errorKindName(SyntaxError::Kind kind) {
  switch (kind) {
    case SyntaxError::Kind::Lexical:
      return "LexicalError";
    case SyntaxError::Kind::MismatchedToken:
      return "MismatchedToken";
    case SyntaxError::Kind::NoViableAlternative:
      return "NoViableAlternative";
    case SyntaxError::Kind::Other:
      break;
  }
  return "SyntaxError";
}

}  // namespace quillon::test
