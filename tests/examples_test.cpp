// The transforming examples as the README runs them, in both languages: a model
// translated, its document transformed with xsltproc by examples/rename.xsl or
// examples/siunits-to-units.xsl, and printed back with --to-modelica --source, which
// gives the model with only the transformed names changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run_support.hpp"
#include "xml_validation.hpp"

namespace quillon::test {
namespace {

const std::string kExamples = std::string(QUILLON_SOURCE_DIR) + "/examples/";
const std::string kCorpus = std::string(QUILLON_SOURCE_DIR) + "/../shared/corpus";

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// `text` with the lines numbered in `lines` (from 1) replaced.
std::string withLines(const std::string& text,
                      const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::string> all;
  std::istringstream input(text);
  for (std::string line; std::getline(input, line);) all.push_back(line);
  for (const auto& [number, line] : lines) all.at(number - 1) = line;
  std::string result;
  for (const std::string& line : all) result += line + "\n";
  return result;
}

struct Language {
  const char* name;
  const char* option;    // the translator's option for it
  const char* systemId;  // what the transformed document's DOCTYPE names
  bool v3;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

const Language kLanguages[] = {
    {"default", "", "https://quillon.example/dtd/quillon-v2.dtd", false},
    {"modelica36", "--modelica=3.6", "https://quillon.example/dtd/quillon-v3.dtd", true},
};

class Examples : public ProgramRun, public ::testing::WithParamInterface<Language> {
 protected:
  // Translates `source`, transforms its document with the example `stylesheet` and the
  // xsltproc `parameters` into edited.xml, which must name and be valid against the
  // language's DTD, and prints that back with --source into result.mo. Returns the text,
  // after checking that the run reported nothing and that the text translates.
  std::string transformed(const std::string& source, const std::string& stylesheet,
                          const std::string& parameters) {
    const Language& language = GetParam();
    RunResult translated = quillon(std::string(language.option) + " -o model.xml " + quoted(source));
    EXPECT_EQ(translated.status, 0) << translated.err;
    RunResult edited = xsltproc(stylesheet, parameters);
    EXPECT_EQ(edited.status, 0) << edited.err;
    std::string document = readFile(path("edited.xml"));
    EXPECT_NE(document.find(std::string("<!DOCTYPE modelica SYSTEM \"") + language.systemId + "\">"),
              std::string::npos)
        << document.substr(0, 200);
    EXPECT_TRUE(isValidQuillonXml(path("edited.xml"), language.v3 ? dtdV3Path() : dtdPath()));
    RunResult printed = quillon("--to-modelica --source " + quoted(source) + " -o result.mo edited.xml");
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "") << "the source's layout is kept";
    RunResult again = quillon(std::string(language.option) + " -o result.mo.xml result.mo");
    EXPECT_EQ(again.status, 0) << "the result translates: " << again.err;
    return readFile(path("result.mo"));
  }

  // Runs xsltproc on model.xml into edited.xml.
  RunResult xsltproc(const std::string& stylesheet, const std::string& parameters) {
    return shell("xsltproc --nonet --novalid " + parameters + " " + quoted(kExamples + stylesheet) +
                 " model.xml >edited.xml");
  }
};

// A package of three classes that share the names k and stage, a nested model and a
// nested function that declare their own k, and loops over k.
const char* const kAmplifiers = R"(within Lib;
package Circuits "Amplifiers"
  block Gain "y = k*u"
    parameter Real k = 1 "Gain";
    input Real u;
    output Real y;
  equation
    y = k*u;
  end Gain;

