#include "expression/expression_error.h"

#include <cstdint>
#include <string>

#include "numtext/number_text.h"

namespace integrale {

namespace {

// A token as the message quotes it: printable ASCII as it stands, any other byte by its code, so
// that the message stays valid UTF-8 whatever the text held.
std::string Quoted(std::string_view token) {
  std::string quoted = "«";
  for (const char c : token) {
    if (c >= ' ' && c <= '~') {
      quoted += c;
    } else {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      quoted += "\\x";
      quoted += kDigits[byte / 16];
      quoted += kDigits[byte % 16];
    }
  }
  return quoted + "»";
}

std::string Position(std::size_t position) {
  return " alla posizione " + FormatIntegerText(static_cast<std::int32_t>(position));
}

std::string WhatIsWrong(const ExpressionError& error) {
  switch (error.fault) {
    case ExpressionFault::kEmpty:
      return "testo vuoto";
    case ExpressionFault::kTooLong:
      return "più di " + FormatIntegerText(static_cast<std::int32_t>(kMaxExpressionBytes)) +
             " byte";
    case ExpressionFault::kTooDeep:
      return "più di " + FormatIntegerText(static_cast<std::int32_t>(kMaxExpressionNesting)) +
             " parentesi annidate" + Position(error.position);
    case ExpressionFault::kUnknownName:
      return "nome sconosciuto " + Quoted(error.token) + Position(error.position);
    case ExpressionFault::kUnknownCharacter:
      return "carattere non ammesso " + Quoted(error.token) + Position(error.position);
    case ExpressionFault::kInvalidNumber:
      return "numero non valido " + Quoted(error.token) + Position(error.position);
    case ExpressionFault::kMissingOperand:
      return "manca un operando" + Position(error.position);
    case ExpressionFault::kMissingOperator:
      return "manca un operatore" + Position(error.position);
    case ExpressionFault::kMissingOpening:
      return "manca «(» dopo " + Quoted(error.token) + Position(error.position);
    case ExpressionFault::kMissingClosing:
      return "manca «)»" + Position(error.position);
    case ExpressionFault::kUnexpectedClosing:
      return "«)» senza «(»" + Position(error.position);
  }
  return {};
}

}  // namespace

std::string ExpressionErrorText(const ExpressionError& error) {
  return "espressione non valida: " + WhatIsWrong(error);
}

}  // namespace integrale
