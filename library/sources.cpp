// Finding the Modelica files of a library run.
#include "sources.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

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

// Adds the "*.mo" files below `folder` (`relative` is its path below the named path).
void addFolder(const std::string& folder, const std::string& relative,
               const std::string& outputDir, std::vector<Source>& sources) {
  DIR* directory = opendir(folder.c_str());
  if (!directory) throw UnreadablePath("Could not open folder: " + folder + ": " + std::strerror(errno));
  std::vector<std::string> names;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  }
  closedir(directory);
  for (const std::string& name : names) {
    std::string path = joined(folder, name);
    std::string below = relative.empty() ? name : relative + "/" + name;
    struct stat link;
    if (lstat(path.c_str(), &link) != 0) continue;
    if (S_ISDIR(link.st_mode)) {
      addFolder(path, below, outputDir, sources);
      continue;
    }
    if (!endsWith(name, ".mo")) continue;
    // A name that cannot be followed (a dangling link, a loop of links) stays, so that
    // its run fails and says so.
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) continue;
    sources.push_back({path, outputDir.empty() ? path + ".xml" : joined(outputDir, below) + ".xml"});
  }
}

// The file at `path` as "device:inode"; empty when it cannot be reached. Sets `size` to
// its size when given.
std::string identity(const std::string& path, std::uintmax_t* size = nullptr) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return "";
  if (size) *size = static_cast<std::uintmax_t>(status.st_size);
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// Where a document lands, the same for every spelling of it: the real path of the
// folder at the end of its links, and its name there.
class OutputPlaces {
 public:
  std::string of(const std::string& output) {
    std::string target = output;
    try {
      target = linkTarget(output);
    } catch (const std::system_error&) {
      // a loop of links: writing it fails on its own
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
  std::map<std::string, std::string> realFolders_;  // as written, then as resolved
};

// The sources without those named twice; throws ClashingOutputs when two sources share
// an output or an output is a source.
std::vector<Source> distinctOutputs(std::vector<Source>& sources) {
  std::vector<std::string> identities;
  std::map<std::string, std::string> sourceAt;  // identity, path
  for (Source& source : sources) {
    identities.push_back(identity(source.path, &source.size));
    if (!identities.back().empty()) sourceAt.emplace(identities.back(), source.path);
  }
  OutputPlaces places;
  std::map<std::string, std::size_t> writerOf;  // output place, source
  std::vector<Source> distinct;
  std::string problems;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Source& source = sources[i];
    auto [at, added] = writerOf.emplace(places.of(source.output), i);
    if (!added) {
      const Source& first = sources[at->second];
      bool sameFile = identities[i].empty() ? first.path == source.path
                                            : identities[i] == identities[at->second];
      if (!sameFile) {
        problems += outputFailure(source.output, "it is the output of both " + first.path +
                                                     " and " + source.path) + "\n";
      }
      continue;
    }
    auto onto = sourceAt.find(identity(source.output));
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

void sortByPath(std::vector<Source>& sources) {
  std::sort(sources.begin(), sources.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
}

}  // namespace

std::vector<Source> listedSources(const std::vector<std::string>& names,
                                  const std::string& outputDir) {
  std::vector<Source> sources;
  std::string problems;
  for (const std::string& name : names) {
    if (outputDir.empty()) {
      sources.push_back({name, name + ".xml"});
      continue;
    }
    const std::string output = joined(outputDir, belowFolder(name)) + ".xml";
    if (leadsUp(name)) {
      problems += outputFailure(output, "the listed name " + name + " leads out of " + outputDir) + "\n";
    }
    sources.push_back({name, output});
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
  std::vector<Source> sources;
  for (const std::string& path : paths) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
      throw UnreadablePath("Could not open: " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
      addFolder(path, "", outputDir, sources);
    } else {
      std::string name = path.substr(path.find_last_of('/') + 1);
      sources.push_back({path, outputDir.empty() ? path + ".xml" : joined(outputDir, name) + ".xml"});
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