  model Amplifier "Stages of gains"
    parameter Real k(min = 0) = 2 "Gain of each stage";
    parameter Integer n = 2;
    Gain stage[n](each k = k); // k of Gain = k of Amplifier
    Real y = stage[n].y;
    Real h = half(k = k);
    Boolean high;
    model Probe "Its own k"
      parameter Real k = 1;
      Real x = 2*k;
    end Probe;
    Probe probe(k = k/2);
    function half "Its input k"
      input Real k;
      output Real y;
    algorithm
      y := k/2;
    end half;
  equation
    stage[1].u = 1;
    for i in 2:n loop
      connect(stage[i - 1].y, stage[i].u);
    end for;
  algorithm
    high := stage[n].y > k;
    for k in 1:n loop
      high := high or stage[k].y > 10;
    end for;
  end Amplifier;

  model Tuned "Extends Amplifier"
    extends Amplifier(k = 3);
    Real e = k - stage[1].y;
  end Tuned;

  model Other "Its own k and stage"
    parameter Real k = 5;
    Gain stage(k = k);
    Amplifier a(k = k);
    Real z = a.k + sum(a.stage.y);
  end Other;
end Circuits;
)";

struct Rename {
  const char* className;  // "" to leave the parameter out
  const char* from;
  const char* to;
  std::vector<std::pair<int, std::string>> lines;  // the lines of kAmplifiers that change
};

TEST_P(Examples, RenameChangesWhatDenotesTheComponentAndNothingElse) {
  writeFile(path("amplifiers.mo"), kAmplifiers);
  const std::vector<Rename> cases = {
      // The modifier k of Gain and the named argument k of half stay; Probe and Other
      // declare their own k, and the loop's k hides Amplifier's; Tuned inherits it and
      // Other modifies and reads it through an instance.
      {"Circuits.Amplifier", "k", "gain",
       {{12, "    parameter Real gain(min = 0) = 2 \"Gain of each stage\";"},
        {14, "    Gain stage[n](each k = gain); // k of Gain = k of Amplifier"},
        {16, "    Real h = half(k = gain);"},
        {22, "    Probe probe(k = gain/2);"},
        {35, "    high := stage[n].y > gain;"},
        {42, "    extends Amplifier(gain = 3);"},
        {43, "    Real e = gain - stage[1].y;"},
        {49, "    Amplifier a(gain = k);"},
        {50, "    Real z = a.gain + sum(a.stage.y);"}}},
      // x[i], x[i].y, x.y through an instance; Other's own stage stays.
      {"Circuits.Amplifier", "stage", "amp",
       {{14, "    Gain amp[n](each k = k); // k of Gain = k of Amplifier"},
        {15, "    Real y = amp[n].y;"},
        {30, "    amp[1].u = 1;"},
        {32, "      connect(amp[i - 1].y, amp[i].u);"},
        {35, "    high := amp[n].y > k;"},
        {37, "      high := high or amp[k].y > 10;"},
        {43, "    Real e = k - amp[1].y;"},
        {50, "    Real z = a.k + sum(a.amp.y);"}}},
      // A nested class's own component, and the modifier that names it.
      {"Circuits.Amplifier.Probe", "k", "level",
       {{19, "      parameter Real level = 1;"},
        {20, "      Real x = 2*level;"},
        {22, "    Probe probe(level = k/2);"}}},
      {"Circuits.Gain", "k", "gain",
       {{4, "    parameter Real gain = 1 \"Gain\";"},
        {8, "    y = gain*u;"},
        {14, "    Gain stage[n](each gain = k); // k of Gain = k of Amplifier"},
        {48, "    Gain stage(gain = k);"}}},
      // A function's input, and the named argument of its call.
      {"Circuits.Amplifier.half", "k", "x",
       {{16, "    Real h = half(x = k);"}, {24, "      input Real x;"}, {27, "      y := x/2;"}}},
      // The class with the within prefix; Other's a.k is Amplifier's.
      {"Lib.Circuits.Other", "k", "ko",
       {{47, "    parameter Real ko = 5;"},
        {48, "    Gain stage(k = ko);"},
        {49, "    Amplifier a(k = ko);"}}},
      // Without the class: the only class that declares the component.
      {"", "e", "error", {{43, "    Real error = k - stage[1].y;"}}},
  };
  for (const Rename& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.from + " -> " + c.to);
    std::string parameters = "--stringparam from " + std::string(c.from) + " --stringparam to " + c.to;
    if (*c.className) parameters += " --stringparam class " + std::string(c.className);
    EXPECT_EQ(transformed("amplifiers.mo", "rename.xsl", parameters), withLines(kAmplifiers, c.lines));
  }
}

