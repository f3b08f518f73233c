// The tokens of an expression text. Texts are bytes; only the byte 32 is a space.
#pragma once

#include <cstddef>
#include <string_view>

namespace integrale {

enum class TokenKind {
  kNumber,
  kName,
  kPlus,
  kMinus,
  kTimes,
  kDivide,
  kPower,
  kOpen,
  kClose,
  kEnd
};

// begin: the 0-based byte where the token starts (the text's length for kEnd).
struct Token {
  TokenKind kind;
  std::size_t begin;
  std::string_view text;
};

// The token at or after pos, spaces skipped; pos moves past it. A number is digits with at most
// one "." among or after them and an exponent "E" or "e" with an optional sign, taken only when
// a digit follows (so that "2*e" and the constant e stay apart); a name is a letter, then letters
// and digits; "^" and "**" are both kPower. Throws EExpressionError kUnknownCharacter for a byte
// that starts no token.
Token NextToken(std::string_view text, std::size_t& pos);

// True for a number token of digits alone: an integer literal.
bool IsIntegerLiteral(std::string_view number);

}  // namespace integrale
