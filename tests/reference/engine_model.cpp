/*
 * Replays the integrands and the quadrature rules one rounded operation at a time, so the order of
 * the steps matters as much as the formula. The rules take the integrand as a callable, and a trap
 * in a step ends the whole computation there. The two constants are computed once, on first use.
 */
#include "tests/reference/engine_model.h"

#include <cstdint>

namespace integrale::reference {

namespace {

// The quotient 1/divisor of MPFR's 256-bit value, rounded once to the model's Real: the error of
// the wide value is far too small to move a 64-bit rounding, barring a tie no such constant has.
Value NearestReciprocal(int (*constant)(mpfr_ptr, mpfr_rnd_t)) {
  mpfr_t wide;
  mpfr_init2(wide, 256);
  constant(wide, MPFR_RNDN);
  mpfr_ui_div(wide, 1, wide, MPFR_RNDN);
  Value r;
  mpfr_set(r.Get(), wide, MPFR_RNDN);
  mpfr_clear(wide);
  return r;
}

int Three(mpfr_ptr r, mpfr_rnd_t rounding) {
  return mpfr_set_ui(r, 3, rounding);
}

// h = (b − a)/N, N exactly a Real.
Value Step(const Value& a, const Value& b, std::int32_t n) {
  // N = 0 traps here, before a rule calls f: a zero divide when b − a is not 0, an invalid
  // operation when it is.
  return Div(Sub(b, a), Value::Integer(n));
}

}  // namespace

Value Log2E() {
  static const Value log2_e = NearestReciprocal(mpfr_const_log2);
  return log2_e;
}

Value Third() {
  static const Value third = NearestReciprocal(Three);
  return third;
}

Value Root(const Value& x) {
  const Value p = Mul(x, x);
  const Value d = Sub(Value(4.0L), p);
  return Sqrt(d);
}

Value Sinc(const Value& x, Library sine) {
  const bool beyond_reduction = mpfr_cmpabs(x.Get(), Value(0x1p63L).Get()) >= 0;
  const Value s = beyond_reduction ? Value(0.0L) : Value(sine(x.ToReal()));
  return Div(s, x);
}

Value Gauss(const Value& x, Library exponential) {
  const Value t = Mul(Neg(x), x);
  Mul(t, Log2E());
  return Value(exponential(t.ToReal()));
}

Value AtanLog(const Value& x, Library logarithm, Library arc_tangent) {
  const Value p = Mul(x, x);
  const Value l = Value(logarithm(Add(p, Value(2.0L)).ToReal()));
  const Value a = Value(arc_tangent(x.ToReal()));
  return Div(a, l);
}

Value Power(std::int32_t n, const Value& x) {
  // Widened before the sign change, since −n does not fit 32 bits for the smallest n.
  const std::int64_t m = n < 0 ? -std::int64_t{n} : std::int64_t{n};
  Value r(1.0L);
  for (std::int64_t i = 0; i < m; ++i) {
    r = Mul(r, x);
  }
  if (n < 0) {
    r = Div(Value(1.0L), r);
  }
  return r;
}

Value Closed(const Value& a, const Value& b, std::int32_t n, const Evaluator& f) {
  const Value h = Step(a, b, n);
  Value x = a;
  const Value fa = f(a);
  const Value fb = f(b);
  Value s = Mul(Add(fa, fb), Value(0.5L));
  for (std::int64_t i = 0; i < std::int64_t{n} - 1; ++i) {
    // x is carried from node to node with its rounding errors; a + i·h could give other bits. N =
    // 3 adds two inner nodes to the two ends.
    x = Add(x, h);
    s = Add(s, f(x));
  }
  return Mul(h, s);
}

Value Open(const Value& a, const Value& b, std::int32_t n, const Evaluator& f) {
  const Value h = Step(a, b, n);
  // Half a step before a, so that the first addition reaches the first midpoint: over [0, 1] with
  // N = 2, x runs −0.25, 0.25, 0.75.
  Value x = Sub(a, Mul(h, Value(0.5L)));
  Value s(0.0L);
  for (std::int64_t i = 0; i < n; ++i) {
    x = Add(x, h);
    s = Add(s, f(x));
  }
  return Mul(h, s);
}

Value Interpolated(const Value& closed, const Value& open) {
  return Mul(Add(Mul(open, Value(2.0L)), closed), Third());
}

}  // namespace integrale::reference
