// Real libraries, in both languages, where the shared corpus lies beside the project
// (../shared/corpus; elsewhere the tests are skipped with a line that says so):
// - one library run (--all) over the whole corpus, whose status, document digest and
//   message for every file must match tests/corpus/expected-<language>.tsv; the run ends
//   with an exit status, not a signal, and leaves no temporary file;
// - the round trip (translate, print, translate, print) of every file that translates
//   (of every fourth file with the sanitizers), in this process on several threads;
// - the way back with --source: every such file from its own document, byte for byte,
//   and edits of sampled files, which change only their own lines;
// - the ranges of source text that the elements of the mode's documents carry, for
//   every file (every fourth with the sanitizers), and that the default writes none.
// With QUILLON_UPDATE_CORPUS=1 the expectation files are written instead
// (tests/corpus/regenerate.sh); commit them with the change that alters them, after
// reading their difference.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "print_with_source.hpp"
#include "round_trip.hpp"
#include "run_support.hpp"
#include "source_text.hpp"
#include "xml_tree.hpp"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

const std::string kSourceDir = QUILLON_SOURCE_DIR;
const std::string kCorpus = kSourceDir + "/../shared/corpus";

std::string languageName(Language language) {
  return language == Language::Modelica36 ? "3.6" : "default";
}

std::string expectationFile(Language language) {
  return kSourceDir + "/tests/corpus/expected-" + languageName(language) + ".tsv";
}

bool updating() {
  const char* flag = std::getenv("QUILLON_UPDATE_CORPUS");
  return flag != nullptr && std::string(flag) == "1";
}

// As many threads as the machine offers, and no more than 8: the suite runs its
// programs side by side.
unsigned jobs() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

bool hidden(const fs::path& path) { return path.filename().string()[0] == '.'; }

// The "*.mo" files below `folder` as the library run finds them (hidden names left out,
// links to folders not followed), relative to it and sorted.
std::vector<std::string> modelicaFiles(const fs::path& folder) {
  std::vector<std::string> files;
  for (auto entry = fs::recursive_directory_iterator(folder);
       entry != fs::recursive_directory_iterator(); ++entry) {
    if (hidden(entry->path())) {
      if (entry->is_directory()) entry.disable_recursion_pending();
      continue;
    }
    if (entry->is_regular_file() && entry->path().extension() == ".mo") {
      files.push_back(fs::relative(entry->path(), folder).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every file below `folder` whose name marks a temporary file of the program.
std::vector<std::string> temporaryFiles(const fs::path& folder) {
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
      left.push_back(entry.path().string());
    }
  }
  return left;
}

// A short digest of a file's bytes (64-bit FNV-1a, in hex), or "-" when there is no file.
std::string digestOf(const std::string& path) {
  if (!exists(path)) return "-";
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : readFile(path)) {
    hash = (hash ^ byte) * 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t begin = 0;
  for (std::size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1) {
    fields.push_back(line.substr(begin, tab - begin));
  }
  fields.push_back(line.substr(begin));
  return fields;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How the program ended: its exit status, or the signal that ended it.
struct Ending {
  bool signalled = false;
  int code = 0;  ///< the exit status, or the signal's number
};

// Runs `arguments` (the program first) in `folder`, standard input from /dev/null and
// the output streams into the files `out` and `err`.
Ending runIn(const std::string& folder, const std::vector<std::string>& arguments,
             const std::string& out, const std::string& err) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || outFile < 0 || errFile < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(outFile, STDOUT_FILENO);
    dup2(errFile, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return {false, -1};
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WEXITSTATUS(status)};
}

// One line of an expectation file per corpus file: path, status, document digest, message.
using Table = std::map<std::string, std::string>;
const char* const kHeader = "path\tstatus\tdocument\tmessage";

Table readTable(const std::string& path) {
  Table table;
  for (const std::string& line : linesOf(readFile(path))) {
    if (line != kHeader) table[splitTabs(line)[0]] = line;
  }
  return table;
}

std::string textOf(const Table& table) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [path, line] : table) text += line + "\n";
  return text;
}

