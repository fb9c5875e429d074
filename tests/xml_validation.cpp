// Test helper: validation of output documents against dtd/quillon-v2.dtd with Xerces,
// the DTD always read from the source tree and nothing ever fetched.
#include "xml_validation.hpp"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>
#include <string>
#include <vector>

namespace quillon::test {

namespace {

using namespace xercesc;

std::string narrow(const XMLCh* text) {
  if (!text) return "";
  char* converted = XMLString::transcode(text);
  std::string result = converted ? converted : "";
  XMLString::release(&converted);
  return result;
}

class Wide {
 public:
  explicit Wide(const std::string& text) : text_(XMLString::transcode(text.c_str())) {}
  ~Wide() { XMLString::release(&text_); }
  Wide(const Wide&) = delete;
  Wide& operator=(const Wide&) = delete;
  const XMLCh* get() const { return text_; }

 private:
  XMLCh* text_;
};

// Keeps the library initialised while one document is checked; the library counts
// initialisations, so this nests with any other user in the same process.
class XercesSession {
 public:
  XercesSession() { XMLPlatformUtils::Initialize(); }
  ~XercesSession() { XMLPlatformUtils::Terminate(); }
  XercesSession(const XercesSession&) = delete;
  XercesSession& operator=(const XercesSession&) = delete;
};

// Every external entity, the DOCTYPE's DTD being the only one an output names, is read
// from the local DTD; anything else resolves to nothing and, with default resolution
// disabled, is never fetched.
class LocalDtdResolver : public XMLEntityResolver {
 public:
  InputSource* resolveEntity(XMLResourceIdentifier* resource) override {
    if (resource->getResourceIdentifierType() != XMLResourceIdentifier::ExternalEntity) {
      return nullptr;
    }
    Wide path(dtdPath());
    return new LocalFileInputSource(path.get());
  }
};

class CollectingErrorHandler : public ErrorHandler {
 public:
  void warning(const SAXParseException& e) override { add("warning", e); }
  void error(const SAXParseException& e) override { add("error", e); }
  void fatalError(const SAXParseException& e) override { add("fatal error", e); }
  void resetErrors() override { problems.clear(); }

  std::vector<std::string> problems;

 private:
  void add(const char* kind, const SAXParseException& e) {
    problems.push_back(narrow(e.getSystemId()) + ":" + std::to_string(e.getLineNumber()) + ":" +
                       std::to_string(e.getColumnNumber()) + ": " + kind + ": " +
                       narrow(e.getMessage()));
  }
};

// Parses with validation always on, then checks what the DTD cannot state itself: the
// document type's name and the absence of an internal subset that could redefine it.
::testing::AssertionResult validate(const InputSource& source, const std::string& what) {
  XercesSession session;
  std::vector<std::string> problems;
  {
    LocalDtdResolver resolver;
    CollectingErrorHandler errors;
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(true);
    parser.setDisableDefaultEntityResolution(true);
    parser.setXMLEntityResolver(&resolver);
    parser.setErrorHandler(&errors);
    try {
      parser.parse(source);
    } catch (const OutOfMemoryException&) {
      errors.problems.push_back("out of memory");
    } catch (const XMLException& e) {
      errors.problems.push_back(narrow(e.getMessage()));
    } catch (const DOMException& e) {
      errors.problems.push_back(narrow(e.getMessage()));
    }
    problems = errors.problems;

    const DOMDocument* document = parser.getDocument();
    if (document) {
      const DOMDocumentType* doctype = document->getDoctype();
      const DOMElement* root = document->getDocumentElement();
      if (!doctype) {
        if (problems.empty()) problems.push_back("no document type declaration");
      } else {
        if (narrow(doctype->getName()) != "modelica") {
          problems.push_back("document type is \"" + narrow(doctype->getName()) +
                             "\", not \"modelica\"");
        }
        std::string subset = narrow(doctype->getInternalSubset());
        if (subset.find_first_not_of(" \t\r\n") != std::string::npos) {
          problems.push_back("the document type has an internal subset");
        }
      }
      if (root && narrow(root->getTagName()) != "modelica") {
        problems.push_back("document element is \"" + narrow(root->getTagName()) +
                           "\", not \"modelica\"");
      }
    }
  }

  if (problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << what << " is not valid against " << dtdPath() << ":";
  for (const std::string& problem : problems) failure << "\n  " << problem;
  return failure;
}

}  // namespace

std::string dtdPath() { return QUILLON_DTD_PATH; }

::testing::AssertionResult isValidQuillonXml(const std::string& path) {
  XercesSession session;  // the input source needs the library before validate() runs
  Wide wide(path);
  LocalFileInputSource source(wide.get());
  return validate(source, path);
}

::testing::AssertionResult isValidQuillonXmlText(const std::string& document) {
  XercesSession session;
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(),
                           "document");
  return validate(source, "the document");
}

}  // namespace quillon::test
