// Tests of the index of a library run: the digest of a document and its bytes, the
// resolution of names by the lookup rules over small hand-made libraries (several files
// and folders where the case needs them), the index document against its DTD, the
// option end to end, and, where the shared corpus lies beside the project, the whole
// Modelica Standard Library 4.1.0.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "digest.hpp"
#include "index_document.hpp"
#include "pipeline.hpp"
#include "resolution.hpp"
#include "run_support.hpp"
#include "xml_validation.hpp"

namespace quillon::index {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;
using test::RunResult;

// One file of a hand-made library. The text is read from memory through a string stream, and the
// path is the name the digest reports as its file, so "L/Sub/M.mo" can stand for a folder
// structure without any folder being made.
struct SourceFile {
  const char* path;
  const char* text;
};

// Gives one digest for each file, in the order of the files, so that a test with one source can
// take the front element and a test with several can hand the whole vector to resolveRun.
std::vector<FileDigest> digestsOf(const std::vector<SourceFile>& files, Language language) {
  std::vector<FileDigest> digests;
  for (const SourceFile& file : files) {
    // A new reader for each file keeps the facts of one file out of the digest of the next.
    DigestReader reader;
    std::istringstream input(file.text);
    // The reader is filled while the syntax check runs over the stream, so facts() may only be
    // asked for after this call.
    checkSyntax(input, file.path, language, &reader);
    digests.push_back(reader.facts());
  }
  return digests;
}

// Writes the right-hand side of an expected line. A class has no word before its name, so "P.M.A"
// means a class, while "component L.Q.c" and "builtin Real" say what else the name was found to
// be.
std::string resultOf(const Resolution& resolution) {
  switch (resolution.kind) {
    case Resolution::Kind::Class:
      return resolution.name;
    case Resolution::Kind::Component:
      return "component " + resolution.name;
    case Resolution::Kind::Builtin:
      return "builtin " + resolution.name;
    // Leaves the switch instead of returning, so that the function ends in a return for an
    // unresolved name. There is no default label, which lets a compiler that checks switches over
    // enumerations point out a kind added later.
    case Resolution::Kind::Unresolved:
      break;
  }
  // The cases below expect four reasons: "not-a-class" where a component hides the class,
  // "ambiguous" where two candidates have equal rank, "not-found" where the run itself shows that
  // the name is missing, and "outside-run" where a class that was not read could still supply it.
  return "unresolved " + resolution.reason;
}

// Every name of the run and what it resolves to, one line each:
// "CLASS extends|component|import|derived|inherits WRITTEN -> RESULT".
std::vector<std::string> resolutionLines(const std::vector<IndexedClass>& classes) {
  std::vector<std::string> lines;
  for (const IndexedClass& c : classes) {
    // The facts hold the names as they were written and the IndexedClass holds what they resolve
    // to. The lists of both run in parallel: entry i of c.extends, c.components or c.imports
    // answers entry i of the same list in the facts, and the loops below depend on that.
    const ClassFacts& facts = *c.facts;
    auto add = [&](const std::string& what, const std::string& written, const Resolution& r) {
      // Copies everything into a string of its own, so the finished lines can be used after the
      // digests and the indexed classes are gone.
      lines.push_back(c.fullName + " " + what + " " + written + " -> " + resultOf(r));
    };
    // A short class definition has its base in a field of its own and not in the list of extends
    // clauses: "type Angle = Real(...)" in P gives "P.Angle derived Real -> builtin Real".
    if (facts.shortForm) add("derived", facts.base, c.base);
    // A class written as "model extends Part" has one identifier that is both its own name and the
    // name of the class it inherits from, hence ident as the written name: "P.Derived2.Part
    // inherits Part -> P.Base2.Part".
    if (facts.classExtends) add("inherits", facts.ident, c.classExtends);
    for (std::size_t i = 0; i < facts.extends.size(); ++i) add("extends", facts.extends[i].type, c.extends[i]);
    for (std::size_t i = 0; i < facts.components.size(); ++i) {
      // The component's own name comes before its type, so that two components of one type in a
      // class give different lines: "A a;" in P.M becomes "P.M component a A -> P.M.A".
      add("component", facts.components[i].ident + " " + facts.components[i].type, c.components[i]);
    }
    for (std::size_t i = 0; i < facts.imports.size(); ++i) {
      const ImportFacts& import = facts.imports[i];
      // The identifier follows only where the import has one. "import L.Q.X" gives "L.Q.X" and
      // "import L.Q.*" gives "L.Q", while "import R = L.Q" gives "L.Q R". A list such as "import
      // L.Q.{X, Y}" arrives as two imports, "L.Q X" and "L.Q Y".
      add("import", import.name + (import.ident.empty() ? "" : " " + import.ident), c.imports[i]);
    }
  }
  return lines;
}

// Ends every line with a line break, the last one too. A search for a line with its "\n" then
// matches only where the result ends, and not a longer name that begins the same way.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// ----------------------------------------------------------------------------------------
// The lookup rules, case by case

struct ScopeCase {
  // Shown by SCOPED_TRACE when an expectation fails, as all cases run within a single test.
  const char* name;
  // All files of a case are resolved together as one run, so a name in one file can lead to a
  // class in another.
  std::vector<SourceFile> files;
  std::vector<const char*> expected;  // lines that resolutionLines() must hold
};

// The table is built on the first call and lasts until the program ends, so the reference handed
// out stays valid. To cover another rule, add an entry with its sources and the lines it must
// produce.
const std::vector<ScopeCase>& scopeCases() {
  static const std::vector<ScopeCase> cases = {
      {"an inner class shadows an outer one, a component hides a class",
       {{"P.mo", R"(package P
  model A Real x; end A;
  model M
    model A Real y; end A;
    A a;
  end M;
  model N A a; end N;
  model K
    Real A;
    A a;
  end K;
end P;
)"}},
       {"P.M component a A -> P.M.A", "P.N component a A -> P.A",
        "P.K component a A -> unresolved not-a-class", "P.A component x Real -> builtin Real"}},

      {"imports: qualified, renaming, unqualified, multiple; not inherited",
       {{"L.mo", R"(package L
  package Q
    model X end X;
    model Y end Y;
    constant Real c = 1;
  end Q;
end L;
)"},
        {"U.mo", R"(package U
  model M1 import L.Q.X; X x; end M1;
  model M2 import R = L.Q; R.Y y; end M2;
  model M3 import L.Q.*; Y y; end M3;
  model M4 import L.Q.{X, Y}; X x; Y y; end M4;
  model M5 import L.Q.c; end M5;
  model M6 extends M1; X x2; end M6;
end U;
)"}},
       {"U.M1 import L.Q.X -> L.Q.X", "U.M1 component x X -> L.Q.X",
        "U.M2 import L.Q R -> L.Q", "U.M2 component y R.Y -> L.Q.Y",
        "U.M3 import L.Q -> L.Q", "U.M3 component y Y -> L.Q.Y",
        "U.M4 import L.Q X -> L.Q.X", "U.M4 import L.Q Y -> L.Q.Y",
        "U.M4 component x X -> L.Q.X", "U.M4 component y Y -> L.Q.Y",
        "U.M5 import L.Q.c -> component L.Q.c",
        "U.M6 extends M1 -> U.M1", "U.M6 component x2 X -> unresolved outside-run"}},

      {"inherited nested classes, also through two levels and as composite names",
       {{"P.mo", R"(package P
  model Base
    model Inner end Inner;
  end Base;
  model M extends Base; Inner i; end M;
  model D extends M; Inner i2; end D;
  model N Base.Inner j; M.Inner k; end N;
end P;
)"}},
       {"P.M component i Inner -> P.Base.Inner", "P.D component i2 Inner -> P.Base.Inner",
        "P.N component j Base.Inner -> P.Base.Inner", "P.N component k M.Inner -> P.Base.Inner"}},

      {"an extends clause's base is not looked up among what the class inherits",
       {{"P.mo", R"(package P
  model Inner end Inner;
  model Base
    model Inner end Inner;
  end Base;
  model M
    extends Base;
    extends Inner;
    Inner i;
  end M;
end P;
)"}},
       {"P.M extends Base -> P.Base", "P.M extends Inner -> P.Inner",
        "P.M component i Inner -> P.Base.Inner"}},

      {"an encapsulated class stops the lookup but for the predefined classes",
       {{"P.mo", R"(package P
  model A end A;
  encapsulated model E
    A a;
    Real r;
    StateSelect s;
  end E;
  encapsulated model F
    import P.A;
    A a;
  end F;
end P;
)"}},
       {"P.E component a A -> unresolved not-found", "P.E component r Real -> builtin Real",
        "P.E component s StateSelect -> builtin StateSelect", "P.F component a A -> P.A"}},

      {"redeclarations: in an extends clause's modification, a class extends",
       {{"P.mo", R"(package P
  partial package PartialMedium
    type Temp = Real;
  end PartialMedium;
  package Water
    extends PartialMedium;
    type Density = Real;
  end Water;
  model Pipe
    replaceable package Medium = PartialMedium;
    Medium.Temp t;
  end Pipe;
  model WaterPipe
    extends Pipe(redeclare package Medium = Water);
    Medium.Density d;
    Medium.Temp t2;
  end WaterPipe;
  model Base2
    replaceable model Part Real x; end Part;
  end Base2;
  model Derived2
    extends Base2;
    redeclare model extends Part Real y; end Part;
    Part p;
  end Derived2;
end P;
)"}},
       {"P.Pipe.Medium derived PartialMedium -> P.PartialMedium",
        "P.Pipe component t Medium.Temp -> P.PartialMedium.Temp",
        "P.WaterPipe.Medium derived Water -> P.Water",
        "P.WaterPipe component d Medium.Density -> P.Water.Density",
        "P.WaterPipe component t2 Medium.Temp -> P.PartialMedium.Temp",
        "P.Derived2.Part inherits Part -> P.Base2.Part",
        "P.Derived2 component p Part -> P.Derived2.Part"}},

      {"within across folders: package.mo files and a class file below them",
       {{"L/package.mo", "package L\n  model Base end Base;\nend L;\n"},
        {"L/Sub/package.mo", "within L;\npackage Sub\n  model Local end Local;\nend Sub;\n"},
        {"L/Sub/M.mo", "within L.Sub;\nmodel M\n  extends Base;\n  Local l;\n  Sub.Local s;\nend M;\n"},
        {"X/Y.mo", "within Elsewhere;\nmodel Y\n  Base b;\n  Real r;\nend Y;\n"}},
       {"L.Sub.M extends Base -> L.Base", "L.Sub.M component l Local -> L.Sub.Local",
        "L.Sub.M component s Sub.Local -> L.Sub.Local",
        "Elsewhere.Y component b Base -> unresolved outside-run",
        "Elsewhere.Y component r Real -> builtin Real"}},

      {"global names start at the top whatever is in between",
       {{"A.mo", "package A\n  model B end B;\nend A;\n"},
        {"P.mo", R"(package P
  model A end A;
  model M
    A a;
    .A.B b;
    .A g;
  end M;
  encapsulated model E .A.B b; end E;
end P;
)"}},
       {"P.M component a A -> P.A", "P.M component b .A.B -> A.B", "P.M component g .A -> A",
        "P.E component b .A.B -> A.B"}},

      {"built-in classes, also as bases; two classes of one name; not found",
       {{"P.mo", R"(package P
  class Table extends ExternalObject; end Table;
  type Angle = Real(unit = "rad");
  model M
    Dup d;
    P.Missing m;
    Modelica.Units.SI.Angle a;
    Angle b;
  end M;
end P;
)"},
        {"Dup1.mo", "model Dup end Dup;\n"},
        {"Dup2.mo", "model Dup end Dup;\n"}},
       {"P.Table extends ExternalObject -> builtin ExternalObject",
        "P.Angle derived Real -> builtin Real", "P.M component d Dup -> unresolved ambiguous",
        "P.M component m P.Missing -> unresolved not-found",
        "P.M component a Modelica.Units.SI.Angle -> unresolved outside-run",
        "P.M component b Angle -> P.Angle"}},

      {"a cycle of base classes ends the search among inherited elements",
       {{"P.mo", "package P\n  model A extends B; Q q; end A;\n  model B extends A; end B;\nend P;\n"}},
       {"P.A extends B -> P.B", "P.B extends A -> P.A", "P.A component q Q -> unresolved outside-run"}},

      {"a quoted name keeps its dots and quotes",
       {{"Q.mo", R"(package Q
  model 'a.b' end 'a.b';
  model M
    'a.b' x;
    Q.'a.b' y;
  end M;
end Q;
)"}},
       {"Q.M component x 'a.b' -> Q.'a.b'", "Q.M component y Q.'a.b' -> Q.'a.b'"}},

      {"two imports of one name are ambiguous; a base outside the run hides nothing",
       {{"L.mo", R"(package L
  package Q model Z end Z; end Q;
  package R model Z end Z; end R;
  model Known end Known;
end L;
)"},
        {"U.mo", R"(package U
  model Both
    import L.Q.*;
    import L.R.*;
    Z z;
  end Both;
  model Twice
    import Z = L.Q.Z;
    import L.R.Z;
    Z z;
  end Twice;
  model Open
    extends Modelica.Icons.Example;
    L.Known k;
    Example e;
  end Open;
end U;
)"}},
       {"U.Both component z Z -> unresolved ambiguous", "U.Twice component z Z -> unresolved ambiguous",
        "U.Open extends Modelica.Icons.Example -> unresolved outside-run",
        "U.Open component k L.Known -> unresolved outside-run",
        "U.Open component e Example -> unresolved outside-run"}},
  };
  return cases;
}

// Each case is read with the 3.6 grammar, since some sources use forms such as "redeclare model
// extends". A case lists only the lines that matter to its rule; further lines in the result do
// not make it fail.
TEST(IndexResolution, FollowsTheLookupRules) {
  for (const ScopeCase& c : scopeCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<FileDigest> digests = digestsOf(c.files, Language::Modelica36);
    const std::vector<std::string> lines = resolutionLines(resolveRun(digests));
    for (const char* expected : c.expected) {
      // Compares whole lines, so the class, the written name and the result must all agree. As an
      // EXPECT it goes on after a miss, and one run reports every missing line of every case next
      // to the lines that were found.
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
          << "missing: " << expected << "\namong:\n" << joined(lines);
    }
  }
}

// The default language's documents hold the same facts in their own vocabulary.
TEST(IndexResolution, ReadsTheDefaultVocabularyAsTheMode) {
  // Two files, so that SI.Length has to pass through the renaming import in P to a class in Q,
  // while Inner has to be found through the base class of M.
  const std::vector<SourceFile> files = {
      {"P.mo", R"(package P
  import SI = Q.Units;
  model Base
    model Inner Real v; end Inner;
    parameter Real k = 1;
  end Base;
  model M
    extends Base;
    Inner i;
    SI.Length l;
    type T = Real(unit = "K");
  end M;
end P;
)"},
      {"Q.mo", "package Q\n  package Units\n    type Length = Real;\n  end Units;\nend Q;\n"}};
  // The temporary digests last until the end of the full expression, by which time joined() has
  // made a string that no longer needs them.
  const std::string mode = joined(resolutionLines(resolveRun(digestsOf(files, Language::Modelica36))));
  const std::string subset = joined(resolutionLines(resolveRun(digestsOf(files, Language::Subset))));
  // The joined texts are equal only if both languages give the same classes and facts in the same
  // order with the same results.
  EXPECT_EQ(subset, mode);
  // Equality alone would also hold if both languages resolved nothing. These two lines make sure
  // that the import and the inherited class were really found.
  EXPECT_NE(mode.find("P.M component l SI.Length -> Q.Units.Length\n"), std::string::npos) << mode;
  EXPECT_NE(mode.find("P.M component i Inner -> P.Base.Inner\n"), std::string::npos) << mode;
}

// ----------------------------------------------------------------------------------------
// The digest and its bytes

TEST(IndexDigest, HoldsTheClassesFactsAsWritten) {
  // The source puts one example of each kind of fact into a single class: prefixes, a renaming
  // import, an extends clause with a redeclaration, two components, a short class and a class that
  // extends an inherited one.
  const std::vector<FileDigest> digests = digestsOf(
      {{"L/M.mo", R"(within L;
encapsulated partial model M "doc"
  import SI = Modelica.Units.SI;
  extends Base(redeclare package Medium = Water);
  parameter SI.Length x = 1;
  flow Real i;
  replaceable package P = Q;
protected
  model extends Inner end Inner;
end M;
)"}},
      Language::Modelica36);
  // An ASSERT, because front() on an empty vector is undefined. The size checks before the indexed
  // accesses further down have the same purpose.
  ASSERT_EQ(digests.size(), 1u);
  const FileDigest& d = digests.front();
  EXPECT_EQ(d.file, "L/M.mo");
  EXPECT_EQ(d.within, "L");
  // M, Medium, P and Inner. The redeclared class in the extends clause's modification counts as a
  // class of its own.
  ASSERT_EQ(d.classes.size(), 4u);
  const ClassFacts& m = d.classes[0];
  EXPECT_EQ(m.ident, "M");
  // A parent is an index into the classes of the same digest, and -1 marks a class with none
  // around it. M is at index 0, so the three others have parent 0.
  EXPECT_EQ(m.parent, -1);
  // The position is that of the class's name, counted from 1, and not that of its first prefix:
  // "encapsulated " takes 13 columns, "partial " 8 and "model " 6, so M stands in column 28.
  EXPECT_EQ(m.at.line, 2);
  EXPECT_EQ(m.at.column, 28);
  EXPECT_EQ(m.restriction, "model");
  EXPECT_TRUE(m.encapsulated);
  EXPECT_EQ(m.prefixes, (Prefixes{{"partial", "true"}, {"encapsulated", "true"}}));
  ASSERT_EQ(m.imports.size(), 1u);
  EXPECT_EQ(m.imports[0].kind, "named_import");
  EXPECT_EQ(m.imports[0].ident, "SI");
  ASSERT_EQ(m.extends.size(), 1u);
  EXPECT_EQ(m.extends[0].type, "Base");
  EXPECT_EQ(m.extends[0].at.line, 4);
  ASSERT_EQ(m.components.size(), 2u);
  EXPECT_EQ(m.components[0].type, "SI.Length");
  // The visibility is recorded although the source does not write it: a component ahead of any
  // "protected" is public. The keyword "parameter" becomes the value of variability.
  EXPECT_EQ(m.components[0].prefixes,
            (Prefixes{{"visibility", "public"}, {"variability", "parameter"}}));
  EXPECT_EQ(m.components[1].prefixes, (Prefixes{{"visibility", "public"}, {"flow", "true"}}));
  // The class its extends clause redeclares, then the nested ones, each naming M.
  EXPECT_EQ(d.classes[1].ident, "Medium");
  // The short form and its base Water are recorded as for a class declared in the ordinary way;
  // the redeclare prefix tells the two apart.
  EXPECT_EQ(d.classes[1].prefixes, (Prefixes{{"redeclare", "true"}}));
  EXPECT_TRUE(d.classes[1].shortForm);
  EXPECT_EQ(d.classes[1].base, "Water");
  EXPECT_EQ(d.classes[2].ident, "P");
  EXPECT_EQ(d.classes[3].ident, "Inner");
  EXPECT_TRUE(d.classes[3].classExtends);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(d.classes[i].parent, 0);
}

TEST(IndexDigest, BytesGiveTheDigestBackAndBrokenBytesAreRefused) {
  const std::vector<FileDigest> digests = digestsOf(
      {{"a.mo", "package A\n  import B.*;\n  model M extends C; D d; type T = E; end M;\nend A;\n"}},
      Language::Modelica36);
  const std::string bytes = serialize(digests.front());
  // Compares the bytes of a second round instead of the digests. A field that serialize left out
  // both times would go unnoticed here, so the next line also looks at a value read back.
  EXPECT_EQ(serialize(deserialize(bytes)), bytes);
  // Class 0 is the package A and class 1 the model M inside it, whose first component is "D d".
  // The calls to at() throw if the digest came back with fewer entries.
  EXPECT_EQ(deserialize(bytes).classes.at(1).components.at(0).type, "D");
  // Cuts the bytes at every length from 0 to one less than the whole, so that an end in the middle
  // of a count, of a string or between two entries is refused as well as empty input.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_THROW(deserialize(bytes.substr(0, size)), BadDigest) << size;
  }
  // The bytes must be used up exactly: one byte after a complete digest is an error too.
  EXPECT_THROW(deserialize(bytes + "x"), BadDigest);
  // A count larger than the bytes left could hold is refused before anything is made of
  // it: no file, no within, then 2^62 classes.
  EXPECT_THROW(deserialize(std::string("\0\0", 2) + "\x80\x80\x80\x80\x80\x80\x80\x80\x40"),
               BadDigest);
}

// ----------------------------------------------------------------------------------------
// The index document and the option

class IndexRun : public ProgramRun {
 protected:
  // Writes a package L with a subpackage Sub and a model M in a file of its own. The tests below
  // search for exact lines and columns, so a change to these texts must be carried over to them.
  void writeLibrary() {
    // Creates L along with L/Sub, and has to come before the files are written into them.
    fs::create_directories(path("L/Sub"));
    test::writeFile(path("L/package.mo"),
                    "package L\n  model Base\n    Real x;\n  end Base;\nend L;\n");
    test::writeFile(path("L/Sub/package.mo"),
                    "within L;\npackage Sub\n  import SI = L;\n  constant Real c = 1;\nend Sub;\n");
    // SI is imported by the enclosing package in Sub/package.mo, so SI.Base leads from M to Sub,
    // then to L and to L.Base. Nothing in the library is called Missing, which gives the
    // unresolved case.
    test::writeFile(path("L/Sub/M.mo"),
                    "within L.Sub;\nmodel M \"m\"\n  extends Base;\n  parameter SI.Base b;\n"
                    "  input Real u;\n  Missing m;\nend M;\n");
  }
};

TEST_F(IndexRun, WritesAValidIndexInBothLanguagesWithAndWithoutDocuments) {
  writeLibrary();
  // The three calls cover both languages, a check that writes no documents, and both ways to give
  // the option, "--index index.xml" and "--index=index.xml".
  for (const char* arguments : {"--all --index index.xml L", "--all --modelica=3.6 --index=index.xml L",
                                "--check --all --index index.xml L"}) {
    SCOPED_TRACE(arguments);
    // Clears what the previous round wrote, so that the checks see only this round's files. In the
    // first round there is nothing to remove, which fs::remove does not treat as an error.
    fs::remove(path("index.xml"));
    fs::remove(path("L/Sub/M.mo.xml"));
    RunResult run = quillon(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(test::isValidIndexXml(path("index.xml")));
    const std::string index = test::readFile(path("index.xml"));
    // A search in the text, so the order of the attributes counts: here and in the searches below
    // they stand in alphabetical order.
    EXPECT_NE(index.find(R"(<class column="7" file="L/Sub/M.mo" line="2" name="L.Sub.M" restriction="model">)"),
              std::string::npos) << index;
    EXPECT_NE(index.find(R"(<extends column="3" line="3" resolved="L.Base" type="Base"/>)"),
              std::string::npos) << index;
    // In "  parameter SI.Base b;" the name b stands in column 21: 2 blanks, 10 columns for
    // "parameter " and 8 for "SI.Base " come before it. The written type and the class it resolves
    // to are both kept.
    EXPECT_NE(index.find(R"(<component column="21" ident="b" line="4" resolved="L.Base" type="SI.Base" variability="parameter" visibility="public"/>)"),
              std::string::npos) << index;
    EXPECT_NE(index.find(R"(ident="m" line="6" type="Missing" unresolved="outside-run")"),
              std::string::npos) << index;
    // Both sides are truth values: the model's document must exist exactly when the arguments lack
    // --check.
    EXPECT_EQ(test::exists(path("L/Sub/M.mo.xml")), std::string(arguments).find("--check") == std::string::npos);
    // The index names the language only for the 3.6 runs; for the default language the attribute
    // must be absent.
    EXPECT_EQ(index.find("modelica=\"3.6\"") != std::string::npos,
              std::string(arguments).find("3.6") != std::string::npos);
  }
}

TEST_F(IndexRun, LeavesOutTheFilesThatFailAndNeverReplacesASource) {
  writeLibrary();
  // The missing semicolon after "Real x" is a syntax error, so this file yields no facts for the
  // index.
  test::writeFile(path("L/Broken.mo"), "within L;\nmodel Broken\n  Real x\nend Broken;\n");
  test::writeFile(path("L/User.mo"), "within L;\nmodel User\n  Broken b;\n  L.Nothing n;\nend User;\n");
  RunResult run = quillon("--all --modelica=3.6 --index index.xml L");
  // One failed file decides the exit status, yet the index of the remaining files is still written
  // and valid, as the next checks show.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(test::isValidIndexXml(path("index.xml")));
  const std::string index = test::readFile(path("index.xml"));
  EXPECT_EQ(index.find("name=\"L.Broken\""), std::string::npos);
  EXPECT_NE(index.find("name=\"L.Sub.M\""), std::string::npos);
  // The class of the file that failed may be what a name means: not known, not absent.
  EXPECT_NE(index.find(R"(ident="b" line="3" type="Broken" unresolved="outside-run")"),
            std::string::npos) << index;
  EXPECT_NE(index.find(R"(ident="n" line="4" type="L.Nothing" unresolved="not-found")"),
            std::string::npos) << index;

  // The output path is the library folder itself. L/Broken.mo is still there and may already
  // account for a status of 1, so it is the message that shows the refusal; the search stops at
  // the colon and leaves the reason after it open.
  RunResult folder = quillon("--all --index L L");
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("Cannot write output file L: "), std::string::npos) << folder.err;

  // Read before the run, to show afterwards that the source was neither replaced nor emptied on
  // the way to the error.
  const std::string source = test::readFile(path("L/package.mo"));
  RunResult onto = quillon("--all --index L/package.mo L");
  EXPECT_EQ(onto.status, 1);
  EXPECT_NE(onto.err.find("it is the source file"), std::string::npos) << onto.err;
  EXPECT_EQ(test::readFile(path("L/package.mo")), source);
}

// ----------------------------------------------------------------------------------------
// The Modelica Standard Library

const std::string kCorpus = std::string(QUILLON_SOURCE_DIR) + "/../shared/corpus";

// Gives the empty string both for a missing attribute and for an empty one. xmlGetProp returns a
// string that the caller has to free, so the text is copied first.
std::string attributeOf(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// MSL 4.1.0's conversion test names on purpose the classes of the previous major version
// that 4.1.0 no longer has (Modelica.SIunits.*, ...): those stay unresolved, as not found.
const char* const kConversionTest = "ModelicaTestConversion4.mo";

TEST_F(IndexRun, ResolvesEveryBaseClassAndComponentTypeOfTheStandardLibrary) {
  const std::string library = kCorpus + "/msl-4.1.0";
  // The corpus is not part of the project, so its absence skips the test instead of failing it.
  if (!fs::exists(library)) GTEST_SKIP() << "skipped: no corpus at " << library;
  // Runs inside the library on ".", which makes the file names in the index begin with "./"; the
  // comparison with kConversionTest below counts on that. With --check no documents are written
  // into the corpus, and the index goes to the test's own folder.
  RunResult run = shell("cd " + library + " && " + program() +
                        " --check --all --modelica=3.6 --quiet --index " + path("index.xml") + " .");
  ASSERT_EQ(run.status, 0) << run.err;
  // XML_PARSE_NONET keeps the parser from fetching anything over the network.
  xmlDoc* document = xmlReadFile(path("index.xml").c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(document, nullptr);
  std::size_t resolved = 0;
  std::size_t unexpectedCount = 0;
  std::string unexpected;  // the first twenty
  // Blank text is kept as nodes, so the root's first child is the line break before its first
  // element, and next is the element that holds the classes. A change to the layout of the index,
  // or an option that drops blanks, would break this path.
  for (xmlNode* c = xmlDocGetRootElement(document)->children->next->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const std::string file = attributeOf(c, "file");
    for (xmlNode* item = c->children; item; item = item->next) {
      if (item->type != XML_ELEMENT_NODE) continue;
      const std::string kind = reinterpret_cast<const char*>(item->name);
      // Imports and the other items are passed over; only base classes and component types are
      // counted.
      if (kind != "extends" && kind != "component") continue;
      const std::string reason = attributeOf(item, "unresolved");
      // No reason means that the name was resolved. Otherwise it is excused only if the file is
      // the conversion test and the reason is "not-found"; another reason in that file still
      // counts. The counter goes up for each unexpected name, but the text is added only up to 20,
      // so a large failure stays readable.
      if (reason.empty()) {
        ++resolved;
      } else if ((file != std::string("./") + kConversionTest || reason != "not-found") &&
                 ++unexpectedCount <= 20) {
        unexpected += file + ":" + attributeOf(item, "line") + ": " + kind + " " +
                      attributeOf(item, "type") + ": " + reason + "\n";
      }
    }
  }
  // Nothing between the null check and this call leaves the test early, so the document is freed
  // on every path, and the strings used below are copies.
  xmlFreeDoc(document);
  EXPECT_EQ(unexpectedCount, 0u) << unexpected;
  // An index with hardly any entries would also have no unexpected ones, so a lower bound is
  // needed. The two numbers add up to 45,778, which leaves a margin of 778 for the names excused
  // above.
  EXPECT_GT(resolved, 45000u);  // 6,960 extends clauses and 38,818 components
}

}  // namespace
}  // namespace quillon::index
