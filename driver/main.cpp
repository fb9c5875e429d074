// The program entry: quillon SOURCE [DTD-SYSTEM-ID] runs lexer, parser and tree walker
// over one file, reports the outcome and sets the exit status; quillon --all PATH...
// translates many; quillon --to-modelica DOCUMENT prints a document back as Modelica text.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "library_command.hpp"
#include "options.hpp"
#include "output.hpp"
#include "pipeline.hpp"
#include "printer_program.hpp"
#include "termination.hpp"
#include "workers.hpp"
#include "xml_text.hpp"

namespace {

constexpr int kCompleted = 0;
constexpr int kFailed = 1;
constexpr int kCannotOpen = 2;

// After an error the program waits for one character, so that a console window opened
// for it stays readable; end of input (as in scripts) ends the wait at once.
void waitForKey() { std::cin.get(); }

// The DOCTYPE quotes the system identifier with double quotes, so the identifier may
// hold none of them, nor a character an XML document cannot carry.
std::string systemIdProblem(const std::string& id) {
  if (id.find('"') != std::string::npos) return "it holds a double quote";
  try {
    quillon::XmlText converted(id);
  } catch (const quillon::UnrepresentableText& e) {
    return "it holds the character " + quillon::characterName(e.character());
  }
  return "";
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Reports a failed run: the message, then the "ERROR! File:" line once the input is
// closed, then the wait for one character.
int fail(std::ifstream& input, const std::string& sourcePath, const std::string& message) {
  std::cerr << message << std::endl;
  input.close();
  std::cerr << "ERROR! File:" << sourcePath << std::endl;
  waitForKey();
  return kFailed;
}

}  // namespace

int main(int argc, char* argv[]) {
  quillon::removeTemporaryFilesOnTermination(quillon::library::stopWorkers);
  quillon::Options options;
  try {
    options = quillon::parseOptions(argc, argv);
  } catch (const quillon::UsageError& e) {
    std::cerr << "quillon: " << e.what() << "\n" << quillon::usageHint() << std::endl;
    return kFailed;
  }
  if (options.help) {
    std::cout << quillon::usageText();
    return kCompleted;
  }
  if (options.version) {
    std::cout << "quillon " << QUILLON_VERSION << "\n";
    return kCompleted;
  }
  const std::vector<std::string>& operands = options.operands;
  if (options.toModelica) {
    if (operands.size() != 1) {
      std::cerr << "quillon: --to-modelica reads exactly one document\n"
                << quillon::usageHint() << std::endl;
      return kFailed;
    }
    return quillon::runPrinterProgram(operands[0], options.output, options.source);
  }
  if (operands.empty() && options.filesFrom.empty()) {
    std::cerr << "Incorrect number of arguments\n";
    return kFailed;
  }
  // Named in the output's DOCTYPE unless the second argument names another.
  const char* defaultDtdId = quillon::defaultDtdSystemId(options.language);
  if (options.all) return quillon::runAll(options, defaultDtdId);
  const std::string sourcePath = operands[0];
  const std::string dtdId = operands.size() > 1 ? operands[1] : defaultDtdId;
  std::string problem = systemIdProblem(dtdId);
  if (!problem.empty()) {
    std::cerr << "Invalid DTD system identifier (" << problem << "): " << dtdId << std::endl;
    return kFailed;
  }

  std::ifstream input;
  if (!isDirectory(sourcePath)) input.open(sourcePath, std::ios::binary);
  if (!input.is_open() || !input) {
    std::cerr << "Could not open file: " << sourcePath << "\n";
    waitForKey();
    return kCannotOpen;
  }

  // With "-o -" the console lines go to standard error.
  const bool toStandardOutput = options.output == "-";
  const std::string outputName = options.output.empty() ? sourcePath + ".xml" : options.output;
  std::ostream& console = toStandardOutput ? std::cerr : std::cout;
  if (quillon::writesOnto(outputName, sourcePath)) {
    const std::string reason = "it is the source file " + sourcePath;
    return fail(input, sourcePath, "Exception: " + quillon::outputFailure(outputName, reason));
  }
  try {
    quillon::translate(input, sourcePath, outputName, dtdId, options.language, console);
  } catch (...) {
    return fail(input, sourcePath, quillon::describeCurrentException());
  }
  input.close();
  console << "SUCCESS! File:" << sourcePath << std::endl;
  return kCompleted;
}
