// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

bool ModelicaTreeWalker::isExpressionStart(int) { return false; }

xercesc::DOMElement* ModelicaTreeWalker::expression(antlr::RefAST) {
  throw antlr::ANTLRException("expression: not built yet");
}

}  // namespace quillon
