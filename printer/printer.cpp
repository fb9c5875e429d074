// The printer's entry and its checks of attribute values.
#include <pthread.h>

#include <exception>
#include <system_error>

#include "ModelicaPrinter.hpp"
#include "classify.hpp"
#include "vocabulary.hpp"

namespace quillon::printer {

namespace {

// The printer recurses a few times per element, and a frame of the sanitizer build
// takes several times the stack of a plain one: a chain of XmlInput::kMaxDepth
// elements needs up to 8 MB, or 24 MB with the sanitizers. It prints on a thread of its
// own with room to spare, whatever the process's stack limit; the pages it does not
// touch cost nothing.
constexpr std::size_t kPrintStackBytes = XmlInput::kMaxDepth * (std::size_t(16) << 10);

struct PrintJob {
  const XmlInput& input;
  std::string text;
  std::exception_ptr error;
};

void* runPrintJob(void* argument) {
  PrintJob& job = *static_cast<PrintJob*>(argument);
  try {
    job.text = ModelicaPrinter(job.input).print();
  } catch (...) {
    job.error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

std::string printModelica(const std::string& path) { return printModelica(XmlInput(path)); }

std::string printModelica(const XmlInput& input) {
  PrintJob job{input, {}, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int failed = pthread_attr_setstacksize(&attributes, kPrintStackBytes);
  pthread_t thread;
  if (!failed) failed = pthread_create(&thread, &attributes, runPrintJob, &job);
  pthread_attr_destroy(&attributes);
  if (failed) throw std::system_error(failed, std::generic_category(), "cannot start the printer");
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
  return std::move(job.text);
}

ModelicaPrinter::ModelicaPrinter(const XmlInput& input)
    : input_(input), v3_(namesVersion3(input)) {}

std::string ModelicaPrinter::print() {
  const xmlNode* root = input_.root();
  checkVocabulary(input_, root, v3_);
  if (nameOf(root) != "modelica") unexpected(root, "the document");
  Children children(input_, root);
  storedDefinition(children.expect("quillon"));
  children.finish();
  return out_;
}

// Every element has passed checkVocabulary, so one that is out of place is known.
void ModelicaPrinter::unexpected(const xmlNode* node, const char* where) {
  input_.fail(node, "<" + nameOf(node) + "> is not allowed in " + where);
}

void ModelicaPrinter::needsV3(const xmlNode* node, const std::string& what) {
  if (!v3_) input_.fail(node, what + " needs a document of quillon-v3.dtd");
}

std::string ModelicaPrinter::required(const xmlNode* node, const char* name) {
  std::optional<std::string> value = attribute(node, name);
  if (!value)
    input_.fail(node, "<" + nameOf(node) + "> lacks the attribute " + name);
  return *value;
}

std::string ModelicaPrinter::identifier(const xmlNode* node, const char* name) {
  std::string value = checkedName(node, name, false);
  // The default reads a dotted name wherever it reads an identifier.
  if (v3_ && !isIdentifier(value, language()))
    input_.fail(node, "the attribute " + std::string(name) + " of <" + nameOf(node) +
                          "> is not one identifier: \"" + value + "\"");
  return value;
}

std::string ModelicaPrinter::globalName(const xmlNode* node, const char* name) {
  return checkedName(node, name, true);
}

std::string ModelicaPrinter::checkedName(const xmlNode* node, const char* name, bool global) {
  std::string value = required(node, name);
  // Only Modelica 3.6 has global names (.A.B).
  if (!isDottedName(value, language(), global && v3_))
    input_.fail(node, "the attribute " + std::string(name) + " of <" + nameOf(node) +
                          "> is not a name: \"" + value + "\"");
  return value;
}

std::optional<std::string> ModelicaPrinter::optionalIdentifier(const xmlNode* node,
                                                               const char* name) {
  if (!attribute(node, name)) return std::nullopt;
  return identifier(node, name);
}

bool ModelicaPrinter::flag(const xmlNode* node, const char* name) {
  return choice(node, name, {"true"}).has_value();
}

std::optional<std::string> ModelicaPrinter::choice(const xmlNode* node, const char* name,
                                                   std::initializer_list<const char*> values,
                                                   bool isRequired) {
  std::optional<std::string> value = attribute(node, name);
  if (!value) {
    if (isRequired) required(node, name);
    return value;
  }
  // The values that quillon-v3.dtd adds are not offered to a document of quillon-v2.dtd,
  // which checkVocabulary has kept from holding them.
  std::string list;
  for (const char* allowed : values) {
    if (*value == allowed) return value;
    if (v3_ || !isAddedValue(name, allowed))
      list += std::string(list.empty() ? "" : ", ") + allowed;
  }
  input_.fail(node, "the attribute " + std::string(name) + " of <" + nameOf(node) +
                        "> is \"" + *value + "\", expected one of: " + list);
}

std::string ModelicaPrinter::checkedToken(const xmlNode* node, const char* name, int type) {
  std::string text = required(node, name);
  if (!readsAsToken(text, type, language()))
    input_.fail(node, "<" + nameOf(node) + "> holds \"" + text + "\"");
  return text;
}

std::string ModelicaPrinter::checkedString(const xmlNode* node, const char* name) {
  std::string text = required(node, name);
  if (!isStringBody(text, language()))
    input_.fail(node, "the attribute " + std::string(name) + " of <" + nameOf(node) +
                          "> is not the text of a string: \"" + text + "\"");
  return "\"" + text + "\"";
}

}  // namespace quillon::printer
