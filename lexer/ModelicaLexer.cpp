// The lexer rules: white space, comments, identifiers and reserved words, numbers,
// strings and operators, with line and column counting.
#include "ModelicaLexer.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace quillon {

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNondigit(int c) { return isLetter(c) || c == '_'; }

// One plain character of a string: 3 to 255 except tab, line feed, carriage return,
// double quote and backslash.
bool isStringChar(int c) {
  return c >= 3 && c <= 255 && c != '\t' && c != '\n' && c != '\r' && c != '"' && c != '\\';
}

// Characters that may follow a backslash inside a string.
bool isEscapeChar(int c) {
  switch (c) {
    case '"': case '\'': case '?': case '\\':
    case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v':
      return true;
    default:
      return false;
  }
}

// The length of the longest reserved word.
constexpr std::size_t kLongestReservedWord = std::max({std::size_t{0}
#define QUILLON_TOKEN(name, text, reservedByDefault, reservedIn36) \
  , (reservedByDefault) || (reservedIn36) ? sizeof(text) - 1 : 0
#include "tokens.def"
#undef QUILLON_TOKEN
});

// One character of a quoted identifier other than an escape: a letter, digit or "_",
// a blank, a double quote, or one of the listed marks.
bool isQuotedIdentChar(int c) {
  if (isNondigit(c) || isDigit(c)) return true;
  for (const char* mark = "!#$%&()*+,-./:;<>=?@[]^{}|~ \""; *mark; ++mark) {
    if (c == static_cast<unsigned char>(*mark)) return true;
  }
  return false;
}

// What the element-wise operator made of a dot and `c` is, for messages; null when a
// dot and `c` make no operator.
const char* elementwiseOperator(int c) {
  switch (c) {
    case '+': return "\".+\" is element-wise addition";
    case '-': return "\".-\" is element-wise subtraction";
    case '*': return "\".*\" is element-wise multiplication (or, after an import name, all "
                     "of its names)";
    case '/': return "\"./\" is element-wise division";
    case '^': return "\".^\" is element-wise power";
    default: return nullptr;
  }
}

}  // namespace

int Token::lineBreaks(std::string_view text) {
  int breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crBeforeLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if ((text[i] == '\n' || text[i] == '\r') && !crBeforeLf) ++breaks;
  }
  return breaks;
}

ModelicaLexer::ModelicaLexer(std::string_view source, std::string fileName,
                             Language language)
    : source_(source),
      fileName_(std::move(fileName)),
      modelica36_(language == Language::Modelica36) {
  skipByteOrderMark();
}

ModelicaLexer::ModelicaLexer(std::istream& input, std::string fileName, Language language,
                             std::size_t blockSize)
    : input_(&input),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      fileName_(std::move(fileName)),
      modelica36_(language == Language::Modelica36) {
  skipByteOrderMark();
}

void ModelicaLexer::skipByteOrderMark() {
  if (modelica36_ && LA(1) == 0xEF && LA(2) == 0xBB && LA(3) == 0xBF) position_ = 3;
}

bool ModelicaLexer::fill(std::size_t at) {
  if (!input_) return false;
  while (at - base_ >= source_.size()) {
    if (blocks_.empty() || blocks_.back().size == blockSize_) startBlock();
    Block& block = blocks_.back();
    // peek() waits for the next bytes and readsome() takes those already read, so that a
    // pipe is lexed as its bytes arrive.
    if (input_->peek() == std::char_traits<char>::eof()) return false;
    std::streamsize got = input_->readsome(block.data.get() + block.size,
                                           static_cast<std::streamsize>(blockSize_ - block.size));
    if (got <= 0) return false;
    block.size += static_cast<std::size_t>(got);
    source_ = {block.data.get(), block.size};
  }
  return true;
}

void ModelicaLexer::startBlock() {
  std::string_view kept = text(tokenStart_, base_ + source_.size());
  // A token longer than a block gets a block that fits it and as much again.
  blockSize_ = std::max(blockSize_, 2 * kept.size());
  Block block;
  block.data.reset(new char[blockSize_]);
  if (!kept.empty()) std::memcpy(block.data.get(), kept.data(), kept.size());
  block.size = kept.size();
  base_ = tokenStart_;
  source_ = {block.data.get(), block.size};
  // Text that no token was made from (white space, comments) is not needed again.
  if (!blocks_.empty() && !blocks_.back().delivered) blocks_.pop_back();
  blocks_.push_back(std::move(block));
}

void ModelicaLexer::releaseTextBefore(const char* text) {
  if (blocks_.empty()) return;
  std::size_t keepFrom = blocks_.size() - 1;  // the current block always stays
  std::less_equal<const char*> atOrBefore;
  for (std::size_t i = 0; text && i + 1 < blocks_.size(); ++i) {
    const char* data = blocks_[i].data.get();
    if (atOrBefore(data, text) && atOrBefore(text, data + blocks_[i].size)) {
      keepFrom = i;
      break;
    }
  }
  blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(keepFrom));
}

