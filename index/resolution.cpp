// The lookup of names in the class tree of a run. A name is looked up part by part: the
// first part in the scope where it is written, from the innermost enclosing class outward
// (each class's own elements, the elements it inherits, its imports), stopping at an
// encapsulated class; each further part among the elements, inherited ones included, of
// the class found so far. A scope that may hold more than the run shows (a base class or
// imported package that is not in it, a within clause naming a package that is not)
// stops the lookup: the name is then unresolved, never guessed.
#include "resolution.hpp"

#include <iterator>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace quillon::index {

namespace {

constexpr const char* kNotFound = "not-found";
constexpr const char* kOutsideRun = "outside-run";
constexpr const char* kAmbiguous = "ambiguous";
constexpr const char* kNotAClass = "not-a-class";

// The parts of a name, split at the dots outside quoted identifiers; a leading dot
// leaves an empty first part.
std::vector<std::string> partsOf(const std::string& name) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (quoted && c == '\\' && i + 1 < name.size()) {
      parts.back() += c;
      parts.back() += name[++i];
      continue;
    }
    if (c == '\'') quoted = !quoted;
    if (c == '.' && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A named element of a class: one of the run's classes, a component of `node`, or the
// class of a file that failed (node -1).
struct Member {
  int node = -1;                  // the class, or the class that declares the component
  const ComponentFacts* component = nullptr;
};

// A path's folder and last name: ("L/Sub", "M.mo") for "L/Sub/M.mo", ("", "M.mo") for "M.mo".
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// What a lookup found.
struct Found {
  enum class Kind { Class, Component, Builtin, Missing };
  Kind kind = Kind::Missing;
  Member member;
  std::string builtin;
  const char* reason = kNotFound;

  static Found missing(const char* why) {
    Found found;
    found.reason = why;
    return found;
  }
  bool isMissing() const { return kind == Kind::Missing; }
  bool sameAs(const Found& other) const {
    return kind == other.kind && member.node == other.member.node &&
           member.component == other.member.component && builtin == other.builtin;
  }
};

Found builtinOr(const std::string& name, const char* reason) {
  if (!isBuiltin(name)) return Found::missing(reason);
  Found found;
  found.kind = Found::Kind::Builtin;
  found.builtin = name;
  return found;
}

// One class in the tree.
struct Node {
  const FileDigest* file = nullptr;
  const ClassFacts* facts = nullptr;
  std::string fullName;
  int enclosing = -1;                    // -1: the global scope, or see `enclosingUnknown`
  const char* enclosingUnknown = nullptr;  // why the enclosing package is not known
  std::unordered_map<std::string, std::vector<Member>> members;  // its own named elements

  enum class State { Unresolved, Resolving, Resolved };
  State bases = State::Unresolved;
  std::vector<int> baseNodes;            // the classes it inherits from, as resolved
  const char* basesIncomplete = nullptr; // why a base is not known, if one is not

  State imports = State::Unresolved;
  std::vector<Found> imported;           // one per ImportFacts
};

class Resolver {
 public:
  Resolver(const std::vector<FileDigest>& digests, const std::vector<std::string>& failedFiles);
  std::vector<IndexedClass> run();

 private:
  void buildTree(const std::vector<FileDigest>& digests);
  void addFailedFiles(const std::vector<FileDigest>& digests,
                      const std::vector<std::string>& failedFiles);
  void resolveBases(int node);
  void resolveImports(int node);
  Found findMember(int node, const std::string& name, bool inherited, int depth);
  Found lookupSimple(int scope, const std::string& name, int withoutInheritedOf);
  std::optional<Found> lookupInImports(int scope, const std::string& name,
                                       const char*& uncertain);
  Found lookup(int scope, const std::string& name, int withoutInheritedOf = -1);
  Found lookupAround(int id, const std::string& name);
  Found lookupGlobal(const std::vector<std::string>& parts);
  Found lookupRest(Found found, const std::vector<std::string>& parts, std::size_t from);
  Resolution resolutionOf(const Found& found) const;

  std::vector<Node> nodes_;
  std::unordered_map<std::string, std::vector<int>> byFullName_;
  std::unordered_map<std::string, std::vector<int>> topLevel_;
  // The resolution of each node's extends clauses and short-form base, kept as the bases
  // are resolved.
  std::vector<std::vector<Found>> extendsFound_;
  std::vector<Found> classExtendsFound_;
  std::vector<Found> baseFound_;
};

Resolver::Resolver(const std::vector<FileDigest>& digests,
                   const std::vector<std::string>& failedFiles) {
  buildTree(digests);
  addFailedFiles(digests, failedFiles);
}

// A failed file F/X.mo, or F/X/package.mo, holds the class X of the package that
// F/package.mo holds.
void Resolver::addFailedFiles(const std::vector<FileDigest>& digests,
                              const std::vector<std::string>& failedFiles) {
  std::unordered_map<std::string, int> packageByFolder;
  int first = 0;
  for (const FileDigest& digest : digests) {
    const auto [folder, name] = splitPath(digest.file);
    if (name == "package.mo" && !digest.classes.empty()) packageByFolder.emplace(folder, first);
    first += static_cast<int>(digest.classes.size());
  }
  for (const std::string& file : failedFiles) {
    auto [folder, name] = splitPath(file);
    if (name == "package.mo") {
      std::tie(folder, name) = splitPath(folder);
    } else if (name.size() > 3 && name.compare(name.size() - 3, 3, ".mo") == 0) {
      name.resize(name.size() - 3);
    }
    auto package = packageByFolder.find(folder);
    if (package != packageByFolder.end()) nodes_[package->second].members[name].push_back({});
  }
}

// Full names come from the within clause and the nesting; a file's top-level class is an
// element of the package its within clause names, when the run holds that package.
void Resolver::buildTree(const std::vector<FileDigest>& digests) {
  std::vector<std::pair<int, std::string>> underWithin;  // node, within
  for (const FileDigest& digest : digests) {
    const int first = static_cast<int>(nodes_.size());
    for (const ClassFacts& facts : digest.classes) {
      Node node;
      node.file = &digest;
      node.facts = &facts;
      if (facts.parent >= 0) {
        node.enclosing = first + facts.parent;
        node.fullName = nodes_[node.enclosing].fullName + "." + facts.ident;
      } else {
        node.fullName = digest.within.empty() ? facts.ident : digest.within + "." + facts.ident;
      }
      const int id = static_cast<int>(nodes_.size());
      nodes_.push_back(std::move(node));
      Node& added = nodes_.back();
      byFullName_[added.fullName].push_back(id);
      if (facts.parent >= 0) {
        nodes_[added.enclosing].members[facts.ident].push_back({id, nullptr});
      } else if (digest.within.empty()) {
        topLevel_[facts.ident].push_back(id);
      } else {
        underWithin.emplace_back(id, digest.within);
      }
      for (const ComponentFacts& component : facts.components) {
        added.members[component.ident].push_back({id, &component});
      }
    }
  }
  for (const auto& [id, within] : underWithin) {
    auto package = byFullName_.find(within);
    Node& node = nodes_[id];
    if (package == byFullName_.end()) {
      node.enclosingUnknown = kOutsideRun;
    } else if (package->second.size() > 1) {
      node.enclosingUnknown = kAmbiguous;
    } else {
      node.enclosing = package->second.front();
      nodes_[node.enclosing].members[node.facts->ident].push_back({id, nullptr});
    }
  }
  extendsFound_.resize(nodes_.size());
  classExtendsFound_.resize(nodes_.size());
  baseFound_.resize(nodes_.size());
}

// The bases of a class: the classes its extends clauses name, looked up without the
// elements that those clauses inherit; the inherited class that "model extends M"
// extends; the class that a short class definition stands for, looked up where the
// definition stands.
void Resolver::resolveBases(int id) {
  if (nodes_[id].bases != Node::State::Unresolved) return;
  nodes_[id].bases = Node::State::Resolving;
  const ClassFacts& facts = *nodes_[id].facts;
  auto add = [&](const Found& found) {
    if (found.kind == Found::Kind::Class) {
      nodes_[id].baseNodes.push_back(found.member.node);
    } else if (found.isMissing() && !nodes_[id].basesIncomplete) {
      nodes_[id].basesIncomplete = found.reason;
    }
  };
  for (const ExtendsFacts& extends : facts.extends) {
    extendsFound_[id].push_back(lookup(id, extends.type, id));
    add(extendsFound_[id].back());
  }
  const int enclosing = nodes_[id].enclosing;
  if (facts.classExtends) {
    Found inherited = Found::missing(nodes_[id].enclosingUnknown ? nodes_[id].enclosingUnknown
                                                                 : kNotFound);
    if (enclosing >= 0) {
      resolveBases(enclosing);
      for (int base : nodes_[enclosing].baseNodes) {
        inherited = findMember(base, facts.ident, true, 0);
        if (!inherited.isMissing()) break;
      }
      if (inherited.isMissing() && nodes_[enclosing].basesIncomplete) {
        inherited.reason = nodes_[enclosing].basesIncomplete;
      }
    }
    if (inherited.kind == Found::Kind::Component) inherited = Found::missing(kNotAClass);
    classExtendsFound_[id] = inherited;
    add(inherited);
  }
  if (facts.shortForm) {
    baseFound_[id] = lookupAround(id, facts.base);
    add(baseFound_[id]);
  }
  nodes_[id].bases = Node::State::Resolved;
}

// Each import's target, looked up from the top of the tree.
void Resolver::resolveImports(int id) {
  Node& node = nodes_[id];
  if (node.imports == Node::State::Resolved) return;
  node.imports = Node::State::Resolved;
  for (const ImportFacts& import : node.facts->imports) {
    const bool several = import.kind == "multiple_import";
    const std::string target = several ? import.name + "." + import.ident : import.name;
    nodes_[id].imported.push_back(lookupGlobal(partsOf(target)));
  }
}

// `name` among the elements of the class, with its inherited ones when `inherited`.
// Elements found through two bases are the same element in a valid class, so the first
// found serves.
Found Resolver::findMember(int id, const std::string& name, bool inherited, int depth) {
  const Node& node = nodes_[id];
  auto own = node.members.find(name);
  if (own != node.members.end()) {
    for (const Member& member : own->second) {
      if (member.node < 0) return Found::missing(kOutsideRun);  // in a file that failed
    }
    if (own->second.size() > 1) return Found::missing(kAmbiguous);
    Found found;
    found.member = own->second.front();
    found.kind = found.member.component ? Found::Kind::Component : Found::Kind::Class;
    return found;
  }
  if (!inherited || depth > 64) return Found::missing(kNotFound);  // 64: a cycle of bases
  resolveBases(id);
  const char* uncertain = nodes_[id].basesIncomplete;
  for (int base : nodes_[id].baseNodes) {
    Found found = findMember(base, name, true, depth + 1);
    if (!found.isMissing() || found.reason == kAmbiguous) return found;
    if (found.reason == kOutsideRun && !uncertain) uncertain = kOutsideRun;
  }
  return Found::missing(uncertain ? uncertain : kNotFound);
}

// The name as the imports of `scope` bring it in: qualified imports by their import
// name, then unqualified ones by the elements of their packages; nullopt when none
// brings it in. Several matches are ambiguous. `uncertain` is set to the reason when an
// unqualified import's package cannot be searched.
std::optional<Found> Resolver::lookupInImports(int scope, const std::string& name,
                                               const char*& uncertain) {
  resolveImports(scope);
  const Node& node = nodes_[scope];
  std::vector<Found> matches;
  auto addMatch = [&](const Found& found) {
    for (const Found& match : matches) {
      if (match.sameAs(found)) return;
    }
    matches.push_back(found);
  };
  for (std::size_t i = 0; i < node.facts->imports.size(); ++i) {
    const ImportFacts& import = node.facts->imports[i];
    if (import.kind == "unqualified_import") continue;
    const std::string importName =
        import.kind == "qualified_import" ? partsOf(import.name).back() : import.ident;
    if (importName == name) addMatch(node.imported[i]);
  }
  if (matches.empty()) {
    for (std::size_t i = 0; i < node.facts->imports.size(); ++i) {
      if (node.facts->imports[i].kind != "unqualified_import") continue;
      const Found& package = node.imported[i];
      if (package.kind != Found::Kind::Class) {
        if (!uncertain) uncertain = package.isMissing() ? package.reason : kNotAClass;
        continue;
      }
      Found found = findMember(package.member.node, name, true, 0);
      if (!found.isMissing() || found.reason == kAmbiguous) {
        addMatch(found);
      } else if (found.reason != kNotFound && !uncertain) {
        uncertain = found.reason;
      }
    }
  }
  if (matches.empty()) return std::nullopt;
  if (matches.size() > 1) return Found::missing(kAmbiguous);
  return matches.front();
}

// A simple name from `scope` outward. In `withoutInheritedOf`, the class whose extends
// clause is being resolved, the inherited elements are left out.
Found Resolver::lookupSimple(int scope, const std::string& name, int withoutInheritedOf) {
  for (int id = scope; id >= 0;) {
    Found found = findMember(id, name, id != withoutInheritedOf, 0);
    if (!found.isMissing() || found.reason == kAmbiguous) return found;
    const char* uncertain = found.reason != kNotFound ? found.reason : nullptr;
    if (std::optional<Found> imported = lookupInImports(id, name, uncertain)) return *imported;
    const Node& node = nodes_[id];
    if (uncertain) return builtinOr(name, uncertain);
    if (node.facts->encapsulated) return builtinOr(name, kNotFound);
    if (node.enclosingUnknown) return builtinOr(name, node.enclosingUnknown);
    id = node.enclosing;
  }
  auto top = topLevel_.find(name);
  if (top != topLevel_.end()) {
    if (top->second.size() > 1) return Found::missing(kAmbiguous);
    Found found;
    found.kind = Found::Kind::Class;
    found.member.node = top->second.front();
    return found;
  }
  return builtinOr(name, kOutsideRun);
}

// The parts after `from` as elements of what was found, each among the elements of the
// class before it; a name that goes on past a component or a built-in class names no
// class.
Found Resolver::lookupRest(Found found, const std::vector<std::string>& parts,
                           std::size_t from) {
  for (std::size_t i = from; i < parts.size() && !found.isMissing(); ++i) {
    if (found.kind != Found::Kind::Class) return Found::missing(kNotAClass);
    found = findMember(found.member.node, parts[i], true, 0);
  }
  return found;
}

Found Resolver::lookupGlobal(const std::vector<std::string>& parts) {
  Found found = Found::missing(kOutsideRun);
  auto top = topLevel_.find(parts.front());
  if (top != topLevel_.end()) {
    if (top->second.size() > 1) return Found::missing(kAmbiguous);
    found.kind = Found::Kind::Class;
    found.member.node = top->second.front();
  } else if (parts.size() == 1) {
    return builtinOr(parts.front(), kOutsideRun);
  }
  return lookupRest(found, parts, 1);
}

Found Resolver::lookup(int scope, const std::string& name, int withoutInheritedOf) {
  std::vector<std::string> parts = partsOf(name);
  if (parts.front().empty()) {
    parts.erase(parts.begin());
    return lookupGlobal(parts);
  }
  return lookupRest(lookupSimple(scope, parts.front(), withoutInheritedOf), parts, 1);
}

// A name in the scope that encloses the class `id`.
Found Resolver::lookupAround(int id, const std::string& name) {
  const Node& node = nodes_[id];
  if (node.enclosing >= 0 || !node.enclosingUnknown || name[0] == '.') {
    return lookup(node.enclosing, name);
  }
  std::vector<std::string> parts = partsOf(name);
  return lookupRest(builtinOr(parts.front(), node.enclosingUnknown), parts, 1);
}

Resolution Resolver::resolutionOf(const Found& found) const {
  Resolution resolution;
  switch (found.kind) {
    case Found::Kind::Class:
      resolution.kind = Resolution::Kind::Class;
      resolution.name = nodes_[found.member.node].fullName;
      break;
    case Found::Kind::Component:
      resolution.kind = Resolution::Kind::Component;
      resolution.name = nodes_[found.member.node].fullName + "." + found.member.component->ident;
      break;
    case Found::Kind::Builtin:
      resolution.kind = Resolution::Kind::Builtin;
      resolution.name = found.builtin;
      break;
    case Found::Kind::Missing:
      resolution.reason = found.reason;
      break;
  }
  return resolution;
}

// A type must be a class: a component found in its place is not one.
Found asType(Found found) {
  return found.kind == Found::Kind::Component ? Found::missing(kNotAClass) : found;
}

std::vector<IndexedClass> Resolver::run() {
  std::vector<IndexedClass> classes(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const int id = static_cast<int>(i);
    resolveBases(id);
    resolveImports(id);
    IndexedClass& indexed = classes[i];
    const Node& node = nodes_[i];
    indexed.fullName = node.fullName;
    indexed.file = node.file;
    indexed.facts = node.facts;
    for (const Found& found : extendsFound_[i]) {
      indexed.extends.push_back(resolutionOf(asType(found)));
    }
    indexed.classExtends = resolutionOf(classExtendsFound_[i]);
    indexed.base = resolutionOf(asType(baseFound_[i]));
    for (const ComponentFacts& component : node.facts->components) {
      indexed.components.push_back(resolutionOf(asType(lookup(id, component.type))));
    }
    for (const Found& found : node.imported) indexed.imports.push_back(resolutionOf(found));
  }
  return classes;
}

// The classes and functions that the language predefines, found from every scope.
const char* const kBuiltins[] = {
    // types
    "Real", "Integer", "Boolean", "String", "StateSelect", "ExternalObject", "AssertionLevel",
    "Clock", "Connections",
    // functions and operators written as calls
    "abs", "sign", "sqrt", "div", "mod", "rem", "ceil", "floor", "integer",
    "sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sinh", "cosh", "tanh", "exp", "log",
    "log10", "der", "delay", "cardinality", "homotopy", "semiLinear", "inStream",
    "actualStream", "spatialDistribution", "getInstanceName", "initial", "terminal",
    "noEvent", "smooth", "sample", "pre", "edge", "change", "reinit", "assert", "terminate",
    "ndims", "size", "scalar", "vector", "matrix", "identity", "diagonal", "zeros", "ones",
    "fill", "linspace", "min", "max", "sum", "product", "transpose", "outerProduct",
    "symmetric", "cross", "skew", "cat", "array", "previous", "hold", "subSample",
    "superSample", "shiftSample", "backSample", "noClock", "firstTick", "interval"};

}  // namespace

bool isBuiltin(const std::string& name) {
  static const std::unordered_set<std::string> builtins(std::begin(kBuiltins),
                                                        std::end(kBuiltins));
  return builtins.count(name) > 0;
}

std::vector<IndexedClass> resolveRun(const std::vector<FileDigest>& digests,
                                     const std::vector<std::string>& failedFiles) {
  return Resolver(digests, failedFiles).run();
}

}  // namespace quillon::index
