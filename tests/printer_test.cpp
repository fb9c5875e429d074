// The way back: for every model of the suite that translates, printing its document and
// translating the text again gives the same document (positions and the file name
// aside), and printing that second document gives the same text again; and the
// parentheses that the printer writes, case by case.
#include <dirent.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelicaPrinter.hpp"
#include "pipeline.hpp"
#include "run_support.hpp"

namespace quillon::test {
namespace {

const std::string kSourceDir = QUILLON_SOURCE_DIR;

struct Source {
  std::string name;
  std::string text;
};

// The files of `folder` whose names end in `suffix` ("" for all), sorted.
std::vector<Source> filesIn(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      if (name[0] != '.' && name.size() >= suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name);
    }
    closedir(directory);
  }
  std::sort(names.begin(), names.end());
  std::vector<Source> sources;
  for (const std::string& name : names)
    sources.push_back({folder + "/" + name, readFile(folder + "/" + name)});
  return sources;
}

struct FreeDocument {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, FreeDocument>;

Document readDocument(const std::string& path) {
  return Document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE));
}

// Attributes other than the positions and the file name, as "name=value" lines.
std::string attributesOf(const xmlNode* node) {
  std::vector<std::string> kept;
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    std::string name = reinterpret_cast<const char*>(a->name);
    if (name == "sline" || name == "scolumn" || name == "file") continue;
    xmlChar* value = xmlNodeGetContent(a->children);
    kept.push_back(name + "=" + reinterpret_cast<const char*>(value));
    xmlFree(value);
  }
  std::sort(kept.begin(), kept.end());
  std::string text;
  for (const std::string& line : kept) text += line + " ";
  return text;
}

// "" when the two trees of elements are equal; otherwise where they first differ.
std::string difference(const xmlNode* a, const xmlNode* b, const std::string& path) {
  std::string here = path + "/" + reinterpret_cast<const char*>(a->name);
  if (!xmlStrEqual(a->name, b->name))
    return here + ": element " + reinterpret_cast<const char*>(b->name) + " instead";
  if (attributesOf(a) != attributesOf(b))
    return here + ": attributes [" + attributesOf(a) + "] became [" + attributesOf(b) + "]";
  const xmlNode* x = xmlFirstElementChild(const_cast<xmlNode*>(a));
  const xmlNode* y = xmlFirstElementChild(const_cast<xmlNode*>(b));
  for (; x && y; x = xmlNextElementSibling(const_cast<xmlNode*>(x)),
                 y = xmlNextElementSibling(const_cast<xmlNode*>(y))) {
    std::string inner = difference(x, y, here);
    if (!inner.empty()) return inner;
  }
  if (x || y) return here + ": " + (x ? "a child went missing" : "a child appeared");
  return "";
}

class RoundTrip : public ProgramRun {
 protected:
  // Translates `text` as `name` in the folder; false when the translation fails.
  bool translate(const std::string& name, const std::string& text) {
    std::istringstream input(text);
    testing::internal::CaptureStdout();  // the element count
    bool done = true;
    try {
      quillon::translate(input, path(name), path(name) + ".xml",
                         "https://quillon.example/dtd/quillon-v2.dtd");
    } catch (...) {
      done = false;
    }
    testing::internal::GetCapturedStdout();
    return done;
  }

  std::string print(const std::string& name) {
    return printer::printModelica(path(name) + ".xml");
  }

  // Runs the round trip over `source`; returns whether the source translated.
  bool check(const Source& source) {
    SCOPED_TRACE(source.name);
    if (!translate("a.mo", source.text)) return false;
    std::string printed;
    EXPECT_NO_THROW(printed = print("a.mo"));
    if (!translate("b.mo", printed)) {
      ADD_FAILURE() << "the printed text does not translate:\n" << printed;
      return true;
    }
    Document first = readDocument(path("a.mo.xml"));
    Document second = readDocument(path("b.mo.xml"));
    EXPECT_EQ(difference(xmlDocGetRootElement(first.get()), xmlDocGetRootElement(second.get()),
                         ""),
              "")
        << "printed text:\n" << printed;
    EXPECT_EQ(print("b.mo"), printed);
    return true;
  }

  // Runs the round trip over every source; returns how many translated.
  std::size_t checkAll(const std::vector<Source>& sources) {
    std::size_t translated = 0;
    for (const Source& source : sources) translated += check(source) ? 1 : 0;
    return translated;
  }
};

TEST_F(RoundTrip, GoldenModelsAndExamples) {
  std::vector<Source> sources = filesIn(kSourceDir + "/tests/golden", ".mo");
  for (Source& example : filesIn(kSourceDir + "/examples", ".mo")) sources.push_back(example);
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(checkAll(sources), sources.size()) << "every golden model and example translates";
}

TEST_F(RoundTrip, FuzzRegressionsThatTranslate) {
  std::vector<Source> sources = filesIn(kSourceDir + "/fuzz/regressions", ".mo");
  ASSERT_FALSE(sources.empty());
  EXPECT_GT(checkAll(sources), 0u);
}

// The seed corpus: the snippets of every test program, the examples, the golden models
// and 200 generated valid models that use every kind of construct.
TEST_F(RoundTrip, SnippetsAndGeneratedModels) {
  std::string seeds = path("seeds");
  RunResult made = shell("python3 '" + kSourceDir + "/fuzz/make-seeds.py' '" + seeds + "'");
  ASSERT_EQ(made.status, 0) << made.err;
  std::vector<Source> sources = filesIn(seeds, "");
  std::size_t translated = checkAll(sources);
  EXPECT_GE(translated, 200u) << "the generated models are valid and all translate";
}

