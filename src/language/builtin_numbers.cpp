/*
 * Evaluates the number built-ins: gcd and extended gcd, divisibility, remainder with quotient,
 * primality, the number and rational tests, the nth small prime, the integer square root and the
 * binomial coefficient. Each call reads its whole argument list from the token stream before
 * checking operands. Values with denominators are refused, polynomial operands go to the
 * polynomial gcd or division routines, and numbers are worked on with the Num routines into fresh
 * records. Quotients and cofactors are written to targets read from the call.
 */
#include "language/builtin_numbers.h"

#include <optional>
#include <cmath>
#include <utility>

#include "core/settings.h"
#include "language/builtin_args.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/symbols.h"
#include "numbers/integer/local_number.h"
#include "numbers/integer/truncated_division.h"
#include "numbers/ring/finite_field.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/tables/factorial.h"
#include "numbers/tables/startup_tables.h"
#include "poly/poly_vars.h"
#include "value/quoly_divide.h"
#include "value/quoly_arith.h"
#include "value/quoly_gcd.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

bool IsZero(const Number& n) { return NumEqual(n, NumZero); }
bool IsNegative(const Number& n) { return NumLess(n, NumZero); }
const Number& NumberOf(const Quoly& q) { return *q.numerator.number; }

// A quotient of polynomials, or a rational number: a value with a denominator.
bool HasDenominator(const Quoly& q) { return !q.isNumber && q.denominator != nullptr; }

// ---- gcd ----------------------------------------------------------------------------------------

// g := gcd(|a|, |b|); the gcd of a number and 0 is the number's absolute value.
void NumberGcd(Number& g, const Number& a, const Number& b) {
  // A zero operand is settled here, so NumGcd only sees two non-zero numbers; gcd(0, 0) is |0| =
  // 0.
  if (IsZero(b)) {
    NumAbs(g, a);
  } else if (IsZero(a)) {
    NumAbs(g, b);
  } else {
    NumGcd(g, a, b);
  }
}

// ---- primes -------------------------------------------------------------------------------------

// Trial division by 2, 3 and the numbers 6k - 1 and 6k + 1 up to sqrt(n) + 2.
bool IsPrime(int32_t n) {
  // Gives true for 2 and 3; 0 and 1 never arrive, since BuiltinIsPrime refuses values below 2.
  if (n < 4) return true;
  if (n % 2 == 0 || n % 3 == 0) return false;
  // The + 2 covers a square root rounded down. For n = 49 the limit is 9: d = 5 fails, then d + 2
  // = 7 divides, so 49 is not prime.
  const int64_t limit = static_cast<int64_t>(std::sqrt(static_cast<double>(n))) + 2;
  // Each step tries 6k - 1 as d and 6k + 1 as d + 2; every other odd candidate is a multiple of 3,
  // already excluded.
  for (int64_t d = 5; d <= limit; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return false;
  }
  return true;
}

}  // namespace

Value BuiltinGcd(TextInput& in) {
  auto [first, second] = TwoArguments(in);
  const Quoly& a = first.Get();
  const Quoly& b = second.Get();
  if (HasDenominator(a) || HasDenominator(b)) ReportError(203);
  // One polynomial operand is enough to send both to the polynomial gcd.
  if (!a.isNumber || !b.isNumber) return PolynomialGcd(a, b);
  NumberRecord g = NewNumberRecord();
  NumberGcd(*g, NumberOf(a), NumberOf(b));
  return NumberValue(std::move(g));
}

