/*
 * Cuts an expression text into tokens, one per call, with no state but the caller's pos. NextToken
 * skips spaces, picks the kind from the first byte and lets a scanner find the end; bytes from
 * 0x80 up go to a table of pasted characters. Token texts are views into the caller's text or into
 * static literals, so the caller's text must outlive them. A character that starts no token throws
 * before pos moves past it.
 */
#include "expression/expression_tokens.h"

#include <string>

#include "base/utf8.h"
#include "expression/expression_error.h"

namespace integrale {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return pos;
}

// The end of the number that starts at pos, a digit or ".".
std::size_t NumberEnd(std::string_view text, std::size_t pos) {
  // Both runs of digits may be empty, so a lone "." also comes out as a number one byte long.
  pos = SkipDigits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    pos = SkipDigits(text, pos + 1);
  }
  // pos moves only once a digit is found: "2e-3" is one number, but "2e+x" ends after "2" and
  // leaves "e" to be read as a name.
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t digits = pos + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) {
      ++digits;
    }
    if (digits < text.size() && IsDigit(text[digits])) {
      pos = SkipDigits(text, digits);
    }
  }
  return pos;
}

std::size_t NameEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && (IsLetter(text[pos]) || IsDigit(text[pos]))) {
    ++pos;
  }
  return pos;
}

TokenKind OperatorKind(char c) {
  switch (c) {
    case '+':
      return TokenKind::kPlus;
    case '-':
      return TokenKind::kMinus;
    case '*':
      return TokenKind::kTimes;
    case '/':
      return TokenKind::kDivide;
    case '^':
      return TokenKind::kPower;
    case '(':
      return TokenKind::kOpen;
    case ')':
      return TokenKind::kClose;
    default:
      // Here kEnd means "no operator"; NextToken returns the real end earlier, so it can turn this
      // one into an error.
      return TokenKind::kEnd;
  }
}

// A character beyond ASCII that stands for a token: its kind and the ASCII text it means.
struct PastedToken {
  char32_t code;
  TokenKind kind;
  std::string_view text;
};

constexpr PastedToken kPastedTokens[] = {
    {U'\u03C0', TokenKind::kName, "pi"},       {U'\u2212', TokenKind::kMinus, "-"},
    {U'\u00D7', TokenKind::kTimes, "*"},       {U'\u00B7', TokenKind::kTimes, "*"},
    {U'\u00F7', TokenKind::kDivide, "/"},      {U'\u00B2', TokenKind::kSuperscript, "2"},
    {U'\u00B3', TokenKind::kSuperscript, "3"},
};

// The token of the character beyond ASCII at begin; it throws for one that stands for none.
Token PastedTokenAt(std::string_view text, std::size_t begin, std::size_t& pos) {
  const Utf8Character c = DecodeUtf8At(text, begin);
  if (c.valid) {
    for (const PastedToken& pasted : kPastedTokens) {
      if (pasted.code == c.code) {
        // Advances by the bytes read, not by the size of the replacement: "²" takes two bytes
        // while its text "2" has one.
        pos = begin + c.length;
        return {pasted.kind, begin, pasted.text};
      }
    }
  }
  throw EExpressionError({ExpressionFault::kUnknownCharacter, CharacterPosition(text, begin),
                          std::string(text.substr(begin, c.length))});
}

}  // namespace

std::size_t CharacterPosition(std::string_view text, std::size_t pos) {
  return CountCharacters(text, pos) + 1;
}

Token NextToken(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  const std::size_t begin = pos;
  // pos stays at the end, so further calls keep returning kEnd.
  if (begin == text.size()) {
    return {TokenKind::kEnd, begin, {}};
  }
  const char c = text[begin];
  TokenKind kind = TokenKind::kEnd;
  if (IsDigit(c) || c == '.') {
    kind = TokenKind::kNumber;
    pos = NumberEnd(text, begin);
  } else if (IsLetter(c)) {
    kind = TokenKind::kName;
    pos = NameEnd(text, begin);
  } else if (c == '*' && begin + 1 < text.size() && text[begin + 1] == '*') {
    // Tested before OperatorKind, which would split "**" into two kTimes.
    kind = TokenKind::kPower;
    pos = begin + 2;
  } else if (static_cast<unsigned char>(c) >= 0x80U) {
    return PastedTokenAt(text, begin, pos);
  } else {
    kind = OperatorKind(c);
    if (kind == TokenKind::kEnd) {
      throw EExpressionError(
          {ExpressionFault::kUnknownCharacter, CharacterPosition(text, begin), std::string(1, c)});
    }
    pos = begin + 1;
  }
  return {kind, begin, text.substr(begin, pos - begin)};
}

bool IsIntegerLiteral(std::string_view number) {
  // Without the empty test, SkipDigits would stop at 0, equal to the size, and an empty text would
  // pass.
  return !number.empty() && SkipDigits(number, 0) == number.size();
}

}  // namespace integrale
