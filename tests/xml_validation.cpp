// Test helper: validation of output documents against dtd/quillon-v2.dtd or
// dtd/quillon-v3.dtd with libxml2, the DTD always read from the source tree and nothing
// ever fetched.
#include "xml_validation.hpp"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace quillon::test {

namespace {

// Network access stays off; the DTD is loaded and checked while the document is read,
// so every problem carries the position the parser had reached.
constexpr int kOptions =
    XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID | XML_PARSE_NONET | XML_PARSE_HUGE;

std::string text(const xmlChar* value) {
  return value ? reinterpret_cast<const char*>(value) : "";
}

std::string nameOf(const xmlNode* node) {
  std::string name = text(node->name);
  return node->ns && node->ns->prefix ? text(node->ns->prefix) + ":" + name : name;
}

// The declared content model without blanks, for example "(for_indices,equation*)".
std::string modelText(const xmlElement* declaration) {
  if (declaration->etype == XML_ELEMENT_TYPE_EMPTY) return "EMPTY";
  char buffer[5000] = "";
  xmlSnprintfElementContent(buffer, sizeof buffer, declaration->content, 1);
  std::string model = buffer;
  model.erase(std::remove(model.begin(), model.end(), ' '), model.end());
  return model;
}

bool isCharacterData(xmlNode* node) {
  return node->type == XML_CDATA_SECTION_NODE ||
         (node->type == XML_TEXT_NODE && !xmlIsBlankNode(node));
}

std::string refused(const std::string& what, const xmlElement* declaration) {
  return what + " is not allowed by the content model '" + modelText(declaration) + "' of '" +
         text(declaration->name) + "'";
}

// The first child of an element declared EMPTY; "" when it has none worth naming.
std::string emptyContentFault(xmlNode* element, const xmlElement* declaration) {
  for (xmlNode* child = element->children; child; child = child->next) {
    if (isCharacterData(child)) return refused("character data", declaration);
    if (child->type == XML_ELEMENT_NODE) {
      return refused("element '" + nameOf(child) + "'", declaration);
    }
  }
  return "";
}

// Runs the children through the element's content model: the first child it refuses,
// or the end of the element before the model is complete.
std::string elementContentFault(xmlNode* element, xmlElement* declaration) {
  std::unique_ptr<xmlRegExecCtxt, decltype(&xmlRegFreeExecCtxt)> run(
      xmlRegNewExecCtxt(declaration->contModel, nullptr, nullptr), xmlRegFreeExecCtxt);
  if (!run) return "";
  for (xmlNode* child = element->children; child; child = child->next) {
    if (isCharacterData(child)) return refused("character data", declaration);
    if (child->type != XML_ELEMENT_NODE) continue;
    std::string name = nameOf(child);
    if (xmlRegExecPushString(run.get(), reinterpret_cast<const xmlChar*>(name.c_str()),
                             nullptr) < 0) {
      return refused("element '" + name + "'", declaration);
    }
  }
  if (xmlRegExecPushString(run.get(), nullptr, nullptr) == 1) return "";
  return "missing elements at the end of '" + nameOf(element) + "' for its content model '" +
         modelText(declaration) + "'";
}

// Which child breaks the content of `element`, for a report sharper than the library's
// list of all children; "" when that cannot be told.
std::string contentFault(xmlNode* element) {
  if (!element || element->type != XML_ELEMENT_NODE || !element->doc) return "";
  xmlElement* declaration = xmlGetDtdElementDesc(element->doc->intSubset, element->name);
  if (!declaration) declaration = xmlGetDtdElementDesc(element->doc->extSubset, element->name);
  if (!declaration) return "";
  if (declaration->etype == XML_ELEMENT_TYPE_EMPTY) return emptyContentFault(element, declaration);
  if (declaration->etype != XML_ELEMENT_TYPE_ELEMENT || !declaration->contModel) return "";
  return elementContentFault(element, declaration);
}

std::string messageOf(const xmlError& error) {
  if (error.code == XML_DTD_CONTENT_MODEL || error.code == XML_DTD_NOT_EMPTY) {
    std::string fault = contentFault(static_cast<xmlNode*>(error.node));
    if (!fault.empty()) return fault;
  }
  std::string message = error.message ? error.message : "unknown problem";
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) {
    message.pop_back();
  }
  return message;
}

