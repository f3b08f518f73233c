// The tokens of an expression text. Texts are UTF-8 (a byte that is none stands alone); only
// the byte 32 is a space.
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
  kSuperscript,  // ² or ³: a power with its integer exponent, text "2" or "3"
  kOpen,
  kClose,
  kEnd
};

// begin: the 0-based byte where the token starts (the text's length for kEnd). text: its bytes,
// or for a character that stands for an ASCII one the ASCII text (π is the name "pi").
struct Token {
  TokenKind kind;
  std::size_t begin;
  std::string_view text;
};

// The token at or after pos, spaces skipped; pos moves past it. A number is digits with at most
// one "." among or after them and an exponent "E" or "e" with an optional sign, taken only when
// a digit follows (so that "2*e" and the constant e stay apart); a name is a letter, then letters
// and digits; "^" and "**" are both kPower. The characters one pastes from a text: π is pi,
// − (U+2212) is -, × and · are *, ÷ is /, ² and ³ are kSuperscript. Throws EExpressionError
// kUnknownCharacter for any other character, or a byte that is no UTF-8, with that one.
// The 1-based position in characters of the byte pos, as the messages count.
std::size_t CharacterPosition(std::string_view text, std::size_t pos);

Token NextToken(std::string_view text, std::size_t& pos);

// True for a number token of digits alone: an integer literal.
bool IsIntegerLiteral(std::string_view number);

}  // namespace integrale
