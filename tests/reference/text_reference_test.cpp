// The scaling by powers of ten and the texts of Reals against the model: the scaling bit for bit
// for every k of its tables' range, the text character for character. The text is also held
// against the exact decimal value: within half a unit of its 15th digit (and a little for the
// rounded scaling), and the correctly rounded 15 digits wherever the value is not within a
// hundredth of a unit of a tie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numtext/number_text.h"
#include "tests/numtext/decimal_mark_scope.h"
#include "tests/reference/random_reals.h"
#include "tests/reference/text_model.h"

namespace integrale::reference {
namespace {

constexpr long double kLog2Of10 = 3.32192809488736234787L;

TEST(TextReference, ScaleByPowerOfTenBitForBitForEveryK) {
  RandomReals random(21);
  const int per_k = std::max(Cases(10), 2);
  for (std::int32_t k = -5119; k <= 5119; ++k) {
    for (int i = 0; i < per_k; ++i) {
      // Most results within the range, near its ends or beyond them (infinity, a subnormal, 0);
      // the rest from any normal x.
      long double x = 0;
      if (i % 4 == 3) {
        x = random.AnyMagnitude(-16382, 16383);
      } else {
        const int result_binade = random.Int(-16470, 16390);
        const int binade = result_binade - static_cast<int>(std::lround(k * kLog2Of10));
        x = random.Signed(random.WithExponent(std::clamp(binade, -16445, 16383)));
      }
      const long double want = Scale(Value(x), k).ToReal();
      const long double got = ScaleByPowerOfTen(x, k);
      ASSERT_PRED2(SameBits, want, got) << BitsText(x) << " · 10^" << k;
    }
  }
}

// The Real nearest to the decimal text, rounded once by MPFR in its wide exponent range: exact
// for a normal Real, the only kind the callers keep.
long double NearestReal(const std::string& decimal) {
  mpfr_t v;
  mpfr_init2(v, 64);
  mpfr_set_str(v, decimal.c_str(), 10, MPFR_RNDN);
  const long double x = mpfr_get_ld(v, MPFR_RNDN);
  mpfr_clear(v);
  return x;
}

// The values whose texts are hard: any normal value; neighbours of powers of ten, where the
// estimate of E and the 18 digits change decade; neighbours of ties at the 16th digit, carries
// through fifteen nines among them; and short decimals, whose texts are short.
std::vector<long double> TextValues(RandomReals& random, int count) {
  std::vector<long double> values;
  const auto decimal_digits = [&](int n) {
    std::string digits;
    digits += static_cast<char>('1' + random.Int(0, 8));
    for (int i = 1; i < n; ++i) {
      digits += static_cast<char>('0' + random.Int(0, 9));
    }
    return digits;
  };
  for (int i = 0; i < count; ++i) {
    const int p = random.Int(-4950, 4931);
    long double v = 0;
    switch (i % 5) {
      case 0:
        v = random.AnyMagnitude(-16382, 16383);
        break;
      case 1:
        v = random.Near(NearestReal("1e" + std::to_string(random.Int(-4931, 4932))), 3);
        break;
      case 2:
        v = random.Near(NearestReal(decimal_digits(15) + "5e" + std::to_string(p)), 2);
        break;
      case 3:
        v = random.Near(NearestReal("9999999999999995e" + std::to_string(p)), 2);
        break;
      default:
        v = NearestReal(decimal_digits(random.Int(1, 15)) + "e" + std::to_string(p));
        break;
    }
    if (std::isfinite(v) && std::fpclassify(v) == FP_NORMAL) {
      values.push_back(random.Signed(v));
    }
  }
  return values;
}

// The value of a text in "." notation, to 320 bits.
void ReadText(mpfr_ptr r, std::string text, char mark) {
  for (char& c : text) {
    if (c == mark) {
      c = '.';
    }
  }
  mpfr_set_str(r, text.c_str(), 10, MPFR_RNDN);
}

// The text against the exact value of v: within half a unit of the 15th digit and the little the
// rounded scaling adds, and the correctly rounded 15 digits unless v is close to a tie.
void ExpectNearTheExactValue(long double v, const std::string& text, char mark) {
  const std::string magnitude_text = text[0] == '-' ? text.substr(1) : text;
  mpfr_t exact, written, rounded, unit;
  mpfr_inits2(320, exact, written, rounded, unit, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(exact, std::fabs(v), MPFR_RNDN);
  mpfr_exp_t decimal_exponent = 0;  // the correctly rounded digits stand for 0.ddd × 10^exponent
  char* digits = mpfr_get_str(nullptr, &decimal_exponent, 10, 15, exact, MPFR_RNDN);
  const std::string rounded_text =
      std::string(digits) + "e" + std::to_string(decimal_exponent - 15);
  mpfr_free_str(digits);
  mpfr_set_str(rounded, rounded_text.c_str(), 10, MPFR_RNDN);
  mpfr_set_ui(unit, 10, MPFR_RNDN);  // a unit of the 15th digit
  mpfr_pow_si(unit, unit, decimal_exponent - 15, MPFR_RNDN);

  ReadText(written, magnitude_text, mark);
  mpfr_sub(written, written, exact, MPFR_RNDN);
  mpfr_div(written, written, unit, MPFR_RNDN);
  EXPECT_LE(std::fabs(mpfr_get_d(written, MPFR_RNDN)), 0.501) << text << " for " << BitsText(v);

  mpfr_div(exact, exact, unit, MPFR_RNDN);
  mpfr_frac(exact, exact, MPFR_RNDN);
  if (std::fabs(mpfr_get_d(exact, MPFR_RNDN) - 0.5) > 0.01) {
    ReadText(written, magnitude_text, mark);
    EXPECT_TRUE(mpfr_equal_p(written, rounded) != 0)
        << text << " for " << BitsText(v) << ", correctly rounded " << rounded_text;
  }
  mpfr_clears(exact, written, rounded, unit, static_cast<mpfr_ptr>(nullptr));
}

TEST(TextReference, FormatRealTextCharacterForCharacter) {
  RandomReals random(22);
  for (const char mark : {'.', ','}) {
    const testing::DecimalMarkScope scope(mark);
    for (const long double v : TextValues(random, Cases(40000))) {
      const std::string want = Text(v, mark);
      const std::string got = FormatRealText(v);
      ASSERT_EQ(want, got) << BitsText(v);
      ExpectNearTheExactValue(v, got, mark);
    }
  }
}

TEST(TextReference, FormatRealTextOfTheSpecialValues) {
  const long double values[] = {0.0L,     -0.0L,     0x1p-16445L, -0x1p-16383L, 0x1p-16382L,
                                LDBL_MAX, -LDBL_MAX, HUGE_VALL,   -HUGE_VALL,   NAN};
  for (const long double v : values) {
    EXPECT_EQ(Text(v, '.'), FormatRealText(v)) << BitsText(v);
  }
}

}  // namespace
}  // namespace integrale::reference
