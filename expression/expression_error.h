// The errors of an expression text: what is wrong and where, and the one text that says it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/errors.h"

namespace integrale {

enum class ExpressionFault {
  kEmpty,              // nothing but spaces
  kTooLong,            // more than kMaxExpressionBytes
  kTooDeep,            // a parenthesis opened at more than kMaxExpressionNesting levels
  kUnknownName,        // a name that is neither x, a function nor a constant
  kUnknownCharacter,   // a character, or a byte that is no UTF-8, that starts no token
  kInvalidNumber,      // a number without a digit ("."), or that numtext refuses (out of range)
  kMissingOperand,     // an operator, ")" or the end where a value should come
  kMissingOperator,    // a value where an operator, ")" or the end should come
  kMissingOpening,     // a function name without its "("
  kMissingClosing,     // the end before a "(" is closed
  kUnexpectedClosing,  // a ")" with no "(" open
};

constexpr std::size_t kMaxExpressionBytes = 4096;
constexpr std::size_t kMaxExpressionNesting = 200;

// position: the 1-based character (code point, a byte that is no UTF-8 counted as one) at which
// the fault stands; for the end of the text, its count + 1; for kTooLong the byte after the limit.
// token: the bytes in question (a name, a number, a character), empty where the fault names none.
struct ExpressionError {
  ExpressionFault fault;
  std::size_t position;
  std::string token;
  bool operator==(const ExpressionError&) const = default;
};

// "espressione non valida: manca «)» alla posizione 7", one text for each fault.
std::string ExpressionErrorText(const ExpressionError& error);

// The error of a rejected expression text, with the text as its message.
class EExpressionError : public Exception {
 public:
  explicit EExpressionError(ExpressionError error)
      : Exception(ExpressionErrorText(error)), error_(std::move(error)) {}
  const ExpressionError& Error() const noexcept { return error_; }
  ErrorClass Class() const noexcept override { return ErrorClass::EExpressionError; }

 private:
  ExpressionError error_;
};

}  // namespace integrale
