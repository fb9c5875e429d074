// Reading a document's classes into its digest, and the digest's bytes: numbers as
// base-128 varints, texts as their length and bytes, lists as their length and items.
#include "digest.hpp"

#include <cstdint>
#include <cstdlib>

namespace quillon::index {

namespace {

// The prefixes the index copies, as the document names them.
const char* const kClassPrefixes[] = {"visibility", "redeclare",  "final",    "innerouter",
                                      "replaceable", "partial",   "encapsulated",
                                      "expandable",  "pure",      "impure",   "operator"};
// Five names stand in both tables: visibility, redeclare, final, innerouter and replaceable. A
// name missing from both tables is neither copied from the document by prefixesOf nor written to
// the index, since IndexBuilder::setPrefixes drops what prefixName does not know.
const char* const kComponentPrefixes[] = {"visibility", "redeclare", "final",
                                          "innerouter", "replaceable", "flow",
                                          "stream",     "variability", "direction"};

}  // namespace

// Returns the table's own literal and not the argument, so the result outlives the text that was
// asked about. The comparison is by content; a name in both tables yields the pointer from the
// class table.
const char* prefixName(std::string_view name) {
  for (const char* prefix : kClassPrefixes) {
    if (name == prefix) return prefix;
  }
  for (const char* prefix : kComponentPrefixes) {
    if (name == prefix) return prefix;
  }
  return nullptr;
}

namespace {

// The size is tested first because the subtraction is unsigned and would wrap for a text shorter
// than `end`.
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool named(const XmlDocument& document, const XmlElement* element, std::string_view name) {
  return document.nameText(element->name()) == name;
}

// An absent attribute and one with an empty value both come back as an empty view, so callers
// cannot tell them apart. The callers that keep a value copy it into a std::string, which leaves
// the digest independent of the document.
std::string_view attribute(const XmlDocument& document, const XmlElement* element,
                           std::string_view name) {
  for (const XmlAttribute* a = element->firstAttribute(); a; a = a->next) {
    if (document.nameText(a->name) == name) return a->value;
  }
  return {};
}

// The view is copied because atoi needs a terminating zero, which a string_view does not promise.
// A missing attribute becomes the empty text and so counts as 0.
Position positionOf(const XmlDocument& document, const XmlElement* element) {
  return {std::atoi(std::string(attribute(document, element, "sline")).c_str()),
          std::atoi(std::string(attribute(document, element, "scolumn")).c_str())};
}

// N is deduced from the table, so either table can be passed without its length. The result
// follows the order of the table, not that of the attributes, and leaves out empty values.
template <std::size_t N>
Prefixes prefixesOf(const XmlDocument& document, const XmlElement* element,
                    const char* const (&names)[N]) {
  Prefixes prefixes;
  for (const char* name : names) {
    std::string_view value = attribute(document, element, name);
    if (!value.empty()) prefixes.emplace_back(name, std::string(value));
  }
  return prefixes;
}

}  // namespace

// An absent within clause leaves the empty text, which the resolver takes to mean that the file's
// classes stand at the top level.
void DigestReader::frame(const XmlDocument& document, const XmlElement* quillon) {
  digest_.file = std::string(attribute(document, quillon, "file"));
  digest_.within = std::string(attribute(document, quillon, "within"));
}

void DigestReader::definition(const XmlDocument& document, const XmlElement* definition) {
  readClass(document, definition, -1);
}

// Appends the class before reading its content, so an enclosing class has a lower index than the
// classes it holds. For P holding M in a fresh digest, P gets index 0 and M index 1 with parent 0.
// deserialize() rejects bytes that break this order.
void DigestReader::readClass(const XmlDocument& document, const XmlElement* definition,
                             int parent) {
  ClassFacts facts;
  facts.ident = std::string(attribute(document, definition, "ident"));
  facts.parent = parent;
  facts.at = positionOf(document, definition);
  facts.restriction = std::string(attribute(document, definition, "restriction"));
  facts.prefixes = prefixesOf(document, definition, kClassPrefixes);
  // This fact is kept twice: among the prefixes, for the index to write out, and as a flag, which
  // the name lookup tests to stop at this class.
  facts.encapsulated = attribute(document, definition, "encapsulated") == "true";
  facts.classExtends = attribute(document, definition, "extends") == "true";
  // The size before the push is the index of the new entry. readContent gets this index and not a
  // reference, because reading nested classes appends to the same vector and may move its
  // elements.
  const int owner = static_cast<int>(digest_.classes.size());
  digest_.classes.push_back(std::move(facts));
  readContent(document, definition, owner);
}

// The children of a definition that the index keeps: its short form's base, its imports,
// extends clauses (and the classes their modifications redeclare, which become classes
// of the extending class), components and nested classes.
void DigestReader::readContent(const XmlDocument& document, const XmlElement* element,
                               int owner) {
  for (const XmlElement* child = element->getFirstElementChild(); child;
       child = child->getNextElementSibling()) {
    const std::string& name = document.nameText(child->name());
    if (name == "derived") {
      ClassFacts& facts = digest_.classes[owner];
      facts.shortForm = true;
      facts.base = std::string(attribute(document, child, "type"));
    } else if (name == "import") {
      for (const XmlElement* form = child->getFirstElementChild(); form;
           form = form->getNextElementSibling()) {
        if (!endsWith(document.nameText(form->name()), "_import")) continue;  // a comment
        ImportFacts facts{document.nameText(form->name()),
                          std::string(attribute(document, form, "name")),
                          std::string(attribute(document, form, "ident")),
                          positionOf(document, form)};
        // The other kinds of import bring in one name and give one entry. A multiple import gives
        // one entry per item: A.{x, y} becomes two entries with name A and idents x and y, which
        // the resolver joins to A.x and A.y.
        if (facts.kind != "multiple_import") {
          digest_.classes[owner].imports.push_back(std::move(facts));
          continue;
        }
        for (const XmlElement* item = form->getFirstElementChild(); item;
             item = item->getNextElementSibling()) {
          facts.ident = std::string(attribute(document, item, "ident"));
          facts.at = positionOf(document, item);
          // Copied, not moved, because the next item reuses the kind and name and replaces only
          // the ident and position.
          digest_.classes[owner].imports.push_back(facts);
        }
      }
    } else if (name == "extends") {
      digest_.classes[owner].extends.push_back(
          {std::string(attribute(document, child, "type")), positionOf(document, child)});
      for (const XmlElement* argument = child->getFirstElementChild(); argument;
           argument = argument->getNextElementSibling()) {
        if (!named(document, argument, "element_redeclaration") &&
            !named(document, argument, "element_replaceable")) {
          continue;
        }
        // Only the first child element of the argument is looked at; a redeclaration of something
        // other than a class adds nothing to the digest.
        const XmlElement* redeclared = argument->getFirstElementChild();
        if (!redeclared || !named(document, redeclared, "definition")) continue;
        // readClass puts the redeclared class at this index and its nested classes after it, so
        // back() could be the wrong entry. With 3 classes so far, the redeclared one is entry 3
        // and a class nested in it entry 4.
        const std::size_t at = digest_.classes.size();
        readClass(document, redeclared, owner);
        // The argument, not the definition, carries the prefixes of a redeclaration.
        const bool redeclare = named(document, argument, "element_redeclaration");
        // Taken only after readClass returns, since the growth of the vector there would leave an
        // earlier reference dangling.
        Prefixes& prefixes = digest_.classes[at].prefixes;
        prefixes.emplace_back(redeclare ? "redeclare" : "replaceable", "true");
        for (const char* prefix : {"final", "replaceable"}) {
          std::string_view value = attribute(document, argument, prefix);
          if (!value.empty()) prefixes.emplace_back(prefix, std::string(value));
        }
      }
    } else if (name == "component") {
      digest_.classes[owner].components.push_back(
          {std::string(attribute(document, child, "ident")),
           std::string(attribute(document, child, "type")), positionOf(document, child),
           prefixesOf(document, child, kComponentPrefixes)});
    } else if (name == "definition") {
      // The nested class goes in with all its content before the next sibling is read, so the list
      // is in depth-first order.
      readClass(document, child, owner);
    }
  }
}

// ----------------------------------------------------------------------------------------
// Bytes

namespace {

// Appends values without names or type marks, so a reader must ask for them in exactly the order
// in which they were written.
class ByteWriter {
 public:
  // Seven bits go into each byte, the lowest first, and the high bit says that more follow. 300
  // becomes AC 02: its low seven bits are 2C, plus the 80 mark, and the rest is 2. Zero still
  // takes one byte.
  void number(std::uint64_t value) {
    while (value >= 0x80) {
      bytes_ += static_cast<char>((value & 0x7f) | 0x80);
      value >>= 7;
    }
    bytes_ += static_cast<char>(value);
  }
  // A number from -1 up, as one more than it.
  void signedNumber(int value) {
    // Widened before the addition, so that the largest int does not overflow. The parent -1
    // becomes 0 and takes a single byte.
    number(static_cast<std::uint64_t>(static_cast<std::int64_t>(value) + 1));
  }
  void text(std::string_view text) {
    number(text.size());
    bytes_ += text;
  }
  void position(const Position& at) {
    number(static_cast<std::uint64_t>(at.line));
    number(static_cast<std::uint64_t>(at.column));
  }
  void prefixes(const Prefixes& prefixes) {
    number(prefixes.size());
    for (const auto& [name, value] : prefixes) {
      text(name);
      text(value);
    }
  }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads back what ByteWriter wrote, moving `at_` forward through a view; the caller's bytes must
// outlive the reader. Bytes that run out or a count too large for what is left end in BadDigest.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t number() {
    std::uint64_t value = 0;
    // Shifts from 0 to 63 allow ten bytes, enough for 64 bits. A tenth byte that still asks for
    // more ends the loop and fails.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) fail();
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    fail();
  }
  int signedNumber() { return static_cast<int>(static_cast<std::int64_t>(number()) - 1); }
  // The check comes before any caller sizes a container, so a damaged count of 1000 with 10 bytes
  // left throws instead of allocating. `at_` never passes the end, so the subtraction cannot wrap.
  std::size_t count() {
    const std::uint64_t value = number();
    if (value > bytes_.size() - at_) fail();  // every item takes a byte at least
    return static_cast<std::size_t>(value);
  }
  std::string text() {
    const std::size_t size = count();
    std::string value(bytes_.substr(at_, size));
    at_ += size;
    return value;
  }
  Position position() {
    Position at;
    at.line = static_cast<int>(number());
    at.column = static_cast<int>(number());
    return at;
  }
  Prefixes prefixes() {
    // Makes all the pairs at once, empty; the loop then fills them through references, the name
    // before the value as written.
    Prefixes prefixes(count());
    for (auto& [name, value] : prefixes) {
      name = text();
      value = text();
    }
    return prefixes;
  }
  bool atEnd() const { return at_ == bytes_.size(); }
  // Being noreturn lets number() end in this call without a return value. The byte reported is
  // where reading stopped, which may lie after the start of the damaged value.
  [[noreturn]] void fail() const {
    throw BadDigest("digest breaks off at byte " + std::to_string(at_));
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

// The order of the fields here is the whole format; deserialize() must follow it step by step, so
// a change to one needs the same change in the other.
std::string serialize(const FileDigest& digest) {
  ByteWriter out;
  out.text(digest.file);
  out.text(digest.within);
  out.number(digest.classes.size());
  for (const ClassFacts& facts : digest.classes) {
    out.text(facts.ident);
    out.signedNumber(facts.parent);
    out.position(facts.at);
    out.text(facts.restriction);
    out.prefixes(facts.prefixes);
    // Three flags share one number: an encapsulated short class that does not extend an inherited
    // one gives 1 | 4 = 5.
    out.number((facts.encapsulated ? 1 : 0) | (facts.classExtends ? 2 : 0) |
               (facts.shortForm ? 4 : 0));
    out.text(facts.base);
    out.number(facts.extends.size());
    for (const ExtendsFacts& extends : facts.extends) {
      out.text(extends.type);
      out.position(extends.at);
    }
    out.number(facts.components.size());
    for (const ComponentFacts& component : facts.components) {
      out.text(component.ident);
      out.text(component.type);
      out.position(component.at);
      out.prefixes(component.prefixes);
    }
    out.number(facts.imports.size());
    for (const ImportFacts& import : facts.imports) {
      out.text(import.kind);
      out.text(import.name);
      out.text(import.ident);
      out.position(import.at);
    }
  }
  return out.take();
}

FileDigest deserialize(std::string_view bytes) {
  ByteReader in(bytes);
  FileDigest digest;
  digest.file = in.text();
  digest.within = in.text();
  // Sized once before the loop, so the reference to each entry holds while its fields are read.
  digest.classes.resize(in.count());
  for (std::size_t i = 0; i < digest.classes.size(); ++i) {
    ClassFacts& facts = digest.classes[i];
    facts.ident = in.text();
    facts.parent = in.signedNumber();
    // A parent must be an earlier entry, so the first class can only have -1. The resolver relies
    // on this: it looks up the parent's node while it is still adding the nodes.
    if (facts.parent < -1 || facts.parent >= static_cast<int>(i)) in.fail();
    facts.at = in.position();
    facts.restriction = in.text();
    facts.prefixes = in.prefixes();
    const std::uint64_t flags = in.number();
    facts.encapsulated = flags & 1;
    facts.classExtends = flags & 2;
    facts.shortForm = flags & 4;
    facts.base = in.text();
    facts.extends.resize(in.count());
    for (ExtendsFacts& extends : facts.extends) {
      extends.type = in.text();
      extends.at = in.position();
    }
    facts.components.resize(in.count());
    for (ComponentFacts& component : facts.components) {
      component.ident = in.text();
      component.type = in.text();
      component.at = in.position();
      component.prefixes = in.prefixes();
    }
    facts.imports.resize(in.count());
    for (ImportFacts& import : facts.imports) {
      import.kind = in.text();
      import.name = in.text();
      import.ident = in.text();
      import.at = in.position();
    }
  }
  // Bytes left over after the last class are an error too, not ignored.
  if (!in.atEnd()) in.fail();
  return digest;
}

}  // namespace quillon::index