TEST_P(Examples, RenameRefusesWhatItCannotFind) {
  writeFile(path("amplifiers.mo"), kAmplifiers);
  ASSERT_EQ(quillon(std::string(GetParam().option) + " -o model.xml amplifiers.mo").status, 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--stringparam class Circuits.Probe --stringparam from k --stringparam to g",
       "rename.xsl: the document has no class \"Circuits.Probe\"\n"},
      {"--stringparam class Circuits.Gain --stringparam from n --stringparam to g",
       "rename.xsl: the class Circuits.Gain declares no component \"n\"\n"},
      {"--stringparam from k --stringparam to g",
       "rename.xsl: 5 classes declare a component \"k\": give one with the class parameter\n"},
      {"--stringparam class Circuits.Gain --stringparam from k",
       "rename.xsl: no new name (parameter \"to\")\n"},
  };
  for (const auto& [parameters, message] : cases) {
    SCOPED_TRACE(parameters);
    RunResult run = xsltproc("rename.xsl", parameters);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err.substr(0, message.size()), message);
  }
}

// Every form in which a model names the unit classes; Cv and the single-class imports
// are the file's own, NonSI an import of a package outside it, SIunits the package
// relative to Modelica, which the file lies within.
const char* const kUnits = R"(within Modelica.Electrical;
package Demo "Units named in every form"
  import SI = Modelica.SIunits;
  import Cv = Modelica.SIunits.Conversions;
  import Modelica.SIunits.Conversions.from_degC;
  import Modelica.SIunits.Wavelenght;
  type Time = Modelica.SIunits.Time "A short class";
  type Celsius = Cv.NonSIunits.Temperature_degC;
  connector Port
    SI.Voltage v;
    flow SIunits.Current i "relative to Modelica";
    NonSI.Temperature_degC T;
    NonSI.FirstOrderTemperaturCoefficient alpha;
  end Port;
  model Source
    extends Modelica.SIunits.Icons.Conversion;
    parameter SI.Temperature T0 = Cv.from_degC(20);
    parameter SI.Temperature T1 = SI.Conversions.from_degC(25);
    parameter Modelica.SIunits.Conversions.NonSIunits.Temperature_degC T2 = from_degC(30);
    parameter SI.Wavelenght lambda = 1;
    parameter Wavelenght lambda2 = 2;
    parameter SI.Temp_K T3 = 300;
    Modelica.Blocks.Sources.Sine sine(amplitude = SI.Conversions.to_degC(T0));
    Real t = Modelica.SIunits.Conversions.to_degC(T1) "Modelica.SIunits.Time";
  end Source;
end Demo;
)";

