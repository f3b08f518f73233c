// The integrands and the rules against the model, bit for bit and trap for trap, on seeded
// random inputs that reach the limits of each domain, subnormal results and the overflow edge.
// Sine, exponential, logarithm and arc tangent come from the C library in both, so the model is
// given the library's values there; their own accuracy is checked against MPFR below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/integrands.h"
#include "engine/quadrature.h"
#include "tests/reference/engine_model.h"
#include "tests/reference/outcome.h"
#include "tests/reference/random_reals.h"

namespace integrale::reference {
namespace {

long double LibrarySine(long double x) {
  return std::sin(x);
}
long double LibraryExponential(long double x) {
  return std::exp(x);
}
long double LibraryLogarithm(long double x) {
  return std::log(x);
}
long double LibraryArcTangent(long double x) {
  return std::atan(x);
}

// sqrt(LDBL_MAX), the magnitude above which x·x overflows, and the one above which
// t·log2 e does.
const long double kSquareEdge = std::sqrt(LDBL_MAX);
const long double kGaussEdge = std::sqrt(LDBL_MAX / 0xB.8AA3B295C17F0BCp-3L);

// The inputs of an integrand: its interesting interval, ulps around its edges and any binade.
std::vector<long double> Arguments(std::uint64_t seed, int count, long double span,
                                   std::vector<long double> edges) {
  RandomReals random(seed);
  edges.push_back(kSquareEdge);
  std::vector<long double> xs;
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
      case 1:
        xs.push_back(random.Uniform(-span, span));
        break;
      case 2:
        xs.push_back(random.Signed(random.Near(edges[random.Int(0, edges.size() - 1)], 300)));
        break;
      default:
        xs.push_back(random.AnyMagnitude(-16445, 8193));
        break;
    }
  }
  return xs;
}

template <class Program, class Model>
void ExpectSameOn(const char* name, const std::vector<long double>& xs, Program program,
                  Model model) {
  int failures = 0;
  for (const long double x : xs) {
    const Outcome want = OfModel([&] { return model(Value(x)); });
    const Outcome got = OfProgram([&] { return program(x); });
    EXPECT_EQ(want, got) << name << '(' << BitsText(x) << ')';
    if (!(want == got) && ++failures == 10) {
      FAIL() << name << ": stopped after 10 differences";
    }
  }
}

TEST(EngineReference, RootBitForBit) {
  const std::vector<long double> xs = Arguments(11, Cases(60000), 2.0L, {2.0L, 0x1p-8223L});
  ExpectSameOn("IntegrandRoot", xs, IntegrandRoot, Root);
}

TEST(EngineReference, SincGaussAtanLogBitForBitAroundTheLibrary) {
  // Near 2^63 the sine stops being reduced; near multiples of π the quotient is tiny.
  std::vector<long double> sinc_xs =
      Arguments(12, Cases(40000), 40.0L, {0x1p63L, 0x1p-16445L, 0x1p-16382L, 0.0L});
  RandomReals random(13);
  for (int i = 0; i < Cases(4000); ++i) {
    sinc_xs.push_back(random.Near(random.Int(1, 1000000) * 3.14159265358979323846264338L, 2));
  }
  ExpectSameOn("IntegrandSinc", sinc_xs, IntegrandSinc,
               [](const Value& x) { return Sinc(x, LibrarySine); });
  // e^(−x²) reaches the subnormals near |x| = 106.5 and 0 near 106.8.
  const std::vector<long double> gauss_xs =
      Arguments(14, Cases(40000), 108.0L, {106.54L, 106.77L, kGaussEdge, 0x1p-8223L});
  ExpectSameOn("IntegrandGauss", gauss_xs, IntegrandGauss,
               [](const Value& x) { return Gauss(x, LibraryExponential); });
  const std::vector<long double> atan_log_xs =
      Arguments(15, Cases(40000), 30.0L, {0x1p-8223L, 0x1p64L});
  ExpectSameOn("IntegrandAtanLog", atan_log_xs, IntegrandAtanLog,
               [](const Value& x) { return AtanLog(x, LibraryLogarithm, LibraryArcTangent); });
}

