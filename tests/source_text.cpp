// The text of a source at a document's lines and columns.
#include "source_text.hpp"

namespace quillon::test {

namespace {

// Attribute lookup for rangeOf, whose positions SourceLines then turns into text. The first match
// wins; std::stoi throws if the value does not start with a number.
std::optional<int> number(const XmlNode& element, const std::string& name) {
  for (const auto& [key, value] : element.attributes) {
    if (key == name) return std::stoi(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ElementRange> rangeOf(const XmlNode& element) {
  std::optional<int> endLine = number(element, "eline");
  std::optional<int> endColumn = number(element, "ecolumn");
  std::optional<int> beginLine = number(element, "bline");
  std::optional<int> beginColumn = number(element, "bcolumn");
  // Line and column fall back separately, and a present bline wins even when sline is 0.
  if (!beginLine) beginLine = number(element, "sline");
  if (!beginColumn) beginColumn = number(element, "scolumn");
  if (!endLine || !endColumn || !beginLine || !beginColumn) return std::nullopt;
  return ElementRange{{*beginLine, *beginColumn}, {*endLine, *endColumn}};
}

// Keeps a view, so the source must outlive this object. Offsets count from the start of the
// source, mark included.
SourceLines::SourceLines(std::string_view source) : source_(source) {
  std::size_t at = source.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  std::size_t begin = at;
  for (; at < source.size(); ++at) {
    if (source[at] != '\n' && source[at] != '\r') continue;
    lines_.emplace_back(begin, at);
    if (source[at] == '\r' && at + 1 < source.size() && source[at + 1] == '\n') ++at;
    begin = at + 1;
  }
  // Adds the last line even when empty, so an empty source has one line.
  lines_.emplace_back(begin, source.size());
}

std::optional<std::size_t> SourceLines::offsetOf(Position at) const {
  const auto [line, column] = at;
  if (line < 1 || static_cast<std::size_t>(line) > lines_.size()) return std::nullopt;
  const auto [begin, end] = lines_[static_cast<std::size_t>(line) - 1];
  int current = 1;
  for (std::size_t offset = begin; offset < end; ++offset) {
    if (current == column) return offset;
    // The column was jumped over by a tab, or is below 1.
    if (current > column) return std::nullopt;
    // A tab moves to the next stop: column 3 leads to 9, and column 9 to 17.
    current = source_[offset] == '\t' ? ((current - 1) / 8 + 1) * 8 + 1 : current + 1;
  }
  return std::nullopt;
}

std::optional<std::string> SourceLines::text(Position begin, Position end) const {
  std::optional<std::size_t> first = offsetOf(begin);
  std::optional<std::size_t> last = offsetOf(end);
  if (!first || !last || *last < *first) return std::nullopt;
  // The end is inclusive, so equal positions give one byte.
  return std::string(source_.substr(*first, *last - *first + 1));
}

}  // namespace quillon::test