TEST_P(Examples, SiunitsToUnitsConvertsEveryFormOfName) {
  writeFile(path("demo.mo"), kUnits);
  std::string text = transformed("demo.mo", "siunits-to-units.xsl",
                                 "--stringparam imports NonSI=Modelica.SIunits.Conversions.NonSIunits");
  EXPECT_EQ(text,
            withLines(kUnits,
                      {{3, "  import SI = Modelica.Units.SI;"},
                       {4, "  import Cv = Modelica.Units.Conversions;"},
                       {5, "  import Modelica.Units.Conversions.from_degC;"},
                       {6, "  import Wavelenght = Modelica.Units.SI.Wavelength;"},
                       {7, "  type Time = Modelica.Units.SI.Time \"A short class\";"},
                       {8, "  type Celsius = Modelica.Units.NonSI.Temperature_degC;"},
                       {11, "    flow Units.SI.Current i \"relative to Modelica\";"},
                       {13, "    Modelica.Units.SI.LinearTemperatureCoefficientResistance alpha;"},
                       {16, "    extends Modelica.Units.Icons.Conversion;"},
                       {18, "    parameter SI.Temperature T1 = Modelica.Units.Conversions.from_degC(25);"},
                       {19, "    parameter Modelica.Units.NonSI.Temperature_degC T2 = from_degC(30);"},
                       {20, "    parameter SI.Wavelength lambda = 1;"},
                       {22, "    parameter SI.ThermodynamicTemperature T3 = 300;"},
                       {23, "    Modelica.Blocks.Sources.Sine sine(amplitude = "
                            "Modelica.Units.Conversions.to_degC(T0));"},
                       {24, "    Real t = Modelica.Units.Conversions.to_degC(T1) \"Modelica.SIunits.Time\";"}}));
}

bool haveCorpus() {
  struct stat status;
  return stat(kCorpus.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The README's examples on a model of the library: the diff of the source and the text
// printed back, line by line.
TEST_P(Examples, OnAModelOfTheLibraryOnlyTheNamesChange) {
  if (!haveCorpus())
    GTEST_SKIP() << "skipped: no corpus at " << kCorpus
                 << " (it runs where ../shared/corpus lies beside the project)";
  const std::string model =
      kCorpus + "/msl-3.2.3/Modelica/Mechanics/MultiBody/Examples/Loops/EngineV6_analytic.mo";
  struct Case {
    const char* stylesheet;
    const char* parameters;
    const char* diff;
  };
  const Case cases[] = {
      {"rename.xsl",
       "--stringparam class EngineV6_analytic --stringparam from load --stringparam to crankLoad",
       "9c9\n"
       "<          Modelica.SIunits.Conversions.to_rpm(load.w) \"Engine speed\";\n"
       "---\n"
       ">          Modelica.SIunits.Conversions.to_rpm(crankLoad.w) \"Engine speed\";\n"
       "21c21\n"
       "<   Modelica.Mechanics.Rotational.Components.Inertia load(\n"
       "---\n"
       ">   Modelica.Mechanics.Rotational.Components.Inertia crankLoad(\n"
       "48c48\n"
       "<   connect(load2.flange, load.flange_b)\n"
       "---\n"
       ">   connect(load2.flange, crankLoad.flange_b)\n"
       "52c52\n"
       "<   connect(torqueSensor.flange_b, load.flange_a)\n"
       "---\n"
       ">   connect(torqueSensor.flange_b, crankLoad.flange_a)\n"},
      {"siunits-to-units.xsl", "",
       "7c7\n"
       "<   output Modelica.SIunits.Conversions.NonSIunits.AngularVelocity_rpm\n"
       "---\n"
       ">   output Modelica.Units.NonSI.AngularVelocity_rpm\n"
       "9,10c9,10\n"
       "<          Modelica.SIunits.Conversions.to_rpm(load.w) \"Engine speed\";\n"
       "<   output Modelica.SIunits.Torque engineTorque = filter.u\n"
       "---\n"
       ">          Modelica.Units.Conversions.to_rpm(load.w) \"Engine speed\";\n"
       ">   output Modelica.Units.SI.Torque engineTorque = filter.u\n"
       "12c12\n"
       "<   output Modelica.SIunits.Torque filteredEngineTorque = filter.y\n"
       "---\n"
       ">   output Modelica.Units.SI.Torque filteredEngineTorque = filter.y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stylesheet);
    transformed(model, c.stylesheet, c.parameters);
    RunResult diff = shell("diff " + quoted(model) + " result.mo");
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_EQ(diff.out, c.diff);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Examples, ::testing::ValuesIn(kLanguages),
                         [](const auto& language) { return std::string(language.param.name); });

}  // namespace
}  // namespace quillon::test
