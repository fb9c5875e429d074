// End-to-end golden files: every tests/golden/<name>.mo is translated by the built
// program as a user would run it, and the document must equal tests/golden/<name>.mo.xml
// byte for byte; the same for tests/golden-3.6, translated with --modelica=3.6. With
// QUILLON_UPDATE_GOLDEN=1 the documents are written to the golden files instead;
// regenerate only on purpose and read the difference before committing. Every default
// golden model and example model also runs in the mode, which must write the same
// document apart from what the mode writes differently on purpose.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "document_comparison.hpp"
#include "mode_comparison.hpp"
#include "run_support.hpp"
#include "walk_support.hpp"
#include "xml_validation.hpp"

namespace quillon::test {
namespace {

const std::string kGoldenDir = std::string(QUILLON_SOURCE_DIR) + "/tests/golden";
const std::string kGolden36Dir = std::string(QUILLON_SOURCE_DIR) + "/tests/golden-3.6";
const std::string kExamplesDir = std::string(QUILLON_SOURCE_DIR) + "/examples";

/// The names of the models in `dir`, without ".mo", in sorted order.
std::vector<std::string> modelsIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(dir.c_str())) {
    while (dirent* entry = readdir(folder)) {
      std::string name = entry->d_name;
      const std::string suffix = ".mo";
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    closedir(folder);
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// A golden model: its folder, its name without ".mo", and whether it is read with
/// --modelica=3.6.
struct Golden {
  std::string dir;
  std::string name;
  bool modelica36;
};

std::vector<Golden> goldenModels() {
  std::vector<Golden> models;
  for (const std::string& name : modelsIn(kGoldenDir)) models.push_back({kGoldenDir, name, false});
  for (const std::string& name : modelsIn(kGolden36Dir)) {
    models.push_back({kGolden36Dir, name, true});
  }
  return models;
}

bool updating() {
  const char* flag = std::getenv("QUILLON_UPDATE_GOLDEN");
  return flag != nullptr && std::string(flag) == "1";
}

/// The elements of a written document: every "<" that opens a start tag. The program's
/// documents hold no text, comments or processing instructions besides the declaration,
/// and attribute values have their "<" escaped.
std::size_t startTags(const std::string& xml) {
  std::size_t count = 0;
  for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1))
    if (at + 1 < xml.size() && std::isalpha(static_cast<unsigned char>(xml[at + 1]))) ++count;
  return count;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// Equal byte for byte; otherwise names the first line that differs, with both versions.
::testing::AssertionResult sameDocument(const std::string& actual, const std::string& golden) {
  if (actual == golden) return ::testing::AssertionSuccess();
  std::vector<std::string> a = lines(actual), g = lines(golden);
  std::size_t line = 0;
  while (line < a.size() && line < g.size() && a[line] == g[line]) ++line;
  auto at = [](const std::vector<std::string>& v, std::size_t i) {
    return i < v.size() ? "\"" + v[i] + "\"" : std::string("(end of document)");
  };
  return ::testing::AssertionFailure()
         << "first difference at line " << line + 1 << "\n  written: " << at(a, line)
         << "\n  golden:  " << at(g, line) << "\n(" << actual.size() << " bytes written, "
         << golden.size() << " bytes in the golden file; QUILLON_UPDATE_GOLDEN=1 rewrites it)";
}

class GoldenFile : public ProgramRun, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenFile, TranslatesToItsGoldenDocument) {
  const Golden& model = GetParam();
  const std::string name = model.name + ".mo";
  const std::string source = model.dir + "/" + name;
  const std::string golden = source + ".xml";
  // The program runs inside the folder on the bare name, so that the document's "file"
  // attribute holds that name wherever the source tree lies.
  writeFile(path(name), readFile(source));
  ASSERT_EQ(readFile(path(name)), readFile(source)) << "could not copy " << source;

  RunResult run = quillon((model.modelica36 ? "--modelica=3.6 " : "") + name);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(exists(path(name + ".xml"))) << run.out;
  std::string written = readFile(path(name + ".xml"));
  EXPECT_EQ(run.out, "\nThe tree just created contains: " + std::to_string(startTags(written)) +
                         " elements.\nSUCCESS! File:" + name + "\n");
  EXPECT_TRUE(isValidQuillonXml(path(name + ".xml"), model.modelica36 ? dtdV3Path() : dtdPath()));
  EXPECT_TRUE(strayFiles({name, name + ".xml"}).empty());