// Every line that differs, as "PATH\n  expected: ...\n  got:      ...".
std::vector<std::string> differences(const Table& expected, const Table& got) {
  std::map<std::string, std::pair<std::string, std::string>> lines;
  for (const auto& [path, line] : expected) lines[path].first = line;
  for (const auto& [path, line] : got) lines[path].second = line;
  auto shown = [](const std::string& line) {
    if (line.empty()) return std::string("(no line)");
    std::string fields = line.substr(line.find('\t') + 1);
    std::replace(fields.begin(), fields.end(), '\t', ' ');
    return fields.substr(0, fields.find_last_not_of(' ') + 1);
  };
  std::vector<std::string> found;
  for (const auto& [path, pair] : lines) {
    if (pair.first == pair.second) continue;
    found.push_back(path + "\n  expected: " + shown(pair.first) + "\n  got:      " +
                    shown(pair.second));
  }
  return found;
}

class Corpus : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kCorpus)) {
      GTEST_SKIP() << "corpus check skipped: no corpus at " << kCorpus
                   << " (it runs where ../shared/corpus lies beside the project)";
    }
    std::string pattern = (fs::temp_directory_path() / "quillon-corpus-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
  }

  Language language() const { return GetParam(); }

  template <typename Work>
  void onThreads(std::size_t count, Work work) {
    runOnThreads(scratch_, count, work);
  }

  std::string scratch_;
};

// The report's line for each file, by its path below the corpus.
std::map<std::string, std::vector<std::string>> reportLines(const std::string& report) {
  std::map<std::string, std::vector<std::string>> lines;
  for (const std::string& line : linesOf(readFile(report))) {
    std::vector<std::string> fields = splitTabs(line);
    std::string path = fields[0].rfind("./", 0) == 0 ? fields[0].substr(2) : fields[0];
    if (line != "path\tstatus\telements\tmessage") lines[path] = fields;
  }
  return lines;
}

// One run names the whole corpus as "." from inside it, so that every path and every
// document's "file" attribute is the same on every machine, and the documents of two
// libraries cannot map to the same place in the output folder.
TEST_P(Corpus, LibraryRunMatchesItsExpectation) {
  const std::string out = scratch_ + "/documents", report = scratch_ + "/report.tsv";
  std::vector<std::string> arguments = {QUILLON_BINARY, "--all", "--jobs", std::to_string(jobs()),
                                        "--output-dir", out, "--report", report};
  if (language() == Language::Modelica36) arguments.push_back("--modelica=3.6");
  arguments.push_back(".");
  const Ending ending = runIn(kCorpus, arguments, scratch_ + "/stdout", scratch_ + "/stderr");
  ASSERT_FALSE(ending.signalled) << "the library run ended by signal " << ending.code
                                 << "; its standard error:\n" << readFile(scratch_ + "/stderr");

  std::map<std::string, std::vector<std::string>> reported = reportLines(report);
  Table got;
  std::vector<std::string> faults;
  std::size_t translated = 0, failed = 0;
  for (const std::string& file : modelicaFiles(kCorpus)) {
    auto line = reported.find(file);
    std::vector<std::string> fields =
        line == reported.end() ? std::vector<std::string>{file, "absent", "", ""} : line->second;
    fields.resize(4);
    const std::string& status = fields[1];
    const std::string digest = digestOf(out + "/" + file + ".xml");
    got[file] = file + "\t" + status + "\t" + digest + "\t" + fields[3];
    translated += status == "translated" ? 1 : 0;
    failed += status == "failed" ? 1 : 0;
    if ((status == "translated") != (digest != "-")) {
      faults.push_back(file + ": " + status + (digest == "-" ? " without" : " with") +
                       " a document");
    }
    if (line != reported.end()) reported.erase(line);
  }
  for (const auto& [path, fields] : reported) faults.push_back(path + ": reported, not in the corpus");
  for (const std::string& left : temporaryFiles(scratch_)) faults.push_back("left behind: " + left);
  for (const std::string& left : temporaryFiles(kCorpus)) faults.push_back("left behind: " + left);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;

  EXPECT_EQ(ending.code, failed > 0 ? 1 : 0) << readFile(scratch_ + "/stderr");
  std::ostringstream summary;
  summary << translated << " files translated, " << failed << " failed, ";
  EXPECT_EQ(readFile(scratch_ + "/stdout").rfind(summary.str(), 0), 0u)
      << "the summary: " << readFile(scratch_ + "/stdout");

  const std::string expected = expectationFile(language());
  if (updating()) {
    writeFile(expected, textOf(got));
    ASSERT_EQ(readFile(expected), textOf(got)) << "could not write " << expected;
    std::cout << "[ corpus   ] rewrote " << expected << "\n";
    return;
  }
  const std::string regenerate =
      kSourceDir + "/tests/corpus/regenerate.sh " + QUILLON_BUILD_DIR;
  ASSERT_TRUE(exists(expected)) << expected << " is missing; " << regenerate << " writes it";
  std::vector<std::string> changed = differences(readTable(expected), got);
  if (changed.empty()) return;
  const std::string written =
      std::string(QUILLON_BUILD_DIR) + "/corpus-" + languageName(language()) + ".tsv";
  writeFile(written, textOf(got));
  std::ostringstream message;
  for (const std::string& change : changed) message << change << "\n";
  ADD_FAILURE() << message.str() << changed.size() << " of " << got.size()
                << " files differ from " << expected << "\nthis run's table: " << written
                << "\nif the change is deliberate, regenerate the expectation files with\n  "
                << regenerate << "\nand commit their difference with the change";
}

