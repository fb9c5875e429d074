// Writing the index with the project's document and writer, one class at a time.
#include "index_document.hpp"

#include <algorithm>
#include <string>

namespace quillon::index {

namespace {

//   <class name="P.M" file="P/M.mo" line="2" column="7" restriction="model" partial="true">
//     <derived type="Real" resolved="Real" builtin="true"/>
//     <import kind="named_import" name="Modelica.Units.SI" ident="SI" resolved="..."/>
//     <extends type="Base" resolved="P.Base" line="3" column="3"/>
//     <component ident="x" type="SI.Length" resolved="Modelica.Units.SI.Length" .../>
//   </class>
class IndexBuilder {
 public:
  // Keeps a reference, so the document must outlive the builder.
  explicit IndexBuilder(XmlDocument& document) : document_(document) {}

  // Builds one class element that is not yet attached to a parent. The resolutions run parallel to
  // the facts: entry i of indexed.imports, extends and components belongs to entry i of the same
  // list in the facts, as the resolver fills them. Children are grouped by kind, not in source
  // order.
  XmlElement* classElement(const IndexedClass& indexed) {
    const ClassFacts& facts = *indexed.facts;
    XmlElement* element = document_.createElement("class");
    set(element, "name", indexed.fullName);
    set(element, "file", indexed.file->file);
    setPosition(element, facts.at);
    set(element, "restriction", facts.restriction);
    setPrefixes(element, facts.prefixes);
    if (facts.shortForm) {
      XmlElement* derived = child(element, "derived");
      set(derived, "type", facts.base);
      setResolution(derived, indexed.base);
    }
    for (std::size_t i = 0; i < facts.imports.size(); ++i) {
      const ImportFacts& import = facts.imports[i];
      XmlElement* item = child(element, "import");
      set(item, "kind", import.kind);
      set(item, "name", import.name);
      if (!import.ident.empty()) set(item, "ident", import.ident);
      setPosition(item, import.at);
      setResolution(item, indexed.imports[i]);
    }
    // "model extends M" has no extends clause of its own, so one is made from the class: its own
    // name as the type, its own position, and inherited="true" to set it apart from the written
    // clauses that follow.
    if (facts.classExtends) {
      XmlElement* extends = child(element, "extends");
      set(extends, "type", facts.ident);
      set(extends, "inherited", "true");
      setPosition(extends, facts.at);
      setResolution(extends, indexed.classExtends);
    }
    for (std::size_t i = 0; i < facts.extends.size(); ++i) {
      XmlElement* extends = child(element, "extends");
      set(extends, "type", facts.extends[i].type);
      setPosition(extends, facts.extends[i].at);
      setResolution(extends, indexed.extends[i]);
    }
    for (std::size_t i = 0; i < facts.components.size(); ++i) {
      const ComponentFacts& component = facts.components[i];
      XmlElement* item = child(element, "component");
      set(item, "ident", component.ident);
      set(item, "type", component.type);
      setPosition(item, component.at);
      setPrefixes(item, component.prefixes);
      setResolution(item, indexed.components[i]);
    }
    return element;
  }

 private:
  // Attaches the new element at once, so the order of the calls is the order of the children.
  XmlElement* child(XmlElement* parent, const char* name) {
    XmlElement* element = document_.createElement(name);
    parent->appendChild(element);
    return element;
  }
  void set(XmlElement* element, const char* name, const std::string& value) {
    document_.setAttribute(element, name, value);
  }
  void setPosition(XmlElement* element, const Position& at) {
    set(element, "line", std::to_string(at.line));
    set(element, "column", std::to_string(at.column));
  }
  void setPrefixes(XmlElement* element, const Prefixes& prefixes) {
    for (const auto& [name, value] : prefixes) {
      // The attribute is set under the table's name, which lives as long as the program, and not
      // under the digest's copy. A name that the tables lack is skipped, so the bytes of a digest
      // cannot bring in other attribute names.
      if (const char* known = prefixName(name)) set(element, known, value);
    }
  }
  // Writes either `resolved` with a full name or `unresolved` with the reason, never both. The
  // component mark can appear only on imports, because the resolver turns a component found in
  // place of a type or base class into an unresolved name.
  void setResolution(XmlElement* element, const Resolution& resolution) {
    switch (resolution.kind) {
      case Resolution::Kind::Class:
        set(element, "resolved", resolution.name);
        break;
      case Resolution::Kind::Component:
        set(element, "resolved", resolution.name);
        set(element, "component", "true");
        break;
      case Resolution::Kind::Builtin:
        set(element, "resolved", resolution.name);
        set(element, "builtin", "true");
        break;
      case Resolution::Kind::Unresolved:
        set(element, "unresolved", resolution.reason);
        break;
    }
  }

  XmlDocument& document_;
};

}  // namespace

void writeIndex(const std::vector<IndexedClass>& classes, Language language,
                const DocumentTarget& target) {
  // Sorts pointers, which leaves the caller's list as it is and copies no class. They stay valid
  // because `classes` does not change during the call.
  std::vector<const IndexedClass*> sorted;
  sorted.reserve(classes.size());
  for (const IndexedClass& indexed : classes) sorted.push_back(&indexed);
  // Names may repeat when two files define the same class; the stable sort keeps such classes in
  // the order of the run, so the same input gives the same order. P comes before P.M, as a prefix
  // sorts first.
  std::stable_sort(sorted.begin(), sorted.end(), [](const IndexedClass* a, const IndexedClass* b) {
    return a->fullName < b->fullName;
  });

  XmlDocument document;
  XmlElement* root = document.createElement("index");
  XmlElement* top = document.createElement("classes");
  root->appendChild(top);
  // Set before begin() receives the element, so that it is already there when the writer starts.
  // Any other language leaves the attribute out.
  if (language == Language::Modelica36) document.setAttribute(top, "modelica", "3.6");
  DocumentWriter writer(target, document);
  writer.begin(kIndexDtdSystemId, root, top);
  IndexBuilder builder(document);
  for (const IndexedClass* indexed : sorted) {
    // Each element is handed to the writer before the document is released, and the next round
    // builds a new one. No pointer to an element of one class may be kept for the next.
    writer.child(builder.classElement(*indexed));
    document.release();
  }
  // Reached with an empty list of classes too, which gives an index without class elements; an
  // exception on the way skips it.
  writer.finish();
}

}  // namespace quillon::index