// Exponents and bases whose products run through all ranges: near 1, where rounding errors pile
// up; powers of two, exact until they overflow or underflow to a subnormal and to 0; and bases
// that take x^n to the edges of the range.
TEST(EngineReference, RaiseToIntegerBitForBit) {
  RandomReals random(16);
  struct Case {
    std::int32_t n;
    long double x;
  };
  std::vector<Case> cases;
  for (int i = 0; i < Cases(30000); ++i) {
    const std::int32_t n = random.Int(-40, 40);
    cases.push_back({n, random.AnyMagnitude(-420, 420)});
  }
  for (int i = 0; i < Cases(900); ++i) {
    const std::int32_t n = random.Int(-3000, 3000);
    long double x = 0;
    switch (i % 3) {
      case 0:
        x = random.Signed(random.Near(1.0L, 5000));
        break;
      case 1:
        x = random.Signed(std::ldexp(1.0L, random.Int(-12, 12)));
        break;
      default: {
        // x^n near 2^edge: the overflow edge, the subnormals or below them.
        const int edges[] = {16384, -16382, -16445, -16500};
        const int edge = edges[random.Int(0, 3)];
        x = random.Near(std::exp2(static_cast<long double>(edge) / (n == 0 ? 1 : n)), 20);
        break;
      }
    }
    cases.push_back({n, x});
  }
  int failures = 0;
  for (const Case& c : cases) {
    const Outcome want = OfModel([&] { return Power(c.n, Value(c.x)); });
    const Outcome got = OfProgram([&] { return RaiseToInteger(c.n, c.x); });
    EXPECT_EQ(want, got) << "RaiseToInteger(" << c.n << ", " << BitsText(c.x) << ')';
    EXPECT_EQ(got, OfProgram([&] { return IntegrandPower(c.x, c.n); })) << "IntegrandPower";
    if (!(want == got) && ++failures == 10) {
      FAIL() << "stopped after 10 differences";
    }
  }
}

TEST(EngineReference, InterpolatedValueBitForBit) {
  RandomReals random(17);
  for (int i = 0; i < Cases(100000); ++i) {
    // Results of the same binade most often, where the sum cancels or carries, and T and M of
    // any binade, up to the overflow of M·2 and of the sum.
    const long double closed = random.AnyMagnitude(-16445, 16383);
    long double open = random.OneIn(2) ? random.Near(closed / 2, 8) : random.Signed(closed / 2);
    if (random.OneIn(4)) {
      open = random.AnyMagnitude(-16445, 16383);
    }
    const Outcome want = OfModel([&] { return Interpolated(Value(closed), Value(open)); });
    const Outcome got = OfProgram([&] { return InterpolatedValue(closed, open); });
    ASSERT_EQ(want, got) << "T = " << BitsText(closed) << ", M = " << BitsText(open);
  }
}

// Both rules, each run to its end or its error, with the evaluations each made, and S when both
// gave a value: an error must stop a rule at the same node in the program and in the model.
struct Rules {
  Outcome closed, open, interpolated;
  long closed_calls = 0, open_calls = 0;
  bool operator==(const Rules& other) const {
    return closed == other.closed && open == other.open && interpolated == other.interpolated &&
           closed_calls == other.closed_calls && open_calls == other.open_calls;
  }
};

std::ostream& operator<<(std::ostream& out, const Rules& rules) {
  return out << "T " << rules.closed << " after " << rules.closed_calls << " calls, M "
             << rules.open << " after " << rules.open_calls << " calls, S " << rules.interpolated;
}

template <class F>
Rules ProgramRules(long double a, long double b, std::int32_t n, F f) {
  Rules rules;
  rules.closed = OfProgram([&] {
    return ClosedTrapezoid(a, b, n, [&](long double x) {
      ++rules.closed_calls;
      return f(x);
    });
  });
  rules.open = OfProgram([&] {
    return OpenMidpoint(a, b, n, [&](long double x) {
      ++rules.open_calls;
      return f(x);
    });
  });
  if (rules.closed.trap == Trap::kNone && rules.open.trap == Trap::kNone) {
    rules.interpolated =
        OfProgram([&] { return InterpolatedValue(rules.closed.value, rules.open.value); });
  }
  return rules;
}

Rules ModelRules(long double a, long double b, std::int32_t n, const Evaluator& f) {
  Rules rules;
  rules.closed = OfModel([&] {
    return Closed(Value(a), Value(b), n, [&](const Value& x) {
      ++rules.closed_calls;
      return f(x);
    });
  });
  rules.open = OfModel([&] {
    return Open(Value(a), Value(b), n, [&](const Value& x) {
      ++rules.open_calls;
      return f(x);
    });
  });
  if (rules.closed.trap == Trap::kNone && rules.open.trap == Trap::kNone) {
    rules.interpolated =
        OfModel([&] { return Interpolated(Value(rules.closed.value), Value(rules.open.value)); });
  }
  return rules;
}

