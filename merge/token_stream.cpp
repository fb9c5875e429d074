// Cutting a text into tokens and layout.
#include "token_stream.hpp"

#include "ModelicaLexer.hpp"

namespace quillon::merge {

std::uint32_t TokenNumbers::number(int type, std::string_view bytes) {
  key_.assign(1, static_cast<char>(type));
  key_ += bytes;
  auto [entry, added] = numbers_.try_emplace(key_, static_cast<std::uint32_t>(numbers_.size()));
  (void)added;
  return entry->second;
}

TokenStream::TokenStream(std::string_view text, const std::string& name, Language language,
                         TokenNumbers& numbers)
    : text_(text) {
  ModelicaLexer lexer(text, name, language);
  for (Token token = lexer.nextToken(); token.type != EOF_; token = lexer.nextToken()) {
    std::size_t begin = static_cast<std::size_t>(token.text.data() - text.data());
    std::size_t end = begin + token.text.size();
    if (token.type == STRING) {  // the lexer's text leaves out the quotes
      --begin;
      ++end;
    }
    if (!tokens_.empty()) tokens_.back().layoutEnd = trailingEnd(tokens_.back().end, begin);
    tokens_.push_back({begin, end, end});
    numbers_.push_back(numbers.number(token.type, text.substr(begin, end - begin)));
  }
  if (!tokens_.empty()) tokens_.back().layoutEnd = trailingEnd(tokens_.back().end, text.size());
}

// The layout between two tokens holds only blanks, line breaks and comments; the first
// line break outside a comment ends the trailing part.
std::size_t TokenStream::trailingEnd(std::size_t from, std::size_t to) const {
  for (std::size_t at = from; at < to;) {
    char c = text_[at];
    if (c == '/' && at + 1 < to && text_[at + 1] == '/') {
      while (at < to && text_[at] != '\n' && text_[at] != '\r') ++at;
    } else if (c == '/' && at + 1 < to && text_[at + 1] == '*') {
      std::size_t close = text_.find("*/", at + 2);
      at = close == std::string_view::npos || close + 2 > to ? to : close + 2;
    } else if (c == '\n') {
      return at + 1;
    } else if (c == '\r') {
      return at + 1 < to && text_[at + 1] == '\n' ? at + 2 : at + 1;
    } else {
      ++at;
    }
  }
  return from;  // no line break: all of it leads the next token
}

std::string_view TokenStream::indentation(std::size_t i) const {
  std::size_t lineStart = tokens_[i].begin;
  while (lineStart > 0 && text_[lineStart - 1] != '\n' && text_[lineStart - 1] != '\r')
    --lineStart;
  std::size_t end = lineStart;
  while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
  return text_.substr(lineStart, end - lineStart);
}

}  // namespace quillon::merge
