// Reading a written document back into a tree of elements.
#include "xml_tree.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace quillon::test {

namespace {

std::string text(const xmlChar* value) {
  return value ? reinterpret_cast<const char*>(value) : "";
}

std::string qualifiedName(const xmlNs* ns, const xmlChar* name) {
  return ns && ns->prefix ? text(ns->prefix) + ":" + text(name) : text(name);
}

std::string valueOf(const xmlAttr* attribute) {
  xmlChar* value = xmlNodeListGetString(attribute->doc, attribute->children, 1);
  std::string result = text(value);
  xmlFree(value);
  return result;
}

XmlNode toXmlNode(const xmlNode* element) {
  XmlNode node;
  node.name = qualifiedName(element->ns, element->name);
  for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    node.attributes.emplace_back(qualifiedName(attribute->ns, attribute->name),
                                 valueOf(attribute));
  }
  for (const xmlNode* child = element->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) node.children.push_back(toXmlNode(child));
  }
  return node;
}

// Why the written file could not be read: the library's words when it could not open
// the file, else that the file is not well-formed.
std::string readFailure(xmlParserCtxtPtr parser) {
  const xmlError* error = xmlCtxtGetLastError(parser);
  if (!error || error->domain != XML_FROM_IO || !error->message) {
    return "read back: the written file is not well-formed";
  }
  std::string message = error->message;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return "read back: " + message;
}

}  // namespace

std::string readDocument(const std::string& path, XmlNode& root) {
  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (!parser) return "read back: out of memory";
  // Set before the read, the options also govern opening the file: nothing is printed.
  const int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlCtxtUseOptions(parser, options);
  xmlDoc* document = xmlCtxtReadFile(parser, path.c_str(), nullptr, options);
  std::string problem;
  if (document) {
    root = toXmlNode(xmlDocGetRootElement(document));
    xmlFreeDoc(document);
  } else {
    problem = readFailure(parser);
  }
  xmlFreeParserCtxt(parser);
  return problem;
}

}  // namespace quillon::test
