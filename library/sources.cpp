// Finding the Modelica files of a library run.
#include "sources.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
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

// A file as the system knows it, whatever its names: its device and inode; all zero for
// none.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  explicit operator bool() const { return device != 0 || inode != 0; }
  bool operator==(const FileId& other) const {
    return device == other.device && inode == other.inode;
  }
};

FileId identity(const struct stat& status) { return {status.st_dev, status.st_ino}; }

struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 0x9E3779B97F4A7C15u ^
                                      static_cast<std::uint64_t>(id.device));
  }
};

// A source, and the file it is (none when it cannot be reached).
struct Found {
  Source source;
  FileId identity;
};

// `source` as a Found, its size and identity from `status` (the file at the end of its
// links) unless that is nullptr.
Found found(Source source, const struct stat* status) {
  if (!status) return {std::move(source), {}};
  source.size = static_cast<std::uintmax_t>(status->st_size);
  return {std::move(source), identity(*status)};
}

// `source` as a Found, its file looked up.
Found lookedUp(Source source) {
  struct stat status;
  const bool reached = stat(source.path.c_str(), &status) == 0;
  return found(std::move(source), reached ? &status : nullptr);
}

// Lists the "*.mo" files below folders, several folders at once: the time goes to the
// kernel's looking up of names, which it does for several threads in parallel.
class FolderLister {
 public:
  explicit FolderLister(const std::string& outputDir) : outputDir_(outputDir) {}

  /// Lists the files below `folder`, a path named to the run, with the others.
  void add(const std::string& folder) { waiting_.push_back({folder, ""}); }
  /// Lists every folder added and those below them; throws UnreadablePath for a folder
  /// that cannot be opened (the first by its path, when there are several).
  std::vector<Found> run();

 private:
  static constexpr unsigned kMostThreads = 8;

  struct Folder {
    std::string path;
    std::string relative;  // its path below the folder named to the run
  };

  void serve(std::vector<Found>& sources);
  void list(const Folder& folder, std::vector<Found>& sources);

  const std::string& outputDir_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Folder> waiting_;  // to be listed
  std::size_t listing_ = 0;     // folders being listed
  std::map<std::string, std::string> failures_;  // folder, why it could not be opened
};

std::vector<Found> FolderLister::run() {
  const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  std::vector<std::vector<Found>> found(wanted);
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 1; i < wanted; ++i) helpers.emplace_back([this, &found, i] { serve(found[i]); });
  } catch (const std::system_error&) {
    // the threads started share the folders
  }
  serve(found[0]);
  for (std::thread& helper : helpers) helper.join();
  if (!failures_.empty()) {
    const auto& [folder, reason] = *failures_.begin();
    throw UnreadablePath("Could not open folder: " + folder + ": " + reason);
  }
  std::vector<Found> sources;
  for (std::vector<Found>& some : found) {
    std::move(some.begin(), some.end(), std::back_inserter(sources));
  }
  return sources;
}

// Lists folders until none is waiting and none is being listed (which could add more).
void FolderLister::serve(std::vector<Found>& sources) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || listing_ == 0; });
    if (waiting_.empty()) return;
    Folder folder = std::move(waiting_.front());
    waiting_.pop_front();
    ++listing_;
    lock.unlock();
    list(folder, sources);
    lock.lock();
    --listing_;
    changed_.notify_all();
  }
}