// The round trip takes every file in the plain build. With the sanitizers, where it is
// some eight times slower, it takes every fourth file by path, so that the corpus check
// stays within a few minutes on two cores; the library run takes every file in both.
#ifdef QUILLON_SANITIZE
constexpr std::size_t kRoundTripOfEvery = 4;
#else
constexpr std::size_t kRoundTripOfEvery = 1;
#endif

// Runs work(folder, i) for every i below `count` on jobs() threads, each with a scratch
// folder of its own below the test's.
template <typename Work>
void runOnThreads(const std::string& scratch, std::size_t count, Work work) {
  xmlInitParser();  // once, before the threads read documents
  std::atomic<std::size_t> next{0};
  auto run = [&](unsigned thread) {
    const std::string folder = scratch + "/thread-" + std::to_string(thread);
    fs::create_directory(folder);
    for (std::size_t i = next++; i < count; i = next++) work(folder, i);
  };
  std::vector<std::thread> threads;
  for (unsigned thread = 0; thread < jobs(); ++thread) threads.emplace_back(run, thread);
  for (std::thread& thread : threads) thread.join();
}

// One file's round trip, run on one of the threads.
struct RoundTripOfFile {
  std::string path;
  std::uintmax_t size = 0;
  bool translated = false;
  std::vector<std::string> problems;
};

TEST_P(Corpus, RoundTripOfEveryFileThatTranslates) {
  std::vector<RoundTripOfFile> files;
  const std::vector<std::string> corpus = modelicaFiles(kCorpus);
  for (std::size_t i = 0; i < corpus.size(); i += kRoundTripOfEvery) {
    files.push_back({corpus[i], fs::file_size(kCorpus + "/" + corpus[i]), false, {}});
  }
  // The largest files first, so that no thread is left with a large one at the end.
  std::stable_sort(files.begin(), files.end(),
                   [](const auto& a, const auto& b) { return a.size > b.size; });
  onThreads(files.size(), [&](const std::string& folder, std::size_t i) {
    const std::string first = folder + "/first.xml", second = folder + "/second.xml";
    RoundTripOfFile& file = files[i];
    const std::string source = readFile(kCorpus + "/" + file.path);
    file.translated = translateText(source, file.path, language(), first).written;
    if (file.translated) file.problems = roundTripProblems(first, language(), second);
    std::remove(first.c_str());
  });

  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  std::size_t translated = 0, broken = 0;
  std::ostringstream report;
  for (const RoundTripOfFile& file : files) {
    translated += file.translated ? 1 : 0;
    broken += file.problems.empty() ? 0 : 1;
    for (const std::string& problem : file.problems) report << file.path << ": " << problem << "\n";
  }
  EXPECT_GT(translated, 0u);
  EXPECT_EQ(broken, 0u) << report.str() << broken << " of the " << translated
                        << " files that translate break the round trip";
  EXPECT_EQ(temporaryFiles(scratch_), std::vector<std::string>{});
}

