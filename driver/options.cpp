// Reading the command line's options with getopt_long: options may stand anywhere among
// the operands, "--" ends them, and a value comes as --name=VALUE, --name VALUE, -oVALUE
// or -o VALUE.
#include "options.hpp"

#include <getopt.h>

#include <cstdlib>

namespace quillon {

namespace {

// Turns the argument array into an Options value, driven by one table. kOptions holds each
// option's names, whether it takes a value and the function that stores it; GetoptTables derives
// getopt_long's input from it, and keyOf and entryOf map between a row and the key that
// getopt_long returns. parseOptions applies the options in command-line order and checks how they
// combine only after the last one, so their order does not affect those checks. Mistakes of the
// user leave as UsageError. getopt_long keeps its state in globals (optind, optarg, optopt), so
// two calls must not overlap.
constexpr const char* kModelicaVersion = "takes the version 3.6 (--modelica=3.6)";

// strtol leaves `end` at the first character it cannot use, so "8x" is refused because `end`
// stands on the x. A number too large for long comes back as LONG_MAX or LONG_MIN and falls
// outside the range, so errno need not be read.
unsigned parseJobs(const std::string& text) {
  char* end = nullptr;
  long jobs = std::strtol(text.c_str(), &end, 10);
  // Refusing 0 also keeps Options::jobs unambiguous: 0 there means that --jobs was not given,
  // which checkCombination relies on.
  if (*end != '\0' || jobs < 1 || jobs > 4096) {
    throw UsageError("option --jobs takes a number of processes from 1 to 4096, not " + text);
  }
  return static_cast<unsigned>(jobs);
}

unsigned parseTimeLimit(const std::string& text) {
  char* end = nullptr;
  long seconds = std::strtol(text.c_str(), &end, 10);
  // Unlike --jobs, 0 is a real value here, since the optional in Options tells it apart from an
  // absent option. An empty text would also pass as 0; parseOptions turns empty values away before
  // this is called.
  if (*end != '\0' || seconds < 0 || seconds > 1000000) {
    throw UsageError("option --time-limit takes a number of seconds from 0 (none) to 1000000, not " + text);
  }
  return static_cast<unsigned>(seconds);
}

// The version is compared as text, so "3" and "3.60" are refused too. The signature is that of
// OptionEntry::apply, which lets the function stand in the table directly.
void setLanguage(Options& options, const std::string& version) {
  if (version != "3.6") throw UsageError(std::string("option --modelica ") + kModelicaVersion);
  options.language = Language::Modelica36;
}

// One entry per option: its long name, its letter (0 for none), what a missing value
// would need (nullptr for an option without a value), and what it sets.
struct OptionEntry {
  const char* name;
  char letter;
  // Also decides whether getopt_long demands a value. The text completes a message after the
  // option's name, as in "option -o needs a file name".
  const char* needs;
  // A plain function pointer, so a lambda in the table cannot capture anything. `value` is empty
  // for an option without a value.
  void (*apply)(Options& options, const std::string& value);
};

// Rows may be reordered, since their keys are computed from their positions at run time, but
// letters must be unique because entryOf returns the first match. getopt_long also accepts
// unambiguous beginnings of long names, so "--q" means --quiet; a new row can make a shortened
// form ambiguous that worked before. An exact name wins, which is why --output works beside
// --output-dir.
const OptionEntry kOptions[] = {
    {"help", 0, nullptr, [](Options& o, const std::string&) { o.help = true; }},
    {"version", 0, nullptr, [](Options& o, const std::string&) { o.version = true; }},
    {"to-modelica", 0, nullptr, [](Options& o, const std::string&) { o.toModelica = true; }},
    {"source", 0, "needs a file name", [](Options& o, const std::string& v) { o.source = v; }},
    {"modelica", 0, kModelicaVersion, setLanguage},
    {"output", 'o', "needs a file name", [](Options& o, const std::string& v) { o.output = v; }},
    {"check", 0, nullptr, [](Options& o, const std::string&) { o.check = true; }},
    {"all", 0, nullptr, [](Options& o, const std::string&) { o.all = true; }},
    {"jobs", 'j', "needs a value", [](Options& o, const std::string& v) { o.jobs = parseJobs(v); }},
    {"time-limit", 0, "needs a value",
     [](Options& o, const std::string& v) { o.timeLimit = parseTimeLimit(v); }},
    {"output-dir", 0, "needs a value", [](Options& o, const std::string& v) { o.outputDir = v; }},
    {"report", 0, "needs a value", [](Options& o, const std::string& v) { o.report = v; }},
    {"index", 0, "needs a file name", [](Options& o, const std::string& v) { o.index = v; }},
    {"quiet", 0, nullptr, [](Options& o, const std::string&) { o.quiet = true; }},
    {"files-from", 0, "needs a file name",
     [](Options& o, const std::string& v) { o.filesFrom = v; }},
    {"null", 0, nullptr, [](Options& o, const std::string&) { o.null = true; }},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// getopt_long's key of an option without a letter; above every character.
constexpr int kFirstLongKey = 256;

// For example, "output" gives 'o', while "help" at index 0 gives 256 and "quiet" at index 13 gives
// 269. A letter must not be '?' or ':', which getopt_long returns for errors.
int keyOf(int index) {
  return kOptions[index].letter ? kOptions[index].letter : kFirstLongKey + index;
}

// The inverse of keyOf, by a scan of the table. The result is nullptr for a key that belongs to no
// row, which is how unknownOption recognises an unknown letter.
const OptionEntry* entryOf(int key) {
  for (int i = 0; i < kOptionCount; ++i) {
    if (keyOf(i) == key) return &kOptions[i];
  }
  return nullptr;
}

// The option as the command line wrote it: "--output" or "-o".
std::string shown(const OptionEntry& entry, bool writtenLong) {
  // The short form needs an entry with a letter; for one without, a NUL character would end up in
  // the message. parseOptions asks for it only when the option was written by its letter.
  return writtenLong ? std::string("--") + entry.name : std::string("-") + entry.letter;
}

// The second character is read only after the first proved to be '-', so an empty argument is not
// read past its end.
bool isLong(const char* argument) { return argument[0] == '-' && argument[1] == '-'; }

// The getopt_long tables that kOptions gives. The letters begin with "-", so that
// operands come back in their place (key 1) whatever POSIXLY_CORRECT says, and ":", so
// that a missing value is told apart from an unknown option.
struct GetoptTables {
  std::vector<option> longs;
  // With the present table the constructor completes this to "-:o:j:", where the colon after a
  // letter says that it takes a value.
  std::string letters = "-:";

  GetoptTables() {
    for (int i = 0; i < kOptionCount; ++i) {
      const OptionEntry& entry = kOptions[i];
      // With required_argument the next argument is taken as the value whatever it looks like:
      // "--output --check" names a file "--check" and does not switch checking on.
      int hasValue = entry.needs ? required_argument : no_argument;
      // The null flag pointer makes getopt_long return the key itself; with a pointer there it
      // would store the key and return 0.
      longs.push_back({entry.name, hasValue, nullptr, keyOf(i)});
      if (entry.letter) letters += std::string(1, entry.letter) + (entry.needs ? ":" : "");
    }
    // getopt_long is given no length and stops at this all-zero entry, so it must stay last.
    longs.push_back({nullptr, 0, nullptr, 0});
  }
};

// What is wrong when getopt_long answers '?': an unknown long option (optopt 0), a
// value given to an option without one, or an unknown letter; `argument` is the
// argument it stopped at.
std::string unknownOption(const char* argument) {
  if (optopt == 0) return std::string("unknown option ") + argument;
  // A known key here means a long option with an unwanted "=value": "--quiet=1" sets optopt to 269
  // and gives "option --quiet takes no value". The long form is shown because it is the only one
  // that can carry "=".
  if (const OptionEntry* entry = entryOf(optopt)) {
    return "option " + shown(*entry, true) + " takes no value";
  }
  // Built from optopt and not from `argument`, because an unknown letter may stand in a group such
  // as "-xy", where getopt_long has not yet moved past that argument.
  return std::string("unknown option -") + char(optopt);
}

void checkCheck(const Options& options) {
  if (options.toModelica) {
    throw UsageError("option --check reads sources, not with --to-modelica");
  }
  if (!options.output.empty() || !options.outputDir.empty()) {
    throw UsageError("option --check writes no document, not with -o or --output-dir");
  }
  // A second operand, which a plain translation takes as the DTD-SYSTEM-ID, is refused here as
  // well. With --all the number of operands is not looked at.
  if (!options.all && options.operands.size() != 1) {
    throw UsageError("option --check takes one SOURCE; for several, --check --all PATH...");
  }
}

// The first broken rule throws, so the order of the tests decides which message the user sees. The
// --check rules come first: --check --all -o FILE is answered with the message about --check, not
// the later one about --all.
void checkCombination(const Options& options) {
  if (options.check) checkCheck(options);
  if (options.language == Language::Modelica36 && options.toModelica) {
    throw UsageError("option --modelica is for translating a source, not with --to-modelica");
  }
  if (options.all && options.toModelica) {
    throw UsageError("option --all translates sources, not with --to-modelica");
  }
  // An empty string can stand for "not given" in these tests because parseOptions refuses an empty
  // value for every option that takes one.
  if (!options.source.empty() && !options.toModelica) {
    throw UsageError("option --source is for --to-modelica");
  }
  if (options.all && !options.output.empty()) {
    throw UsageError("option -o names one output; with --all use --output-dir");
  }
  // timeLimit is tested for presence, not for its number, so --time-limit=0 without --all is
  // refused like any other limit.
  bool libraryOption = options.jobs != 0 || !options.outputDir.empty() ||
                       !options.report.empty() || options.quiet || options.timeLimit ||
                       !options.filesFrom.empty() || options.null;
  if (libraryOption && !options.all) {
    throw UsageError("options --jobs, --output-dir, --report, --time-limit, --quiet, "
                     "--files-from and --null need --all");
  }
  if (!options.index.empty() && !options.all) {
    throw UsageError("option --index is for a library run: --all --index FILE PATH...");
  }
  // From here on, --null or --files-from implies --all, since the libraryOption test has already
  // thrown otherwise.
  if (options.null && options.filesFrom.empty()) {
    throw UsageError("option --null is for the names of --files-from");
  }
  if (!options.filesFrom.empty() && !options.operands.empty()) {
    throw UsageError("option --files-from names the files; no PATH goes with it");
  }
}

}  // namespace

Options parseOptions(int argc, const char* const argv[]) {
  // Built on the first call and kept for later ones. getopt_long receives pointers into its
  // members, so they must stay unchanged while a scan runs.
  static const GetoptTables tables;
  // getopt_long takes the arguments as modifiable but changes none of their text; a
  // copy of the array keeps the caller's as it is.
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
  arguments.push_back(nullptr);
  Options options;
  opterr = 0;  // the messages are the program's own
  optind = 0;  // a fresh start, also on the next call
  for (;;) {
    // Reset on every round because getopt_long sets it only for a long option. A value left from
    // an earlier round would make a later "-o" look as if it had been written "--output".
    int longIndex = -1;
    int key = getopt_long(argc, arguments.data(), tables.letters.c_str(), tables.longs.data(),
                          &longIndex);
    // The scan ends here either after the last argument or just past a "--".
    if (key == -1) break;
    if (key == 1) {
      options.operands.emplace_back(optarg);
      continue;
    }
    // optind already points to the next argument, hence the step back. For an unknown letter
    // inside a group this may be an earlier argument, but unknownOption does not use it then.
    const char* stoppedAt = arguments[optind - 1];
    if (key == '?') throw UsageError(unknownOption(stoppedAt));
    // For a missing value the key is only ':', and optopt holds the option's own key. The result
    // needs no null test, as both kinds of key come from the rows of kOptions.
    const OptionEntry& entry = *entryOf(key == ':' ? optopt : key);
    const bool writtenLong = key == ':' ? isLong(stoppedAt) : longIndex >= 0;
    // optarg is null for an option without a value, and a std::string must not be constructed from
    // a null pointer.
    const std::string value = key == ':' || !optarg ? "" : optarg;
    // Treats "--output=" like a missing value, and so covers both the ':' answer and a value that
    // is present but empty.
    if (entry.needs && value.empty()) {
      throw UsageError("option " + shown(entry, writtenLong) + " " + entry.needs);
    }
    // A repeated option overwrites the earlier one: "-j 2 -j 8" leaves 8. The parsers called from
    // here may throw UsageError.
    entry.apply(options, value);
  }
  // Only arguments after "--" are left at this point; earlier operands were stored in the loop, so
  // the order of the command line is kept.
  for (int i = optind; i < argc; ++i) options.operands.emplace_back(arguments[i]);
  // --help and --version are honoured beside options that do not go together, but a malformed
  // option such as --jobs=0 has already thrown in the loop.
  if (!options.help && !options.version) checkCombination(options);
  return options;
}
// Written by hand beside kOptions, so a new or changed option must be edited in both. Only the
// default time limit is filled in from its constant.
std::string usageText() {
  return "Usage: quillon [--modelica=3.6] [-o FILE] SOURCE [DTD-SYSTEM-ID]\n"
         "       quillon --all [--jobs N] [--output-dir DIR] [--report FILE] [--quiet]\n"
         "               [--time-limit SECONDS] [--index FILE] [--modelica=3.6] PATH...\n"
         "       quillon --all --files-from FILE [--null] [OPTION...]\n"
         "       quillon --to-modelica [--source FILE] [-o FILE] DOCUMENT\n"
         "       quillon --check [--modelica=3.6] SOURCE\n"
         "       quillon --check --all [--jobs N] [--report FILE] [--index FILE] [OPTION...]\n"
         "               PATH...\n"
         "\n"
         "Translates the Modelica file SOURCE into the XML document SOURCE.xml, whose\n"
         "DOCTYPE names DTD-SYSTEM-ID (by default the program's own DTD).\n"
         "\n"
         "Options may stand anywhere among the operands; \"--\" ends them, so that an\n"
         "operand after it may begin with \"-\" (a DTD-SYSTEM-ID too). A lone \"-\" is an\n"
         "operand.\n"
         "  --modelica=3.6   read SOURCE as Modelica 3.6: the whole language, and\n"
         "                   everything that the default reads that is Modelica of\n"
         "                   some version; the document names quillon-v3.dtd, and a\n"
         "                   class must end with its own name. Without it the program reads its fixed\n"
         "                   subset of the language, written around 2005, and the\n"
         "                   document names quillon-v2.dtd\n"
         "  -o FILE, --output=FILE\n"
         "                   write the document to FILE instead of SOURCE.xml; with\n"
         "                   \"-o -\" to standard output, and the console lines go to\n"
         "                   standard error. With --to-modelica, write the text to FILE\n"
         "                   (\"-\" for standard output). A file is replaced only once\n"
         "                   the whole output is written, and keeps its permissions; a\n"
         "                   symbolic link is written through to its target; a character\n"
         "                   device or a pipe (/dev/null) is written into; a folder, or\n"
         "                   the source itself, is an error\n"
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
         "                   folders as needed; two sources for one document are an\n"
         "                   error before anything is written\n"
         "  --report=FILE    with --all, also write a tab-separated report: path,\n"
         "                   status, elements, message\n"
         "  --index=FILE     with --all (also with --check), also write FILE: one XML\n"
         "                   document (quillon-index.dtd) with every class of the run by\n"
         "                   its full name, file, line, restriction and prefixes, and\n"
         "                   its extends clauses, components, imports and short class\n"
         "                   definitions, each name as written and the full name it\n"
         "                   resolves to; a name that the run cannot resolve is marked\n"
         "                   unresolved with the reason (not-found, outside-run,\n"
         "                   ambiguous, not-a-class)\n"
         "  --quiet          with --all, no progress line on a terminal\n"
         "  --files-from=FILE\n"
         "                   with --all and no PATH, translate exactly the files that FILE\n"
         "                   (\"-\" for standard input) names, one per line (empty lines\n"
         "                   skipped); with --output-dir, DIR/<the listed name>.xml, a\n"
         "                   leading \"/\" or \"./\" dropped. A listed file that cannot be\n"
         "                   read fails alone; reports of several runs concatenate\n"
         "  --null           with --files-from, the names end with a NUL byte instead of a\n"
         "                   new line\n"
         "  --check          check the syntax of SOURCE (with --all, of every PATH):\n"
         "                   translate it in full and write no document. Each failure is\n"
         "                   one line on standard error, FILE:LINE:COLUMN: error: MESSAGE\n"
         "                   (FILE: error: MESSAGE without a place); nothing else is\n"
         "                   printed for SOURCE, and nothing waits for a key. With --all,\n"
         "                   the failures sorted by path, then \"N files passed, M failed,\n"
         "                   S s\" on standard output. Exit status 0 when all pass, 1 when\n"
         "                   any fails, 2 when SOURCE or a PATH cannot be read. Not with\n"
         "                   -o, --output-dir or --to-modelica\n"
         "  --to-modelica    read DOCUMENT, an XML document of the program's vocabulary,\n"
         "                   and write it back as Modelica source text on standard output;\n"
         "                   comments, blank lines and the layout of the original source\n"
         "                   are not in the document and do not come back\n"
         "  --source=FILE    with --to-modelica, FILE's own bytes (comments, layout, line\n"
         "                   ends) for every part of DOCUMENT that is as in FILE's\n"
         "                   translation, and new text only where DOCUMENT differs; FILE\n"
         "                   must translate and be the source DOCUMENT came from\n"
         "  --help           print this text and exit\n"
         "  --version        print the program's version and exit\n";
}

std::string usageHint() {
  return "Usage: quillon [--modelica=3.6] [-o FILE] SOURCE | --all PATH... | --to-modelica "
         "[--source FILE] [-o FILE] DOCUMENT (see quillon --help)";
}

}  // namespace quillon
