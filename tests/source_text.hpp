// Test helper: the text of a source at the lines and columns of a document, counted as
// the lexer counts them, to check what the range of an element covers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml_tree.hpp"

namespace quillon::test {

/// A line and a column, ordered as positions in the text.
using Position = std::pair<int, int>;

/// The range of an element's text in a document of --modelica=3.6: from bline:bcolumn, or
/// sline:scolumn where those are absent, to eline:ecolumn; none without eline.
struct ElementRange {
  Position begin;
  Position end;
};
std::optional<ElementRange> rangeOf(const XmlNode& element);

/// The lines of a source: a UTF-8 byte order mark at the start skipped, a line feed, a
/// carriage return and a line feed, or a carriage return alone ending each line, columns
/// counted per byte with tab stops every 8.
class SourceLines {
 public:
  explicit SourceLines(std::string_view source);

  /// The offset in the source of the character at `at`, or none when no character
  /// begins there (past the end of the line or of the source, inside a tab's columns).
  std::optional<std::size_t> offsetOf(Position at) const;

  /// The source text from the character at `begin` to the one at `end`, both included;
  /// none when either is no character's position or `end` lies before `begin`.
  std::optional<std::string> text(Position begin, Position end) const;

 private:
  std::string_view source_;
  /// The offset where each line begins and where its text ends, before its line break.
  std::vector<std::pair<std::size_t, std::size_t>> lines_;
};

}  // namespace quillon::test
