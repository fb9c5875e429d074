// libquillon's calls as its users make them: errors with their parts, the document of a
// text and of a file alike, printing back from bytes with and without the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "quillon.hpp"

namespace {

namespace api = quillon::api;
namespace fs = std::filesystem;

// Drives the public translate and print calls on small in-memory models and compares results
// exactly, either as text or by the type of exception thrown. Apart from the syntax error cases,
// the tests start from kModel or a copy with one number changed. Text goes in, an XML document
// comes out, and the printing calls take that document back to Modelica. kModel carries a comment
// on purpose, since that shows whether a print used the source. Tests that need files write them
// to the system's temporary folder and remove them at the end.
const std::string kModel =
    "model Decay\n  Real x(start = 1);\n  // the rate\n  parameter Real k = 2;\nequation\n"
    "  der(x) = -k * x;\nend Decay;\n";

api::TranslateOptions inModelica36() {
  api::TranslateOptions options;
  options.language = api::Language::Modelica36;
  return options;
}

// The elements of a document as its start tags count them.
std::size_t startTags(const std::string& document) {
  // Each element has one start tag, so closing tags, the XML declaration and the DOCTYPE are
  // skipped by the character after '<'. Looking one past a final '<' is in bounds: a const string
  // gives a null character there.
  std::size_t count = 0;
  for (std::size_t at = document.find('<'); at != std::string::npos;
       at = document.find('<', at + 1)) {
    const char next = document[at + 1];
    if (next != '/' && next != '?' && next != '!') ++count;
  }
  return count;
}

fs::path writeFile(const std::string& name, const std::string& bytes) {
  fs::path path = fs::temp_directory_path() / ("quillon_api_test_" + name);
  // The stream is a temporary, so it is closed and its bytes are flushed before the path is
  // returned. Opening it also empties an earlier file of the same name.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(Api, SyntaxErrorsCarryTheirParts) {
  struct Case {
    std::string source;
    api::Language language;
    int line, column;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"model M\n  Real x\nend M;\n", api::Language::Default, 3, 1, "unexpected token: end"},
      {"model M\n  Real x;\nend N;\n", api::Language::Modelica36, 3, 5,
       "the class M ends with \"end N\", not \"end M\""},
      {"model M\n  Real x = 1 $ 2;\nend M;\n", api::Language::Default, 2, 14,
       "unexpected char: '$'"},
  };
  for (const Case& c : cases) {
    api::TranslateOptions options;
    options.language = c.language;
    try {
      api::translateText(c.source, "m.mo", options);
      // Reached only when no exception came, so a source that is wrongly accepted fails the test.
      ADD_FAILURE() << c.source << " translated";
    } catch (const api::SyntaxError& e) {
      EXPECT_EQ(e.file(), "m.mo");
      EXPECT_EQ(e.line(), c.line) << c.source;
      EXPECT_EQ(e.column(), c.column) << c.source;
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(std::string(e.what()), "m.mo:" + std::to_string(c.line) + ":" +
                                           std::to_string(c.column) + ": " + c.message);
    }
  }
}

TEST(Api, AFileAndItsTextGiveOneDocument) {
  const fs::path path = writeFile("decay.mo", kModel);
  for (const api::TranslateOptions& options : {api::TranslateOptions{}, inModelica36()}) {
    const std::string document = api::translateFile(path.string(), options);
    // The text is given the file's own path as its name, so that the two calls differ only in
    // where the bytes come from.
    EXPECT_EQ(document, api::translateText(kModel, path.string(), options));
    EXPECT_NE(document.find(api::defaultDtdSystemId(options.language)), std::string::npos);
    // The output already exists, empty, so the call must fill an existing file.
    const fs::path output = writeFile("decay.mo.xml", "");
    // The returned number is the count of elements written.
    EXPECT_EQ(api::translateFileTo(path.string(), output.string(), options),
              startTags(document));
    std::ifstream written(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), document);
    fs::remove(output);
  }
  fs::remove(path);
}

TEST(Api, RefusalsBeforeAnythingIsRead) {
  api::TranslateOptions quoted;
  // The identifier stands between double quotes in the DOCTYPE, so a quote inside it would end it
  // early.
  quoted.dtdSystemId = "a\"b";
  EXPECT_THROW(api::translateText(kModel, "m.mo", quoted), api::InvalidSystemId);
  api::TranslateOptions empty;
  empty.dtdSystemId = "";
  EXPECT_NE(api::translateText(kModel, "m.mo", empty).find("SYSTEM \"\">"), std::string::npos);
  EXPECT_THROW(api::translateFile(fs::temp_directory_path().string()), api::CannotOpen);
  EXPECT_THROW(api::translateFile("/nonexistent/m.mo"), api::CannotOpen);
  const fs::path path = writeFile("self.mo", kModel);
  EXPECT_THROW(api::translateFileTo(path.string(), path.string()), std::runtime_error);
  // Refusing is not enough: opening the output first would have emptied the source, so its bytes
  // are compared too.
  std::ifstream kept(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kModel);
  fs::remove(path);
}

TEST(Api, PrintingBytesBack) {
  const std::string document = api::translateText(kModel, "decay.mo");
  // Without the source the model's comment is gone from the printed text.
  EXPECT_EQ(api::printModelica(document, "decay.mo.xml"),
            "model Decay\n  Real x(start = 1);\n  parameter Real k = 2;\nequation\n"
            "  der(x) = -k * x;\nend Decay;\n");
  api::SourcedText same = api::printWithSource(document, "decay.mo.xml", kModel, "decay.mo");
  EXPECT_EQ(same.text, kModel);
  EXPECT_TRUE(same.layoutKept);
  std::string edited = document;
  // Nine is the length of value="2", which here belongs to k; the start value of x is 1.
  edited.replace(edited.find("value=\"2\""), 9, "value=\"3\"");
  std::string expected = kModel;
  expected.replace(expected.find("k = 2"), 5, "k = 3");
  EXPECT_EQ(api::printWithSource(edited, "decay.mo.xml", kModel, "decay.mo").text, expected);

  EXPECT_THROW(api::printModelica("<modelica><quillon>", "broken.xml"), api::DocumentError);
  // This source does not parse, yet the error expected is the mismatch with the document.
  EXPECT_THROW(api::printWithSource(document, "decay.mo.xml", "model M\n  Real x\nend M;\n",
                                    "decay.mo"),
               api::SourceMismatch);
  EXPECT_THROW(api::printModelicaFile("/nonexistent/d.xml"), api::CannotOpen);
}

TEST(Api, ThreadsTranslateAndPrintAtOnce) {
  // The results get their full size up front, so each thread assigns its own element and the
  // vector never reallocates under them.
  std::vector<std::string> sources, expected, results(8);
  for (int n = 0; n < 8; ++n) {
    std::string source = kModel;
    source.replace(source.find("k = 2"), 5, "k = " + std::to_string(n));
    expected.push_back(source);
    sources.push_back(std::move(source));
  }
  std::vector<std::thread> threads;
  for (std::size_t n = 0; n < sources.size(); ++n) {
    // The index is copied because the loop goes on changing it; the vectors are shared by
    // reference and must outlive the threads.
    threads.emplace_back([&, n] {
      std::string document = api::translateText(sources[n], "decay.mo");
      results[n] = api::printWithSource(document, "decay.mo.xml", sources[n], "decay.mo").text;
    });
  }
  // Joining comes before the comparison, which reads what the threads wrote.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(results, expected);
}

}  // namespace
