// The way back: for every model of the suite that translates, printing its document and
// translating the text again gives the same document (positions and the file name
// aside), and printing that second document gives the same text again; the parentheses
// that the printer writes, case by case; and what documents of quillon-v3.dtd add,
// printed from documents written here.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ModelicaParser.hpp"
#include "ModelicaPrinter.hpp"
#include "document_comparison.hpp"
#include "round_trip.hpp"
#include "run_support.hpp"

namespace quillon::test {
namespace {

// The build defines this macro. The folder names appended to it below begin with a slash, so the
// value needs none at its end.
const std::string kSourceDir = QUILLON_SOURCE_DIR;

// For a file of the suite the name is its path, for a source written inside a test a short label.
// check() uses the name for failure traces alone and translates the text under a fixed file name.
struct Source {
  std::string name;
  std::string text;
};

// The files of `folder` whose names end in `suffix` ("" for all), sorted.
std::vector<Source> filesIn(const std::string& folder, const std::string& suffix) {
  // A folder that cannot be opened yields an empty list and no message, so a test that depends on
  // a folder has to check for emptiness itself, as GoldenModelsAndExamples does for the 3.6
  // models.
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      // The first condition drops "." and ".." along with hidden files. The size test has to come
      // before the comparison: the sizes are unsigned, so for a name shorter than the suffix the
      // subtraction would wrap to a huge position and compare() would throw. With an empty suffix
      // the position equals the name's length, which compare() accepts, and the name matches.
      if (name[0] != '.' && name.size() >= suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name);
    }
    closedir(directory);
  }
  // readdir() returns entries in no defined order; sorting gives the same sequence of sources, and
  // so of failures, on each run.
  std::sort(names.begin(), names.end());
  std::vector<Source> sources;
  for (const std::string& name : names)
    sources.push_back({folder + "/" + name, readFile(folder + "/" + name)});
  return sources;
}

// The fixture for tests that start from Modelica source. It is not parameterized itself, so TEST_F
// tests can use it directly, while the parameterized fixtures below derive from it and set
// language_ in their constructors.
class RoundTrip : public ProgramRun {
 protected:
  // Translates `text` as `name` in the folder; false when the translation fails.
  bool translate(const std::string& name, const std::string& text) {
    // The document goes to the source's path with ".xml" appended. print() builds the same path
    // from the same name, so the two must change together.
    return translateText(text, path(name), language_, path(name) + ".xml").written;
  }

  std::string print(const std::string& name) {
    // Reads the document that an earlier translate() or check() left in the folder, so one of them
    // has to succeed first for the same name.
    return printer::printModelica(path(name) + ".xml");
  }

  // Runs the round trip over `source`; returns whether the source translated.
  bool check(const Source& source) {
    // Each source is translated as "a.mo", overwriting the files of the one before. Tests rely on
    // the fixed name: after check() they call print("a.mo") to look at the text of the source just
    // checked.
    SCOPED_TRACE(source.name);
    // A failed translation is reported through the return value and not as a test failure, because
    // some callers expect it, such as the one that runs the fuzz regressions.
    if (!translate("a.mo", source.text)) return false;
    std::string printed;
    // The call fills `printed` through the pointer before the loop body first runs, so each
    // reported problem can show the whole text it concerns.
    for (const std::string& problem : roundTripProblems(path("a.mo.xml"), language_,
                                                        path("b.mo.xml"), &printed)) {
      ADD_FAILURE() << problem << "\nprinted text:\n" << printed;
    }
    // True means that the source translated, even when problems were found above; those have
    // already failed the test through ADD_FAILURE, which does not leave the function.
    return true;
  }

  // Runs the round trip over every source; returns how many translated.
  std::size_t checkAll(const std::vector<Source>& sources) {
    std::size_t translated = 0;
    for (const Source& source : sources) translated += check(source) ? 1 : 0;
    return translated;
  }

  // The default holds for plain TEST_F tests. A test that needs the other language must assign it
  // before its first translate() or check(), since both read it at the time of the call.
  Language language_ = Language::Subset;
};

// The round trip over the suite's models in both languages: with --modelica=3.6 the
// documents are of quillon-v3.dtd, printed as Modelica 3.6 and read back in the mode.
class RoundTripOfTheSuite : public RoundTrip, public ::testing::WithParamInterface<Language> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam() is already valid
  // here.
  RoundTripOfTheSuite() { language_ = GetParam(); }
};

// All of these sources are known to be valid, so the number translated must equal the number
// found. The equality matters because check() stays silent about a source that does not translate.
TEST_P(RoundTripOfTheSuite, GoldenModelsAndExamples) {
  std::vector<Source> sources = filesIn(kSourceDir + "/tests/golden", ".mo");
  for (Source& example : filesIn(kSourceDir + "/examples", ".mo")) sources.push_back(example);
  if (language_ == Language::Modelica36) {
    std::vector<Source> modern = filesIn(kSourceDir + "/tests/golden-3.6", ".mo");
    // Checked apart from the combined list: if the 3.6 folder were missing or empty, the golden
    // models already in `sources` would hide it from the assertion below.
    ASSERT_FALSE(modern.empty());
    sources.insert(sources.end(), modern.begin(), modern.end());
  }
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(checkAll(sources), sources.size()) << "every golden model and example translates";
}

// A regression input need not be valid Modelica, so there is no demand that all translate. Those
// that do must survive the round trip, and the final expectation keeps the test from passing when
// none of them reaches it.
TEST_P(RoundTripOfTheSuite, FuzzRegressionsThatTranslate) {
  std::vector<Source> sources = filesIn(kSourceDir + "/fuzz/regressions", ".mo");
  ASSERT_FALSE(sources.empty());
  EXPECT_GT(checkAll(sources), 0u);
}

// The seed corpus: the snippets of every test program (those of Modelica 3.6 included),
// the examples, the golden models and 200 generated valid models that use every kind of
// construct.
TEST_P(RoundTripOfTheSuite, SnippetsAndGeneratedModels) {
  std::string seeds = path("seeds");
  // The script writes its files into the test's own folder. Its exit status is asserted before the
  // folder is read, and its error output is shown, so a missing interpreter or a failing script is
  // reported as such and not as too few models.
  RunResult made = shell("python3 '" + kSourceDir + "/fuzz/make-seeds.py' '" + seeds + "'");
  ASSERT_EQ(made.status, 0) << made.err;
  // The empty suffix takes each file that is not hidden, whatever its extension.
  std::vector<Source> sources = filesIn(seeds, "");
  std::size_t translated = checkAll(sources);
  // A lower bound, as the corpus also holds snippets that need not translate; checkAll() simply
  // leaves those out of its count.
  EXPECT_GE(translated, 200u) << "the generated models are valid and all translate";
}

// The lambda gives the last part of the test names, as in "GoldenModelsAndExamples/Default".
// GoogleTest accepts only letters, digits and underscores there and requires the names to be
// unique within an instantiation.
INSTANTIATE_TEST_SUITE_P(Languages, RoundTripOfTheSuite,
                         ::testing::Values(Language::Subset, Language::Modelica36),
                         [](const ::testing::TestParamInfo<Language>& language) {
                           return language.param == Language::Subset ? "Default" : "Modelica36";
                         });