TEST(EngineReference, RulesOverTheRootAndThePowerBitForBit) {
  RandomReals random(18);
  const std::int32_t step_counts[] = {-3, -1, 0, 1, 2, 3, 7, 10, 64, 100, 1000};
  for (int i = 0; i < Cases(2000); ++i) {
    const std::int32_t n = random.OneIn(3) ? step_counts[random.Int(0, 10)] : random.Int(1, 200);
    long double a = random.Uniform(-2.0L, 2.0L);
    long double b = random.Uniform(-2.0L, 2.0L);
    if (random.OneIn(8)) {
      b = random.Near(random.OneIn(2) ? 2.0L : -2.0L, 4);  // the last nodes at the domain's edge
    }
    if (random.OneIn(16)) {
      a = b;
    }
    const Rules root_want = ModelRules(a, b, n, Root);
    const Rules root_got = ProgramRules(a, b, n, IntegrandRoot);
    ASSERT_EQ(root_want, root_got)
        << "root over [" << BitsText(a) << ", " << BitsText(b) << "], N = " << n;
    // The power over wider intervals, through 0 (1/0 for a negative exponent) and, now and then,
    // at limits so large that h, a − h/2, the sums or the products overflow.
    const std::int32_t exponent = random.Int(-6, 9);
    const long double scale = random.OneIn(6) ? LDBL_MAX * random.Uniform(0.25L, 1.0L) : 4.0L;
    a = random.Uniform(-1.0L, 1.0L) * scale;
    b = random.Uniform(-1.0L, 1.0L) * scale;
    const Rules power_want =
        ModelRules(a, b, n, [&](const Value& x) { return Power(exponent, x); });
    const Rules power_got =
        ProgramRules(a, b, n, [&](long double x) { return IntegrandPower(x, exponent); });
    ASSERT_EQ(power_want, power_got)
        << "x^" << exponent << " over [" << BitsText(a) << ", " << BitsText(b) << "], N = " << n;
  }
}

// The library's last bits are the implementer's choice; they must stay about one ulp from the
// exact value. Measured over 300 000 arguments of these kinds: sine 1.30 ulps (arguments near
// 2^56), exponential 1.10, logarithm 0.88, arc tangent 0.58.
struct Accuracy {
  const char* name;
  Library library;
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  long double bound;  // in ulps
  std::vector<long double> arguments;
};

// |library − exact| in ulps of the exact value, the subnormals' ulp below 2^−16382.
long double UlpsFromExact(Library library, int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t),
                          long double x) {
  mpfr_t wide, argument, got;
  mpfr_inits2(192, wide, argument, got, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(argument, x, MPFR_RNDN);
  exact(wide, argument, MPFR_RNDN);
  mpfr_set_ld(got, library(x), MPFR_RNDN);
  long double ulps = 0;
  if (mpfr_zero_p(wide) == 0) {
    const long binade = std::max<long>(mpfr_get_exp(wide) - 1, -16382);
    mpfr_sub(got, got, wide, MPFR_RNDN);
    mpfr_abs(got, got, MPFR_RNDN);
    mpfr_mul_2si(got, got, 63 - binade, MPFR_RNDN);
    ulps = mpfr_get_ld(got, MPFR_RNDN);
  } else if (library(x) != 0) {
    ulps = HUGE_VALL;
  }
  mpfr_clears(wide, argument, got, static_cast<mpfr_ptr>(nullptr));
  return ulps;
}

TEST(LibraryFunctions, StayAboutOneUlpFromTheExactValue) {
  RandomReals random(19);
  Accuracy functions[] = {
      {"sin", LibrarySine, mpfr_sin, 2, {}},
      {"exp", LibraryExponential, mpfr_exp, 2, {}},
      {"log", LibraryLogarithm, mpfr_log, 1, {}},
      {"atan", LibraryArcTangent, mpfr_atan, 1, {}},
  };
  for (int i = 0; i < Cases(20000); ++i) {
    // The arguments the integrands pass: x for the sine and the arc tangent, t = −x² for the
    // exponential down to its subnormal results, x² + 2 for the logarithm.
    const long double x = random.AnyMagnitude(random.OneIn(8) ? -16445 : -64, 62);
    functions[0].arguments.push_back(x);
    functions[1].arguments.push_back(-random.Uniform(0, 11400));
    functions[2].arguments.push_back(random.WithExponent(random.Int(1, 16383)) + 2);
    functions[3].arguments.push_back(random.AnyMagnitude(-16445, 16383));
  }
  for (const Accuracy& f : functions) {
    long double worst = 0;
    for (const long double x : f.arguments) {
      const long double ulps = UlpsFromExact(f.library, f.exact, x);
      EXPECT_LE(ulps, f.bound) << f.name << '(' << BitsText(x) << ')';
      worst = std::max(worst, ulps);
    }
    RecordProperty(std::string("worst_ulps_") + f.name, std::to_string(static_cast<double>(worst)));
  }
}

}  // namespace
}  // namespace integrale::reference
