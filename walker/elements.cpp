// Elements to XML: dotted names.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

// name_path: IDENT | #(DOT IDENT name_path)
// The parts of a name that arrived as separate tokens are joined with dots again.
std::string ModelicaTreeWalker::name_path(antlr::RefAST node) {
  antlr::RefAST start = node;
  std::string dotted;
  while (typeOf(node) == DOT) {
    antlr::RefAST part = node->getFirstChild();
    match(part, IDENT);
    dotted += part->getText() + ".";
    node = part->getNextSibling();
  }
  match(node, IDENT);
  retTree = start->getNextSibling();
  return dotted + node->getText();
}

xercesc::DOMElement* ModelicaTreeWalker::array_subscripts(antlr::RefAST, bool) {
  throw antlr::ANTLRException("array_subscripts: not built yet");  // placeholder
}

}  // namespace quillon
