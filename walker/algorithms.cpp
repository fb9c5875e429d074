// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

xercesc::DOMElement* ModelicaTreeWalker::algorithm(antlr::RefAST, xercesc::DOMElement*) {
  throw antlr::ANTLRException("algorithm: not built yet");
}

}  // namespace quillon
