// Finding the Modelica files of a library run.
#include "sources.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    struct stat target;
    if (!endsWith(name, ".mo") || stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
      continue;
    }
    sources.push_back({path, outputDir.empty() ? path + ".xml" : joined(outputDir, below) + ".xml"});
  }
}

}  // namespace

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
  std::sort(sources.begin(), sources.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
  sources.erase(std::unique(sources.begin(), sources.end(),
                            [](const Source& a, const Source& b) { return a.path == b.path; }),
                sources.end());
  return sources;
}

void createFoldersFor(const std::string& file) {
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    std::string folder = file.substr(0, slash);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      throw std::runtime_error("Cannot create folder " + folder + ": " + std::strerror(errno));
    }
  }
}

}  // namespace quillon::library
