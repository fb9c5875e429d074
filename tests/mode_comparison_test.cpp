// The comparison of the default's documents with those of --modelica=3.6 that other
// tests rely on: it accepts exactly the mode's own differences.
#include <gtest/gtest.h>

#include "mode_comparison.hpp"

namespace quillon::test {
namespace {

// Builds small XmlNode trees by hand and hands them in pairs to sameApartFromTheMode(), the
// default's tree first and the mode's second. The builders nest, so a test writes a tree as one
// expression with its attributes in a fixed order. One test holds pairs that differ just as the
// mode intends, the other pairs that go a step beyond and must fail.
XmlNode element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes,
                std::vector<XmlNode> children = {}) {
  return XmlNode{name, std::move(attributes), std::move(children)};
}

// Every reference gets sline 1, so a "break" element compared with one matches in position when
// its sline is 1 and not when it is 2.
XmlNode reference(const std::string& ident, std::vector<XmlNode> children = {}) {
  return element("component_reference", {{"ident", ident}, {"sline", "1"}}, std::move(children));
}

XmlNode subscripts() {
  return element("array_subscripts", {}, {element("integer_literal", {{"value", "1"}})});
}

XmlNode annotation(const std::string& inside) {
  return element("annotation", {{"inside", inside}, {"sline", "3"}},
                 {element("element_modification", {}, {reference("x")})});
}

XmlNode definition(std::vector<XmlNode> children) {
  return element("definition", {{"ident", "M"}}, std::move(children));
}

TEST(ModeComparison, AcceptsTheModesOwnDifferences) {
  // A class annotation moved to the class.
  XmlNode component = element("component", {{"ident", "y"}});
  EXPECT_TRUE(sameApartFromTheMode(definition({component, annotation("element")}),
                                   definition({component, annotation("class")})));
  // A name with a subscript before its last part, split into parts.
  XmlNode byDefault = reference("a.b", {subscripts(), reference("c")});
  XmlNode byMode = reference("a", {reference("b", {subscripts(), reference("c")})});
  EXPECT_TRUE(sameApartFromTheMode(definition({byDefault}), definition({byMode})));
  // The value "break" of a modification, a name by default.
  for (const char* value : {"modification_equals", "modification_assign"}) {
    EXPECT_TRUE(sameApartFromTheMode(element(value, {}, {reference("break")}),
                                     element(value, {}, {element("break", {{"sline", "1"}})})));
  }
  // The range of each element's text, on those compared in the default's way and on the
  // mode's own too.
  auto ranged = [](XmlNode node) {
    node.attributes.insert(node.attributes.begin(), {{"bcolumn", "1"}, {"bline", "1"}});
    node.attributes.insert(node.attributes.end(), {{"ecolumn", "9"}, {"eline", "2"}});
    return node;
  };
  EXPECT_TRUE(
      sameApartFromTheMode(definition({component}), ranged(definition({ranged(component)}))));
  EXPECT_TRUE(sameApartFromTheMode(definition({component, annotation("element")}),
                                   definition({component, ranged(annotation("class"))})));
  EXPECT_TRUE(sameApartFromTheMode(
      element("modification_equals", {}, {reference("break")}),
      element("modification_equals", {}, {ranged(element("break", {{"sline", "1"}}))})));
}

TEST(ModeComparison, RejectsEveryOtherDifference) {
  XmlNode component = element("component", {{"ident", "y"}});
  XmlNode other = element("component", {{"ident", "z"}});
  EXPECT_FALSE(sameApartFromTheMode(definition({component}), definition({other})));
  EXPECT_FALSE(sameApartFromTheMode(definition({component}), definition({component, other})));
  EXPECT_FALSE(sameApartFromTheMode(definition({component}),
                                    definition({component, annotation("class")})));
  // The change of "inside" is allowed, but here the second annotation has also lost its sline and
  // its content, so the pair must still fail.
  EXPECT_FALSE(sameApartFromTheMode(definition({annotation("element")}),
                                    definition({element("annotation", {{"inside", "class"}})})));
  XmlNode byDefault = reference("a.b", {subscripts(), reference("c")});
  XmlNode wrongPart = reference("a", {reference("x", {subscripts(), reference("c")})});
  EXPECT_FALSE(sameApartFromTheMode(definition({byDefault}), definition({wrongPart})));
  XmlNode lostSubscripts = reference("a", {reference("b", {reference("c")})});
  EXPECT_FALSE(sameApartFromTheMode(definition({byDefault}), definition({lostSubscripts})));
  // "break" only for a reference to the name "break" of a modification's value, at its place.
  XmlNode keyword = element("break", {{"sline", "1"}});
  auto equals = [](XmlNode value) { return element("modification_equals", {}, {value}); };
  EXPECT_FALSE(sameApartFromTheMode(equals(reference("x")), equals(keyword)));
  // A subscripted break[1] can only be a name, so the keyword may not stand in for it.
  EXPECT_FALSE(sameApartFromTheMode(equals(reference("break", {subscripts()})), equals(keyword)));
  EXPECT_FALSE(sameApartFromTheMode(equals(reference("break")),
                                    equals(element("break", {{"sline", "2"}}))));
  // The same pair of values as in a modification, but under an equation, where the allowance does
  // not hold.
  EXPECT_FALSE(sameApartFromTheMode(element("equ_equal", {}, {reference("break")}),
                                    element("equ_equal", {}, {keyword})));
  // Deep in a tree too.
  auto wrap = [](XmlNode node, int levels) {
    for (int i = 0; i < levels; ++i) {
      std::vector<XmlNode> children;
      // Moving the node into the vector keeps wrap() linear; a braced list would copy the whole
      // subtree at each level.
      children.push_back(std::move(node));
      node = element("x", {}, std::move(children));
    }
    return node;
  };
  XmlNode deep = wrap(component, 3000);
  EXPECT_FALSE(sameApartFromTheMode(deep, wrap(other, 3000)));
  // Equal trees of the same depth pass, so the failure above comes from the innermost ident, y
  // against z, and not from the 3000 levels.
  EXPECT_TRUE(sameApartFromTheMode(deep, deep));
}

}  // namespace
}  // namespace quillon::test