// As deep as the translator nests: a chain of sums and calls within calls.
TEST_F(RoundTrip, DeeplyNestedExpressions) {
  // The sum has 991 operands, which group to the left into a tree 990 additions deep. The second
  // text opens 490 calls around a single "y" and closes as many, so the depth lies in the
  // arguments instead. Translator, printer and comparison all have to cope with both shapes.
  std::string sum = "a";
  for (int i = 0; i < 990; ++i) sum += " + a";
  std::string calls;
  for (int i = 0; i < 490; ++i) calls += "f(";
  calls += "y" + std::string(490, ')');
  EXPECT_TRUE(check({"deep", "model D\nequation\n  x = " + sum + ";\n  x = " + calls +
                                 ";\nend D;\n"}));
}

// `text` `count` times.
std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// The deepest documents that the translator writes: each level of nesting that the
// parser allows is four elements deep in an elseif branch of an equation (equ_if,
// equ_elseif, equ_then, equation); in Modelica 3.6 an iterator whose range is a call
// with a named argument comes near.
TEST_P(RoundTripOfTheSuite, TheDeepestDocumentsOfTheTranslator) {
  // The class and its equation section take three levels.
  auto elseifs = [](int levels) {
    // Every further level sits in the elseif branch of the one before. For two levels the text is
    // "if c then x = 1; elseif c then if c then x = 1; elseif c then x = 1; end if; end if;". The
    // "end if;" count has to match the opening count, or the source would fail for its syntax and
    // not for its depth.
    return "model M\nequation\n" + repeated("if c then x = 1; elseif c then ", levels) +
           "x = 1;" + repeated(" end if;", levels) + "\nend M;\n";
  };
  const int levels = ModelicaParser::kMaxNestingDepth - 3;
  // The two expectations belong together: one level more must be refused and exactly `levels` must
  // translate. That proves the accepted document is the deepest of its shape, so the round trip
  // really runs at the edge. If the number of levels taken by the class and its section changed,
  // one of the two would fail.
  EXPECT_FALSE(translate("over.mo", elseifs(levels + 1))) << "the deepest the parser allows";
  EXPECT_TRUE(check({"elseifs", elseifs(levels)}));
  if (language_ == Language::Modelica36) {
    // Each repetition opens two calls, sum( and f(, and closes them with "))", hence half the
    // levels. The division rounds down, so an odd remainder leaves one level unused and does not
    // go over the limit.
    const int pairs = (ModelicaParser::kMaxNestingDepth - 3) / 2;
    EXPECT_TRUE(check({"iterators", "model M\nequation\n  x = " +
                                        repeated("sum(a for i in f(k = ", pairs) + "v" +
                                        repeated("))", pairs) + ";\nend M;\n"}));
  }
}

// A chain of one kind of element, nested in an equation's right side or a component's
// modification.
struct Nesting {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores.
  std::string name;
  bool v3;              // only quillon-v3.dtd has it
  // One level may open several elements and may also hold complete siblings. A chain of n levels
  // is `open` n times, then `bottom`, then `close` n times, so `close` must end exactly the
  // elements that `open` leaves open.
  std::string open;     // one level
  std::string close;
  std::string bottom;   // what the innermost level holds
  bool inModification;  // else on the right side of "x = ..."
};

// These strings are built at run time, and objects of one source file are initialized in the order
// of their definitions. They must stay above kNestings, which concatenates them.
const std::string kOne = "<integer_literal value=\"1\"/>";
const std::string kRef = "<component_reference ident=\"a\"/>";
const std::string kModification =
    "<element_modification><component_reference ident=\"b\"/></element_modification>";
const std::string kFunction = "<component_reference ident=\"f\"/>";

// Where a sibling stands decides which operand nests. In LeftOperands the literal is part of
// `close`, so the chain grows in the first operand; in RightOperands it is part of `open`, so the
// chain grows in the second. The same holds for the condition and the branch of an if. A new row
// needs no depth figures, as DeepDocument measures the depth each level adds from the generated
// text.
const Nesting kNestings[] = {
    {"Signs", false, "<sub operation=\"unary\">", "</sub>", kOne, false},
    {"LeftOperands", false, "<add operation=\"binary\">", kOne + "</add>", kOne, false},
    {"RightOperands", false, "<add operation=\"binary\">" + kOne, "</add>", kOne, false},
    {"Negations", false, "<not>", "</not>", kRef, false},
    {"Powers", false, "<pow>" + kOne, "</pow>", kOne, false},
    {"Ranges", false, "<range>", kOne + "</range>", kOne, false},
    {"IfConditions", false, "<if>", "<then>" + kOne + "</then><else>" + kOne + "</else></if>",
     kRef, false},
    {"ElseifBranches", false,
     "<if>" + kRef + "<then>" + kOne + "</then><elseif>" + kRef + "<then>",
     "</then></elseif><else>" + kOne + "</else></if>", kOne, false},
    {"Calls", false, "<call>" + kFunction + "<function_arguments>",
     "</function_arguments></call>", kOne, false},
    {"NamedArguments", false,
     "<call>" + kFunction + "<function_arguments><named_argument ident=\"k\">",
     "</named_argument></function_arguments></call>", kOne, false},
    {"Arrays", false, "<array><function_arguments>", "</function_arguments></array>", kOne,
     false},
    {"Matrices", false, "<concat><expression_list>", "</expression_list></concat>", kOne, false},
    {"OutputLists", false, "<output_expression_list>",
     "<comma/>" + kOne + "</output_expression_list>", kOne, false},
    {"Subscripts", false, "<component_reference ident=\"a\"><array_subscripts>",
     "</array_subscripts></component_reference>", kOne, false},
    {"References", false, "<component_reference ident=\"a\">", "</component_reference>",
     kRef, false},
    {"Modifications", false,
     "<element_modification><component_reference ident=\"b\"/><modification_arguments>",
     "</modification_arguments></element_modification>", kModification, true},
    {"Redeclarations", false,
     "<element_redeclaration><component ident=\"b\" type=\"B\"><modification_arguments>",
     "</modification_arguments></component></element_redeclaration>", kModification, true},
    {"ElementwiseProducts", true, "<elementwise_mul>" + kOne, "</elementwise_mul>", kOne,
     false},
    {"PartialApplications", true,
     "<call>" + kFunction + "<function_arguments><function_partial_application type=\"g\">"
     "<named_argument ident=\"k\">",
     "</named_argument></function_partial_application></function_arguments></call>", kOne,
     false},
    {"IteratorRanges", true,
     "<call>" + kFunction + "<function_arguments>" + kRef +
         "<for_indices><for_index ident=\"i\">",
     "</for_index></for_indices></function_arguments></call>", kRef, false},
};

