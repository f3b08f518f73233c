// The four conversions between numbers and the texts of the window's fields, and the scaling
// step the two real conversions share. Texts are bytes: a space is the byte 32 only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/real.h"

namespace integrale {

// A decimal integer with an optional sign, or "$" and up to 32 bits of hexadecimal digits, after
// leading spaces and before nothing else. Throws EConvertError "'text' is not a valid integer
// value" (or "Format result longer than 4096 characters" for a text of 4066 bytes or more).
std::int32_t ParseIntegerText(std::string_view text);

// The decimal digits of the value, "-" before a negative one; no "+", blanks or grouping.
std::string FormatIntegerText(std::int32_t value);

// A decimal real with the current LocaleDecimalMark and an optional exponent, read digit by digit
// in Real arithmetic. Throws EConvertError "'text' is not a valid floating point value" (or the
// over-long message for 4059 bytes or more); never an arithmetic error. Leaves the x87 control
// word as it found it and the floating-point flags clear.
Real ParseRealText(std::string_view text);
// The same with the decimal mark given, whatever LocaleDecimalMark is: the numbers of texts that
// are read the same everywhere, as those of an expression.
Real ParseRealTextWithMark(std::string_view text, char mark);

// At most 15 significant digits, plain for decimal exponents −4 to 14, scientific otherwise;
// "0" for zeros and subnormals, "INF", "NAN". Never fails; 1 to 23 bytes.
std::string FormatRealText(Real value);

// x·10^k through the three tables of rounded powers of ten, each step rounded. Beyond the tables
// (|k| ≥ 5120) it first takes 10^4608 as often as needed, so that a many-digit x still scales
// correctly; ParseRealText only comes there with very long texts, FormatRealText never.
Real ScaleByPowerOfTen(Real x, std::int32_t k);

// The decimal mark that ParseRealText accepts and FormatRealText writes: "." until
// ReadDecimalMark (numtext/decimal_mark.h) sets another.
char LocaleDecimalMark();
void SetLocaleDecimalMark(char mark);

}  // namespace integrale
