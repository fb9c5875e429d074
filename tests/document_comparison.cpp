// Comparing documents read back: the default's document with the one of
// --modelica=3.6, and the two documents of a round trip.
#include "document_comparison.hpp"


#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModelicaLexer.hpp"
#include "classify.hpp"

namespace quillon::test {

namespace {

using Problems = std::vector<std::string>;

const std::string* attribute(const XmlNode& node, const std::string& name) {
  for (const auto& [key, value] : node.attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// One part of a dotted name, with the subscripts that follow it (or null).
struct Part {
  std::string ident;
  const XmlNode* subscripts;
};

// The parts of a reference: every dotted part of every nested component_reference, a
// quoted identifier kept whole.
std::vector<Part> referenceParts(const XmlNode& reference) {
  std::vector<Part> parts;
  for (const XmlNode* node = &reference; node;) {
    const XmlNode* subscripts = nullptr;
    const XmlNode* inner = nullptr;
    for (const XmlNode& child : node->children) {
      if (child.name == "array_subscripts") subscripts = &child;
      if (child.name == "component_reference") inner = &child;
    }
    const std::string* ident = attribute(*node, "ident");
    std::string text = ident ? *ident : "";
    std::string part;
    bool quoted = false;
    for (char c : text) {
      if (c == '\'') quoted = !quoted;
      if (c == '.' && !quoted && !part.empty()) {
        parts.push_back({part, nullptr});
        part.clear();
      } else {
        part += c;
      }
    }
    parts.push_back({part, subscripts});
    node = inner;
  }
  return parts;
}

bool nested(const XmlNode& reference) {
  for (const XmlNode& child : reference.children) {
    if (child.name == "component_reference") return true;
  }
  return false;
}

bool subscriptedBeforeLast(const std::vector<Part>& parts) {
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].subscripts) return true;
  }
  return false;
}

bool standsAfterContent(const XmlNode& node) {
  return node.name == "external" || node.name == "string_comment" ||
         node.name == "constrain" || node.name == "derived" || node.name == "enumeration";
}

bool isClassAnnotation(const XmlNode& node) {
  const std::string* inside = attribute(node, "inside");
  return node.name == "annotation" && inside && *inside == "class";
}

using Children = std::vector<const XmlNode*>;

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes withoutRange(Attributes attributes) {
  attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                  [](const auto& attribute) {
                                    return isRangeAttribute(attribute.first);
                                  }),
                   attributes.end());
  return attributes;
}

}  // namespace

// Recursion goes only through classes in classes, which the parser nests at most 1000
// levels deep.
bool leftOutByTheDefault(const XmlNode& node) {
  if (node.name != "definition") return false;
  for (const XmlNode& child : node.children) {
    if (!leftOutByTheDefault(child)) return false;
  }
  return true;
}

std::size_t elementsLeftOutByTheDefault(const XmlNode& node) {
  if (leftOutByTheDefault(node)) {
    std::size_t count = 1;
    for (const XmlNode& child : node.children) count += elementsLeftOutByTheDefault(child);
    return count;
  }
  std::size_t count = 0;
  for (const XmlNode& child : node.children) count += elementsLeftOutByTheDefault(child);
  return count;
}

namespace {

Children childrenOf(const XmlNode& node) {
  Children children;
  for (const XmlNode& child : node.children) children.push_back(&child);
  return children;
}

// The mode's children without the classes that the default leaves out.
Children modeChildrenOf(const XmlNode& node) {
  Children children;
  for (const XmlNode& child : node.children) {
    if (!leftOutByTheDefault(child)) children.push_back(&child);
  }
  return children;
}

// The mode's attributes without those that only it writes: the document element's
// version, the mark of an item of an initial section, and the range of the element's text.
Attributes modeAttributesOf(const XmlNode& node) {
  Attributes attributes = withoutRange(node.attributes);
  attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                  [&](const auto& attribute) {
                                    return (node.name == "modelica" &&
                                            attribute.first == "version") ||
                                           attribute.first == "initial";
                                  }),
                   attributes.end());
  return attributes;
}

