// Comparing the default's document with the one of --modelica=3.6.
#include "mode_comparison.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

void compare(const XmlNode& subset, const XmlNode& mode, const std::string& path,
             Problems& problems);

// References with subscripts before their last part: the same parts and subscripts.
void compareSplitReferences(const std::vector<Part>& subset, const std::vector<Part>& mode,
                            const std::string& path, Problems& problems) {
  if (subset.size() != mode.size()) {
    problems.push_back(path + ": the name has other parts");
    return;
  }
  for (std::size_t i = 0; i < subset.size(); ++i) {
    if (subset[i].ident != mode[i].ident) {
      problems.push_back(path + ": part " + subset[i].ident + " is " + mode[i].ident);
    } else if ((subset[i].subscripts == nullptr) != (mode[i].subscripts == nullptr)) {
      problems.push_back(path + ": the subscripts of " + subset[i].ident + " differ");
    } else if (subset[i].subscripts) {
      compare(*subset[i].subscripts, *mode[i].subscripts, path + "/" + subset[i].ident,
              problems);
    }
  }
}

bool standsAfterContent(const XmlNode& node) {
  return node.name == "external" || node.name == "string_comment" ||
         node.name == "constrain" || node.name == "derived" || node.name == "enumeration";
}

// Takes the class annotation out of the children of a definition: in the mode the
// annotation inside="class"; in the default the last item of the content when it is
// an annotation, or else, when the mode has one, the external clause's annotation.
void takeClassAnnotations(std::vector<XmlNode>& subset, std::vector<XmlNode>& mode,
                          const std::string& path, Problems& problems) {
  std::optional<XmlNode> fromMode;
  for (auto it = mode.begin(); it != mode.end(); ++it) {
    const std::string* inside = attribute(*it, "inside");
    if (it->name == "annotation" && inside && *inside == "class") {
      fromMode = *it;
      mode.erase(it);
      break;
    }
  }
  if (!fromMode) return;
  std::optional<XmlNode> fromSubset;
  std::size_t end = subset.size();
  while (end > 0 && standsAfterContent(subset[end - 1])) --end;
  if (end > 0 && subset[end - 1].name == "annotation") {
    fromSubset = subset[end - 1];
    subset.erase(subset.begin() + static_cast<long>(end - 1));
  } else {
    for (XmlNode& external : subset) {
      if (external.name != "external") continue;
      auto& inner = external.children;
      if (!inner.empty() && inner.back().name == "annotation") {
        fromSubset = inner.back();
        inner.pop_back();
      }
    }
  }
  if (!fromSubset) {
    problems.push_back(path + ": a class annotation that the default does not have");
    return;
  }
  auto withoutPlace = [](XmlNode annotation) {
    auto& attributes = annotation.attributes;
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [](const auto& attribute) {
                                      return attribute.first == "inside" ||
                                             attribute.first == "visibility";
                                    }),
                     attributes.end());
    return annotation;
  };
  compare(withoutPlace(*fromSubset), withoutPlace(*fromMode), path + "/annotation", problems);
}

void compare(const XmlNode& subset, const XmlNode& mode, const std::string& path,
             Problems& problems) {
  if (subset.name != mode.name) {
    problems.push_back(path + ": " + subset.name + " is " + mode.name);
    return;
  }
  const std::string here = path + "/" + subset.name;
  // A reference of several elements: split for its subscripts, or by the default for
  // a blank before a dot, which the mode writes as one dotted name.
  if (subset.name == "component_reference") {
    std::vector<Part> a = referenceParts(subset), b = referenceParts(mode);
    if (subscriptedBeforeLast(a) || subscriptedBeforeLast(b) || nested(subset) ||
        nested(mode)) {
      compareSplitReferences(a, b, here, problems);
      return;
    }
  }
  if (subset.attributes != mode.attributes) {
    problems.push_back(here + ": other attributes");
    return;
  }
  std::vector<XmlNode> a = subset.children, b = mode.children;
  if (subset.name == "definition") takeClassAnnotations(a, b, here, problems);
  if (a.size() != b.size()) {
    problems.push_back(here + ": " + std::to_string(a.size()) + " children, in the mode " +
                       std::to_string(b.size()));
    return;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    compare(a[i], b[i], here + "[" + std::to_string(i + 1) + "]", problems);
  }
}

}  // namespace

::testing::AssertionResult sameApartFromTheMode(const XmlNode& subset,
                                                const XmlNode& modelica36) {
  Problems problems;
  compare(subset, modelica36, "", problems);
  if (problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& problem : problems) failure << problem << "\n";
  return failure;
}

}  // namespace quillon::test