// GoogleTest finds this overload by argument-dependent lookup when it shows a parameter, so it
// must stay in the namespace of Nesting. Without it the output would be a dump of the object's
// bytes.
void PrintTo(const Nesting& nesting, std::ostream* out) { *out << nesting.name; }

// How deep the elements of a generated document nest, the document element at 1.
int depthOf(const std::string& xml) {
  // A start tag raises the depth at its "<" and an empty-element tag lowers it again at its "/>".
  // For "<a><b/></a>" the depth goes 1, 2, 1, 0 and the result is 2. The scan knows nothing of
  // quotes, so it holds only for documents whose attribute values contain neither "<" nor "/>", as
  // is the case for those built from kNestings.
  int depth = 0, deepest = 0;
  // Written as i + 1 < size so that an empty text gives 0; size() - 1 would wrap around for it.
  for (std::size_t i = 0; i + 1 < xml.size(); ++i) {
    if (xml[i] == '<' && xml[i + 1] == '/') {
      --depth;
    } else if (xml[i] == '<' && xml[i + 1] != '?' && xml[i + 1] != '!') {
      // Skipping "<?" and "<!" keeps the XML declaration and the DOCTYPE from being counted, since
      // neither is an element nor has an end tag.
      deepest = std::max(deepest, ++depth);
    } else if (xml[i] == '/' && xml[i + 1] == '>') {
      --depth;
    }
  }
  return deepest;
}

class DeepDocument : public ProgramRun, public ::testing::WithParamInterface<Nesting> {
 protected:
  // The document of model M with the chain `levels` deep.
  static std::string document(int levels) {
    // GetParam() is static in GoogleTest's interface, which lets this static function use it; it
    // still needs a running parameterized test.
    const Nesting& nesting = GetParam();
    std::string chain = repeated(nesting.open, levels) + nesting.bottom +
                        repeated(nesting.close, levels);
    std::string content =
        nesting.inModification
            ? "<component ident=\"a\" type=\"A\"><modification_arguments>" + chain +
                  "</modification_arguments></component>"
            : "<equation><equ_equal><component_reference ident=\"x\"/>" + chain +
                  "</equ_equal></equation>";
    return std::string("<?xml version=\"1.0\"?>\n") +
           "<!DOCTYPE modelica SYSTEM \"" + (nesting.v3 ? "quillon-v3.dtd" : "quillon-v2.dtd") +
           "\">\n" +
           "<modelica><quillon file=\"a.mo\"><definition ident=\"M\" restriction=\"model\">" +
           content + "</definition></quillon></modelica>\n";
  }

  std::string print(int levels) {
    writeFile(path("deep.xml"), document(levels));
    return printer::printModelica(path("deep.xml"));
  }
};