const char* kindOf(xmlErrorLevel level) {
  if (level == XML_ERR_WARNING) return "warning";
  return level == XML_ERR_FATAL ? "fatal error" : "error";
}

// One read: the DTD it validates against and the problems found; the parser's _private
// points to it.
struct Reading {
  std::string dtd;
  std::vector<std::string> problems;
};

Reading& readingOf(void* context) {
  return *static_cast<Reading*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// Collects every warning and error of the read as "file:line:column: kind: text".
void collect(void* context, xmlErrorPtr error) {
  readingOf(context).problems.push_back(
      std::string(error->file ? error->file : "") + ":" + std::to_string(error->line) + ":" +
      std::to_string(error->int2) + ": " + kindOf(error->level) + ": " + messageOf(*error));
}

// Every external entity, the DOCTYPE's DTD being the only one an output names, is read
// from the read's local DTD.
xmlParserInputPtr localDtd(void* context, const xmlChar*, const xmlChar*) {
  return xmlNewInputFromFile(static_cast<xmlParserCtxtPtr>(context),
                             readingOf(context).dtd.c_str());
}

// What the DTD cannot state itself: the document type's name, the document element and
// the absence of an internal subset that could redefine the DTD.
void checkDocumentType(xmlDoc* document, const std::string& type,
                       std::vector<std::string>& problems) {
  const xmlDtd* doctype = document->intSubset;
  if (!doctype) {
    problems.push_back("no document type declaration: the type must be \"" + type + "\"");
  } else {
    if (text(doctype->name) != type) {
      problems.push_back("document type is \"" + text(doctype->name) + "\", not \"" + type + "\"");
    }
    if (doctype->children) problems.push_back("the document type has an internal subset");
  }
  const xmlNode* root = xmlDocGetRootElement(document);
  if (root && nameOf(root) != type) {
    problems.push_back("document element is \"" + nameOf(root) + "\", not \"" + type + "\"");
  }
}

// Reads a document with `read(parser)`, validating it as it goes, and reports every problem.
template <typename Read>
::testing::AssertionResult validate(Read read, const std::string& what, const std::string& dtd,
                                    const std::string& type = "modelica") {
  Reading reading{dtd, {}};
  std::vector<std::string>& problems = reading.problems;
  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (!parser) return ::testing::AssertionFailure() << what << ": out of memory";
  xmlCtxtUseOptions(parser, kOptions);  // also for opening the document itself
  parser->_private = &reading;
  parser->sax->serror = collect;
  parser->sax->resolveEntity = localDtd;
  xmlDoc* document = read(parser);
  if (document) {
    checkDocumentType(document, type, problems);
    if (!parser->valid && problems.empty()) problems.push_back("the document is not valid");
    xmlFreeDoc(document);
  } else if (problems.empty()) {
    problems.push_back("the document could not be read");
  }
  xmlFreeParserCtxt(parser);

  if (problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << what << " is not valid against " << dtd << ":";
  for (const std::string& problem : problems) failure << "\n  " << problem;
  return failure;
}

}  // namespace

std::string dtdPath() { return QUILLON_DTD_PATH; }

std::string dtdV3Path() { return QUILLON_DTD_V3_PATH; }

std::string indexDtdPath() { return QUILLON_INDEX_DTD_PATH; }

::testing::AssertionResult isValidQuillonXml(const std::string& path, const std::string& dtd) {
  return validate(
      [&](xmlParserCtxtPtr parser) {
        return xmlCtxtReadFile(parser, path.c_str(), nullptr, kOptions);
      },
      path, dtd);
}

::testing::AssertionResult isValidQuillonXmlText(const std::string& document,
                                                 const std::string& dtd) {
  return validate(
      [&](xmlParserCtxtPtr parser) {
        return xmlCtxtReadMemory(parser, document.data(), static_cast<int>(document.size()),
                                 "document", nullptr, kOptions);
      },
      "the document", dtd);
}

::testing::AssertionResult isValidIndexXml(const std::string& path) {
  return validate(
      [&](xmlParserCtxtPtr parser) {
        return xmlCtxtReadFile(parser, path.c_str(), nullptr, kOptions);
      },
      path, indexDtdPath(), "index");
}

}  // namespace quillon::test