// Adds the "*.mo" files of `folder` to `sources`, and its folders to those waiting. Names
// are looked up in the open folder, not through their whole paths.
void FolderLister::list(const Folder& folder, std::vector<Found>& sources) {
  DIR* directory = opendir(folder.path.c_str());
  if (!directory) {
    const std::string reason = std::strerror(errno);
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.emplace(folder.path, reason);
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  }
  std::vector<Folder> below;
  for (const std::string& name : names) {
    std::string path = joined(folder.path, name);
    std::string relative = folder.relative.empty() ? name : folder.relative + "/" + name;
    struct stat status;
    if (fstatat(dirfd(directory), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      below.push_back({std::move(path), std::move(relative)});
      continue;
    }
    if (!endsWith(name, ".mo")) continue;
    // A name that cannot be followed (a dangling link, a loop of links) stays, so that
    // its run fails and says so.
    bool reached = true;
    if (S_ISLNK(status.st_mode)) reached = fstatat(dirfd(directory), name.c_str(), &status, 0) == 0;
    if (reached && !S_ISREG(status.st_mode)) continue;
    Source source{path, outputDir_.empty() ? path + ".xml" : joined(outputDir_, relative) + ".xml"};
    sources.push_back(found(std::move(source), reached ? &status : nullptr));
  }
  closedir(directory);
  if (below.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  std::move(below.begin(), below.end(), std::back_inserter(waiting_));
  changed_.notify_all();
}

// Where a document lands, the same for every spelling of it: the real path of the
// folder at the end of its links, and its name there.
class OutputPlaces {
 public:
  /// The place of `output`, valid while `output` and this object are; sets `there` to
  /// the file there now, none when there is none.
  std::string_view of(const std::string& output, FileId& there) {
    const std::size_t last = output.find_last_of('/');
    if (last != std::string::npos && !reachable(std::string_view(output).substr(0, last + 1))) {
      there = {};  // nothing there, and nothing to resolve on the way
      return output;
    }
    std::string target = output;
    struct stat status;
    if (lstat(output.c_str(), &status) != 0) {
      there = {};  // nothing there, so no link to follow
    } else if (!S_ISLNK(status.st_mode)) {
      there = identity(status);
    } else {
      try {
        target = linkTarget(output);
      } catch (const std::system_error&) {
        // a loop of links: writing it fails on its own
      }
      there = stat(output.c_str(), &status) == 0 ? identity(status) : FileId{};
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
    return resolved_.emplace_back(at->second + "/" + name);
  }

 private:
  // Whether the folder `folder` (ending in "/") can be reached. Sources come sorted, so
  // most share the folder of the one before, and the answer is at hand.
  bool reachable(std::string_view folder) {
    if (folder != lastFolder_) {
      lastFolder_ = folder;
      lastReached_ = reachableFolder(lastFolder_);
    }
    return lastReached_;
  }

  // A folder below one that cannot be reached is not looked up: a new output folder
  // costs one look, not one for each of its folders and files.
  bool reachableFolder(const std::string& folder) {
    auto [at, added] = reachableFolders_.emplace(folder, true);
    if (!added) return at->second;
    const std::size_t above = folder.size() >= 2 ? folder.find_last_of('/', folder.size() - 2)
                                                 : std::string::npos;
    struct stat status;
    const bool reached =
        (above == std::string::npos || reachableFolder(folder.substr(0, above + 1))) &&
        stat(folder.c_str(), &status) == 0;
    at->second = reached;
    return reached;
  }

  std::unordered_map<std::string, std::string> realFolders_;  // as written, then as resolved
  std::unordered_map<std::string, bool> reachableFolders_;
  std::string lastFolder_;
  bool lastReached_ = false;
  std::deque<std::string> resolved_;  // the places that are not outputs as written
};

// The sources without those named twice; throws ClashingOutputs when two sources share
// an output or an output is a source.
std::vector<Source> distinctOutputs(std::vector<Found> sources) {
  std::unordered_map<FileId, std::size_t, FileIdHash> sourceAt;  // the file, its source
  sourceAt.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].identity) sourceAt.emplace(sources[i].identity, i);
  }
  OutputPlaces places;
  std::unordered_map<std::string_view, std::size_t> writerOf;  // output place, source
  writerOf.reserve(sources.size());
  std::vector<std::size_t> kept;
  kept.reserve(sources.size());
  std::string problems;
  FileId there;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Source& source = sources[i].source;
    auto [at, added] = writerOf.emplace(places.of(source.output, there), i);
    if (!added) {
      const Found& first = sources[at->second];
      bool sameFile = sources[i].identity ? sources[i].identity == first.identity
                                          : first.source.path == source.path;
      if (!sameFile) {
        problems += outputFailure(source.output, "it is the output of both " + first.source.path +
                                                     " and " + source.path) + "\n";
      }
      continue;
    }
    auto onto = there ? sourceAt.find(there) : sourceAt.end();
    if (onto != sourceAt.end()) {
      problems += outputFailure(source.output,
                                "it is the source file " + sources[onto->second].source.path) + "\n";
    }
    kept.push_back(i);
  }
  if (!problems.empty()) {
    problems.pop_back();
    throw ClashingOutputs(problems);
  }
  std::vector<Source> distinct;
  distinct.reserve(kept.size());
  for (std::size_t i : kept) distinct.push_back(std::move(sources[i].source));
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
  return distinctOutputs(std::move(sources));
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
  FolderLister folders(outputDir);
  for (const std::string& path : paths) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
      throw UnreadablePath("Could not open: " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
      folders.add(path);
    } else {
      std::string name = path.substr(path.find_last_of('/') + 1);
      Source source{path, outputDir.empty() ? path + ".xml" : joined(outputDir, name) + ".xml"};
      sources.push_back(found(std::move(source), &status));
    }
  }
  std::vector<Found> below = folders.run();
  std::move(below.begin(), below.end(), std::back_inserter(sources));
  sortByPath(sources);
  return distinctOutputs(std::move(sources));
}

namespace {

bool madeOrThere(const std::string& folder) {
  return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// Makes `folder` and the folders above it that are missing, from the deepest one up: a
// new folder whose parent is there costs one call, where a walk down from the top would
// make a call for every folder above it (each taking the lock of its parent). False
// when a call failed other than for want of a parent.
bool madeWithParents(const std::string& folder) {
  if (madeOrThere(folder)) return true;
  const std::size_t slash = folder.find_last_of('/');
  if (errno != ENOENT || slash == std::string::npos || slash == 0) return false;
  return madeWithParents(folder.substr(0, slash)) && madeOrThere(folder);
}

}  // namespace

void createFoldersFor(const std::string& file) {
  // Most files of a run go to a folder that is there already: one look, no lock on it.
  const std::size_t last = file.find_last_of('/');
  if (last == std::string::npos || last == 0) return;
  const std::string parent = file.substr(0, last);
  struct stat status;
  if (stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
  if (madeWithParents(parent)) return;
  // Names the first folder from the top that cannot be made.
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    std::string folder = file.substr(0, slash);
    if (!madeOrThere(folder)) {
      throw std::runtime_error("Cannot create folder " + folder + ": " + std::strerror(errno));
    }
  }
}

}  // namespace quillon::library
