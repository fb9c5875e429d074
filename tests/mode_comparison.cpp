// The comparison of the default's document with the one of --modelica=3.6, as an assertion.
#include "mode_comparison.hpp"

#include <string>
#include <vector>

namespace quillon::test {

::testing::AssertionResult sameApartFromTheMode(const XmlNode& subset,
                                                const XmlNode& modelica36) {
  std::vector<std::string> problems = modeDifferences(subset, modelica36);
  if (problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& problem : problems) failure << problem << "\n";
  return failure;
}

}  // namespace quillon::test
