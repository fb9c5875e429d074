// The sources of a library run: the Modelica files that the named paths hold.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::library {

/// One file to translate: its path as the run names it and where its document goes.
struct Source {
  std::string path;
  std::string output;
  std::uintmax_t size = 0;  ///< bytes, 0 when the file cannot be read
};

/// A path of the command line that cannot be read; what() names it.
class UnreadablePath : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Outputs that a run cannot write as asked: two sources for one document, or a document
/// that would replace a source; what() has one line for each.
class ClashingOutputs : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The files that `paths` name: a path to a file is that file; a path to a folder gives
/// every "*.mo" file below it, hidden folders and files skipped and symbolic links to
/// folders not followed (a "*.mo" name that cannot be followed, such as a dangling link,
/// stays, so that its run fails). Each document goes to SOURCE.xml, or with an
/// `outputDir` to outputDir/<the source's path relative to its path>.xml. Sorted by
/// path; a file named twice (also as a.mo and ./a.mo) is translated once. Throws
/// UnreadablePath for a path that is neither, and ClashingOutputs when two sources
/// would write one document or a document would replace a source.
std::vector<Source> findSources(const std::vector<std::string>& paths,
                                const std::string& outputDir);

/// Exactly the files that `names` lists, each a source of its own whatever it is (one
/// that cannot be read fails when it is translated). Each document goes to NAME.xml, or
/// with an `outputDir` to outputDir/NAME.xml, NAME without a leading "/" or "./". Sorted
/// and checked as findSources() does; a name that would lead out of `outputDir` (a ".."
/// in it) is one of the ClashingOutputs.
std::vector<Source> listedSources(const std::vector<std::string>& names,
                                  const std::string& outputDir);

/// The names that `list` holds, each ended by `end` (a new line or NUL; the last may
/// lack it); empty names are skipped.
std::vector<std::string> readNames(std::istream& list, char end);

/// Creates the folders above `file` that do not exist yet; throws std::runtime_error.
void createFoldersFor(const std::string& file);

}  // namespace quillon::library