// As deep as a document may be, a chain prints, whatever the build and the stack its
// frames take; one level more and the document is refused before anything recurses.
TEST_P(DeepDocument, PrintsAtTheLimitAndIsRefusedBeyond) {
  // `base` is the depth with one level of the chain and `perLevel` what each further level adds.
  // For ElseifBranches they are 9 and 3: five elements around the chain, then if, elseif, then and
  // the literal. Were the limit 20, the formula would give 1 + 11 / 3 = 4 levels, which are 18
  // deep, while a fifth would make 21.
  const int base = depthOf(document(1));
  const int perLevel = depthOf(document(2)) - base;
  const int levels = 1 + (printer::XmlInput::kMaxDepth - base) / perLevel;
  // These two check the arithmetic itself. They hold when `levels` is the largest number that
  // fits, which the expectations on the printer below take for granted.
  ASSERT_LE(depthOf(document(levels)), printer::XmlInput::kMaxDepth);
  ASSERT_GT(depthOf(document(levels + 1)), printer::XmlInput::kMaxDepth);
  EXPECT_NO_THROW(print(levels));
  try {
    print(levels + 1);
    // ADD_FAILURE records the failure without throwing, so the handler below does not see it. An
    // exception of another type than PrintError passes the handler and GoogleTest reports it as a
    // failure too.
    ADD_FAILURE() << "a document deeper than the limit is printed";
  } catch (const printer::PrintError& e) {
    EXPECT_EQ(std::string(e.what()), path("deep.xml") + ":3: elements nested deeper than " +
                                         std::to_string(printer::XmlInput::kMaxDepth) +
                                         " levels");
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, DeepDocument, ::testing::ValuesIn(kNestings),
                         [](const ::testing::TestParamInfo<Nesting>& nesting) {
                           return nesting.param.name;
                         });

// One value of an attribute that the printer writes as it stands: a name, a number or
// the text of a string.
struct Value {
  // Selects both the XML element and the form of the Modelica source, so document() and
  // PrinterAndReaderAgree::source() have to treat a new kind alike.
  const char* element;  // holding the value in "value", or "ident" for a reference,
                        // a component or a named argument
  std::string text;
};

// `text` as the value of an XML attribute.
std::string attributeText(const std::string& text) {
  // An XML parser turns a literal tab, line feed or carriage return in an attribute into a blank.
  // As character references they survive: "a", CR, LF, "b" becomes "a&#13;&#10;b" and is read back
  // unchanged. Written raw, the printer would be given another value than the one under test. ">"
  // and the apostrophe need no escape between double quotes.
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\t': escaped += "&#9;"; break;
      case '\n': escaped += "&#10;"; break;
      case '\r': escaped += "&#13;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The printer and the translator read names, numbers and strings alike: the printer
// writes a value exactly when translating what it writes gives the value back, and
// refuses every other value with a message.
class PrinterAndReaderAgree : public RoundTrip, public ::testing::WithParamInterface<Language> {
 protected:
  PrinterAndReaderAgree() { language_ = GetParam(); }

  // The model "x = VALUE", "Real VALUE;" or "x = f(VALUE = 1)" as the printer writes it.
  static std::string source(const Value& value) {
    // The text goes in raw, with no escaping for Modelica. A string value is what stands between
    // the quotes of the source, escapes included, so a value with a bare quote in it yields a
    // source that ends the string early. Such sources are wanted: reading them has to fail or give
    // another document.
    std::string element = value.element;
    if (element == "component") return "model M\n  Real " + value.text + ";\nend M;\n";
    std::string written = element == "string_literal" ? "\"" + value.text + "\"" : value.text;
    if (element == "named_argument") written = "f(" + value.text + " = 1)";
    return "model M\nequation\n  x = " + written + ";\nend M;\n";
  }

  // The document of that model, written here, positions left out.
  std::string document(const Value& value) {
    // Must describe the same model as source() does, since the translation of that source is
    // compared with it. The visibility of the component is therefore written out, although the
    // printer manages without it in the tests of Version3.
    std::string element = value.element;
    std::string text = attributeText(value.text);
    std::string content;
    if (element == "component") {
      content = "<component ident=\"" + text + "\" type=\"Real\" visibility=\"public\"/>";
    } else {
      std::string right = "<" + element +
                          (element == "component_reference" ? " ident=\"" : " value=\"") +
                          text + "\"/>";
      // Replaces the element built just above: a named argument cannot stand alone on the right
      // side, so it is wrapped in a call of f, matching the "f(VALUE = 1)" of the source.
      if (element == "named_argument")
        right = "<call><component_reference ident=\"f\"/><function_arguments><named_argument "
                "ident=\"" + text + "\"><integer_literal value=\"1\"/></named_argument>"
                "</function_arguments></call>";
      content = "<equation><equ_equal><component_reference ident=\"x\"/>" + right +
                "</equ_equal></equation>";
    }
    std::string dtd = language_ == Language::Modelica36 ? "quillon-v3.dtd" : "quillon-v2.dtd";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE modelica SYSTEM \"https://quillon.example/dtd/" +
           dtd + "\">\n<modelica" + (language_ == Language::Modelica36 ? " version=\"3\"" : "") +
           "><quillon file=\"v.mo\"><definition ident=\"M\" " +
           "restriction=\"model\">" + content + "</definition></quillon></modelica>\n";
  }

  // Neither side is given an expected verdict; the test only demands that both reach the same one.
  // This lets the same values run in both languages, where the verdicts may differ.
  void expectAgreement(const Value& value) {
    SCOPED_TRACE(std::string(value.element) + " \"" + attributeText(value.text) + "\"");
    writeFile(path("v.xml"), document(value));
    std::string printed;
    bool prints = true;
    try {
      printed = printer::printModelica(path("v.xml"));
    } catch (const printer::PrintError&) {
      // Refusal by PrintError is a valid outcome here. Any other exception is not caught and fails
      // the test.
      prints = false;
    }
    bool readBack = translate("v.mo", source(value));
    // That the source translates is not enough, as it may mean something else. The integer value
    // "1 " gives "x = 1 ;", which reads well but as the literal "1", so the documents differ and
    // the printer has to refuse the value. The comparison waits for a successful translation
    // because v.mo.xml is reused and could otherwise be the output of an earlier value.
    if (readBack) readBack = differenceOfDocuments(path("v.xml"), path("v.mo.xml")).empty();
    EXPECT_EQ(prints, readBack) << (prints ? "printed, but not read back" : "refused, but read");
    if (prints) {
      // Agreement alone would let the printer change a value that it accepts; this demands the
      // source character by character, layout included.
      EXPECT_EQ(printed, source(value));
    }
  }
};

TEST_P(PrinterAndReaderAgree, NamesNumbersAndStrings) {
  // The lists mix accepted values with near misses on purpose: empty parts between dots, unclosed
  // quotes, keywords, blanks and comments inside a name. One literal is split in two before its
  // "a" because a hexadecimal escape in C++ takes all hex digits that follow, and "a" is one.
  const char* const names[] = {
      "a", "_0", "a.b", "a.b.c", "a.", ".a", "a..b", "a.5", "a.end", "0a", "a .b", " a",
      "a/**/", "end", "initial", "unsigned_real", "boundary", "results", "der", "'q x'", "''",
      "a.'b'", "'a'.'b.c'", ".a.'b'", "'a'b", "'a\\'b'", "'a\\q'", "'a\tb'", "'a", "a'",
      "\xEF\xBB\xBF" "a", "a\xC3\xA9"};
  const char* const integers[] = {"0", "12", "007", "1x", "1.", "-1", "1 "};
  const char* const reals[] = {"1.5", "0.5e-3", "2E4", "1e+2", "1.", ".5", "1.e3", "1e",
                               "1.5.2", "3", "unsigned_real", "e3"};
  // After C++ has read its own escapes, "a\\\"b" is an escaped quote and stays one string, while
  // "a\"b" is a bare quote that ends it. "a\\" ends in a backslash, which in the source would
  // escape the closing quote.
  const char* const strings[] = {"", "a", "a\\\"b", "a\"b", "a\\", "a\\q", "\\n\\t",
                                 "'", "a\r\nb", "a\nb", "a\rb", "a\tb", "//", "/*",
                                 "\xC3\xA9"};
  // Where Modelica has one identifier, Modelica 3.6 reads no dotted name.
  const char* const identifiers[] = {"a", "a.b", "'a.b'", "'a'.b", "a.'b'", "a.", ".a",
                                     "'q x'", "end", "_0"};
  for (const char* text : names) expectAgreement({"component_reference", text});
  // The same values run in both places because a component's name and a named argument are single
  // identifiers in the grammar, unlike the references above, which may be dotted.
  for (const char* text : identifiers) expectAgreement({"component", text});
  for (const char* text : identifiers) expectAgreement({"named_argument", text});
  for (const char* text : integers) expectAgreement({"integer_literal", text});
  for (const char* text : reals) expectAgreement({"real_literal", text});
  for (const char* text : strings) expectAgreement({"string_literal", text});
}

// Every string of up to `length` characters of `alphabet`.
std::vector<std::string> stringsOf(const std::string& alphabet, std::size_t length) {
  // Each round extends the strings that the round before added, the range [from, to), by every
  // character, and `from` carries on where it stopped. For "ab" and length 2 the list grows from
  // "" to a, b and then aa, ab, ba, bb. Indices are used because push_back() may move the
  // elements.
  std::vector<std::string> strings = {""};
  for (std::size_t from = 0; length > 0; --length) {
    std::size_t to = strings.size();
    for (; from < to; ++from)
      for (char c : alphabet) strings.push_back(strings[from] + c);
  }
  // The empty string only served as the seed of the first round, so the result has none. For four
  // characters and length 3 it holds 4 + 16 + 64 = 84 strings.
  strings.erase(strings.begin());
  return strings;
}

// The same agreement over every text of the token table and short generated strings, so
// that the printer keeps no rule of its own for names and numbers.
TEST_P(PrinterAndReaderAgree, TokenTextsAndShortGeneratedStrings) {
  for (int type = 0; type < kTokenCount; ++type) {
    // Token types without a fixed text give an empty one and are skipped. The others, tried as a
    // reference, show whether printer and reader agree on which words are reserved in the current
    // language.
    if (!tokenText(type).empty())
      expectAgreement({"component_reference", std::string(tokenText(type))});
  }
  // The alphabets hold the characters on which the rules turn: letter, digit, dot and quote for
  // names, and digit, dot and exponent for numbers. The second loop tries its 39 strings both as
  // integer and as real, since a text that is right for one may be wrong for the other.
  for (const std::string& text : stringsOf("a0.'", 3))
    expectAgreement({"component_reference", text});
  for (const std::string& text : stringsOf("1.e", 3)) {
    expectAgreement({"integer_literal", text});
    expectAgreement({"real_literal", text});
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PrinterAndReaderAgree,
                         ::testing::Values(Language::Subset, Language::Modelica36),
                         [](const ::testing::TestParamInfo<Language>& language) {
                           return language.param == Language::Subset ? "Default" : "Modelica36";
                         });

struct Printed {
  const char* source;   // as written
  const char* printed;  // as printed
};

// Each operand gets parentheses exactly when the grammar would read it otherwise.
TEST_F(RoundTrip, ExpressionsKeepTheParenthesesTheirTreeNeeds) {
  // The document holds the tree and no parentheses, so the printer works them out. "(a - b) - c"
  // loses them, as subtraction groups to the left anyway, while "a - (b - c)" needs them. "a or (b
  // or c)" keeps them although the value would be the same, because without them the text would be
  // read as another tree. "not (a < b)" drops them, as "not" binds more loosely than "<".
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
    // Only the translation and the printed text are examined here, so this uses its own file name
    // and not check(). A failed translation stops the test, because print() would then read a
    // document of an earlier row.
    ASSERT_TRUE(translate("e.mo", std::string("model M\nequation\n  ") + row.source +
                                      ";\nend M;\n"));
    EXPECT_EQ(print("e.mo"), std::string("model M\nequation\n  ") + row.printed +
                                 ";\nend M;\n");
  }
}

// What the document does not hold comes back in its plain form, and the round trip
// still holds, as the document is the same.
TEST_F(RoundTrip, WhatTheDocumentDoesNotHoldComesBackPlain) {
  // Each source holds something that the default document drops: a comment, the grouping of a
  // declaration, the word "initial", a class without content, the language "C" of an empty
  // external clause. The second column is the plain form. Modelica36SourcesComeBack shows that
  // empty classes and initial sections are kept in the other mode.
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
    // check() has to run before print(), which reads the a.mo.xml it leaves behind.
    ASSERT_TRUE(check({"plain", row.source}));
    EXPECT_EQ(print("a.mo"), row.printed);
  }
}


// Modelica 3.6 sources that only the mode reads make the round trip too, and print as
// shown.
TEST_F(RoundTrip, Modelica36SourcesComeBack) {
  // Set in the body because the fixture is not parameterized, and before the first check(), which
  // passes it on to the translator and the round trip.
  language_ = Language::Modelica36;
  // "((,), c)" comes back as "(, , c)", the text that EquationsAndStatements expects for two comma
  // elements followed by c. Since both spellings give the same document, the round trip holds
  // although the text changed.
  const Printed cases[] = {
      // An output list of omitted outputs: "(,)" is written as a comma of its own.
      {"model M\nequation\n  x = (,);\n  x = a or ((,));\n  x = {(,), [(,), b]};\n"
       "  (,) = f(x);\nalgorithm\n  (,) := f((,));\n  ((,), c) := f(x);\nend M;\n",
       "model M\nequation\n  x = (,);\n  x = a or (,);\n  x = {(,), [(,), b]};\n"
       "  (,) = f(x);\nalgorithm\n  (,) := f((,));\n  (, , c) := f(x);\nend M;\n"},
      // What the default's document leaves out: classes without content, initial sections.
      {"package P\nend P;\n", "package P\nend P;\n"},
      {"package P\n  extends B;\n  redeclare function extends f\n  end f;\n  model E\n  end E;\n"
       "end P;\n",
       "package P\n  extends B;\n  redeclare function extends f\n  end f;\n  model E\n  end E;\n"
       "end P;\n"},
      {"model M\n  extends B(redeclare model X\n  end X);\nend M;\n",
       "model M\n  extends B(redeclare model X\n  end X);\nend M;\n"},
      {"model M\n  Real x;\ninitial equation\n  x = 0;\n  annotation(a = 1);\nequation\n"
       "  der(x) = 1;\ninitial algorithm\n  x := 1;\nalgorithm\n  x := 2;\nend M;\n",
       "model M\n  Real x;\ninitial equation\n  x = 0;\n  annotation(a = 1);\nequation\n"
       "  der(x) = 1;\ninitial algorithm\n  x := 1;\nalgorithm\n  x := 2;\nend M;\n"},
  };
  for (const Printed& row : cases) {
    SCOPED_TRACE(row.source);
    ASSERT_TRUE(check({"modern", row.source}));
    EXPECT_EQ(print("a.mo"), row.printed);
  }
}


// Documents of quillon-v3.dtd (--modelica=3.6) are built here from their elements, as
// the translator does not read Modelica 3.6 yet. Positions are left out: the printer
// does not use them.
std::string element(const std::string& name, const std::string& children = "",
                    const std::string& attributes = "") {
  // Children and attributes are inserted as they are, with no escaping: a caller that wants a
  // quote or "<" in a value writes the entity itself. Empty children give an empty-element tag,
  // and empty attributes leave no trailing blank. Siblings are made by concatenating results.
  std::string open = "<" + name + (attributes.empty() ? "" : " " + attributes);
  return children.empty() ? open + "/>" : open + ">" + children + "</" + name + ">";
}

// The children carry subscripts and the rest of the name: ref("a", subscripts + ref("f")) with the
// subscript 1 prints as "a[1].f".
std::string ref(const std::string& ident, const std::string& children = "") {
  return element("component_reference", children, "ident=\"" + ident + "\"");
}

std::string number(const std::string& value) {
  // Digits alone make an integer literal and any other character a real one: "2" is an integer,
  // while "1." and "1.e-3" are real because of the dot.
  bool integer = value.find_first_not_of("0123456789") == std::string::npos;
  return element(integer ? "integer_literal" : "real_literal", "", "value=\"" + value + "\"");
}

std::string text(const std::string& value) {
  return element("string_literal", "", "value=\"" + value + "\"");
}

std::string description(const std::string& value) {
  // The form for components, equations and short class definitions, where the string is wrapped in
  // a comment element. Long class definitions take a bare string_comment instead, as the `note` of
  // ClassDefinitions does.
  return element("comment", element("string_comment", text(value)));
}

bool isAdditive(const std::string& name) {
  // These operators have a unary and a binary form under one element name, so the "operation"
  // attribute has to tell them apart. The other operators go without it.
  return name == "add" || name == "sub" || name == "elementwise_add" ||
         name == "elementwise_sub";
}

std::string binary(const std::string& name, const std::string& left, const std::string& right) {
  return element(name, left + right, isAdditive(name) ? "operation=\"binary\"" : "");
}

std::string unary(const std::string& name, const std::string& operand) {
  // Writes the attribute without asking isAdditive(), so it fits the additive operators and not an
  // element such as "not".
  return element(name, operand, "operation=\"unary\"");
}

std::string call(const std::string& function, const std::string& arguments) {
  return element("call", ref(function) + element("function_arguments", arguments));
}

std::string named(const std::string& ident, const std::string& value) {
  return element("named_argument", value, "ident=\"" + ident + "\"");
}

std::string partial(const std::string& type, const std::string& arguments = "") {
  // Without arguments the element is empty and still prints its parentheses, as in "function q()".
  return element("function_partial_application", arguments, "type=\"" + type + "\"");
}

std::string forIndex(const std::string& ident, const std::string& range = "") {
  // Without a range the index prints as its bare name, like the "j" in "{i for i in v, j}".
  return element("for_index", range, "ident=\"" + ident + "\"");
}

std::string range(const std::string& first, const std::string& last) {
  return element("range", first + last);
}

std::string modification(const std::string& name, const std::string& value) {
  // The value may be any expression or element("break"), which prints as "x = break".
  return element("element_modification", ref(name) + element("modification_equals", value));
}

std::string component(const std::string& type, const std::string& ident,
                      const std::string& children = "", const std::string& attributes = "") {
  return element("component", children,
                 "type=\"" + type + "\" ident=\"" + ident + "\"" +
                     (attributes.empty() ? "" : " " + attributes));
}

std::string definition(const std::string& restriction, const std::string& ident,
                       const std::string& children, const std::string& attributes = "") {
  return element("definition", children,
                 "restriction=\"" + restriction + "\" ident=\"" + ident + "\"" +
                     (attributes.empty() ? "" : " " + attributes));
}

std::string equation(const std::string& form) { return element("equation", form); }
std::string statement(const std::string& form) { return element("algorithm", form); }

// For a whole model, `printed` must include the section keywords, the indentation and the final
// line break of each line; for a right side it is the bare expression, as expectRightSides() adds
// the rest.
struct Snippet {
  std::string content;  // of the model M, or the right side of "x = ..."
  std::string printed;  // the lines between "model M" and "end M;", or the right side
};

// Prints documents written by hand and never translates, hence it derives from ProgramRun and not
// from RoundTrip. The root element it writes has no version, so the DOCTYPE alone selects the
// vocabulary.
class Version3 : public ProgramRun {
 protected:
  // The text of a document of quillon-v3.dtd that holds the model M with `content`.
  std::string print(const std::string& content) {
    writeFile(path("v3.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE modelica SYSTEM \"https://quillon.example/dtd/quillon-v3.dtd\">\n"
              "<modelica><quillon file=\"a.mo\">" +
                  definition("model", "M", content) + "</quillon></modelica>\n");
    return printer::printModelica(path("v3.xml"));
  }

  void expectModels(const std::vector<Snippet>& cases) {
    // The comparison covers the whole printed text, so stray sections or blank lines fail as well.
    // EXPECT lets the remaining rows run after a mismatch, and the trace names the document
    // content at fault.
    for (const Snippet& row : cases) {
      SCOPED_TRACE(row.content);
      EXPECT_EQ(print(row.content), "model M\n" + row.printed + "end M;\n");
    }
  }

  // Each right side of the equation "x = ..." of a model.
  void expectRightSides(const std::vector<Snippet>& cases) {
    for (const Snippet& row : cases) {
      SCOPED_TRACE(row.content);
      // Wraps the expression in an equation of M with x on the left, so the rows need to give no
      // more than the expression and its text.
      EXPECT_EQ(print(equation(element("equ_equal", ref("x") + row.content))),
                "model M\nequation\n  x = " + row.printed + ";\nend M;\n");
    }
  }
};

// Element-wise operators bind as their plain counterparts, and their binary forms stand
// between blanks, so that "1 .* x" never becomes "1.*x" (the real number 1. times x).
// The document element's version names the vocabulary before the DOCTYPE does, so that a
// document that lost its DOCTYPE in an XML tool is still read as it was written.
TEST_F(Version3, TheVersionOnTheDocumentElementComesFirst) {
  const std::string content =
      "<definition ident=\"M\" restriction=\"model\"><equation initial=\"true\"><equ_equal>"
      "<component_reference ident=\"x\"/><integer_literal value=\"1\"/></equ_equal>"
      "</equation></definition>";
  // The second row is the decisive one: the DOCTYPE names quillon-v2.dtd and the root says version
  // 3, and the document still prints "initial equation". With neither of them present, as in the
  // last row, the same content is refused with a PrintError.
  struct Case {
    const char* doctype;
    const char* root;
    bool printed;
  } cases[] = {
      {"", "<modelica version=\"3\">", true},
      {"<!DOCTYPE modelica SYSTEM \"quillon-v2.dtd\">", "<modelica version=\"3\">", true},
      {"<!DOCTYPE modelica SYSTEM \"quillon-v3.dtd\">", "<modelica>", true},
      {"", "<modelica>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.doctype) + c.root);
    writeFile(path("v.xml"), std::string("<?xml version=\"1.0\"?>\n") + c.doctype + "\n" + c.root +
                                 "<quillon file=\"a.mo\">" + content + "</quillon></modelica>\n");
    if (c.printed) {
      EXPECT_EQ(printer::printModelica(path("v.xml")),
                "model M\ninitial equation\n  x = 1;\nend M;\n");
    } else {
      EXPECT_THROW(printer::printModelica(path("v.xml")), printer::PrintError);
    }
  }
}

TEST_F(Version3, ElementwiseOperatorsTakeThePrecedenceOfTheirPlainCounterparts) {
  // The rows build the trees directly, so the grouping under test does not depend on how a parser
  // would read the text.
  const std::string a = ref("a"), b = ref("b"), c = ref("c");
  // Plain and element-wise forms share a level: a quotient "./" as the left operand of "*" needs
  // no parentheses, while a product on the right of "./" does. A sign may open a sum bare, as in
  // ".-a .+ b", but needs parentheses inside a product or as the base of a power; over a power it
  // stands bare, since the power binds more tightly.
  expectRightSides({
      {binary("elementwise_mul", number("1"), ref("x")), "1 .* x"},
      {binary("elementwise_mul", binary("elementwise_add", a, b), c), "(a .+ b) .* c"},
      {binary("elementwise_add", a, binary("elementwise_mul", b, c)), "a .+ b .* c"},
      {binary("elementwise_sub", a, binary("elementwise_sub", b, c)), "a .- (b .- c)"},
      {binary("elementwise_sub", binary("elementwise_sub", a, b), c), "a .- b .- c"},
      {binary("elementwise_div", a, binary("mul", b, c)), "a ./ (b * c)"},
      {binary("mul", binary("elementwise_div", a, b), c), "a ./ b * c"},
      {binary("add", a, binary("elementwise_sub", b, c)), "a + (b .- c)"},
      {binary("elementwise_add", binary("sub", a, b), c), "a - b .+ c"},
      {unary("elementwise_sub", a), ".-a"},
      {binary("mul", unary("elementwise_sub", a), b), "(.-a) * b"},
      {binary("elementwise_add", unary("elementwise_sub", a), b), ".-a .+ b"},
      {binary("sub", a, unary("elementwise_sub", b)), "a - (.-b)"},
      {unary("elementwise_sub", unary("sub", a)), ".-(-a)"},
      {unary("elementwise_add", binary("add", a, b)), ".+(a + b)"},
      {unary("elementwise_sub", binary("elementwise_pow", a, number("2"))), ".-a .^ 2"},
      {binary("elementwise_pow", unary("elementwise_sub", a), number("2")), "(.-a) .^ 2"},
      {binary("elementwise_pow", binary("elementwise_pow", a, b), c), "(a .^ b) .^ c"},
      {binary("pow", a, binary("elementwise_pow", b, c)), "a ^ (b .^ c)"},
      {binary("elementwise_mul", binary("lt", a, b), c), "(a < b) .* c"},
      {binary("lt", binary("elementwise_add", a, b), c), "a .+ b < c"},
      {binary("elementwise_mul", number(".5"), number("1.")), ".5 .* 1."},
      {unary("elementwise_sub", number("1.e-3")), ".-1.e-3"},
  });
}

// A call or an array constructor with iterators, function partial applications in
// positional and named places, and names as written: quoted or global.
TEST_F(Version3, IteratorsPartialApplicationsAndNamesAsWritten) {
  // The for_indices element follows the argument inside function_arguments, and no comma is
  // printed between the two: "x .* y for i in 1:n".
  const std::string indices = element("for_indices", forIndex("i", range(number("1"), ref("n"))));
  expectRightSides({
      {call("sum", binary("elementwise_mul", ref("x"), ref("y")) + indices),
       "sum(x .* y for i in 1:n)"},
      {element("array", element("function_arguments",
                                ref("i") + element("for_indices", forIndex("i", ref("v")) +
                                                                      forIndex("j")))),
       "{i for i in v, j}"},
      {call("integrate", partial("f", named("w", number("5"))) + ref("a")),
       "integrate(function f(w = 5), a)"},
      {call("g", ref("a") + named("h", partial(".P.f", named("k", partial("q"))))),
       "g(a, h = function .P.f(k = function q()))"},
  });
}

// A quoted identifier keeps its quotes and escapes, a global name its leading dot; two
// words reserved by default are names in the mode.
TEST_F(Version3, QuotedAndGlobalNamesKeepTheirText) {
  // The raw strings hand backslashes to the document unchanged, while &quot;, &lt; and &amp; are
  // XML escapes that the printer's input resolves, so the expected text shows the plain
  // characters. A line break cannot be written as an escape in a raw string, hence the separate
  // "\n" after one of them.
  expectModels({
      {component("'My Type'", R"('a\'b')"), "  'My Type' 'a\\'b';\n"},
      {component("Real", "'a&quot;b c'"), "  Real 'a\"b c';\n"},
      {component("Real", "'!#$%&amp;()*+,-./:;&lt;&gt;=?@[]^{}|~_0'"),
       "  Real '!#$%&()*+,-./:;<>=?@[]^{}|~_0';\n"},
      {component("Real", R"('\a\b\f\n\r\t\v\?\\\&quot;\'')"),
       R"(  Real '\a\b\f\n\r\t\v\?\\\"\'';)" "\n"},
      {component("A.'b.c'.D", "boundary"), "  A.'b.c'.D boundary;\n"},
      {component(".A.'B'", "results"), "  .A.'B' results;\n"},
      {component("Real", "''"), "  Real '';\n"},
  });
  expectRightSides({
      {ref(".A", element("array_subscripts", number("1")) + ref("'b c'")), ".A[1].'b c'"},
      {call("'f.g'", ref("'x.y'")), "'f.g'('x.y')"},
  });
}

// The range of an element's text says where it was read from; the printer writes the text
// afresh whatever the range says.
TEST_F(Version3, RangesOfTextAreLeftAside) {
  const std::string range = "bline=\"7\" bcolumn=\"3\" eline=\"9\" ecolumn=\"1\"";
  expectModels({
      {element("component", element("modification_equals", number("1"), range),
               "type=\"Real\" ident=\"x\" " + range),
       "  Real x = 1;\n"},
      {equation(element("equ_equal", ref("x") + number("2"), "eline=\"1\" ecolumn=\"1\"")),
       "equation\n  x = 2;\n"},
  });
}

TEST_F(Version3, ComponentsImportsAndExtendsClauses) {
  const std::string bound = element("modification_equals", number("1"));
  // A constraining clause is a sibling that follows its component and yet prints before the
  // component's semicolon. The single value "inner_outer" prints as two words. Public visibility
  // adds no section keyword at the start of a class, whereas protected opens a section.
  expectModels({
      {component("Real", "p",
                 element("condition_attribute", ref("use_p")) + description("the p")),
       "  Real p if use_p \"the p\";\n"},
      {component("Real", "p",
                 bound + element("condition_attribute", binary("and", ref("a"), ref("b")))),
       "  Real p = 1 if a and b;\n"},
      {component("Real", "h", "",
                 "redeclare=\"true\" final=\"true\" innerouter=\"inner_outer\" "
                 "replaceable=\"true\" stream=\"true\" direction=\"input\""),
       "  redeclare final inner outer replaceable stream input Real h;\n"},
      {component(".Modelica.Units.SI.Time", "'t 0'", bound, "visibility=\"protected\""),
       "protected\n  .Modelica.Units.SI.Time 't 0' = 1;\n"},
      {component("Real", "x", "", "replaceable=\"true\"") +
           element("constrain", element("constrainedby", modification("a", number("1")),
                                        "type=\"R\"") +
                                    description("c")),
       "  replaceable Real x constrainedby R(a = 1) \"c\";\n"},
      {element("import",
               element("multiple_import",
                       element("import_item", "", "ident=\"c\"") +
                           element("import_item", "", "ident=\"'d e'\""),
                       "name=\".A.B\""),
               "visibility=\"public\""),
       "  import .A.B .{c, 'd e'};\n"},
      {element("import", element("unqualified_import", "", "name=\".A\""),
               "visibility=\"public\""),
       "  import .A .*;\n"},
      {element("extends",
               modification("x", element("break")) +
                   element("inheritance_modification", "", "ident=\"y\"") +
                   element("inheritance_modification",
                           element("equ_connect", ref("a") + ref("b"))) +
                   element("annotation", modification("z", number("1")),
                           "inside=\"extends\""),
               "type=\"P\""),
       "  extends P(x = break, break y, break connect(a, b)) annotation(z = 1);\n"},
      {element("extends",
               element("annotation", element("element_modification", ref("z")),
                       "inside=\"extends\""),
               "type=\".P\""),
       "  extends .P annotation(z);\n"},
  });
}

// Arguments of a modification: replaceable ones without redeclare, constraining clauses
// in both forms, and "= break".
TEST_F(Version3, ModificationArguments) {
  const std::string constrainZ =
      element("constrain", element("constrainedby", modification("k", number("1")),
                                   "type=\"Z\""));
  // The arguments become those of a component "a" of type "A", so each expected line has the form
  // "  A a(...);".
  auto modified = [](const std::string& arguments) {
    return component("A", "a", element("modification_arguments", arguments));
  };
  // The keyword is an element of its own, while the last row has a reference that is merely named
  // "break" and carries a subscript. It must print as "break[1]" and not be taken for the keyword.
  expectModels({
      {modified(element("element_replaceable", component("B", "b"))),
       "  A a(replaceable B b);\n"},
      {modified(element("element_replaceable",
                        definition("model", "X", element("derived", "", "type=\"Y\"")) +
                            constrainZ,
                        "each=\"true\" final=\"true\"")),
       "  A a(each final replaceable model X = Y constrainedby Z(k = 1));\n"},
      {modified(element("element_redeclaration",
                        component("Real", "x", "", "stream=\"true\"") +
                            element("constrain", element("constrainedby", "", "type=\"R\"")),
                        "replaceable=\"true\"")),
       "  A a(redeclare replaceable stream Real x constrainedby R);\n"},
      {modified(modification("x", element("break")) +
                element("element_modification",
                        ref("y") + element("modification_arguments",
                                           element("element_modification", ref("z")) +
                                               element("modification_equals",
                                                       element("break"))))),
       "  A a(x = break, y(z) = break);\n"},
      {modified(modification("x", ref("break", element("array_subscripts", number("1"))))),
       "  A a(x = break[1]);\n"},
  });
}

// The class forms and prefixes that quillon-v3.dtd adds.
TEST_F(Version3, ClassDefinitions) {
  // Stands after the class's other children in the document, but prints in the header behind the
  // class name, before the first declaration.
  const std::string note = element("string_comment", text("c"));
  auto der = [](const std::string& type, const std::string& children) {
    return element("der_class_specifier", children, "type=\"" + type + "\"");
  };
  auto derIdent = [](const std::string& ident) {
    return element("der_ident", "", "ident=\"" + ident + "\"");
  };
  // The printer sets the order of the prefixes: the record's attributes are given as operator,
  // partial, encapsulated and print as "encapsulated partial operator". With extends="true" a
  // leading modification moves into the header, as in "model extends B(a = 1)". Forms made by der
  // or enumeration end with a semicolon and have no "end" line.
  expectModels({
      {definition("model", "B", modification("a", number("1")) + component("Real", "x") + note,
                  "redeclare=\"true\" extends=\"true\""),
       "  redeclare model extends B(a = 1) \"c\"\n    Real x;\n  end B;\n"},
      {definition("package", "P", "", "extends=\"true\""), "  package extends P\n  end P;\n"},
      {definition("function", "f", note, "pure=\"true\""), "  pure function f \"c\"\n  end f;\n"},
      {definition("function", "f", note, "impure=\"true\" operator=\"true\""),
       "  impure operator function f \"c\"\n  end f;\n"},
      {definition("record", "R", note,
                  "operator=\"true\" partial=\"true\" encapsulated=\"true\""),
       "  encapsulated partial operator record R \"c\"\n  end R;\n"},
      {definition("connector", "C", note, "expandable=\"true\""),
       "  expandable connector C \"c\"\n  end C;\n"},
      {definition("operator", "'+'", note), "  operator '+' \"c\"\n  end '+';\n"},
      {definition("function", "d", der(".P.f", derIdent("x") + derIdent("y") + description("c"))),
       "  function d = der(.P.f, x, y) \"c\";\n"},
      {definition("function", "d",
                  der("f", derIdent("x")) +
                      element("constrain", element("constrainedby", "", "type=\"G\"")),
                  "replaceable=\"true\""),
       "  replaceable function d = der(f, x) constrainedby G;\n"},
      {definition("type", "E", element("enumeration", element("colon"))),
       "  type E = enumeration(:);\n"},
      {definition("type", "E", element("enumeration", description("none"))),
       "  type E = enumeration() \"none\";\n"},
  });
}

// The class annotation comes last, after the external clause; a section annotation
// that would stand right before "end" is kept in its section by the section's keyword.
TEST_F(Version3, ClassAnnotations) {
  const std::string icon =
      element("annotation", element("element_modification", ref("Icon")), "inside=\"class\"");
  // The value of "inside" tells the printer where an annotation belongs: the same element is a
  // section's annotation with "element", "equation" or "algorithm" and the class's own with
  // "class".
  auto sectionNote = [](const std::string& inside) {
    return element("annotation", modification("a", number("1")), "inside=\"" + inside + "\"");
  };
  const std::string external = element(
      "external", element("expression_list", ref("x")),
      "language_specification=\"C\" ident=\"g\"");
  // The rows with a section annotation form a contrast. Followed by the class annotation or an
  // external clause it prints alone, but as the last thing before "end" it is followed by a bare
  // "public" or "equation". Without that keyword, reading the text again would take it for the
  // annotation of the class.
  expectModels({
      {definition("model", "N",
                  component("Real", "x") + icon + element("string_comment", text("c"))),
       "  model N \"c\"\n    Real x;\n    annotation(Icon);\n  end N;\n"},
      {definition("function", "f", external + icon),
       "  function f\n  external \"C\" g(x);\n    annotation(Icon);\n  end f;\n"},
      {component("Real", "x") + sectionNote("element") + icon,
       "  Real x;\n  annotation(a = 1);\n  annotation(Icon);\n"},
      {component("Real", "x") + sectionNote("element"),
       "  Real x;\n  annotation(a = 1);\npublic\n"},
      {equation(element("equ_equal", ref("x") + number("1"))) + sectionNote("equation"),
       "equation\n  x = 1;\n  annotation(a = 1);\nequation\n"},
      {definition("function", "f", sectionNote("algorithm") + external),
       "  function f\n  algorithm\n    annotation(a = 1);\n  external \"C\" g(x);\n  end f;\n"},
  });
}

TEST_F(Version3, EquationsAndStatements) {
  const std::string args = element("function_arguments", ref("x"));
  const std::string callF = element("call", ref("f") + args);
  // Wraps the targets in an output list; a lone comma outside such a list is tested separately
  // below and prints as "(,)".
  auto assign = [&](const std::string& targets) {
    return statement(element("alg_assign", element("output_expression_list", targets) + callF));
  };
  const std::string comma = element("comma");
  // Each comma element in a list prints one comma, and an omitted output is simply absent: comma,
  // comma, c gives "(, , c)" and an empty list "()". A call names its function either by a
  // reference child or by an "ident" attribute. Statements inside a loop are algorithm elements
  // too but print without the section keyword, and a description beside the statement goes before
  // its semicolon.
  expectModels({
      {equation(element("equ_call", ref("a", element("array_subscripts", number("1")) + ref("f")) +
                                        args)),
       "equation\n  a[1].f(x);\n"},
      {equation(element("equ_call", args, "ident=\".P.f\"")), "equation\n  .P.f(x);\n"},
      {assign(comma + ref("y")), "algorithm\n  (, y) := f(x);\n"},
      {assign(ref("a") + comma), "algorithm\n  (a,) := f(x);\n"},
      {assign(comma + comma + ref("c")), "algorithm\n  (, , c) := f(x);\n"},
      {assign(""), "algorithm\n  () := f(x);\n"},
      {statement(element("alg_assign", comma + callF)), "algorithm\n  (,) := f(x);\n"},
      {statement(element("alg_while", element("bool_literal", "", "value=\"true\"") +
                                          statement(element("alg_break")) +
                                          element("algorithm", element("alg_return") +
                                                                   description("done")))),
       "algorithm\n  while true loop\n    break;\n    return \"done\";\n  end while;\n"},
  });
}

}  // namespace
}  // namespace quillon::test
