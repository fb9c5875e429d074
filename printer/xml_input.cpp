// Reading a document of the vocabulary with libxml2, and the cursor over children.
#include "xml_input.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quillon::printer {

namespace {

// Network off, nothing substituted or loaded, no messages of libxml2's own; deep
// documents allowed up to XmlInput::kMaxDepth, which the parse itself keeps.
constexpr int kReadOptions = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR |
                             XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// What the parse met, kept in the context's private slot: the line of the first entity
// declaration, the depth of the open elements and the line of the first one too deep,
// and the first error, which explains more than the last.
struct ReadState {
  long entityLine = 0;
  int depth = 0;
  long tooDeepLine = 0;
  long errorLine = 0;
  std::string error;
};

ReadState& stateOf(void* context) {
  return *static_cast<ReadState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// libxml2's message without its line break.
std::string messageOf(const xmlError* error) {
  std::string message = error && error->message ? error->message : "not well-formed";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  return message;
}

void keepFirstError(void* context, xmlErrorPtr error) {
  ReadState& state = stateOf(context);
  if (!state.error.empty() || !error || error->level < XML_ERR_ERROR) return;
  state.error = messageOf(error);
  state.errorLine = error->line > 0 ? error->line : 1;
}

// Stops the parse at the first entity declaration: neither an internal entity (which
// could expand to billions of characters) nor an external one (a file or URL) is
// accepted.
void refuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*,
                             const xmlChar*, xmlChar*) {
  ReadState& state = stateOf(context);
  if (state.entityLine == 0) state.entityLine = xmlSAX2GetLineNumber(context);
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Builds the element as libxml2 does, counting the depth: a document nested deeper
// than the printer may recurse stops the parse at its first element too deep.
void startCountedElement(void* context, const xmlChar* name, const xmlChar* prefix,
                         const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                         int attributeCount, int defaultedCount, const xmlChar** attributes) {
  ReadState& state = stateOf(context);
  if (++state.depth > XmlInput::kMaxDepth) {
    if (state.tooDeepLine == 0) state.tooDeepLine = xmlSAX2GetLineNumber(context);
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    return;
  }
  xmlSAX2StartElementNs(context, name, prefix, uri, namespaceCount, namespaces,
                        attributeCount, defaultedCount, attributes);
}

void endCountedElement(void* context, const xmlChar* name, const xmlChar* prefix,
                       const xmlChar* uri) {
  --stateOf(context).depth;
  xmlSAX2EndElementNs(context, name, prefix, uri);
}

struct FreeContext {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

}  // namespace

std::string readDocumentBytes(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    throw PrintError(path + ":1: is a folder, not a document");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CannotOpen("Could not open file: " + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

XmlInput::XmlInput(const std::string& path) : XmlInput(readDocumentBytes(path), path) {}

XmlInput::XmlInput(std::string_view bytes, const std::string& path) : path_(path) {
  std::unique_ptr<xmlParserCtxt, FreeContext> context(xmlNewParserCtxt());
  if (!context) throw std::bad_alloc();
  ReadState state;
  context->_private = &state;
  context->sax->entityDecl = refuseEntityDeclaration;
  context->sax->serror = keepFirstError;
  context->sax->startElementNs = startCountedElement;
  context->sax->endElementNs = endCountedElement;
  document_.reset(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                    path.c_str(), nullptr, kReadOptions));
  if (state.entityLine != 0)
    throw PrintError(path + ":" + std::to_string(state.entityLine) +
                     ": entity declarations are not accepted");
  if (state.tooDeepLine != 0)
    throw PrintError(path + ":" + std::to_string(state.tooDeepLine) +
                     ": elements nested deeper than " + std::to_string(kMaxDepth) +
                     " levels");
  if (!document_ || !context->wellFormed) {
    if (state.error.empty()) {
      const xmlError* last = xmlCtxtGetLastError(context.get());
      state.error = messageOf(last);
      state.errorLine = last && last->line > 0 ? last->line : 1;
    }
    throw PrintError(path + ":" + std::to_string(state.errorLine) + ": " + state.error);
  }
  if (!root()) throw PrintError(path + ":1: the document has no element");
  refuseEntities();
}

std::string XmlInput::systemId() const {
  const xmlDtd* doctype = xmlGetIntSubset(document_.get());
  return doctype && doctype->SystemID ? reinterpret_cast<const char*>(doctype->SystemID) : "";
}

void XmlInput::refuseEntities() const {
  forEachNode(root(), [this](const xmlNode* node) {
    if (node->type == XML_ENTITY_REF_NODE)
      fail(node->parent, std::string("entity references are not accepted (&") +
                             reinterpret_cast<const char*>(node->name) + ";)");
  });
}

void XmlInput::fail(const xmlNode* node, const std::string& message) const {
  long line = node ? xmlGetLineNo(node) : 0;
  throw PrintError(path_ + ":" + std::to_string(line > 0 ? line : 1) + ": " + message);
}

std::string nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::optional<std::string> attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

Children::Children(const XmlInput& input, const xmlNode* parent)
    : input_(input), parent_(parent) {
  for (const xmlNode* child = parent->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      nodes_.push_back(child);
    } else if (child->type == XML_TEXT_NODE) {
      const char* text = reinterpret_cast<const char*>(child->content);
      std::size_t start = text ? std::strspn(text, " \t\r\n") : 0;
      if (text && text[start] != '\0') {
        // libxml2 gives a text the line where it ends; the message names where it starts.
        long line = xmlGetLineNo(child);
        for (const char* c = text + start; *c; ++c) line -= *c == '\n' ? 1 : 0;
        throw PrintError(input.path() + ":" + std::to_string(line) +
                         ": text is not allowed inside <" + nameOf(parent) + ">");
      }
    }
  }
}

bool Children::next(const char* name) const {
  const xmlNode* node = peek();
  return node && nameOf(node) == name;
}

const xmlNode* Children::take(const char* what) {
  if (atEnd()) input_.fail(parent_, "<" + nameOf(parent_) + "> lacks " + what);
  return nodes_[at_++];
}

const xmlNode* Children::expect(const char* name) {
  const xmlNode* node = take((std::string("<") + name + ">").c_str());
  if (nameOf(node) != name)
    input_.fail(node, "expected <" + std::string(name) + "> in <" + nameOf(parent_) +
                          ">, found <" + nameOf(node) + ">");
  return node;
}

const xmlNode* Children::optional(const char* name) {
  return next(name) ? nodes_[at_++] : nullptr;
}

void Children::finish() const {
  if (!atEnd())
    input_.fail(peek(), "unexpected <" + nameOf(peek()) + "> in <" + nameOf(parent_) + ">");
}

}  // namespace quillon::printer
