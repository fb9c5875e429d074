// The document frame: the start rule with the "modelica" and "quillon" elements, the
// within clause, the element count, and the helpers every walker rule uses.
#include <charconv>
#include <iostream>

#include "ModelicaTreeWalker.hpp"
#include "class_items.hpp"
#include "node_cursor.hpp"

namespace quillon {

namespace {

// The place of an error about a node: the source and the node's position, or "<AST>"
// alone when no node with a position has been matched yet.
SyntaxError nodeError(SyntaxError::Kind kind, const std::string& message, int line, int column,
                      const std::string& source) {
  if (line == 0) return SyntaxError(kind, message, "<AST>", -1, -1);
  return SyntaxError(kind, message, source, line, column);
}

}  // namespace

// stored_definition: #(STORED_DEFINITION [#("within" ...)] ( ["final"] CLASS_DEFINITION )*)
//
//   <!DOCTYPE modelica SYSTEM "dtd">
//   <modelica>
//     <quillon file="path" within="a.b">
//       <definition ident="M" .../>
//     </quillon>
//   </modelica>
void ModelicaTreeWalker::stored_definition(MyAST* tree, const std::string& outputName,
                                           const std::string& sourcePath,
                                           const std::string& dtdSystemId) {
  beginDocument(outputName, sourcePath, dtdSystemId);
  match(tree, STORED_DEFINITION);
  NodeCursor children(*this, tree);
  switch (children.nextType()) {
    case WITHIN:
      walkWithin(children.take());
      break;
    case NULL_TREE_LOOKAHEAD:
    case FINAL:
    case CLASS_DEFINITION:
      break;
    default:
      noViableAlt(children.peek());
  }
  while (children.nextType() == FINAL || children.nextType() == CLASS_DEFINITION) {
    MyAST* definition = children.take();
    if (typeOf(definition) == FINAL) children.take();  // the class it makes final
    walkDefinition(definition);
  }
  endDocument();
}

void ModelicaTreeWalker::beginDocument(const DocumentTarget& target,
                                       const std::string& sourcePath,
                                       const std::string& dtdSystemId) {
  sourcePath_ = sourcePath;
  dtdSystemId_ = XmlText(dtdSystemId).get();
  rootElement = createElement("modelica");
  // A document may lose its DOCTYPE on the way through XML tools; the version tells its
  // vocabulary without it.
  if (modelica36_) setAttribute(rootElement, "version", "3");
  quillonElement = createElement("quillon");
  setAttribute(quillonElement, "file", sourcePath);
  elementCount_ = 2;
  reader_ = target.reader;
  writing_.run([&] {
    writer_ = std::make_unique<DocumentWriter>(target, document);
    writer_->writeWhileBuilding();  // each class is made apart from the one before
  });
}

void ModelicaTreeWalker::walkWithin(MyAST* within) { within_clause(within, quillonElement); }

// ["final"] CLASS_DEFINITION. By default a definition that ends up without children is
// left out; Modelica 3.6 keeps every class. The class goes to the writer, and its
// elements are released once the writer is done with them, while the next class is
// built. A large class goes in parts (streamChildren()), unless a reader must see it
// whole.
void ModelicaTreeWalker::walkDefinition(MyAST* node) {
  writeStart();
  bool isFinal = false;
  SourceRange text;  // "final" and the class
  if (typeOf(node) == FINAL) {
    isFinal = true;
    text = node->getRange();
    node = node->getNextSibling();
  }
  text.widen(rangeOf(node));
  match(node, CLASS_DEFINITION);
  NodeCursor children(*this, node);
  walkClass(children, isFinal, text);
}

// The CLASS_DEFINITION node's position is its first child's.
void ModelicaTreeWalker::walkDefinition(ClassItems& items) {
  writeStart();
  NodeCursor children(*this, items);
  if (MyAST* first = children.peek()) notePosition(first);
  walkClass(children, items.isFinal(), SourceRange{});
}

void ModelicaTreeWalker::walkClass(NodeCursor& children, bool isFinal, const SourceRange& text) {
  const bool streaming = !reader_ && !writing_.failed();
  XmlElement* element;
  {
    XmlDocument::Lasting lasting(document, streaming);
    element = createElement("definition");
  }
  streamed_ = streaming ? element : nullptr;
  streamStarted_ = false;
  XmlElement* definition = class_definition(children, isFinal, element, text);
  streamed_ = nullptr;
  if (streamStarted_) {
    // Without children left, nothing was handed in since the last turn: another turn
    // could release the children the writer may still be writing.
    XmlElement* rest = definition->takeChildren();
    writer_->childrenOfOpen(rest);
    writer_->closeChild();
    if (rest) document.turn();
    return;
  }
  if (definition && keepsDefinition(definition)) {
    if (reader_) reader_->definition(document, definition);
    if (writing_.failed()) {
      elementCount_ += XmlDocument::countElements(definition);
    } else {
      writer_->child(definition);
    }
  }
  document.turn();  // the writer may still be writing the definition
}

// Hands over only between the items of the class: every element handed over is whole,
// and nothing made before the turn is touched after it but the class's lasting parts.
void ModelicaTreeWalker::streamChildren(XmlElement* parent) {
  if (parent != streamed_ || document.elementsSinceTurn() < kStreamedElements) return;
  if (streamStarted_) {
    writer_->childrenOfOpen(parent->takeChildren());
  } else {
    writer_->openChild(parent, parent->takeChildren());
    streamStarted_ = true;
  }
  document.turn();
}

void ModelicaTreeWalker::endDocument() {
  writeStart();
  if (!writing_.failed()) elementCount_ += writer_->elementCount();
  *console_ << std::endl;
  *console_ << "The tree just created contains: " << elementCount_ << " elements." << std::endl;
  writing_.rethrow();
  writer_->finish();
}

// The frame's elements are complete once the within clause has been walked; after they
// are written, only the definitions' elements are made.
void ModelicaTreeWalker::writeStart() {
  if (!rootElement) return;
  if (reader_) reader_->frame(document, quillonElement);
  writing_.run([&] { writer_->begin(dtdSystemId_, rootElement, quillonElement); });
  rootElement = nullptr;
  quillonElement = nullptr;
}

// within_clause: #("within" [name])
XmlElement* ModelicaTreeWalker::within_clause(MyAST* node, XmlElement* element) {
  match(node, WITHIN);
  NodeCursor children(*this, node);
  switch (children.nextType()) {
    case IDENT:
    case DOT:
      setAttribute(element, "within", name_path(children.take()));
      break;
    case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(children.peek());
  }
  return element;
}

void ModelicaTreeWalker::noViableAlt(MyAST* node) {
  auto [line, column] = errorPosition(node);
  std::string message = node ? "unexpected AST node: " + std::string(node->getText())
                             : "unexpected end of subtree";
  throw nodeError(SyntaxError::Kind::NoViableAlternative, message, line, column, sourcePath_);
}

void ModelicaTreeWalker::match(MyAST* node, int type) {
  if (typeOf(node) != type) {
    auto [line, column] = errorPosition(node);
    std::string found = node ? std::string(node->getText()) : "<empty tree>";
    std::string message = "expecting " + std::string(kTokenNames[type]) + ", found '" + found + "'";
    throw nodeError(SyntaxError::Kind::MismatchedToken, message, line, column, sourcePath_);
  }
  notePosition(node);
}

void ModelicaTreeWalker::notePosition(const MyAST* node) {
  if (node->getLine() != 0) {
    lastMatchedLine_ = node->getLine();
    lastMatchedColumn_ = node->getColumn();
  }
}

std::pair<int, int> ModelicaTreeWalker::errorPosition(const MyAST* node) const {
  if (node && node->getLine() != 0) return {node->getLine(), node->getColumn()};
  return {lastMatchedLine_, lastMatchedColumn_};
}

void ModelicaTreeWalker::setAttribute(XmlElement* element, const char* name,
                                      const std::string& value) {
  document.setAttribute(element, name, XmlText(value));
}

void ModelicaTreeWalker::setTextAttribute(XmlElement* element, const char* name, MyAST* node) {
  document.setAttribute(element, name, textToXml(node));
}

XmlText ModelicaTreeWalker::textToXml(MyAST* node) {
  try {
    return XmlText(node->getText());
  } catch (const UnrepresentableText& e) {
    throw UnrepresentableText(sourcePath_ + ":" + std::to_string(node->getLine()) + ":" +
                                  std::to_string(node->getColumn()) + ": " + e.what(),
                              e.character());
  }
}

namespace {

// The decimal text of a position, written into `digits`.
inline std::string_view decimal(int value, char (&digits)[16]) {
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // an int always fits
  return {digits, static_cast<std::size_t>(end - digits)};
}

}  // namespace

void ModelicaTreeWalker::setPositionAttributes(XmlElement* element, MyAST* node,
                                               const SourceRange& text) {
  char digits[16];
  const int line = node->getLine();
  const int column = node->getColumn();
  document.setAttribute(element, "sline", decimal(line, digits));
  document.setAttribute(element, "scolumn", decimal(column, digits));
  if (modelica36_) setRangeAttributes(element, line, column, text);
}

void ModelicaTreeWalker::setRangeAttributes(XmlElement* element, int line, int column,
                                            const SourceRange& text) {
  if (text.empty()) return;
  char digits[16];
  document.setAttribute(element, "eline", decimal(text.endLine, digits));
  document.setAttribute(element, "ecolumn", decimal(text.endColumn, digits));
  if (text.beginLine != line || text.beginColumn != column) {
    document.setAttribute(element, "bline", decimal(text.beginLine, digits));
    document.setAttribute(element, "bcolumn", decimal(text.beginColumn, digits));
  }
}

void ModelicaTreeWalker::copyAttributes(XmlElement* target, const XmlElement* source) {
  document.copyAttributes(target, source);
}

XmlElement* ModelicaTreeWalker::elementFromStack(ElementStack& stack, const char* name) {
  return appendElementStack(stack, createElement(name));
}

}  // namespace quillon