// Every `every`-th file of the corpus, by path.
std::vector<std::string> sampledFiles(std::size_t every) {
  std::vector<std::string> files;
  const std::vector<std::string> corpus = modelicaFiles(kCorpus);
  for (std::size_t i = 0; i < corpus.size(); i += every) files.push_back(corpus[i]);
  return files;
}

// "PATH: PROBLEMS" for each file with problems (problems[i] belongs to files[i]), and
// how many files those are.
std::pair<std::size_t, std::string> problemReport(const std::vector<std::string>& files,
                                                  const std::vector<std::string>& problems) {
  std::ostringstream report;
  std::size_t broken = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (problems[i].empty()) continue;
    ++broken;
    report << files[i] << ": " << problems[i] << "\n";
  }
  return {broken, report.str()};
}

// Every file that translates comes back byte for byte from its own document printed with
// --source: the document as written (compared byte for byte), and the same document
// without the indentation between its tags, as an XML tool may write it (merged token by
// token). Files sampled as for the round trip.
TEST_P(Corpus, SourcePrintingGivesEveryFileBack) {
  const std::vector<std::string> files = sampledFiles(kRoundTripOfEvery);
  std::vector<std::string> problems(files.size());
  std::atomic<std::size_t> translated{0};
  onThreads(files.size(), [&](const std::string& folder, std::size_t i) {
    const std::string path = kCorpus + "/" + files[i], document = folder + "/doc.xml";
    const std::string source = readFile(path);
    if (!translateText(source, path, language(), document).written) return;
    ++translated;
    const std::string written = readFile(document);
    static const std::regex kBetweenTags(">\n *<");
    for (const std::string& form : {written, std::regex_replace(written, kBetweenTags, "><")}) {
      writeFile(document, form);
      try {
        merge::SourcedText text = merge::printWithSource(document, path);
        if (text.text != source || !text.layoutKept)
          problems[i] += std::string(form == written ? "as written" : "rewritten") +
                         (text.layoutKept ? ": other bytes; " : ": printed afresh; ");
      } catch (const std::exception& e) {
        problems[i] += std::string("failed: ") + e.what() + "; ";
      }
    }
    std::remove(document.c_str());
  });
  const auto [broken, report] = problemReport(files, problems);
  EXPECT_GT(translated.load(), 0u);
  EXPECT_EQ(broken, 0u) << report << broken << " of the " << translated.load()
                        << " files that translate do not come back";
}

// The lines of `text` that `other` does not have, counted with their repetitions.
std::size_t linesNotIn(const std::string& text, const std::string& other) {
  std::map<std::string, long> count;
  for (const std::string& line : linesOf(other)) ++count[line];
  std::size_t missing = 0;
  for (const std::string& line : linesOf(text)) missing += --count[line] < 0 ? 1 : 0;
  return missing;
}

// The elements named `name` below `node` whose parent is named `parent` (any parent when
// `parent` is null), in document order.
std::vector<xmlNode*> elementsNamed(xmlNode* node, const char* name, const char* parent) {
  std::vector<xmlNode*> found;
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (xmlStrEqual(child->name, BAD_CAST name) &&
        (!parent || xmlStrEqual(node->name, BAD_CAST parent)))
      found.push_back(child);
    std::vector<xmlNode*> inner = elementsNamed(child, name, parent);
    found.insert(found.end(), inner.begin(), inner.end());
  }
  return found;
}