// Compares the default's tree with the mode's element by element, with a list of pairs
// still to compare instead of recursion, so that documents nested a thousand levels deep
// fit on any stack. Each pair knows the pair it was found in, which gives its path for a
// problem.
class ModeComparison {
 public:
  Problems problems;

  void compare(const XmlNode& subset, const XmlNode& mode) {
    add(&subset, &mode, kNoParent, "");
    while (!todo_.empty()) {
      std::size_t item = todo_.back();
      todo_.pop_back();
      comparePair(item);
    }
  }

 private:
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  struct Pair {
    const XmlNode* subset;
    const XmlNode* mode;
    std::size_t parent;
    std::string step;  // the position among the parent's children, "[2]", or a name
  };

  void add(const XmlNode* subset, const XmlNode* mode, std::size_t parent, std::string step) {
    pairs_.push_back({subset, mode, parent, std::move(step)});
    todo_.push_back(pairs_.size() - 1);
  }

  void report(std::size_t item, const std::string& problem) {
    std::vector<std::string> steps;
    for (std::size_t at = item; at != kNoParent; at = pairs_[at].parent) {
      steps.push_back(pairs_[at].step + "/" + pairs_[at].subset->name);
    }
    std::string path;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) path += *step;
    problems.push_back(path + ": " + problem);
  }

  void comparePair(std::size_t item) {
    const XmlNode& subset = *pairs_[item].subset;
    const XmlNode& mode = *pairs_[item].mode;
    if (isModificationBreak(item)) return;
    if (subset.name != mode.name) return report(item, "in the mode " + mode.name);
    // A reference of several elements: split for its subscripts, or by the default for
    // a blank before a dot, which the mode writes as one dotted name.
    if (subset.name == "component_reference") {
      std::vector<Part> a = referenceParts(subset), b = referenceParts(mode);
      if (subscriptedBeforeLast(a) || subscriptedBeforeLast(b) || nested(subset) ||
          nested(mode)) {
        return compareParts(item, a, b);
      }
    }
    if (subset.attributes != modeAttributesOf(mode)) return report(item, "other attributes");
    Children a = childrenOf(subset), b = modeChildrenOf(mode);
    if (subset.name == "definition") takeClassAnnotations(item, a, b);
    compareChildren(item, a, b);
  }

  void compareChildren(std::size_t item, const Children& subset, const Children& mode) {
    if (subset.size() != mode.size()) {
      return report(item, std::to_string(subset.size()) + " children, in the mode " +
                              std::to_string(mode.size()));
    }
    for (std::size_t i = subset.size(); i-- > 0;) {
      add(subset[i], mode[i], item, "[" + std::to_string(i + 1) + "]");
    }
  }

  // The value "break" of a modification (= break, := break): the mode's keyword, a
  // reference to the name "break" by default, at the same place.
  bool isModificationBreak(std::size_t item) const {
    const Pair& pair = pairs_[item];
    if (pair.mode->name != "break" || pair.subset->name != "component_reference" ||
        !pair.subset->children.empty() || pair.parent == kNoParent) {
      return false;
    }
    const std::string& value = pairs_[pair.parent].mode->name;
    if (value != "modification_equals" && value != "modification_assign") return false;
    auto attributes = pair.subset->attributes;
    auto ident = std::find(attributes.begin(), attributes.end(),
                           std::pair<std::string, std::string>("ident", "break"));
    if (ident == attributes.end()) return false;
    attributes.erase(ident);
    return attributes == withoutRange(pair.mode->attributes);
  }

  // References with subscripts before their last part: the same parts and subscripts.
  void compareParts(std::size_t item, const std::vector<Part>& subset,
                    const std::vector<Part>& mode) {
    if (subset.size() != mode.size()) return report(item, "the name has other parts");
    for (std::size_t i = 0; i < subset.size(); ++i) {
      if (subset[i].ident != mode[i].ident) {
        return report(item, "part " + subset[i].ident + " is " + mode[i].ident);
      }
      if ((subset[i].subscripts == nullptr) != (mode[i].subscripts == nullptr)) {
        return report(item, "the subscripts of " + subset[i].ident + " differ");
      }
      if (subset[i].subscripts) add(subset[i].subscripts, mode[i].subscripts, item, "");
    }
  }

  // Takes the class annotation out of the children of a definition: in the mode the
  // annotation inside="class"; in the default the last item of the content when it is
  // an annotation, or else, when the mode has one, the external clause's annotation.
  void takeClassAnnotations(std::size_t item, Children& subset, Children& mode) {
    auto inMode = std::find_if(mode.begin(), mode.end(),
                               [](const XmlNode* node) { return isClassAnnotation(*node); });
    if (inMode == mode.end()) return;
    const XmlNode* fromMode = *inMode;
    mode.erase(inMode);
    std::size_t end = subset.size();
    while (end > 0 && standsAfterContent(*subset[end - 1])) --end;
    if (end > 0 && subset[end - 1]->name == "annotation") {
      const XmlNode* fromSubset = subset[end - 1];
      subset.erase(subset.begin() + static_cast<long>(end - 1));
      return compareAnnotations(item, *fromSubset, *fromMode);
    }
    auto isExternal = [](const XmlNode* node) { return node->name == "external"; };
    auto external = std::find_if(subset.begin(), subset.end(), isExternal);
    auto modeExternal = std::find_if(mode.begin(), mode.end(), isExternal);
    if (external == subset.end() || modeExternal == mode.end() ||
        (*external)->children.empty() || (*external)->children.back().name != "annotation") {
      return report(item, "a class annotation that the default does not have");
    }
    // The default's external annotation: compare the two clauses without it.
    if ((*external)->attributes != withoutRange((*modeExternal)->attributes)) {
      report(item, "other attributes of the external clause");
    }
    Children clause = childrenOf(**external);
    const XmlNode* fromSubset = clause.back();
    clause.pop_back();
    compareAnnotations(item, *fromSubset, *fromMode);
    compareChildren(item, clause, childrenOf(**modeExternal));
    subset.erase(external);
    mode.erase(modeExternal);
  }

  // The class annotation without the attributes that tell where it stands.
  void compareAnnotations(std::size_t item, const XmlNode& subset, const XmlNode& mode) {
    auto withoutPlace = [](const XmlNode& annotation) {
      Attributes attributes = withoutRange(annotation.attributes);
      attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                      [](const auto& attribute) {
                                        return attribute.first == "inside" ||
                                               attribute.first == "visibility";
                                      }),
                       attributes.end());
      return attributes;
    };
    if (withoutPlace(subset) != withoutPlace(mode)) {
      return report(item, "other attributes of the class annotation");
    }
    compareChildren(item, childrenOf(subset), childrenOf(mode));
  }

  std::vector<Pair> pairs_;
  std::vector<std::size_t> todo_;
};

