// A text cut into its tokens and the layout between them (blanks, line breaks and
// comments), so that a text can be put together again from pieces of several texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language.hpp"

namespace quillon::merge {

/// Numbers token texts, so that tokens of different texts compare as numbers: equal
/// numbers for equal type and bytes.
class TokenNumbers {
 public:
  std::uint32_t number(int type, std::string_view bytes);

 private:
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::string key_;
};

/// The tokens of one text. Each token's bytes are text[begin, end); the layout before
/// it is its `leading` part, and the layout after it up to the first line break (that
/// break included) its `trailing` part, when that break comes before the next token: a
/// comment at the end of a line stays with the token it follows, one on a line of its
/// own goes with the token after it. The layout after the last token (and any byte
/// order mark before the first) belongs to the end of the text.
class TokenStream {
 public:
  /// Lexes `text` in `language`; a lexical error leaves as SyntaxError naming `name`.
  TokenStream(std::string_view text, const std::string& name, Language language,
              TokenNumbers& numbers);

  std::size_t size() const { return tokens_.size(); }
  const std::vector<std::uint32_t>& numbers() const { return numbers_; }
  std::string_view text() const { return text_; }

  std::string_view token(std::size_t i) const {
    return text_.substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin);
  }
  std::string_view leading(std::size_t i) const {
    std::size_t from = i == 0 ? 0 : tokens_[i - 1].layoutEnd;
    return text_.substr(from, tokens_[i].begin - from);
  }
  std::string_view trailing(std::size_t i) const {
    return text_.substr(tokens_[i].end, tokens_[i].layoutEnd - tokens_[i].end);
  }
  /// The layout after the last token.
  std::string_view ending() const {
    std::size_t from = tokens_.empty() ? 0 : tokens_.back().layoutEnd;
    return text_.substr(from);
  }
  /// The blanks that begin the line of token i.
  std::string_view indentation(std::size_t i) const;

 private:
  struct Span {
    std::size_t begin;
    std::size_t end;
    std::size_t layoutEnd;  ///< end of the trailing layout
  };
  /// Where the trailing layout of a token that ends at `from` ends, given that the next
  /// token begins at `to`.
  std::size_t trailingEnd(std::size_t from, std::size_t to) const;

  std::string_view text_;
  std::vector<Span> tokens_;
  std::vector<std::uint32_t> numbers_;
};

}  // namespace quillon::merge