void ModelicaLexer::readToken(Token& token) {
  for (;;) {
    token = Token();
    token.line = line_;
    token.column = column_;
    std::size_t start = tokenStart_ = position_;
    token.type = scanToken();
    if (token.type == 0) continue;
    token.endColumn = column_ - 1;
    if (token.type == STRING) {
      token.text = text(start + 1, position_ - 1);
    } else if (token.type != EOF_) {
      token.text = text(start, position_);
      if (token.type == IDENT) token.type = keywordOrIdent(token.text, language());
    }
    if (token.type != EOF_ && !blocks_.empty()) blocks_.back().delivered = true;
    return;
  }
}

int ModelicaLexer::scanToken() {
  int c = LA(1);
  switch (c) {
    case '\t': case '\n': case '\r': case ' ':
      whiteSpace();
      return 0;
    case '"':
      stringLiteral();
      return STRING;
    case '(': consume(); return LPAR;
    case ')': consume(); return RPAR;
    case '[': consume(); return LBRACK;
    case ']': consume(); return RBRACK;
    case '{': consume(); return LBRACE;
    case '}': consume(); return RBRACE;
    case '*': consume(); return STAR;
    case '+': consume(); return PLUS;
    case ',': consume(); return COMMA;
    case '-': consume(); return MINUS;
    case '.':
      if (modelica36_) return dotToken();
      consume();
      return DOT;
    case '\'':
      if (modelica36_) return quotedIdentifier();
      noViableChar();
    case ';': consume(); return SEMICOLON;
    case '^': consume(); return POWER;
    default:
      break;
  }
  if (isDigit(c)) return number();
  if (isNondigit(c)) return identifier();

  // The ordered tests: two-character operators before their one-character prefixes.
  int next = LA(2);
  if (c == ':' && next == '=') { match(":="); return ASSIGN; }
  if (c == '<' && next == '=') { match("<="); return LESSEQ; }
  if (c == '>' && next == '=') { match(">="); return GREATEREQ; }
  if (c == '=' && next == '=') { match("=="); return EQEQ; }
  if (c == '<' && next == '>') { match("<>"); return LESSGT; }
  if (c == '/' && next == '*') { blockComment(); return 0; }
  if (c == '/' && next == '/') { lineComment(); return 0; }
  if (c == '=') { consume(); return EQUALS; }
  if (c == '/') { consume(); return SLASH; }
  if (c == '<') { consume(); return LESS; }
  if (c == '>') { consume(); return GREATER; }
  if (c == ':') { consume(); return COLON; }
  if (c == EOF_CHAR) return EOF_;
  noViableChar();
}

// WS: ' ' | '\t' | "\r\n" | '\r' | '\n', each one skipped token.
void ModelicaLexer::whiteSpace() {
  int c = LA(1);
  if (c == '\r' && LA(2) == '\n') {
    consume();
    consumeNewline();
  } else if (c == '\r' || c == '\n') {
    consumeNewline();
  } else {
    consume();
  }
}

// IDENT: NONDIGIT ( NONDIGIT | DIGIT | '.' )*, not ending with '.', then looked up
// among the reserved words.
int ModelicaLexer::identifier() {
  if (modelica36_) return identifier36();
  std::size_t start = position_;
  consume();
  for (;;) {
    int c = LA(1);
    if (isNondigit(c) || isDigit(c) || c == '.') {
      consume();
    } else {
      break;
    }
  }
  if (text(position_ - 1, position_) == ".") nameEndsWithDot(start);
  return IDENT;
}

// IDENT: NONDIGIT { NONDIGIT | DIGIT }, in Modelica 3.6. A dotted name whose parts are
// such identifiers stays one token, as by default (a.b.c); every other dot is a token of
// its own, so that text reads as the language reads it: "a..b", "a.0" and "a.end" are a
// name, a dot and what follows, and "extends.A" is "extends" and the global name ".A".
int ModelicaLexer::identifier36() {
  bool reserved = reservedWordAhead(1);
  namePart();
  while (!reserved && LA(1) == '.' && isNondigit(LA(2)) && !reservedWordAhead(2)) {
    consume();
    namePart();
  }
  return IDENT;
}

void ModelicaLexer::namePart() {
  consume();
  while (isNondigit(LA(1)) || isDigit(LA(1))) consume();
}

bool ModelicaLexer::reservedWordAhead(std::size_t i) {
  char word[kLongestReservedWord];
  std::size_t length = 0;
  for (int c = LA(i); isNondigit(c) || isDigit(c); c = LA(i + length)) {
    if (length == kLongestReservedWord) return false;
    word[length++] = static_cast<char>(c);
  }
  return keywordOrIdent(std::string_view(word, length), Language::Modelica36) != IDENT;
}

void ModelicaLexer::nameEndsWithDot(std::size_t start) {
  std::string name(text(start, position_));
  std::string message = "the name \"" + name + "\" ends with a dot";
  int next = LA(1);
  if (const char* what = elementwiseOperator(next)) {
    message += std::string(": ") + what + ", read with --modelica=3.6";
  } else if (next == '{') {
    message += ": \"{\" after it begins an import of several names, read with --modelica=3.6";
  } else if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '/') {
    message += ": a blank, line break or comment after the dot of a name is read with "
               "--modelica=3.6";
  }
  throw SyntaxError(SyntaxError::Kind::Lexical, message, fileName_, line_, column_ - 1);
}