// Attributes other than the positions, the ranges and the file name, sorted, as
// "name=value " text.
std::string keptAttributes(const XmlNode& node) {
  std::vector<std::string> kept;
  for (const auto& [name, value] : node.attributes) {
    if (name != "sline" && name != "scolumn" && name != "file" && !isRangeAttribute(name)) {
      kept.push_back(name + "=" + value);
    }
  }
  std::sort(kept.begin(), kept.end());
  std::string text;
  for (const std::string& item : kept) text += item + " ";
  return text;
}

// An element met while comparing two documents, with the step that led to it, so that a
// message can name its path ("/modelica[1]/quillon[1]/definition[2]").
struct Step {
  const XmlNode* first;
  const XmlNode* second;
  std::size_t parent;
  std::size_t position;  // among the parent's children, from 1
};

constexpr std::size_t kRoot = static_cast<std::size_t>(-1);

std::string pathOf(const std::vector<Step>& steps, std::size_t at) {
  std::string path;
  for (; at != kRoot; at = steps[at].parent) {
    path = "/" + steps[at].first->name + "[" + std::to_string(steps[at].position) + "]" + path;
  }
  return path;
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool endsAt(const std::string& text, std::size_t end, const std::string& piece) {
  return end >= piece.size() && text.compare(end - piece.size(), piece.size(), piece) == 0;
}

// A document's text without the attributes that a round trip may change. Double quotes
// come in pairs around values (the writer escapes those inside), so going from pair to
// pair finds every attribute quickly.
std::string withoutPositions(const std::string& text) {
  static const std::string kDropped[] = {" sline=", " scolumn=", " bline=", " bcolumn=",
                                         " eline=", " ecolumn=", " file="};
  std::string kept;
  kept.reserve(text.size());
  std::size_t copied = 0;  // everything before is in `kept` or dropped
  for (std::size_t open = text.find('"'); open != std::string::npos;) {
    std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    for (const std::string& name : kDropped) {
      if (!endsAt(text, open, name)) continue;
      kept.append(text, copied, open - name.size() - copied);
      copied = close + 1;
      break;
    }
    open = text.find('"', close + 1);
  }
  kept.append(text, copied, std::string::npos);
  return kept;
}

}  // namespace