// Edits made with libxml2 on sampled files, each document saved as libxml2 writes it:
// printed with --source, a changed number changes one line, and a deleted equation of a
// class only removes lines; the merged text is never given up for a fresh printing.
TEST_P(Corpus, SourcePrintingOfEditsChangesFewLines) {
  constexpr std::size_t kOfEvery = 10 * kRoundTripOfEvery;
  const std::vector<std::string> files = sampledFiles(kOfEvery);
  std::vector<std::string> problems(files.size());
  std::atomic<std::size_t> edited{0};
  onThreads(files.size(), [&](const std::string& folder, std::size_t i) {
    const std::string path = kCorpus + "/" + files[i], document = folder + "/doc.xml";
    const std::string source = readFile(path);
    if (!translateText(source, path, language(), document).written) return;
    struct Edit {
      const char* what;
      const char* element;
      const char* parent;
      bool removes;
    };
    for (const Edit& edit : {Edit{"a number changed", "real_literal", nullptr, false},
                             Edit{"an equation deleted", "equation", "definition", true}}) {
      xmlDocPtr tree = xmlReadFile(document.c_str(), nullptr, XML_PARSE_NONET);
      std::vector<xmlNode*> targets = elementsNamed(xmlDocGetRootElement(tree), edit.element,
                                                    edit.parent);
      if (targets.empty()) {
        xmlFreeDoc(tree);
        continue;
      }
      xmlNode* target = targets[targets.size() / 2];
      if (edit.removes) {
        xmlUnlinkNode(target);
        xmlFreeNode(target);
      } else {
        xmlChar* value = xmlGetProp(target, BAD_CAST "value");
        xmlSetProp(target, BAD_CAST "value", BAD_CAST(std::string((char*)value) + "1").c_str());
        xmlFree(value);
      }
      const std::string changed = folder + "/edited.xml";
      xmlSaveFile(changed.c_str(), tree);
      xmlFreeDoc(tree);
      ++edited;
      try {
        merge::SourcedText text = merge::printWithSource(changed, path);
        std::size_t added = linesNotIn(text.text, source), removed = linesNotIn(source, text.text);
        bool fits = edit.removes ? added <= 1 && removed >= 1 : added == 1 && removed == 1;
        if (!text.layoutKept || !fits)
          problems[i] += std::string(edit.what) + ": " +
                         (text.layoutKept ? "" : "printed afresh, ") + std::to_string(added) +
                         " lines added, " + std::to_string(removed) + " removed; ";
      } catch (const std::exception& e) {
        problems[i] += std::string(edit.what) + ": " + e.what() + "; ";
      }
    }
  });
  const auto [broken, report] = problemReport(files, problems);
  EXPECT_GT(edited.load(), 0u);
  EXPECT_EQ(broken, 0u) << report << broken << " of " << files.size() << " files";
}

bool contains(const ElementRange& outer, const ElementRange& inner) {
  return outer.begin <= inner.begin && inner.end <= outer.end;
}

bool operator==(const ElementRange& a, const ElementRange& b) {
  return a.begin == b.begin && a.end == b.end;
}

