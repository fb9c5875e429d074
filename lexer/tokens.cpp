// What the token table says about each type: its name, its text, whether it is reserved.
#include <algorithm>
#include <array>

#include "ModelicaTokenTypes.hpp"

namespace quillon {

namespace {

struct Row {
  std::string_view text;
  bool reservedByDefault;
  bool reservedIn36;
};

// The rows of the table, indexed by type; the special types have none.
constexpr Row kRows[kTokenCount] = {
    {}, {}, {}, {},
#define QUILLON_TOKEN(name, text, reservedByDefault, reservedIn36) \
  {text, reservedByDefault, reservedIn36},
#include "tokens.def"
#undef QUILLON_TOKEN
};

bool reservedIn(const Row& row, Language language) {
  return language == Language::Modelica36 ? row.reservedIn36 : row.reservedByDefault;
}

struct ReservedWord {
  std::string_view text;
  int type;
};

constexpr std::size_t kReservedWordCount = 0
#define QUILLON_TOKEN(name, text, reservedByDefault, reservedIn36) \
  +((reservedByDefault) || (reservedIn36) ? 1 : 0)
#include "tokens.def"
#undef QUILLON_TOKEN
    ;

// The words reserved in some language, in byte order for the binary search.
constexpr std::array<ReservedWord, kReservedWordCount> sortedReservedWords() {
  std::array<ReservedWord, kReservedWordCount> words{};
  std::size_t count = 0;
  for (int type = 0; type < kTokenCount; ++type) {
    const Row& row = kRows[type];
    if (!row.reservedByDefault && !row.reservedIn36) continue;
    // Insertion sort: the standard one is not constexpr before C++20.
    std::size_t at = count++;
    for (; at > 0 && row.text < words[at - 1].text; --at) words[at] = words[at - 1];
    words[at] = {row.text, type};
  }
  return words;
}

constexpr std::array<ReservedWord, kReservedWordCount> kReservedWords = sortedReservedWords();

}  // namespace

const char* const kTokenNames[kTokenCount] = {
    "<0>", "EOF", "<2>", "NULL_TREE_LOOKAHEAD",
#define QUILLON_TOKEN(name, text, reservedByDefault, reservedIn36) \
  (reservedByDefault) || (reservedIn36) ? "\"" text "\"" : #name,
#include "tokens.def"
#undef QUILLON_TOKEN
};

const char* tokenName(int type) {
  if (type < 0 || type >= kTokenCount) return "<unknown>";
  return kTokenNames[type];
}

std::string_view tokenText(int type) {
  if (type < 0 || type >= kTokenCount) return {};
  return kRows[type].text;
}

bool isReservedWord(int type, Language language) {
  return type >= 0 && type < kTokenCount && reservedIn(kRows[type], language);
}

int keywordOrIdent(std::string_view word, Language language) {
  const ReservedWord* found = std::lower_bound(
      kReservedWords.begin(), kReservedWords.end(), word,
      [](const ReservedWord& entry, std::string_view key) { return entry.text < key; });
  if (found == kReservedWords.end() || found->text != word) return IDENT;
  return isReservedWord(found->type, language) ? found->type : IDENT;
}

}  // namespace quillon
