// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

xercesc::DOMElement* ModelicaTreeWalker::comment(antlr::RefAST) {
  throw antlr::ANTLRException("comment: not built yet");
}

xercesc::DOMElement* ModelicaTreeWalker::string_comment(antlr::RefAST) {
  throw antlr::ANTLRException("string_comment: not built yet");
}

xercesc::DOMElement* ModelicaTreeWalker::annotation(antlr::RefAST, int, xercesc::DOMElement*, int) {
  throw antlr::ANTLRException("annotation: not built yet");
}

}  // namespace quillon