// Q-IDENT: '\'' ( Q-CHAR | S-ESCAPE )* '\'', the quotes kept in the token's text.
int ModelicaLexer::quotedIdentifier() {
  match('\'');
  for (;;) {
    int c = LA(1);
    if (c == '\\') {
      consume();
      if (!isEscapeChar(LA(1))) noViableChar();
      consume();
    } else if (isQuotedIdentChar(c)) {
      consume();
    } else {
      break;  // the closing quote's match reports any other character
    }
  }
  match('\'');
  return IDENT;
}

int ModelicaLexer::dotToken() {
  int type = 0;
  switch (LA(2)) {
    case '+': type = DOTPLUS; break;
    case '-': type = DOTMINUS; break;
    case '*': type = DOTSTAR; break;
    case '/': type = DOTSLASH; break;
    case '^': type = DOTPOWER; break;
    default: break;
  }
  if (type != 0) {
    consume();
    consume();
    return type;
  }
  if (isDigit(LA(2))) {
    consume();
    digits();
    if (LA(1) == 'e' || LA(1) == 'E') exponent();
    return UNSIGNED_REAL;
  }
  consume();
  return DOT;
}

// UNSIGNED_INTEGER: DIGIT+
// UNSIGNED_REAL:    DIGIT+ ( '.' DIGIT+ )? ( EXPONENT )?, with a fraction or an exponent.
// In Modelica 3.6 the digits of the fraction may be left out: "1." and "1.e3".
int ModelicaLexer::number() {
  int type = UNSIGNED_INTEGER;
  digits();
  if (LA(1) == '.') {
    consume();
    if (isDigit(LA(1))) {
      digits();
    } else if (!modelica36_) {
      noViableChar();
    }
    type = UNSIGNED_REAL;
  }
  if (LA(1) == 'e' || LA(1) == 'E') {
    exponent();
    type = UNSIGNED_REAL;
  }
  return type;
}

void ModelicaLexer::digits() {
  if (!isDigit(LA(1))) noViableChar();
  while (isDigit(LA(1))) consume();
}

// EXPONENT: ( 'e' | 'E' ) ( '+' | '-' )? DIGIT+
void ModelicaLexer::exponent() {
  consume();
  if (LA(1) == '+' || LA(1) == '-') consume();
  digits();
}

// STRING: '"'! ( SCHAR | SESCAPE | '\t' | line break )* '"'!
// The quotes stay out of the token's text; escapes stay in it as written.
void ModelicaLexer::stringLiteral() {
  match('"');
  for (;;) {
    int c = LA(1);
    if (c == '"') break;
    if (c == '\t' || c == '\n' || c == '\r' || c == '\\' || isStringChar(c)) {
      stringPart();
    } else {
      break;  // the closing quote's match reports the character
    }
  }
  match('"');
}

void ModelicaLexer::stringPart() {
  int c = LA(1);
  if (c == '\n' || c == '\r') {
    lineBreak();
  } else if (c == '\\') {
    consume();
    if (!isEscapeChar(LA(1))) noViableChar();
    consume();
  } else {
    consume();
  }
}

// ML_COMMENT: "/*" ( '*' not followed by '/' | line break | other character )* "*/"
void ModelicaLexer::blockComment() {
  match("/*");
  for (;;) {
    int c = LA(1);
    if (c == '*') {
      int next = LA(2);
      if (next == '/' || next < 3 || next > 255) break;
      consume();
    } else if (c == '\n' || c == '\r') {
      lineBreak();
    } else if (c >= 3 && c <= 255) {
      consume();
    } else {
      break;  // end of input or a character outside the vocabulary
    }
  }
  match("*/");
}

// SL_COMMENT: "//" everything up to the next line feed or carriage return.
void ModelicaLexer::lineComment() {
  match("//");
  for (int c = LA(1); c != '\n' && c != '\r' && c != EOF_CHAR; c = LA(1)) {
    if (c < 3 || c > 255) noViableChar();
    consume();
  }
}

// Modelica 3.6 allows any character in strings and comments: a carriage return alone
// is the line break of old Mac files there, as it is between tokens.
void ModelicaLexer::lineBreak() {
  if (LA(1) == '\r' && (LA(2) == '\n' || !modelica36_)) {
    consume();
    if (LA(1) != '\n') match('\n');  // a lone carriage return is a mismatch here
  }
  consumeNewline();
}

void ModelicaLexer::consumeNewline() {
  consume();
  ++line_;
  column_ = 1;
}

void ModelicaLexer::match(int c) {
  if (LA(1) != c) throw mismatchedCharError(LA(1), c, fileName_, line_, column_);
  consume();
}

void ModelicaLexer::match(const char* text) {
  for (; *text; ++text) match(static_cast<unsigned char>(*text));
}

void ModelicaLexer::noViableChar() {
  throw unexpectedCharError(LA(1), fileName_, line_, column_);
}

}  // namespace quillon
