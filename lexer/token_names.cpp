// Names of the token types, for the runtime's error messages ("expecting ..., found ...").
#include "ModelicaTokenTypes.hpp"

namespace quillon {

// ORDER TOKEN: one entry per enumerator of ModelicaTokenTypes, in the same order.
const char* const kTokenNames[kTokenCount] = {
    "<0>",  // 0
    "EOF",  // 1
    "<2>",  // 2
    "NULL_TREE_LOOKAHEAD",  // 3
    "\"algorithm\"",  // 4
    "\"and\"",  // 5
    "\"annotation\"",  // 6
    "\"block\"",  // 7
    "\"boundary\"",  // 8
    "\"class\"",  // 9
    "\"connect\"",  // 10
    "\"connector\"",  // 11
    "\"constant\"",  // 12
    "\"discrete\"",  // 13
    "\"each\"",  // 14
    "\"else\"",  // 15
    "\"elseif\"",  // 16
    "\"elsewhen\"",  // 17
    "\"end\"",  // 18
    "\"enumeration\"",  // 19
    "\"equation\"",  // 20
    "\"encapsulated\"",  // 21
    "\"extends\"",  // 22
    "\"external\"",  // 23
    "\"false\"",  // 24
    "\"final\"",  // 25
    "\"flow\"",  // 26
    "\"for\"",  // 27
    "\"function\"",  // 28
    "\"if\"",  // 29
    "\"import\"",  // 30
    "\"in\"",  // 31
    "\"initial\"",  // 32
    "\"inner\"",  // 33
    "\"input\"",  // 34
    "\"loop\"",  // 35
    "\"model\"",  // 36
    "\"not\"",  // 37
    "\"outer\"",  // 38
    "\"or\"",  // 39
    "\"output\"",  // 40
    "\"package\"",  // 41
    "\"parameter\"",  // 42
    "\"partial\"",  // 43
    "\"protected\"",  // 44
    "\"public\"",  // 45
    "\"record\"",  // 46
    "\"redeclare\"",  // 47
    "\"replaceable\"",  // 48
    "\"results\"",  // 49
    "\"then\"",  // 50
    "\"true\"",  // 51
    "\"type\"",  // 52
    "\"unsigned_real\"",  // 53
    "\"when\"",  // 54
    "\"while\"",  // 55
    "\"within\"",  // 56
    "LPAR",  // 57
    "RPAR",  // 58
    "LBRACK",  // 59
    "RBRACK",  // 60
    "LBRACE",  // 61
    "RBRACE",  // 62
    "EQUALS",  // 63
    "ASSIGN",  // 64
    "PLUS",  // 65
    "MINUS",  // 66
    "STAR",  // 67
    "SLASH",  // 68
    "DOT",  // 69
    "COMMA",  // 70
    "LESS",  // 71
    "LESSEQ",  // 72
    "GREATER",  // 73
    "GREATEREQ",  // 74
    "EQEQ",  // 75
    "LESSGT",  // 76
    "COLON",  // 77
    "SEMICOLON",  // 78
    "POWER",  // 79
    "WS",  // 80
    "ML_COMMENT",  // 81
    "ML_COMMENT_CHAR",  // 82
    "SL_COMMENT",  // 83
    "IDENT",  // 84
    "NONDIGIT",  // 85
    "DIGIT",  // 86
    "EXPONENT",  // 87
    "UNSIGNED_INTEGER",  // 88
    "STRING",  // 89
    "SCHAR",  // 90
    "SESCAPE",  // 91
    "ESC",  // 92
    "ALGORITHM_STATEMENT",  // 93
    "ARGUMENT_LIST",  // 94
    "CLASS_DEFINITION",  // 95
    "CLASS_MODIFICATION",  // 96
    "COMMENT",  // 97
    "DECLARATION",  // 98
    "DEFINITION",  // 99
    "ENUMERATION_LITERAL",  // 100
    "ELEMENT",  // 101
    "ELEMENT_MODIFICATION",  // 102
    "ELEMENT_REDECLARATION",  // 103
    "EQUATION_STATEMENT",  // 104
    "INITIAL_EQUATION",  // 105
    "INITIAL_ALGORITHM",  // 106
    "EXPRESSION_LIST",  // 107
    "EXTERNAL_FUNCTION_CALL",  // 108
    "FOR_INDICES",  // 109
    "FUNCTION_CALL",  // 110
    "INITIAL_FUNCTION_CALL",  // 111
    "FUNCTION_ARGUMENTS",  // 112
    "NAMED_ARGUMENTS",  // 113
    "QUALIFIED",  // 114
    "RANGE2",  // 115
    "RANGE3",  // 116
    "STORED_DEFINITION",  // 117
    "STRING_COMMENT",  // 118
    "UNARY_MINUS",  // 119
    "UNARY_PLUS",  // 120
    "UNQUALIFIED",  // 121
    "INTERACTIVE_STMT",  // 122
    "INTERACTIVE_ALG",  // 123
    "INTERACTIVE_EXP",  // 124
    "OVERLOAD",  // 125
    "CODE_MODIFICATION",  // 126
    "CODE_EXPRESSION",  // 127
    "CODE_ELEMENT",  // 128
    "CODE_EQUATION",  // 129
    "CODE_INITIALEQUATION",  // 130
    "CODE_ALGORITHM",  // 131
    "CODE_INITIALALGORITHM",  // 132
    "DOTPLUS",  // 133
    "DOTMINUS",  // 134
    "DOTSTAR",  // 135
    "DOTSLASH",  // 136
    "DOTPOWER",  // 137
    "UNARY_DOTPLUS",  // 138
    "UNARY_DOTMINUS",  // 139
    "CLASS_ANNOTATION",  // 140
    "CONSTRAINEDBY",  // 141
    "STREAM",  // 142
    "PURE",  // 143
    "IMPURE",  // 144
    "OPERATOR",  // 145
    "EXPANDABLE",  // 146
    "BREAK",  // 147
    "RETURN",  // 148
    "MULTIPLE_IMPORT",  // 149
    "OMITTED_EXPRESSION",  // 150
    "ELEMENT_REPLACEABLE",  // 151
    "DER",  // 152
};

static_assert(sizeof(kTokenNames) / sizeof(kTokenNames[0]) == kTokenCount,
              "one name per token type");

// Turns a type number into its display name by a bounds check and one array lookup, with no
// search. The result points at a string literal, so it stays valid for the whole run and the
// caller must not free it. Keywords come back with their double quotes as part of the text: 18
// gives "end" in quotes, while 84 gives plain IDENT. The numbers 0 and 2 lie inside the range, so
// they give their placeholders <0> and <2> and not <unknown>.
const char* tokenName(int type) {
  // Both bounds matter because the parameter is a plain signed int: -1 would read before the
  // array, and kTokenCount itself is already one past the last entry, hence >= and not >. The
  // limit is the full count and not kParserTokenCount, which ends after UNQUALIFIED (121), so that
  // later types such as DOTPLUS (133) get their names too.
  if (type < 0 || type >= kTokenCount) return "<unknown>";
  // The type is the array position itself, so a name is right only while the entries stand in the
  // order of the enumerators. An entry added or dropped in the middle of the table would shift the
  // name of each type after it: with one extra entry before position 84, type 84 would be reported
  // as SL_COMMENT, the name that now stands at 83.
  return kTokenNames[type];
}

}  // namespace quillon
