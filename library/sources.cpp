// Finding the Modelica files of a library run.
#include "sources.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>

#include "output.hpp"

namespace quillon::library {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The file of `status` as "device:inode".
std::string identity(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// A source, and the file it is as identity() gives it (empty when it cannot be reached).
struct Found {
  Source source;
  std::string identity;
};

// `source` as a Found, its size and identity from `status` (the file at the end of its
// links) unless that is nullptr.
Found found(Source source, const struct stat* status) {
  if (!status) return {std::move(source), ""};
  source.size = static_cast<std::uintmax_t>(status->st_size);
  return {std::move(source), identity(*status)};
}

// `source` as a Found, its file looked up.
Found lookedUp(Source source) {
  struct stat status;
  const bool reached = stat(source.path.c_str(), &status) == 0;
  return found(std::move(source), reached ? &status : nullptr);
}

// Adds the "*.mo" files below `folder` (`relative` is its path below the named path).
// Names are looked up in the open folder, not through their whole paths.
void addFolder(const std::string& folder, const std::string& relative,
               const std::string& outputDir, std::vector<Found>& sources) {
  DIR* directory = opendir(folder.c_str());
  if (!directory) throw UnreadablePath("Could not open folder: " + folder + ": " + std::strerror(errno));
  std::vector<std::string> names;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  }
  for (const std::string& name : names) {
    std::string path = joined(folder, name);
    std::string below = relative.empty() ? name : relative + "/" + name;
    struct stat status;
    if (fstatat(dirfd(directory), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      addFolder(path, below, outputDir, sources);
      continue;
    }
    if (!endsWith(name, ".mo")) continue;
    // A name that cannot be followed (a dangling link, a loop of links) stays, so that
    // its run fails and says so.
    bool reached = true;
    if (S_ISLNK(status.st_mode)) reached = fstatat(dirfd(directory), name.c_str(), &status, 0) == 0;
    if (reached && !S_ISREG(status.st_mode)) continue;
    Source source{path, outputDir.empty() ? path + ".xml" : joined(outputDir, below) + ".xml"};
    sources.push_back(found(std::move(source), reached ? &status : nullptr));
  }
  closedir(directory);
}

// Where a document lands, the same for every spelling of it: the real path of the
// folder at the end of its links, and its name there.
class OutputPlaces {
 public:
  /// The place of `output`; sets `there` to the identity of the file there now, empty
  /// when there is none.
  std::string of(const std::string& output, std::string& there) {
    const std::size_t last = output.find_last_of('/');
    if (last != std::string::npos && !reachable(output.substr(0, last + 1))) {
      there.clear();  // nothing there, and nothing to resolve on the way
      return output;
    }
    std::string target = output;
    struct stat status;
    if (lstat(output.c_str(), &status) != 0) {
      there.clear();  // nothing there, so no link to follow
    } else if (!S_ISLNK(status.st_mode)) {
      there = identity(status);
    } else {
      try {
        target = linkTarget(output);
      } catch (const std::system_error&) {
        // a loop of links: writing it fails on its own
      }
      there = stat(output.c_str(), &status) == 0 ? identity(status) : "";
    }
    std::size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    auto [at, added] = realFolders_.emplace(folder, folder);
    if (added) {
      if (char* real = realpath(folder.c_str(), nullptr)) {
        at->second = real;
        std::free(real);
      }
    }
    return at->second + "/" + name;
  }

 private:
  // Whether the folder `folder` (ending in "/") can be reached. A folder below one that
  // cannot is not looked up: a new output folder costs one look, not one for each of its
  // folders and files.
  bool reachable(const std::string& folder) {
    auto [at, added] = reachableFolders_.emplace(folder, true);
    if (!added) return at->second;
    const std::size_t above = folder.size() >= 2 ? folder.find_last_of('/', folder.size() - 2)
                                                 : std::string::npos;
    struct stat status;
    const bool reached = (above == std::string::npos || reachable(folder.substr(0, above + 1))) &&
                         stat(folder.c_str(), &status) == 0;
    at->second = reached;
    return reached;
  }

  std::map<std::string, std::string> realFolders_;  // as written, then as resolved
  std::map<std::string, bool> reachableFolders_;
};

// The sources without those named twice; throws ClashingOutputs when two sources share
// an output or an output is a source.
std::vector<Source> distinctOutputs(const std::vector<Found>& sources) {
  std::map<std::string, std::string> sourceAt;  // identity, path
  for (const Found& found : sources) {
    if (!found.identity.empty()) sourceAt.emplace(found.identity, found.source.path);
  }
  OutputPlaces places;
  std::map<std::string, std::size_t> writerOf;  // output place, source
  std::vector<Source> distinct;
  std::string problems;
  std::string there;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Source& source = sources[i].source;
    auto [at, added] = writerOf.emplace(places.of(source.output, there), i);
    if (!added) {
      const Found& first = sources[at->second];
      bool sameFile = sources[i].identity.empty() ? first.source.path == source.path
                                                  : sources[i].identity == first.identity;
      if (!sameFile) {
        problems += outputFailure(source.output, "it is the output of both " + first.source.path +
                                                     " and " + source.path) + "\n";
      }
      continue;
    }
    auto onto = there.empty() ? sourceAt.end() : sourceAt.find(there);
    if (onto != sourceAt.end()) {
      problems += outputFailure(source.output, "it is the source file " + onto->second) + "\n";
    }
    distinct.push_back(source);
  }
  if (!problems.empty()) {
    problems.pop_back();
    throw ClashingOutputs(problems);
  }
  return distinct;
}

// `name` without the leading "/" and "./" that do not belong to its path below a folder.
std::string belowFolder(std::string name) {
  for (;;) {
    if (name.rfind("/", 0) == 0) {
      name.erase(0, 1);
    } else if (name.rfind("./", 0) == 0) {
      name.erase(0, 2);
    } else {
      return name;
    }
  }
}

bool leadsUp(const std::string& name) {
  return name == ".." || name.rfind("../", 0) == 0 || endsWith(name, "/..") ||
         name.find("/../") != std::string::npos;
}

void sortByPath(std::vector<Found>& sources) {
  std::sort(sources.begin(), sources.end(),
            [](const Found& a, const Found& b) { return a.source.path < b.source.path; });
}

}  // namespace

