// The scaling by powers of ten and the text of a Real, step by step in the model's arithmetic,
// with every trap masked as in the number texts.
#pragma once

#include <cstdint>
#include <string>

#include "tests/reference/x87_model.h"

namespace integrale::reference {

// 10^k rounded once to a Real, 0 ≤ k ≤ 4608.
Value PowerOfTen(int k);

// x·10^k for |k| < 5120: by the small, then the middle, then the large table entry, each step a
// rounded multiplication (k > 0) or division (k < 0), the middle and large ones only when their
// power is not 10^0.
Value Scale(const Value& x, std::int32_t k);

// The text of a Real with the given decimal mark: 18 digits of |v|·10^(18−E) rounded to an
// integer, cut at the 16th digit with a carry, trailing zeros removed, then plain or scientific.
std::string Text(long double v, char mark);

}  // namespace integrale::reference