const std::string* attributeOf(const XmlNode& element, const char* name) {
  for (const auto& [key, value] : element.attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// The type_array_subscripts of a component, or null.
const XmlNode* typeSubscriptsOf(const XmlNode& component) {
  for (const XmlNode& child : component.children) {
    if (child.name == "type_array_subscripts") return &child;
  }
  return nullptr;
}

// What is wrong with the ranges of a document of the mode, read back as `root`, of the
// source `lines`: an element with a position lacks a range, or writes bline and bcolumn
// where they are its position; a range's bounds are no characters of the source, or
// run backwards, or leave out the element's position (unless that is 0, unknown); a
// range leaves its nearest ranged ancestor; two ranges with the same nearest ranged
// ancestor overlap. A component after the first of a clause repeats the type's
// subscripts with the range of the first one's, the one place where a range lies
// outside its parent; it is checked to be that range.
std::vector<std::string> rangeProblems(const XmlNode& root, const SourceLines& lines) {
  std::vector<std::string> problems;
  auto where = [](const XmlNode& element) {
    const std::string* line = attributeOf(element, "sline");
    const std::string* column = attributeOf(element, "scolumn");
    return "<" + element.name + "> at " + (line ? *line : "?") + ":" + (column ? *column : "?");
  };
  struct Item {
    const XmlNode* element;
    std::size_t ancestor;  // index into `ranged` of the nearest ranged ancestor, or npos
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<ElementRange> ranged;                    // the ranges met so far
  std::vector<std::vector<ElementRange>> insideOf;     // the ranges each one holds directly
  std::set<const XmlNode*> repeated;                   // repeated type subscripts
  std::vector<Item> todo{{&root, kNone}};
  while (!todo.empty()) {
    const Item item = todo.back();
    todo.pop_back();
    const XmlNode& element = *item.element;
    std::size_t ancestor = item.ancestor;
    std::optional<ElementRange> range = rangeOf(element);
    const std::string* line = attributeOf(element, "sline");
    if (line && !range) problems.push_back(where(element) + ": a position without a range");
    if (range) {
      const std::string* bline = attributeOf(element, "bline");
      const std::string* column = attributeOf(element, "scolumn");
      const Position position{line ? std::stoi(*line) : 0, column ? std::stoi(*column) : 0};
      if (bline && range->begin == position) {
        problems.push_back(where(element) + ": bline and bcolumn repeat the position");
      }
      if (!lines.text(range->begin, range->end)) {
        problems.push_back(where(element) + ": the range is no text of the source");
      }
      if (position.first != 0 && (position < range->begin || range->end < position)) {
        problems.push_back(where(element) + ": the range leaves out the position");
      }
      if (!repeated.count(&element) && ancestor != kNone) {
        if (!contains(ranged[ancestor], *range)) {
          problems.push_back(where(element) + ": the range leaves its ancestor's");
        }
        insideOf[ancestor].push_back(*range);
      }
      ranged.push_back(*range);
      insideOf.emplace_back();
      ancestor = ranged.size() - 1;
    }
    std::optional<ElementRange> firstTypeSubscripts;
    for (const XmlNode& child : element.children) {
      const XmlNode* subscripts = child.name == "component" ? typeSubscriptsOf(child) : nullptr;
      std::optional<ElementRange> component = rangeOf(child);
      std::optional<ElementRange> typeRange = subscripts ? rangeOf(*subscripts) : std::nullopt;
      if (component && typeRange && !contains(*component, *typeRange)) {
        repeated.insert(subscripts);
        if (!firstTypeSubscripts || !(*firstTypeSubscripts == *typeRange)) {
          problems.push_back(where(child) + ": type subscripts outside the component that "
                             "are not those of the clause's first component");
        }
      } else if (typeRange) {
        firstTypeSubscripts = typeRange;
      }
    }
    for (auto child = element.children.rbegin(); child != element.children.rend(); ++child) {
      todo.push_back({&*child, ancestor});
    }
  }
  for (std::size_t i = 0; i < insideOf.size(); ++i) {
    std::vector<ElementRange>& inside = insideOf[i];
    std::sort(inside.begin(), inside.end(),
              [](const auto& a, const auto& b) { return a.begin < b.begin; });
    for (std::size_t j = 1; j < inside.size(); ++j) {
      if (!(inside[j - 1].end < inside[j].begin)) {
        problems.push_back("two ranges overlap inside the element at " +
                           std::to_string(ranged[i].begin.first) + ":" +
                           std::to_string(ranged[i].begin.second));
      }
    }
  }
  return problems;
}

// The mode writes the range of every element's text; the default writes none. Files
// sampled as for the round trip.
TEST_P(Corpus, RangesOfElementsFitTheirSource) {
  const std::vector<std::string> files = sampledFiles(kRoundTripOfEvery);
  std::vector<std::string> problems(files.size());
  std::atomic<std::size_t> translated{0};
  onThreads(files.size(), [&](const std::string& folder, std::size_t i) {
    const std::string document = folder + "/doc.xml";
    const std::string source = readFile(kCorpus + "/" + files[i]);
    if (!translateText(source, files[i], language(), document).written) return;
    ++translated;
    if (language() == Language::Subset) {
      const std::string written = readFile(document);
      for (const char* name : {" bline=\"", " bcolumn=\"", " eline=\"", " ecolumn=\""}) {
        if (written.find(name) != std::string::npos) problems[i] += std::string(name) + " ";
      }
    } else {
      XmlNode root;
      problems[i] = readDocument(document, root);
      if (problems[i].empty()) {
        for (const std::string& problem : rangeProblems(root, SourceLines(source))) {
          problems[i] += "\n  " + problem;
        }
      }
    }
    std::remove(document.c_str());
  });
  const auto [broken, report] = problemReport(files, problems);
  EXPECT_GT(translated.load(), 0u);
  EXPECT_EQ(broken, 0u) << report << broken << " of the " << translated.load()
                        << " files that translate have faults in their ranges";
}

INSTANTIATE_TEST_SUITE_P(Languages, Corpus,
                         ::testing::Values(Language::Subset, Language::Modelica36),
                         [](const ::testing::TestParamInfo<Language>& language) {
                           return language.param == Language::Subset ? "Default" : "Modelica36";
                         });

}  // namespace
}  // namespace quillon::test
