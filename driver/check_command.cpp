// The single --check: the source translated in full, the document dropped, and only a
// failure printed.
#include "check_command.hpp"

#include <cctype>
#include <iostream>

#include "pipeline.hpp"
#include "quillon.hpp"

namespace quillon {

namespace {

// Checks one source through the library and, on failure, prints one line on standard error.
// runCheck picks the message and the exit status by the type of the exception, and compilerForm
// then puts "error: " between the place and the text.
constexpr int kCompleted = 0;
constexpr int kFailed = 1;
constexpr int kCannotOpen = 2;

// Moves `at` past ":DIGITS" in `text`; false, `at` unmoved, when none stands there.
bool skipNumber(const std::string& text, std::size_t& at) {
  if (at + 1 >= text.size() || text[at] != ':' || !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return false;
  ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return true;
}

}  // namespace

std::string compilerForm(const std::string& path, const std::string& failure) {
  std::size_t at = path.size();
  // With path "a.mo" and failure "a.mo:3:7: text", `at` goes from 4 to 6 to 8, where ": " stands,
  // and the result is "a.mo:3:7: error: text". The column is tried only after a line was found.
  if (failure.compare(0, at, path) == 0 && skipNumber(failure, at)) skipNumber(failure, at);
  // The path is compared first because a failure shorter than the path would put `at` past its
  // end, where compare throws.
  if (failure.compare(0, path.size(), path) != 0 || failure.compare(at, 2, ": ") != 0) {
    return path + ": error: " + failure;
  }
  at += 2;
  return failure.substr(0, at) + "error: " + failure.substr(at);
}

int runCheck(const Options& options) {
  const std::string& sourcePath = options.operands.front();
  const api::Language language = options.language == Language::Modelica36
                                     ? api::Language::Modelica36
                                     : api::Language::Default;
  std::string failure;
  int status = kFailed;
  try {
    api::checkFile(sourcePath, language);
    return kCompleted;
  } catch (const api::CannotOpen&) {
    failure = cannotOpenFailure(sourcePath);
    status = kCannotOpen;
  } catch (const api::SyntaxError& e) {
    failure = e.what();
  } catch (...) {
    failure = describeCurrentFailure(sourcePath);
  }
  std::cerr << compilerForm(sourcePath, failure) << std::endl;
  return status;
}

}  // namespace quillon
