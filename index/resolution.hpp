// Resolving the names of a run's classes: the class tree that the digests' within clauses
// and nesting build, and the lookup of every name in it, enclosing scopes outward,
// through imports and inherited elements, as the language's lookup rules say.
#pragma once

#include <string>
#include <vector>

#include "digest.hpp"

namespace quillon::index {

/// What a name stands for: a class of the run (by its full name), a component of one
/// (full name of the class that declares it, a dot, its name), a built-in class, or
/// nothing that the run can tell, with the reason.
struct Resolution {
  enum class Kind { Class, Component, Builtin, Unresolved };
  Kind kind = Kind::Unresolved;
  std::string name;    ///< the full name; empty when unresolved
  /// When unresolved: "not-found", "outside-run", "ambiguous" or "not-a-class".
  std::string reason;
};

/// One class of the run with the resolutions of the names it writes, each list in the
/// order of its ClassFacts list.
struct IndexedClass {
  std::string fullName;
  const FileDigest* file = nullptr;
  const ClassFacts* facts = nullptr;
  std::vector<Resolution> extends;
  Resolution classExtends;  ///< the inherited class that "model extends M" extends
  Resolution base;          ///< what a short class definition stands for
  std::vector<Resolution> components;
  std::vector<Resolution> imports;
};

/// Every class of `digests`, by full name (in the order of the digests and of their
/// classes), with every name resolved. `failedFiles` are the paths of the run's files
/// that have no digest: where the folder structure tells which class such a file holds
/// (a file or a folder with a package.mo beside a translated package.mo), a name of that
/// class is outside the run rather than not found. The digests must outlive the result.
std::vector<IndexedClass> resolveRun(const std::vector<FileDigest>& digests,
                                     const std::vector<std::string>& failedFiles = {});

/// Whether `name` is a class or function that the language predefines.
bool isBuiltin(const std::string& name);

}  // namespace quillon::index
