// The digest of one document: the facts of its classes as written, all that the index
// needs of the document, and its compact bytes, which travel from a worker to the run.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document_reader.hpp"

namespace quillon::index {

/// Attribute names and values copied from the document, such as ("partial", "true").
using Prefixes = std::vector<std::pair<std::string, std::string>>;

/// A place in the source.
struct Position {
  int line = 0;
  int column = 0;
};

/// An extends clause: the base class's name as written.
struct ExtendsFacts {
  std::string type;
  Position at;
};

/// A component declaration: its name, its type as written and its prefixes.
struct ComponentFacts {
  std::string ident;
  std::string type;
  Position at;
  Prefixes prefixes;
};

/// One name an import clause brings in. `kind` is the document's element name
/// (qualified_import, named_import, unqualified_import, multiple_import); `name` the
/// imported name as written (the package of an unqualified or multiple import), `ident`
/// the short name (the new name of a renaming import, the item of a multiple one).
struct ImportFacts {
  std::string kind;
  std::string name;
  std::string ident;
  Position at;
};

/// One class definition as written.
struct ClassFacts {
  std::string ident;
  int parent = -1;             ///< the enclosing class in the same file's list; -1 for none
  Position at;
  std::string restriction;
  Prefixes prefixes;           ///< partial, encapsulated, replaceable, visibility, ...
  bool encapsulated = false;
  bool classExtends = false;   ///< "model extends M": it extends the inherited M
  bool shortForm = false;      ///< "type T = Real(...)": `base` names what it stands for
  std::string base;
  std::vector<ExtendsFacts> extends;
  std::vector<ComponentFacts> components;
  std::vector<ImportFacts> imports;
};

/// The facts of one translated file: its path, its within clause and its classes, an
/// enclosing class always before the classes it holds.
struct FileDigest {
  std::string file;
  std::string within;
  std::vector<ClassFacts> classes;
};

/// Digest bytes that cannot be read back; what() says where they break off.
class BadDigest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The name, as a text that lives as long as the program, of a prefix that a digest keeps
/// ("partial", "flow", ...); nullptr for any other name.
const char* prefixName(std::string_view name);

/// The bytes of a digest, and the digest they stand for.
std::string serialize(const FileDigest& digest);
FileDigest deserialize(std::string_view bytes);

/// A reader that collects the FileDigest of the document it sees; its digest() is the
/// serialized FileDigest.
class DigestReader : public DocumentReader {
 public:
  void frame(const XmlDocument& document, const XmlElement* quillon) override;
  void definition(const XmlDocument& document, const XmlElement* definition) override;
  std::string digest() override { return serialize(digest_); }

  const FileDigest& facts() const { return digest_; }

 private:
  void readClass(const XmlDocument& document, const XmlElement* definition, int parent);
  void readContent(const XmlDocument& document, const XmlElement* element, int owner);

  FileDigest digest_;
};

}  // namespace quillon::index
