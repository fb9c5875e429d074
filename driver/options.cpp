// Reading the command line's options.
#include "options.hpp"

#include <cstdlib>

namespace quillon {

namespace {

// Reads the options one by one; a value comes as --name=VALUE, --name VALUE, -oVALUE or
// -o VALUE.
class OptionReader {
 public:
  OptionReader(int argc, const char* const argv[]) : argc_(argc), argv_(argv) {}

  bool atEnd() const { return index_ >= argc_; }
  int index() const { return index_; }
  const std::string& current() const { return argument_; }
  void next() { argument_ = ++index_ < argc_ ? argv_[index_] : ""; }
  void start() { argument_ = index_ < argc_ ? argv_[index_] : ""; }

  /// Whether the current argument is the option `name` with a value, which is then in
  /// `value` (and consumed when it was the next argument).
  bool valued(const std::string& name, std::string& value,
              const std::string& missing = "a value") {
    if (argument_.rfind(name + "=", 0) == 0 && name.size() > 2) {
      value = argument_.substr(name.size() + 1);
    } else if (argument_ == name) {
      if (index_ + 1 >= argc_) throw UsageError("option " + name + " needs " + missing);
      value = argv_[++index_];
    } else if (name.size() == 2 && argument_.rfind(name, 0) == 0) {
      value = argument_.substr(2);
    } else {
      return false;
    }
    if (value.empty()) throw UsageError("option " + name + " needs " + missing);
    return true;
  }

 private:
  int argc_;
  const char* const* argv_;
  int index_ = 1;
  std::string argument_;
};

unsigned parseJobs(const std::string& text) {
  char* end = nullptr;
  long jobs = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || jobs < 1 || jobs > 4096) {
    throw UsageError("option --jobs takes a number of processes from 1 to 4096, not " + text);
  }
  return static_cast<unsigned>(jobs);
}

unsigned parseTimeLimit(const std::string& text) {
  char* end = nullptr;
  long seconds = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || seconds < 0 || seconds > 1000000) {
    throw UsageError("option --time-limit takes a number of seconds from 0 (none) to 1000000, not " + text);
  }
  return static_cast<unsigned>(seconds);
}

}  // namespace

Options parseOptions(int argc, const char* const argv[]) {
  Options options;
  OptionReader reader(argc, argv);
  bool hasLanguage = false;
  std::string value;
  for (reader.start(); !reader.atEnd(); reader.next()) {
    const std::string& argument = reader.current();
    if (argument == "--") {
      reader.next();
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') break;  // the first operand
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--to-modelica") {
      options.toModelica = true;
    } else if (argument == "--all") {
      options.all = true;
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--modelica" || argument.rfind("--modelica=", 0) == 0) {
      if (argument != "--modelica=3.6") {
        throw UsageError("option --modelica takes the version 3.6 (--modelica=3.6)");
      }
      options.language = Language::Modelica36;
      hasLanguage = true;
    } else if (reader.valued("-o", value, "a file name") ||
               reader.valued("--output", value, "a file name")) {
      options.output = value;
    } else if (reader.valued("--jobs", value) || reader.valued("-j", value)) {
      options.jobs = parseJobs(value);
    } else if (reader.valued("--time-limit", value)) {
      options.timeLimit = parseTimeLimit(value);
    } else if (reader.valued("--output-dir", value)) {
      options.outputDir = value;
    } else if (reader.valued("--report", value)) {
      options.report = value;
    } else {
      throw UsageError("unknown option " + argument);
    }
  }
  for (int i = reader.index(); i < argc; ++i) options.operands.emplace_back(argv[i]);
  if (options.help || options.version) return options;
  if (hasLanguage && options.toModelica) {
    throw UsageError("option --modelica is for translating a source, not with --to-modelica");
  }
  if (options.all && options.toModelica) {
    throw UsageError("option --all translates sources, not with --to-modelica");
  }
  if (options.all && !options.output.empty()) {
    throw UsageError("option -o names one output; with --all use --output-dir");
  }
  bool libraryOption = options.jobs != 0 || !options.outputDir.empty() ||
                       !options.report.empty() || options.quiet || options.timeLimit;
  if (libraryOption && !options.all) {
    throw UsageError("options --jobs, --output-dir, --report, --time-limit and --quiet need --all");
  }
  return options;
}

std::string usageText() {
  return "Usage: quillon [--modelica=3.6] [-o FILE] SOURCE [DTD-SYSTEM-ID]\n"
         "       quillon --all [--jobs N] [--output-dir DIR] [--report FILE] [--quiet]\n"
         "               [--time-limit SECONDS] [--modelica=3.6] PATH...\n"
         "       quillon --to-modelica [-o FILE] DOCUMENT\n"
         "\n"
         "Translates the Modelica file SOURCE into the XML document SOURCE.xml, whose\n"
         "DOCTYPE names DTD-SYSTEM-ID (by default the program's own DTD).\n"
         "\n"
         "Options (before the operands; \"--\" ends them):\n"
         "  --modelica=3.6   read SOURCE as Modelica 3.6: the whole language, and\n"
         "                   everything that the default reads; the document names\n"
         "                   quillon-v3.dtd. Without it the program reads its fixed\n"
         "                   subset of the language, written around 2005, and the\n"
         "                   document names quillon-v2.dtd\n"
         "  -o FILE, --output=FILE\n"
         "                   write the document to FILE instead of SOURCE.xml; with\n"
         "                   \"-o -\" to standard output, and the console lines go to\n"
         "                   standard error. With --to-modelica, write the text to FILE\n"
         "                   (replaced only when the whole text has been written)\n"
         "  --all            translate every PATH: a Modelica file, or a folder searched\n"
         "                   for *.mo files (hidden folders skipped, links to folders not\n"
         "                   followed), each exactly as a single run would, in worker\n"
         "                   processes; never waits on standard input. A file that\n"
         "                   crashes its worker, runs out of memory or over the time\n"
         "                   limit fails alone and the run goes on. Prints the failures\n"
         "                   sorted by path and a summary; exit status 0 when every file\n"
         "                   translated, 1 when any failed, 2 when a PATH cannot be read\n"
         "  -j N, --jobs=N   with --all, the number of worker processes (by default the\n"
         "                   number of processors the program may use). When fewer can be\n"
         "                   started, the run says so and goes on with those it has; when\n"
         "                   none can, it stops before any file is translated (status 1)\n"
         "  --time-limit=SECONDS\n"
         "                   with --all, the time one file may take before it fails (by\n"
         "                   default " + std::to_string(kDefaultTimeLimit) + "; 0 for no limit)\n"
         "  --output-dir=DIR with --all, write DIR/<path below its PATH>.xml, creating\n"
         "                   folders as needed\n"
         "  --report=FILE    with --all, also write a tab-separated report: path,\n"
         "                   status, elements, message\n"
         "  --quiet          with --all, no progress line on a terminal\n"
         "  --to-modelica    read DOCUMENT, an XML document of the program's vocabulary,\n"
         "                   and write it back as Modelica source text on standard output;\n"
         "                   comments, blank lines and the layout of the original source\n"
         "                   are not in the document and do not come back\n"
         "  --help           print this text and exit\n"
         "  --version        print the program's version and exit\n";
}

std::string usageHint() {
  return "Usage: quillon [--modelica=3.6] [-o FILE] SOURCE | --all PATH... | --to-modelica "
         "[-o FILE] DOCUMENT (see quillon --help)";
}

}  // namespace quillon
