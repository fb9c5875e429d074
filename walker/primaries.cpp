// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

xercesc::DOMElement* ModelicaTreeWalker::component_reference(antlr::RefAST) {
  throw antlr::ANTLRException("component_reference: not built yet");
}

xercesc::DOMElement* ModelicaTreeWalker::expression_list(antlr::RefAST) {
  throw antlr::ANTLRException("expression_list: not built yet");
}

}  // namespace quillon
