// The document frame: the start rule with the "modelica" and "quillon" elements, the
// within clause, the element count, and the helpers every walker rule uses.
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <iostream>

#include "ModelicaTreeWalker.hpp"
#include "MyAST.hpp"
#include "output.hpp"

namespace quillon {

namespace {

// The runtime's tree-walker errors carry no position; these take it from `at`: the
// offending node, or the node matched last when the offending one has no position.
class PositionedNoViableAlt : public antlr::NoViableAltException {
 public:
  PositionedNoViableAlt(antlr::RefAST offending, antlr::RefAST at, const std::string& source)
      : antlr::NoViableAltException(offending) {
    if (!at) return;
    fileName = source;
    line = asMyAST(at)->getLine();
    column = asMyAST(at)->getColumn();
  }
};

class PositionedMismatch : public antlr::MismatchedTokenException {
 public:
  PositionedMismatch(antlr::RefAST offending, int expected, antlr::RefAST at,
                     const std::string& source)
      : antlr::MismatchedTokenException(kTokenNames, kWalkerTokenCount, offending, expected,
                                        false) {
    if (!at) return;
    fileName = source;
    line = asMyAST(at)->getLine();
    column = asMyAST(at)->getColumn();
  }
};

// Initialises the XML library for the lifetime of one walk.
class XmlPlatform {
 public:
  XmlPlatform() { xercesc::XMLPlatformUtils::Initialize(); }
  ~XmlPlatform() { xercesc::XMLPlatformUtils::Terminate(); }
  XmlPlatform(const XmlPlatform&) = delete;
  XmlPlatform& operator=(const XmlPlatform&) = delete;
};

// Releases the document when the walk ends, written or not.
class DocumentRelease {
 public:
  explicit DocumentRelease(xercesc::DOMDocument*& document) : document_(document) {}
  ~DocumentRelease() {
    if (document_) document_->release();
    document_ = nullptr;
  }
  DocumentRelease(const DocumentRelease&) = delete;
  DocumentRelease& operator=(const DocumentRelease&) = delete;

 private:
  xercesc::DOMDocument*& document_;
};

}  // namespace

const char* ModelicaTreeWalker::getTokenName(int type) const { return tokenName(type); }

const char* const* ModelicaTreeWalker::getTokenNames() const { return kTokenNames; }

int ModelicaTreeWalker::getNumTokens() const { return kWalkerTokenCount; }

// stored_definition: #(STORED_DEFINITION [#("within" ...)] ( ["final"] CLASS_DEFINITION )*)
//
//   <!DOCTYPE modelica SYSTEM "dtd">
//   <modelica>
//     <quillon file="path" within="a.b">
//       <definition ident="M" .../>
//     </quillon>
//   </modelica>
void ModelicaTreeWalker::stored_definition(antlr::RefAST tree, const std::string& outputName,
                                           const std::string& sourcePath,
                                           const std::string& dtdSystemId) {
  XmlPlatform platform;
  sourcePath_ = sourcePath;
  xercesc::DOMImplementation* implementation =
      xercesc::DOMImplementationRegistry::getDOMImplementation(XmlText("Core"));
  xercesc::DOMDocumentType* doctype =
      implementation->createDocumentType(XmlText("modelica"), nullptr, XmlText(dtdSystemId));
  document = implementation->createDocument(nullptr, XmlText("modelica"), doctype);
  DocumentRelease release(document);
  rootElement = document->getDocumentElement();
  quillonElement = createElement("quillon");
  setAttribute(quillonElement, "file", sourcePath);

  match(tree, STORED_DEFINITION);
  antlr::RefAST node = tree->getFirstChild();
  switch (typeOf(node)) {
    case WITHIN:
      within_clause(node, quillonElement);
      node = retTree;
      break;
    case NULL_TREE_LOOKAHEAD:
    case FINAL:
    case CLASS_DEFINITION:
      break;
    default:
      noViableAlt(node);
  }

  ElementStack definitions;
  while (typeOf(node) == FINAL || typeOf(node) == CLASS_DEFINITION) {
    bool isFinal = false;
    if (typeOf(node) == FINAL) {
      isFinal = true;
      node = node->getNextSibling();
    }
    xercesc::DOMElement* definition =
        class_definition(node, isFinal, createElement("definition"));
    node = retTree;
    if (definition && definition->hasChildNodes()) definitions.push(definition);
  }
  appendElementStack(definitions, quillonElement);
  rootElement->appendChild(quillonElement);

  XMLSize_t count = document->getElementsByTagName(XmlText("*"))->getLength();
  std::cout << std::endl;
  std::cout << "The tree just created contains: " << count << " elements." << std::endl;

  writeDocument(document, outputName);
}

// within_clause: #("within" [name])
xercesc::DOMElement* ModelicaTreeWalker::within_clause(antlr::RefAST node,
                                                       xercesc::DOMElement* element) {
  match(node, WITHIN);
  antlr::RefAST name = node->getFirstChild();
  switch (typeOf(name)) {
    case IDENT:
    case DOT:
      setAttribute(element, "within", name_path(name));
      break;
    case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(name);
  }
  retTree = node->getNextSibling();
  return element;
}

void ModelicaTreeWalker::noViableAlt(antlr::RefAST node) {
  throw PositionedNoViableAlt(node, errorPosition(node), sourcePath_);
}

void ModelicaTreeWalker::match(antlr::RefAST node, int type) {
  if (typeOf(node) != type) throw PositionedMismatch(node, type, errorPosition(node), sourcePath_);
  if (asMyAST(node)->getLine() != 0) lastMatched_ = node;
}

antlr::RefAST ModelicaTreeWalker::errorPosition(antlr::RefAST node) const {
  return node && asMyAST(node)->getLine() != 0 ? node : lastMatched_;
}

xercesc::DOMElement* ModelicaTreeWalker::createElement(const char* name) {
  return document->createElement(XmlText(name));
}

void ModelicaTreeWalker::setAttribute(xercesc::DOMElement* element, const char* name,
                                      const std::string& value) {
  element->setAttribute(XmlText(name), XmlText(value));
}

void ModelicaTreeWalker::setTextAttribute(xercesc::DOMElement* element, const char* name,
                                          antlr::RefAST node) {
  element->setAttribute(XmlText(name), textToXml(node));
}

XmlText ModelicaTreeWalker::textToXml(antlr::RefAST node) {
  try {
    return XmlText(node->getText());
  } catch (const UnrepresentableText& e) {
    throw UnrepresentableText(sourcePath_ + ":" + std::to_string(asMyAST(node)->getLine()) +
                                  ":" + std::to_string(asMyAST(node)->getColumn()) + ": " +
                                  e.what(),
                              e.character());
  }
}

void ModelicaTreeWalker::setPositionAttributes(xercesc::DOMElement* element,
                                               antlr::RefAST node) {
  setAttribute(element, "sline", std::to_string(asMyAST(node)->getLine()));
  setAttribute(element, "scolumn", std::to_string(asMyAST(node)->getColumn()));
}

xercesc::DOMElement* ModelicaTreeWalker::elementFromStack(ElementStack& stack, const char* name) {
  return appendElementStack(stack, createElement(name));
}

}  // namespace quillon
