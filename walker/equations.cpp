// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

xercesc::DOMElement* ModelicaTreeWalker::equation(antlr::RefAST, xercesc::DOMElement*) {
  throw antlr::ANTLRException("equation: not built yet");
}

}  // namespace quillon
