// The program's folders are floors: a file may include headers of its own floor and of
// the floors below it, never of one above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first, as the README's Layout lists them.
const std::vector<std::string> kFloors = {"base",     "lexer",   "parser",  "xml",
                                          "walker",   "pipeline", "library", "index",
                                          "printer",  "merge",   "api",     "driver",
                                          "python"};

std::vector<fs::path> filesOf(std::size_t floor) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / kFloors[floor]))
    files.push_back(entry.path());
  return files;
}

// The floor of every header of the program, by its file name.
std::map<std::string, std::size_t> headerFloors() {
  std::map<std::string, std::size_t> floors;
  for (std::size_t floor = 0; floor < kFloors.size(); ++floor) {
    for (const fs::path& path : filesOf(floor)) {
      if (path.extension() == ".hpp" || path.extension() == ".def") {
        EXPECT_EQ(floors.count(path.filename().string()), 0u) << path;
        floors[path.filename().string()] = floor;
      }
    }
  }
  return floors;
}

TEST(Floors, NoFileIncludesAHeaderOfAFloorAboveItsOwn) {
  std::map<std::string, std::size_t> floors = headerFloors();
  const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
  std::size_t includesSeen = 0;
  for (std::size_t floor = 0; floor < kFloors.size(); ++floor) {
    for (const fs::path& path : filesOf(floor)) {
      std::ifstream file(path);
      std::string line;
      for (int number = 1; std::getline(file, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        auto header = floors.find(match[1].str());
        if (header == floors.end()) continue;  // a generated header or one of the tests
        ++includesSeen;
        EXPECT_LE(header->second, floor)
            << path.lexically_relative(QUILLON_SOURCE_DIR).string() << ":" << number
            << " includes " << match[1] << " of " << kFloors[header->second] << "/";
      }
    }
  }
  EXPECT_GT(includesSeen, 100u);  // the folders were read
}

}  // namespace