// '(' a ',' b ',' s ',' t ')'
Value BuiltinExtendedGcd(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Value a = ExpressionArgument(in);
  ExpectToken(in, ',', 202);
  Value b = ExpressionArgument(in);
  ExpectToken(in, ',', 202);
  const Target s = ReadTarget(in, 232);
  ExpectToken(in, ',', 202);
  const Target t = ReadTarget(in, 232);
  ExpectToken(in, ')', 1);
  // Both expressions and both targets are read before this check, so error 203 comes only after
  // the whole list is consumed.
  if (HasDenominator(*a) || HasDenominator(*b)) ReportError(203);
  if (!a->isNumber || !b->isNumber) {
    PolynomialCofactors cofactors = PolynomialExtendedGcd(*a, *b);
    s.Store(std::move(cofactors.s));
    t.Store(std::move(cofactors.t));
    return std::move(cofactors.g);
  }
  // Numbers in word mode are refused: 347 in a modular ring, otherwise 62.
  if (WordMode) ReportError(ModularRing ? 347 : 62);
  NumberRecord g = NewNumberRecord();
  NumberRecord sa = NewNumberRecord();
  NumberRecord tb = NewNumberRecord();
  // The cofactors go to s and t only after g is known; nothing is stored when an error stops the
  // call earlier.
  NumGcdExt(*g, *sa, *tb, NumberOf(*a), NumberOf(*b));
  s.Store(NumberValue(std::move(sa)));
  t.Store(NumberValue(std::move(tb)));
  return NumberValue(std::move(g));
}

// '(' d ',' n [ ',' q ] ')'
// The value of a variable, moved out without a copy; the variable holds 1 meanwhile.
Value MoveOutVariable(const Token& name) {
  ScalarVariable* variable = LookupVariable(name);
  if (variable == nullptr) ReportErrorAt(name, 19);
  UsableValue(*variable);
  // The exchange leaves 1 in the variable, so it always holds a value while its old one is tested;
  // BuiltinDivides later stores the quotient, or 1, over it.
  return Value(std::exchange(variable->value, NewIntegerValue(1)));
}

Value BuiltinDivides(TextInput& in, DivisibilityForm form) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token divisor = CurrentToken;
  Value d = ExpressionArgument(in);
  ExpectToken(in, ',', 202);
  std::optional<Target> q;
  Value n;
  // With '^' the dividend is the target's own value, taken out instead of evaluated from an
  // expression.
  if (form == DivisibilityForm::MovedTarget) {
    if (!Is('^')) ReportError(316);
    NextToken(in);
    q = ReadTarget(in, 316);
    n = q->IsElement() ? q->Take(1) : MoveOutVariable(q->Name());
  } else {
    n = ExpressionArgument(in);
    // Only the plain form takes the optional third argument; PreTested takes exactly d and n.
    if (form == DivisibilityForm::Plain && Is(',')) {
      NextToken(in);
      q = ReadTarget(in, 316);
    }
  }
  ExpectToken(in, ')', 1);
  if (HasDenominator(*d) || HasDenominator(*n)) ReportError(280);
  // A zero divisor gives 0 when it is only a warning, and q is then never stored.
  if (QuolyIsZero(*d)) {
    ReportErrorOrWarningAt(divisor, 22);
    return IntegerValue(0);
  }
  Value quotient;
  // A quotient is asked for only when there is a target; the last flag marks the pre-tested form.
  const bool divides = TrialDivide(*n, *d, q ? &quotient : nullptr, form == DivisibilityForm::PreTested);
  // A divisor that fails leaves 1 in the target.
  if (q) q->Store(divides ? std::move(quotient) : IntegerValue(1));
  return IntegerValue(divides ? 1 : 0);
}

// The remainder of polynomials, with the quotient stored in q.
Value PolynomialRemainder(const Quoly& a, const Quoly& b, const Token& divisor, const Target& q) {
  if (HasDenominator(a) || HasDenominator(b)) ReportErrorAt(divisor, 210);
  // A zero divisor stores 0 as the quotient as well as returning 0.
  if (QuolyIsZero(b)) {
    ReportErrorOrWarningAt(divisor, 22);
    q.Store(IntegerValue(0));
    return IntegerValue(0);
  }
  Value quotient, remainder;
  QuotientAndRemainder(a, b, quotient, remainder);
  q.Store(std::move(quotient));
  return remainder;
}

