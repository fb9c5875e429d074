// Placeholder: the class definition rules are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

xercesc::DOMElement* ModelicaTreeWalker::class_definition(antlr::RefAST, bool,
                                                          xercesc::DOMElement*) {
  throw antlr::ANTLRException("class_definition: not built yet");
}

}  // namespace quillon
