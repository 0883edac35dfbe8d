// Values holding quotients of polynomials: sums, differences, products, quotients, powers and
// reciprocals of random fractions over Z and Z/p, with and without Laurent polynomials, checked
// against the fractions FLINT computes and for the normal form of every result.
#include <string>
#include <type_traits>

#include "core/settings.h"
#include "poly/poly_monomial.h"
#include "test_poly_gcd_oracle.h"
#include "value/powers.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"

namespace zandrel {
namespace {

using flint::OwnedFor;

const char* kNames[] = {"x", "y", "z"};  // x is the newest variable (level 1)

// A fraction num/den of FLINT polynomials (den non-zero).
template <class Ctx>
struct FlintFraction {
  using Owned = OwnedFor<Ctx>;
  explicit FlintFraction(const Ctx* c) : num(c), den(c) {}
  Owned num, den;
};

// The monomial that clears the negative exponents of p (1 when there are none).
ExponentVector ClearingShift(const PolyNode* p) {
  ExponentVector shift = SmallestExponents(p);
  for (int64_t& e : shift) e = e < 0 ? -e : 0;
  return shift;
}

template <class Owned>
void ToFlintShifted(Owned& out, const PolyNode* p, const ExponentVector& shift) {
  const OwnedPoly shifted(ShiftByMonomial(p, shift));
  ToFlint(out.f, shifted.get(), out.ctx);
}

// Whether the value is the fraction f: its numerator times f's denominator equals f's numerator
// times its denominator (both cleared of negative exponents by one monomial).
template <class Ctx>
bool SameValue(const Quoly& q, const FlintFraction<Ctx>& f) {
  using Owned = OwnedFor<Ctx>;
  const FractionView view(q);
  const OwnedPoly one = ConstantPoly(1);
  const ExponentVector shift = ClearingShift(view.numerator);
  Owned n(f.num.ctx), d(f.num.ctx), left(f.num.ctx), right(f.num.ctx);
  ToFlintShifted(n, view.numerator, shift);
  ToFlintShifted(d, view.denominator != nullptr ? view.denominator : one.get(), shift);
  flint::Mul(left.f, n.f, f.den.f, n.ctx);
  flint::Mul(right.f, f.num.f, d.f, n.ctx);
  return flint::Equal(left.f, right.f, n.ctx);
}

// The normal form: zero is the number 0 and a constant without denominator a number; a
// denominator is not 1, has a positive leading number over Z and is monic and not constant over
// Z/p; it has no monomial factor with Laurent polynomials, and no part has negative exponents
// without them; numerator and denominator have no common factor, integer contents included
// (FLINT's gcd over Z includes the contents' gcd); a quotient of constants is a rational number.
template <class Ctx>
void ExpectNormalForm(const Quoly& q, const Ctx* ctx) {
  using Owned = OwnedFor<Ctx>;
  if (q.isNumber) {
    EXPECT_FALSE(q.isRational);
    return;
  }
  const PolyNode* n = q.numerator.poly;
  const PolyNode* d = q.denominator;
  EXPECT_FALSE(PolyIsZero(n)) << "zero is the number 0";
  if (d == nullptr) {
    EXPECT_FALSE(IsConstant(n)) << "a constant polynomial is a number";
    EXPECT_FALSE(q.isRational);
    if (!LaurentPolys) {
      EXPECT_FALSE(AnyNonZero(ClearingShift(n))) << "negative exponents";
    }
    return;
  }
  EXPECT_FALSE(PolyIsOne(d)) << "a denominator 1 is absent";
  EXPECT_EQ(q.isRational, IsConstant(n) && IsConstant(d)) << "rational flag";
  if (WordMode) {
    EXPECT_FALSE(IsConstant(d)) << "a number denominator is divided into the numerator";
    EXPECT_EQ(LeadingNumber(d).word, 1) << "monic denominator";
  } else {
    EXPECT_TRUE(NumLess(NumZero, LeadingNumber(d))) << "positive leading number of the denominator";
  }
  if (LaurentPolys) {
    EXPECT_FALSE(AnyNonZero(SmallestExponents(d))) << "a monomial factor in the denominator";
  } else {
    EXPECT_FALSE(AnyNonZero(ClearingShift(n)) || AnyNonZero(ClearingShift(d))) << "negative exponents";
  }
  Owned num(ctx), den(ctx), g(ctx);
  ToFlintShifted(num, n, ClearingShift(n));  // a monomial is a unit among Laurent polynomials
  ToFlint(den.f, d, ctx);
  flint::Gcd(g.f, num.f, den.f, ctx);
  EXPECT_TRUE(flint::IsOne(g.f, ctx)) << "numerator and denominator have a common factor";
}

// The value of a fraction num / den, with the numerator times x^-k (k the exponents of `laurent`,
// all zero without Laurent polynomials); f becomes the fraction it stands for.
template <class Ctx>
Value MakeValue(FlintFraction<Ctx>& f, const ExponentVector& laurent) {
  const OwnedPoly n = f.num.Ours();
  ExponentVector down = laurent;
  for (int64_t& e : down) e = -e;
  Fraction parts;
  parts.numerator.reset(ShiftByMonomial(n.get(), down));
  parts.denominator = f.den.Ours();
  Value v(TakeQuoly());
  SetFromFraction(*v, std::move(parts));
  OwnedFor<Ctx> monomial(f.den.ctx);
  ToFlintShifted(monomial, OwnedPoly(ConstantPoly(1)).get(), laurent);
  flint::Mul(f.den.f, f.den.f, monomial.f, f.den.ctx);
  return v;
}

class QuolyArithTest : public PolyRandomTest {
 protected:
  void TearDown() override {
    LaurentPolys = false;
    PolyRandomTest::TearDown();
  }