  if (updating()) {
    writeFile(golden, written);
    ASSERT_EQ(readFile(golden), written) << "could not write " << golden;
    std::cout << "[ golden   ] rewrote " << golden << "\n";
    return;
  }
  ASSERT_TRUE(exists(golden)) << golden << " is missing; QUILLON_UPDATE_GOLDEN=1 writes it";
  EXPECT_TRUE(sameDocument(written, readFile(golden))) << name;
}

INSTANTIATE_TEST_SUITE_P(Models, GoldenFile, ::testing::ValuesIn(goldenModels()),
                         [](const ::testing::TestParamInfo<Golden>& model) {
                           std::string id = (model.param.modelica36 ? "modelica36_" : "") +
                                            model.param.name;
                           for (char& c : id)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return id;
                         });

constexpr const char* kCountLine = "The tree just created contains: ";

// The element count that a run printed.
std::size_t elementCountOf(const std::string& out) {
  std::size_t at = out.find(kCountLine);
  return at == std::string::npos ? 0 : std::stoul(out.substr(at + std::strlen(kCountLine)));
}

// What a run printed, its element count left out.
std::string withoutElementCount(const std::string& out) {
  std::size_t at = out.find(kCountLine);
  if (at == std::string::npos) return out;
  std::size_t end = out.find(' ', at + std::strlen(kCountLine));
  return out.substr(0, at) + out.substr(end);
}

// A model of the default language translated with --modelica=3.6: the same document as
// the default's, apart from the mode's own differences.
class InTheMode : public ProgramRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(InTheMode, WritesTheDefaultsDocument) {
  const std::string source = GetParam();
  const std::string name = source.substr(source.rfind('/') + 1);
  writeFile(path(name), readFile(source));
  RunResult subset = quillon(name);
  ASSERT_EQ(subset.status, 0) << subset.err;
  XmlNode bySubset, byModelica36;
  ASSERT_EQ(readDocument(path(name + ".xml"), bySubset), "");
  RunResult modelica36 = quillon("--modelica=3.6 " + name);
  ASSERT_EQ(modelica36.status, 0) << modelica36.err;
  EXPECT_TRUE(isValidQuillonXml(path(name + ".xml"), dtdV3Path()));
  ASSERT_EQ(readDocument(path(name + ".xml"), byModelica36), "");
  // The mode's count has the classes without content that the default leaves out.
  EXPECT_EQ(elementCountOf(modelica36.out),
            elementCountOf(subset.out) + elementsLeftOutByTheDefault(byModelica36));
  EXPECT_EQ(withoutElementCount(modelica36.out), withoutElementCount(subset.out));
  EXPECT_TRUE(sameApartFromTheMode(bySubset, byModelica36));
}

std::vector<std::string> defaultModels() {
  std::vector<std::string> paths;
  for (const std::string& name : modelsIn(kGoldenDir)) paths.push_back(kGoldenDir + "/" + name + ".mo");
  for (const std::string& name : modelsIn(kExamplesDir)) {
    paths.push_back(kExamplesDir + "/" + name + ".mo");
  }
  return paths;
}

INSTANTIATE_TEST_SUITE_P(GoldenAndExamples, InTheMode, ::testing::ValuesIn(defaultModels()),
                         [](const ::testing::TestParamInfo<std::string>& model) {
                           std::string id = model.param.substr(model.param.rfind('/') + 1);
                           for (char& c : id)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return id;
                         });

void expectModelsWithoutOrphans(const std::string& dir) {
  std::vector<std::string> models = modelsIn(dir);
  EXPECT_FALSE(models.empty()) << "no models in " << dir;
  DIR* folder = opendir(dir.c_str());
  ASSERT_NE(folder, nullptr) << dir;
  while (dirent* entry = readdir(folder)) {
    std::string file = entry->d_name;
    const std::string suffix = ".mo.xml";
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string model = file.substr(0, file.size() - suffix.size());
    EXPECT_TRUE(std::find(models.begin(), models.end(), model) != models.end())
        << file << " has no " << model << ".mo";
  }
  closedir(folder);
}

// Every golden document belongs to a model, and the folders are not empty, so that a
// misplaced folder cannot make the comparisons above vanish unnoticed.
TEST(GoldenFolder, HoldsModelsAndNoOrphanDocuments) {
  for (const std::string& dir : {kGoldenDir, kGolden36Dir}) {
    SCOPED_TRACE(dir);
    expectModelsWithoutOrphans(dir);
  }
}

}  // namespace
}  // namespace quillon::test