// As deep as the translator nests: a chain of sums and calls within calls.
TEST_F(RoundTrip, DeeplyNestedExpressions) {
  std::string sum = "a";
  for (int i = 0; i < 990; ++i) sum += " + a";
  std::string calls;
  for (int i = 0; i < 490; ++i) calls += "f(";
  calls += "y" + std::string(490, ')');
  EXPECT_TRUE(check({"deep", "model D\nequation\n  x = " + sum + ";\n  x = " + calls +
                                 ";\nend D;\n"}));
}

struct Printed {
  const char* source;   // as written
  const char* printed;  // as printed
};

// Each operand gets parentheses exactly when the grammar would read it otherwise.
TEST_F(RoundTrip, ExpressionsKeepTheParenthesesTheirTreeNeeds) {
  const Printed cases[] = {
      {"x = a - (b - c)", "x = a - (b - c)"},
      {"x = (a - b) - c", "x = a - b - c"},
      {"x = (a * b) + c", "x = a * b + c"},
      {"x = a * (b + c)", "x = a * (b + c)"},
      {"x = a / (b * c)", "x = a / (b * c)"},
      {"x = (a / b) * c", "x = a / b * c"},
      {"x = -(a + b)", "x = -(a + b)"},
      {"x = -a * b + c", "x = -a * b + c"},
      {"x = (-a) * b", "x = (-a) * b"},
      {"x = a + (-b)", "x = a + (-b)"},
      {"x = -(-a)", "x = -(-a)"},
      {"x = +a - b", "x = +a - b"},
      {"x = (a ^ b) ^ c", "x = (a ^ b) ^ c"},
      {"x = a ^ (b ^ c)", "x = a ^ (b ^ c)"},
      {"x = -a ^ 2", "x = -a ^ 2"},
      {"x = (-a) ^ 2", "x = (-a) ^ 2"},
      {"x = 2 ^ (-1)", "x = 2 ^ (-1)"},
      {"x = (a < b) == c", "x = (a < b) == c"},
      {"x = -a < b + 1", "x = -a < b + 1"},
      {"x = not (a and b)", "x = not (a and b)"},
      {"x = (not a) and b", "x = not a and b"},
      {"x = not (not a)", "x = not (not a)"},
      {"x = not (a < b)", "x = not a < b"},
      {"x = a or (b or c)", "x = a or (b or c)"},
      {"x = (a or b) or c", "x = a or b or c"},
      {"x = a or (b and c)", "x = a or b and c"},
      {"x = (a or b) and c", "x = (a or b) and c"},
      {"x = (if a then b else c) + 1", "x = (if a then b else c) + 1"},
      {"x = (if a then b elseif c then d else e)", "x = if a then b elseif c then d else e"},
      {"x = if a then b else if c then d else e", "x = if a then b else if c then d else e"},
      {"(if a then b else c) = d", "(if a then b else c) = d"},
      {"x = v[(1:2):3]", "x = v[(1:2):3]"},
      {"x = v[1:(n - 1)]", "x = v[1:n - 1]"},
      {"x = f((a, b), {c, d}, [e, (g); h, i], k = (1))", "x = f((a, b), {c, d}, [e, g; h, i], k = 1)"},
      {"x = a[1] .b.c[end]", "x = a[1].b.c[end]"},
      {"x = a .b", "x = a .b"},
      {"x = 1.5e-3 + 2E4 + \"q\\\"s\"", "x = 1.5e-3 + 2E4 + \"q\\\"s\""},
  };
  for (const Printed& row : cases) {
    SCOPED_TRACE(row.source);
    ASSERT_TRUE(translate("e.mo", std::string("model M\nequation\n  ") + row.source +
                                      ";\nend M;\n"));
    EXPECT_EQ(print("e.mo"), std::string("model M\nequation\n  ") + row.printed +
                                 ";\nend M;\n");
  }
}

// What the document does not hold comes back in its plain form, and the round trip
// still holds, as the document is the same.
TEST_F(RoundTrip, WhatTheDocumentDoesNotHoldComesBackPlain) {
  const Printed cases[] = {
      {"within;\nmodel M\n  Real x; // note\nend M;\n", "model M\n  Real x;\nend M;\n"},
      {"model M\n  Real x, y;\nend M;\n", "model M\n  Real x;\n  Real y;\nend M;\n"},
      {"model M\n  Real x;\ninitial equation\n  x = 0;\nend M;\n",
       "model M\n  Real x;\nequation\n  x = 0;\nend M;\n"},
      {"model E end E;\nmodel M\n  Real x;\nend M;\n", "model M\n  Real x;\nend M;\n"},
      {"model M\n  extends B(redeclare model X end X);\nend M;\n",
       "model M\n  extends B(redeclare class Unnamed end Unnamed);\nend M;\n"},
      {"function f\nexternal \"C\";\nend f;\n", "function f\nexternal;\nend f;\n"},
      {"model M\n  type T = Real();\n  A .B c;\nend M;\n",
       "model M\n  type T = Real;\n  A.B c;\nend M;\n"},
      {"function f\nalgorithm\n  (x) := g(y);\nend f;\n",
       "function f\nalgorithm\n  x := g(y);\nend f;\n"},
  };
  for (const Printed& row : cases) {
    SCOPED_TRACE(row.source);
    ASSERT_TRUE(check({"plain", row.source}));
    EXPECT_EQ(print("a.mo"), row.printed);
  }
}

}  // namespace
}  // namespace quillon::test
