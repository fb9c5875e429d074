// The program entry: quillon SOURCE [DTD-SYSTEM-ID] runs lexer, parser and tree walker
// over one file, reports the outcome and sets the exit status; quillon --all PATH...
// translates many; quillon --to-modelica DOCUMENT prints a document back as Modelica text;
// quillon --check checks sources and writes nothing.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "check_command.hpp"
#include "library_command.hpp"
#include "options.hpp"
#include "pipeline.hpp"
#include "printer_program.hpp"
#include "quillon.hpp"
#include "termination.hpp"
#include "workers.hpp"

namespace {

constexpr int kCompleted = 0;
constexpr int kFailed = 1;
constexpr int kCannotOpen = 2;

// After an error the program waits for one character, so that a console window opened
// for it stays readable; end of input (as in scripts) ends the wait at once.
void waitForKey() { std::cin.get(); }

// Reports a failed run: the message, then the "ERROR! File:" line, then the wait for one
// character.
int fail(const std::string& sourcePath, const std::string& message) {
  std::cerr << message << std::endl;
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
  if (options.check && !options.all) return quillon::runCheck(options);
  if (operands.empty() && options.filesFrom.empty()) {
    std::cerr << "Incorrect number of arguments\n";
    return kFailed;
  }
  // Named in the DOCTYPE of a library run's documents.
  const char* defaultDtdId = quillon::defaultDtdSystemId(options.language);
  if (options.all) return quillon::runAll(options, defaultDtdId);
  const std::string sourcePath = operands[0];
  quillon::api::TranslateOptions translation;
  if (options.language == quillon::Language::Modelica36)
    translation.language = quillon::api::Language::Modelica36;
  if (operands.size() > 1) translation.dtdSystemId = operands[1];

  // With "-o -" the console lines go to standard error.
  const bool toStandardOutput = options.output == "-";
  const std::string outputName = options.output.empty() ? sourcePath + ".xml" : options.output;
  std::ostream& console = toStandardOutput ? std::cerr : std::cout;
  try {
    quillon::api::translateFileTo(sourcePath, outputName, translation, &console);
  } catch (const quillon::api::InvalidSystemId& e) {
    std::cerr << e.what() << std::endl;
    return kFailed;
  } catch (const quillon::api::CannotOpen& e) {
    std::cerr << e.what() << "\n";
    waitForKey();
    return kCannotOpen;
  } catch (const quillon::api::SyntaxError& e) {
    return fail(sourcePath, std::string("Parser/Lexer/Walker Exception: ") + e.what());
  } catch (...) {
    return fail(sourcePath, quillon::describeCurrentException());
  }
  console << "SUCCESS! File:" << sourcePath << std::endl;
  return kCompleted;
}
