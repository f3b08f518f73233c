// The model itself, before it judges the program: its rounding, its gradual underflow, its traps
// and its constants against values known by hand, and its arithmetic against the x87 unit's own.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "tests/reference/engine_model.h"
#include "tests/reference/outcome.h"
#include "tests/reference/random_reals.h"

namespace integrale::reference {
namespace {

// The lowest normal binade, 2^−16382, less the 63 bits below the leading one: −16382 − 63 =
// −16445.
constexpr long double kSmallest = 0x1p-16445L;  // the smallest subnormal

// The rows sit on the edges of rounding. The ulp of 1 is 2^−63, so adding 2^−64 is a tie that goes
// to the even 1, while 1 + 3·2^−64 lies midway between 1 + 2^−63 and 1 + 2^−62 and goes to the
// latter. The ulp of LDBL_MAX is 2^16320, which makes 2^16319 the tie that overflows.
TEST(Model, RoundsOnceToNearestEvenWithGradualUnderflowAndTraps) {
  const struct {
    const char* name;
    std::function<Value()> compute;
    // A lone number leaves the trap at kNone. Beside a trap the 0 is a filler, since outcomes with
    // the same trap are equal whatever their values.
    Outcome want;
  } cases[] = {
      {"1 + 2^-64 ties to 1", [] { return Add(Value(1.0L), Value(0x1p-64L)); }, {1.0L}},
      {"1 + 3·2^-64 ties up", [] { return Add(Value(1.0L), Value(0x3p-64L)); }, {1 + 0x1p-62L}},
      {"smallest / 2 ties to 0", [] { return Mul(Value(kSmallest), Value(0.5L)); }, {0.0L}},
      {"-smallest / 2 keeps the sign", [] { return Mul(Value(-kSmallest), Value(0.5L)); }, {-0.0L}},
      {"3·smallest / 2 ties to 2·smallest",
       [] { return Mul(Value(3 * kSmallest), Value(0.5L)); },
       {2 * kSmallest}},
      {"a subnormal keeps only its bits",
       [] { return Mul(Value(1 + 0x1p-63L), Value(0x1p-16400L)); },
       {0x1p-16400L}},
      {"largest / 2^64 is exact",
       [] { return Div(Value(LDBL_MAX), Value(0x1p64L)); },
       {0xF.FFFFFFFFFFFFFFFp+16316L}},
      {"largest + half an ulp ties up and overflows",
       [] { return Add(Value(LDBL_MAX), Value(0x1p16319L)); },
       {0, Trap::kOverflow}},
      {"largest + a quarter ulp stays",
       [] { return Add(Value(LDBL_MAX), Value(0x1p16318L)); },
       {LDBL_MAX}},
      {"1/0", [] { return Div(Value(1.0L), Value(0.0L)); }, {0, Trap::kZeroDivide}},
      {"0/0", [] { return Div(Value(0.0L), Value(0.0L)); }, {0, Trap::kInvalidOp}},
      {"sqrt(-1)", [] { return Sqrt(Value(-1.0L)); }, {0, Trap::kInvalidOp}},
      {"sqrt(-0)", [] { return Sqrt(Value(-0.0L)); }, {-0.0L}},
      {"masked overflow", [] { return QuietMul(Value(LDBL_MAX), Value(2.0L)); }, {HUGE_VALL}},
      {"third", [] { return Third(); }, {0xA.AAAAAAAAAAAAAABp-5L}},
      {"log2 e", [] { return Log2E(); }, {0xB.8AA3B295C17F0BCp-3L}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, OfModel(c.compute)) << c.name;
  }
}

TEST(Model, HoldsEveryRealExactly) {
  RandomReals random(1);
  for (int i = 0; i < Cases(20000); ++i) {
    // From the smallest subnormal to the largest finite binade, so both ends of the range are
    // drawn.
    const long double x = random.AnyMagnitude(-16445, 16383);
    EXPECT_PRED2(SameBits, x, Value(x).ToReal()) << BitsText(x);
  }
}

// volatile keeps each operation on the x87 unit, in its default extended precision.
long double Hardware(char op, long double x, long double y) {
  volatile long double a = x;
  volatile long double b = y;
  return op == '+' ? a + b : op == '*' ? a * b : a / b;
}

TEST(Model, AgreesWithTheX87UnitOnRandomOperands) {
  RandomReals random(2);
  for (int i = 0; i < Cases(60000); ++i) {
    const char op = "+*/"[i % 3];
    // Binades that bring the results near both ends of the range, subnormals included.
    const long double x = random.AnyMagnitude(-8300, 8300);
    // One y in four lies within 3 ulps of x, which brings quotients next to 1.
    const long double y = random.OneIn(4) ? random.Near(x, 3) : random.AnyMagnitude(-8300, 8300);
    // With its exceptions masked the unit returns infinity on overflow, so products and quotients
    // need the quiet operations, which do not trap. Products can pass 2^16384 here, but a sum of
    // two operands of about 2^8301 at most cannot, so the trapping Add will do.
    const Value model = op == '+'   ? Add(Value(x), Value(y))
                        : op == '*' ? QuietMul(Value(x), Value(y))
                                    : QuietDiv(Value(x), Value(y));
    const long double want = Hardware(op, x, y);
    ASSERT_PRED2(SameBits, want, model.ToReal()) << BitsText(x) << ' ' << op << ' ' << BitsText(y);
  }
}

}  // namespace
}  // namespace integrale::reference
