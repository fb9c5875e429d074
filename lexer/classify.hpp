// What a piece of text is, as the lexer reads it: a name, a number, the body of a string
// or a reserved word. Whoever writes Modelica text (the way back) asks here, so that the
// lexer stays the one place that knows these forms.
#pragma once

#include <string_view>

#include "language.hpp"

namespace quillon {

/// Whether the lexer reads `text`, from its first byte to its last, as exactly one
/// token of `type`: IDENT (an identifier, so no reserved word), UNSIGNED_INTEGER,
/// UNSIGNED_REAL (the word unsigned_real too) or a reserved word's own type.
bool readsAsToken(std::string_view text, int type, Language language);

/// Whether `text` is what the lexer reads between the double quotes of one string
/// literal, escapes as written.
bool isStringBody(std::string_view text, Language language);

/// Whether `text` is one identifier, not a dotted name: one IDENT token without a dot
/// outside quotes ('a.b' is one quoted identifier). The lexer reads a dotted name (a.b)
/// as one IDENT token too: by default the grammar takes it wherever it has an
/// identifier, Modelica 3.6 only where it has a name.
bool isIdentifier(std::string_view text, Language language);

/// Whether `text` is a name: identifiers joined by dots, with a leading dot when
/// `leadingDot`, and no blank or comment anywhere. By default a dotted name is one
/// identifier token; in Modelica 3.6 a dot next to a quoted identifier ('a b'.c) or a
/// leading dot is a token of its own.
bool isDottedName(std::string_view text, Language language, bool leadingDot);

}  // namespace quillon
