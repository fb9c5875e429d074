// The command line, GNU style: options anywhere among the operands, "--" ends them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "language.hpp"

namespace quillon {

/// The seconds that one file of --all may take unless --time-limit says otherwise: three
/// thousand times what the largest file of the Modelica Standard Library takes (0.1 s),
/// a hundred times a generated model of 19 MB, so that only a file that never ends (a
/// pipe that never delivers, a device) reaches it, and a CI job is not held up for long.
constexpr unsigned kDefaultTimeLimit = 300;

/// A command line that the program cannot run; what() says why in one line.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the command line asks for.
struct Options {
  bool help = false;        ///< --help
  bool version = false;     ///< --version
  bool toModelica = false;  ///< --to-modelica: print a document as Modelica text
  std::string source;       ///< --source FILE: the source whose layout --to-modelica keeps
  std::string output;       ///< -o FILE, --output=FILE; "-" for standard output
  bool check = false;       ///< --check: translate, write nothing, report the failures
  bool all = false;         ///< --all: translate every PATH of the operands
  unsigned jobs = 0;        ///< --jobs N; 0 for the number of processors
  std::string outputDir;    ///< --output-dir DIR
  std::string report;       ///< --report FILE
  std::string index;        ///< --index FILE: the index of the run's classes
  bool quiet = false;       ///< --quiet: no progress line
  std::string filesFrom;    ///< --files-from FILE: the files to translate, "-" for standard input
  bool null = false;        ///< --null: the names of --files-from end with NUL, not a new line
  std::optional<unsigned> timeLimit;  ///< --time-limit=SECONDS; 0 for none
  /// --modelica=3.6: the language the source is read in
  Language language = Language::Subset;
  std::vector<std::string> operands;
};

/// Reads the options wherever they stand among the operands, up to "--"; everything
/// after it is an operand, and so is a lone "-". Throws UsageError for an unknown
/// option, a missing value, --modelica with another version than 3.6, or options that do
/// not go together. May be called again: each call starts afresh.
Options parseOptions(int argc, const char* const argv[]);

/// The usage text that --help prints.
std::string usageText();

/// The one line that follows a usage error.
std::string usageHint();

}  // namespace quillon