std::vector<Source> listedSources(const std::vector<std::string>& names,
                                  const std::string& outputDir) {
  std::vector<Found> sources;
  std::string problems;
  for (const std::string& name : names) {
    if (outputDir.empty()) {
      sources.push_back(lookedUp({name, name + ".xml"}));
      continue;
    }
    const std::string output = joined(outputDir, belowFolder(name)) + ".xml";
    if (leadsUp(name)) {
      problems += outputFailure(output, "the listed name " + name + " leads out of " + outputDir) + "\n";
    }
    sources.push_back(lookedUp({name, output}));
  }
  if (!problems.empty()) {
    problems.pop_back();
    throw ClashingOutputs(problems);
  }
  sortByPath(sources);
  return distinctOutputs(sources);
}

std::vector<std::string> readNames(std::istream& list, char end) {
  std::vector<std::string> names;
  for (std::string name; std::getline(list, name, end);) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::vector<Source> findSources(const std::vector<std::string>& paths,
                                const std::string& outputDir) {
  std::vector<Found> sources;
  for (const std::string& path : paths) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
      throw UnreadablePath("Could not open: " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
      addFolder(path, "", outputDir, sources);
    } else {
      std::string name = path.substr(path.find_last_of('/') + 1);
      Source source{path, outputDir.empty() ? path + ".xml" : joined(outputDir, name) + ".xml"};
      sources.push_back(found(std::move(source), &status));
    }
  }
  sortByPath(sources);
  return distinctOutputs(sources);
}

void createFoldersFor(const std::string& file) {
  // Most files of a run go to a folder that is there already: one look, no lock on it.
  const std::size_t last = file.find_last_of('/');
  struct stat status;
  if (last != std::string::npos && last > 0 &&
      stat(file.substr(0, last).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return;
  }
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    std::string folder = file.substr(0, slash);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      throw std::runtime_error("Cannot create folder " + folder + ": " + std::strerror(errno));
    }
  }
}

}  // namespace quillon::library
