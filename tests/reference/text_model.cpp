/*
 * Turns a Real into decimal text in stages: estimate the decimal exponent, scale to an 18-digit
 * integer, round those digits to 15, then lay them out. The exponent travels by reference through
 * the stages, because each rounding may carry into a new digit and raise it. Scaling uses the
 * quiet operations and one shared table of powers of ten.
 */
#include "tests/reference/text_model.h"

#include <gmp.h>

#include <algorithm>
#include <string>
#include <vector>

namespace integrale::reference {

namespace {

Value ScaleStep(const Value& r, bool up, int power) {
  const Value& p = PowerOfTen(power);
  return up ? QuietMul(r, p) : QuietDiv(r, p);
}

// floor(n / d) for d > 0, towards minus infinity also for a negative n.
int FloorDiv(long n, long d) {
  // Division truncates towards zero, so −7 / 2 gives −3 and the correction below makes it −4.
  long q = n / d;
  if (n % d != 0 && n < 0) {
    --q;
  }
  return static_cast<int>(q);
}

// The integer nearest to x, ties to even, exactly.
Value NearestInteger(const Value& x) {
  Value r;
  mpfr_rint(r.Get(), x.Get(), MPFR_RNDN);
  return r;
}

std::string DigitsOf(const Value& integer) {
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, integer.Get(), MPFR_RNDN);
  // Room for a sign and the closing zero besides the digits.
  std::vector<char> buffer(mpz_sizeinbase(z, 10) + 2);
  mpz_get_str(buffer.data(), 10, z);
  mpz_clear(z);
  return buffer.data();
}

// 18 digits D and the exponent E with |v| = 0.D × 10^E to the precision of the scaling.
std::string EighteenDigits(const Value& magnitude, int& exponent) {
  const Value ten_to_17 = PowerOfTen(17);
  const Value ten_to_18 = PowerOfTen(18);
  for (int attempt = 0; attempt < 4; ++attempt) {
    // For 1000 with the estimate 3 this is 1000·10^15 = 10^18, one digit too many; the branch
    // below makes it 10^17 and the exponent 4.
    Value x = NearestInteger(Scale(magnitude, 18 - exponent));
    if (mpfr_cmp(x.Get(), ten_to_18.Get()) >= 0) {
      x = NearestInteger(QuietDiv(x, Value(10.0L)));
      ++exponent;
    }
    if (mpfr_cmp(x.Get(), ten_to_17.Get()) >= 0) {
      return DigitsOf(x);
    }
    // Fewer than 18 digits mean the estimate was too high, so the value is scaled again from the
    // start with a lower one.
    --exponent;
  }
  return "no 18 digits";
}

// The first 15 of the 18 digits, one added to the 15th when the 16th is 5 or more.
std::string FifteenDigits(const std::string& eighteen, int& exponent) {
  std::string d = eighteen.substr(0, 15);
  if (eighteen[15] >= '5') {
    int i = 14;
    for (; i >= 0 && d[static_cast<std::size_t>(i)] == '9'; --i) {
      d[static_cast<std::size_t>(i)] = '0';
    }
    if (i < 0) {
      // Fifteen nines carried all the way: 0.999… becomes 0.1 with the exponent one higher.
      d = "1";
      ++exponent;
    } else {
      ++d[static_cast<std::size_t>(i)];
    }
  }
  while (d.size() > 1 && d.back() == '0') {
    d.pop_back();
  }
  return d;
}

std::string Layout(const std::string& d, int e, char mark) {
  const int length = static_cast<int>(d.size());
  std::string text;
  // The value is 0.d × 10^e, so the power shown is e − 1: "15" with e = 16 gives 1.5E15, and "1"
  // with e = −3 still gives 0.0001.
  if (e > 15 || e < -3) {
    text += d[0];
    if (length > 1) {
      text += mark;
      text += d.substr(1);
    }
    text += 'E';
    text += std::to_string(e - 1);
  } else if (e >= 1) {
    text += d.substr(0, static_cast<std::size_t>(std::min(e, length)));
    text += std::string(static_cast<std::size_t>(std::max(e - length, 0)), '0');
    if (length > e) {
      text += mark;
      text += d.substr(static_cast<std::size_t>(e));
    }
  } else {
    text += '0';
    text += mark;
    text += std::string(static_cast<std::size_t>(-e), '0');
    text += d;
  }
  return text;
}

}  // namespace

Value PowerOfTen(int k) {
  static const std::vector<Value> powers = [] {
    std::vector<Value> table(4609);  // up to 10^4608, the last large entry
    for (unsigned long j = 0; j < table.size(); ++j) {
      mpfr_ui_pow_ui(table[j].Get(), 10, j, MPFR_RNDN);
    }
    return table;
  }();
  // k must lie in 0 to 4608; nothing checks it here.
  return powers[static_cast<std::size_t>(k)];
}

Value Scale(const Value& x, std::int32_t k) {
  if (k == 0) {
    return x;
  }
  const bool up = k > 0;
  const int a = up ? k : -k;
  // The power is split into at most three table entries, smallest first: 1100 = 12 + 64 + 1024.
  // Each step rounds, so another order or split could change the last bits.
  Value r = ScaleStep(x, up, a % 32);
  if ((a / 32) % 16 != 0) {
    r = ScaleStep(r, up, 32 * ((a / 32) % 16));
  }
  if (a / 512 != 0) {
    r = ScaleStep(r, up, 512 * (a / 512));
  }
  return r;
}

std::string Text(long double v, char mark) {
  const Value value(v);
  if (mpfr_nan_p(value.Get()) != 0) {
    return "NAN";
  }
  if (mpfr_inf_p(value.Get()) != 0) {
    return "INF";
  }
  // Zero and every subnormal: below 2^−16382 = 0.1 × 2^−16381 in MPFR's terms.
  if (value.IsZero() || mpfr_get_exp(value.Get()) < -16381) {
    // The sign is dropped too, so −0 also gives "0".
    return "0";
  }
  Value magnitude;
  mpfr_abs(magnitude.Get(), value.Get(), MPFR_RNDN);
  const long e = mpfr_get_exp(magnitude.Get()) - 1;  // 2^e ≤ |v| < 2^(e+1)
  // 19728/65536 is close to log10 2. For 1000, e = 9 gives 2 + 1 = 3, one too low, which
  // EighteenDigits corrects.
  int exponent = FloorDiv(e * 19728, 65536) + 1;
  const std::string eighteen = EighteenDigits(magnitude, exponent);
  const std::string d = FifteenDigits(eighteen, exponent);
  return (mpfr_signbit(value.Get()) != 0 ? "-" : "") + Layout(d, exponent, mark);
}

}  // namespace integrale::reference