// '(' a ',' b ',' q ')'
Value BuiltinRemainder(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Value a = ExpressionArgument(in);
  ExpectToken(in, ',', 202);
  const Token divisor = CurrentToken;
  Value b = ExpressionArgument(in);
  ExpectToken(in, ',', 202);
  const Target q = ReadTarget(in, 232);
  // The quotient target may not carry the name of a polynomial variable (125).
  if (IsPolyVarName(q.Name().View())) ReportError(125);
  ExpectToken(in, ')', 1);
  // A polynomial on either side goes to PolynomialRemainder, which checks denominators (210).
  if (!a->isNumber || !b->isNumber) return PolynomialRemainder(*a, *b, divisor, q);
  const Number& v = NumberOf(*b);
  if (IsZero(v)) {
    ReportErrorOrWarningAt(divisor, 22);
    q.Store(IntegerValue(0));
    return IntegerValue(0);
  }
  NumberRecord quotient = NewNumberRecord();
  NumberRecord remainder = NewNumberRecord();
  TruncatedDivMod(*remainder, *quotient, v, NumberOf(*a));
  // LiftRemainder is called with the divisor only when NonNegativeMod is set and the truncated
  // remainder is negative; otherwise it is returned as the division left it.
  if (NonNegativeMod && IsNegative(*remainder)) LiftRemainder(*remainder, *quotient, v);
  q.Store(NumberValue(std::move(quotient)));
  return NumberValue(std::move(remainder));
}

// '(' n ')', 2 <= n < 2^31.
Value BuiltinIsPrime(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token argument = CurrentToken;
  Value n = EvalUnreduced(in, ExpressionArgument);
  ExpectToken(in, ')', 1);
  int32_t value = 0;
  // A polynomial, a number that does not fit 32 bits, or one below 2 is error 289 at the
  // argument's first token.
  if (!n->isNumber || !NumToInt(NumberOf(*n), value) || value < 2) ReportErrorAt(argument, 289);
  return IntegerValue(IsPrime(value) ? 1 : 0);
}

Value BuiltinIsNumber(TextInput& in) {
  Argument argument = SingleArgument(in);
  return IntegerValue(argument.Get().isNumber ? 1 : 0);
}

Value BuiltinIsRational(TextInput& in) {
  Argument argument = SingleArgument(in);
  return IntegerValue(argument.Get().isRational ? 1 : 0);
}

// '(' n ')', 1 <= n <= 1229.
Value BuiltinNthPrime(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token argument = CurrentToken;
  int32_t n = 0;
  const bool fits = ReadCount(in, n);
  ExpectToken(in, ')', 1);
  // The range check comes before the table lookup, and the lookup uses n as given.
  if (!fits || n < 1 || n > kSmallPrimeCount) ReportErrorAt(argument, 346);
  // The table is made available before SmallPrimes is read.
  RequireTable(DataTable::SmallPrimes);
  return RingIntegerValue(SmallPrimes[n]);
}

// "*66" factor
Value IntegerSquareRoot(TextInput& in) {
  NextToken(in);
  const Token operand = CurrentToken;
  Value n = EvalFactor(in);
  // In a finite field the number's word is replaced by its field square root in place, with no
  // sign check.
  if (FiniteField && n->isNumber) {
    n->numerator.number->word = FieldSqrt(n->numerator.number->word);
    return n;
  }
  if (WordMode) ReportErrorAt(operand, 34);
  // Outside a field, a polynomial or a negative number is error 37.
  if (!n->isNumber || IsNegative(NumberOf(*n))) ReportErrorAt(operand, 37);
  NumSqrt(*n->numerator.number);
  return n;
}

// "*1" '(' n ',' k ')': C(n, k), 0 when k < 0 or k > n.
Value BinomialForm(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token first = CurrentToken;
  int32_t n = 0;
  int32_t k = 0;
  const bool fits = ReadCount(in, n);
  ExpectToken(in, ',', 202);
  const bool kFits = ReadCount(in, k);
  ExpectToken(in, ')', 1);
  if (!fits || !kFits) ReportErrorAt(first, 87);
  Value binomial = IntegerValue(0);
  // Binomial fills the result's number in place; k outside 0..n leaves it 0, so C(3, 5) = 0 and
  // C(4, -1) = 0.
  if (k >= 0 && k <= n) Binomial(*binomial->numerator.number, k, n);
  return binomial;
}

}  // namespace zandrel
