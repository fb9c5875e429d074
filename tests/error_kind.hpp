// The name of a syntax error's kind in the tests' expected results.
#pragma once

#include <string>

#include "syntax_error.hpp"

namespace quillon::test {

inline std::string errorKindName(SyntaxError::Kind kind) {
  switch (kind) {
    case SyntaxError::Kind::Lexical:
      return "TokenStreamRecognitionException";
    case SyntaxError::Kind::MismatchedToken:
      return "MismatchedTokenException";
    case SyntaxError::Kind::NoViableAlternative:
      return "NoViableAltException";
    case SyntaxError::Kind::Other:
      break;
  }
  return "RecognitionException";
}

}  // namespace quillon::test