  // A random non-zero polynomial of up to `terms` terms.
  template <class Owned>
  void RandomPoly(Owned& f, slong terms) {
    do {
      flint::Random(f.f, state, 1 + n_randint(state, terms), 3, 1 + n_randint(state, 10), f.ctx);
    } while (flint::IsZero(f.f, f.ctx));
  }

  // A random fraction whose parts share `shared` with probability 1/2 (which the normal form
  // cancels); its denominator is sometimes `common` times a cofactor (so that two such fractions
  // share a factor of their denominators), a monomial, a number, or 1.
  template <class Ctx>
  void RandomFraction(FlintFraction<Ctx>& f, int kind, const OwnedFor<Ctx>& shared, const OwnedFor<Ctx>& common) {
    const Ctx* ctx = f.num.ctx;
    RandomPoly(f.num, 4);
    RandomPoly(f.den, 3);
    switch (kind % 6) {
      case 0:
        flint::Mul(f.den.f, f.den.f, common.f, ctx);
        break;
      case 1: {  // a monomial; its number below every modulus used
        ExponentVector e(PolyVarCount + 1, 0);
        e[1] = static_cast<int64_t>(n_randint(state, 3));
        if (PolyVarCount > 1) e[2] = 1;
        ToFlintShifted(f.den, OwnedPoly(ConstantPoly(1 + n_randint(state, 6))).get(), e);
        break;
      }
      case 2:  // a number, or a quotient of numbers
        flint::Random(f.den.f, state, 1, 1, 6, ctx);
        if (kind % 12 == 2) flint::Random(f.num.f, state, 1, 1, 6, ctx);
        if (flint::IsZero(f.den.f, ctx)) flint::Parse(f.den.f, "3", kNames, ctx);
        break;
      case 3:
        flint::Parse(f.den.f, "1", kNames, ctx);
        break;
      default:
        break;
    }
    if (n_randint(state, 2) == 0) {
      flint::Mul(f.num.f, f.num.f, shared.f, ctx);
      flint::Mul(f.den.f, f.den.f, shared.f, ctx);
    }
  }
};

// The fractions of the results, by FLINT.
template <class Ctx>
void SumOrDifference(FlintFraction<Ctx>& r, const FlintFraction<Ctx>& x, const FlintFraction<Ctx>& y, bool sub) {
  const Ctx* ctx = r.num.ctx;
  OwnedFor<Ctx> t(ctx);
  flint::Mul(r.num.f, x.num.f, y.den.f, ctx);
  flint::Mul(t.f, y.num.f, x.den.f, ctx);
  if (sub) {
    flint::Sub(r.num.f, r.num.f, t.f, ctx);
  } else {
    flint::Add(r.num.f, r.num.f, t.f, ctx);
  }
  flint::Mul(r.den.f, x.den.f, y.den.f, ctx);
}

template <class Ctx>
void ProductOrQuotient(FlintFraction<Ctx>& r, const FlintFraction<Ctx>& x, const FlintFraction<Ctx>& y, bool div) {
  const Ctx* ctx = r.num.ctx;
  flint::Mul(r.num.f, x.num.f, div ? y.den.f : y.num.f, ctx);
  flint::Mul(r.den.f, x.den.f, div ? y.num.f : y.den.f, ctx);
}

template <class Ctx>
void Power(FlintFraction<Ctx>& r, const FlintFraction<Ctx>& x, ulong n, bool reciprocal) {
  flint::Pow(r.num.f, reciprocal ? x.den.f : x.num.f, n, r.num.ctx);
  flint::Pow(r.den.f, reciprocal ? x.num.f : x.den.f, n, r.num.ctx);
}

template <class Ctx>
void ExpectResult(const Quoly& q, const FlintFraction<Ctx>& f, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(SameValue(q, f)) << "wrong value";
  ExpectNormalForm(q, f.num.ctx);
}

// Every operation on the values of x and y (y non-zero for the quotient, x for the reciprocal).
template <class Ctx>
void ExpectOperations(const Quoly& a, const Quoly& b, const FlintFraction<Ctx>& x, const FlintFraction<Ctx>& y) {
  const Ctx* ctx = x.num.ctx;
  const bool xZero = flint::IsZero(x.num.f, ctx), yZero = flint::IsZero(y.num.f, ctx);
  ExpectResult(a, x, "x");
  ExpectResult(b, y, "y");
  FlintFraction<Ctx> r(ctx);
  for (const bool sub : {false, true}) {
    Value q(CopyValue(a)), s(CopyValue(b));
    if (sub) {
      QuolySub(*q, *s);
    } else {
      QuolyAdd(*q, *s);
    }
    SumOrDifference(r, x, y, sub);
    ExpectResult(*q, r, sub ? "x - y" : "x + y");
  }
  Value out(TakeQuoly());
  QuolyMult(*out, a, b);
  ProductOrQuotient(r, x, y, false);
  ExpectResult(*out, r, "x * y");
  if (!yZero) {
    QuolyDiv(*out, a, b);
    ProductOrQuotient(r, x, y, true);
    ExpectResult(*out, r, "x / y");
    Value alias(CopyValue(a));
    QuolyDiv(*alias, *alias, b);
    ExpectResult(*alias, r, "x := x / y");
  }
  for (const int n : {2, 3}) {
    Value p(CopyValue(a));
    PowerOperator(*IntegerValue(n), *p);
    Power(r, x, n, false);
    ExpectResult(*p, r, "x^" + std::to_string(n));
  }
  if (!xZero) {
    Value p(CopyValue(a));
    Reciprocal(*p);
    Power(r, x, 1, true);
    ExpectResult(*p, r, "1 / x");
  }
}

TEST_F(QuolyArithTest, RandomFractionsAgreeWithFlint) {
  for (const int vars : {1, 2, 3}) {
    SetUpVariables(vars);
    for (const int32_t m : {0, 7, 92000099}) {
      for (const bool laurent : {false, true}) {
        if (m != 0) ModularRing(m);
        LaurentPolys = laurent;
        auto run = [&](auto* ctx) {
          using Ctx = std::remove_pointer_t<decltype(ctx)>;
          using Owned = OwnedFor<Ctx>;
          for (int trial = 0; trial < 24; ++trial) {
            Owned shared(ctx), common(ctx);
            RandomPoly(shared, 3);
            RandomPoly(common, 3);
            FlintFraction<Ctx> x(ctx), y(ctx);
            RandomFraction(x, trial, shared, common);
            RandomFraction(y, trial / 6 + 5 * trial, shared, common);
            if (trial % 5 == 4) {  // y's numerator is x's denominator: cross-cancellation
              flint::Mul(y.num.f, x.den.f, common.f, ctx);
            }
            ExponentVector down(vars + 1, 0);
            if (laurent) down[1 + n_randint(state, vars)] = n_randint(state, 3);
            const Value a = MakeValue(x, down);
            const Value b = MakeValue(y, ExponentVector(vars + 1, 0));
            Guarded("trial " + std::to_string(trial) + " with " + std::to_string(vars) + " variables over " +
                        RingName() + (laurent ? ", Laurent" : ""),
                    [&] { ExpectOperations(*a, *b, x, y); });
          }
        };
        if (m == 0) {
          fmpz_mpoly_ctx_t ctx;
          fmpz_mpoly_ctx_init(ctx, vars, ORD_LEX);
          run(ctx);
          fmpz_mpoly_ctx_clear(ctx);
        } else {
          nmod_mpoly_ctx_t ctx;
          nmod_mpoly_ctx_init(ctx, vars, ORD_LEX, m);
          run(ctx);
          nmod_mpoly_ctx_clear(ctx);
          ConvertToRationalRing(nullptr);
        }
        LaurentPolys = false;
      }
    }
    PolyOracleTest::TearDown();
  }
}

}  // namespace
}  // namespace zandrel
