#include "expression/expression_error.h"

#include <cstdint>
#include <string>

#include "base/utf8.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

// Characters that a terminal shows as nothing, or that turn the text around it: written by
// their bytes, so that the message shows where they are.
bool IsInvisible(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0xAD ||
         (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
         (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB);
}

// A token as the message quotes it: printable characters as they stand, any other byte by its
// code, so that the message stays valid UTF-8 whatever the text held. A character beyond ASCII
// also by its code point, since it may look like another: «é» (U+00E9).
std::string Quoted(std::string_view token) {
  std::string quoted = "«";
  std::string code_points;
  for (std::size_t pos = 0; pos < token.size();) {
    const Utf8Character c = DecodeUtf8At(token, pos);
    if (c.valid && !IsInvisible(c.code)) {
      quoted += token.substr(pos, c.length);
    } else {
      for (std::size_t i = 0; i < c.length; ++i) {
        AppendByteEscape(quoted, static_cast<unsigned char>(token[pos + i]));
      }
    }
    if (c.valid && c.code >= 0x80) {
      code_points += (code_points.empty() ? "" : ", ") + CodePointText(c.code);
    }
    pos += c.length;
  }
  quoted += "»";
  return code_points.empty() ? quoted : quoted + " (" + code_points + ")";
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