bool isRangeAttribute(const std::string& name) {
  return name == "bline" || name == "bcolumn" || name == "eline" || name == "ecolumn";
}

Problems modeDifferences(const XmlNode& subset, const XmlNode& modelica36) {
  ModeComparison comparison;
  comparison.compare(subset, modelica36);
  return comparison.problems;
}

// Without recursion, as the mode comparison, with `todo` holding the steps still to
// compare, the next one last.
std::string differenceApartFromPositions(const XmlNode& first, const XmlNode& second) {
  std::vector<Step> steps{{&first, &second, kRoot, 1}};
  std::vector<std::size_t> todo{0};
  while (!todo.empty()) {
    std::size_t at = todo.back();
    todo.pop_back();
    const XmlNode& a = *steps[at].first;
    const XmlNode& b = *steps[at].second;
    if (a.name != b.name) return pathOf(steps, at) + ": element " + b.name + " instead";
    if (keptAttributes(a) != keptAttributes(b)) {
      return pathOf(steps, at) + ": attributes [" + keptAttributes(a) + "] became [" +
             keptAttributes(b) + "]";
    }
    if (a.children.size() != b.children.size()) {
      return pathOf(steps, at) + ": " + std::to_string(a.children.size()) +
             " children became " + std::to_string(b.children.size());
    }
    for (std::size_t i = a.children.size(); i-- > 0;) {
      steps.push_back({&a.children[i], &b.children[i], at, i + 1});
      todo.push_back(steps.size() - 1);
    }
  }
  return "";
}

// Equal texts without the attributes settle it quickly; otherwise the trees are compared,
// which also tells where they differ.
std::string differenceOfDocuments(const std::string& first, const std::string& second) {
  if (withoutPositions(contentOf(first)) == withoutPositions(contentOf(second))) return "";
  XmlNode firstTree, secondTree;
  std::string unread = readDocument(first, firstTree);
  if (unread.empty()) unread = readDocument(second, secondTree);
  if (!unread.empty()) return unread;
  return differenceApartFromPositions(firstTree, secondTree);
}

bool onlyTheDefaultReadsIt(const std::string& source, const std::string& modeFailure) {
  // A dotted name where Modelica has one identifier, a class that ends with another
  // name, a missing comma before an argument.
  for (const char* refusal : {"is a dotted name where Modelica has one identifier",
                              "ends with \"end ", "expecting COMMA, found "}) {
    if (modeFailure.find(refusal) != std::string::npos) return true;
  }
  try {
    ModelicaLexer lexer(source, "input", Language::Subset);
    for (Token token = lexer.nextToken(); token.type != EOF_; token = lexer.nextToken()) {
      if (token.type == IDENT && !readsAsToken(token.text, IDENT, Language::Modelica36)) {
        return true;
      }
    }
  } catch (const SyntaxError&) {
    // The default translated the source, so its lexer reads all of it.
  }
  return false;
}

}  // namespace quillon::test
