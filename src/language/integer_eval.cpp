/*
 * Evaluates integer-mode expressions and statements by recursive descent on machine integers:
 * EvalIntegerExpression handles sums, ContinueIntegerTerm handles products and divisions,
 * IntegerFactor applies postfix '^' and '!' to what IntegerPrimary reads. Every routine starts at
 * CurrentToken and leaves CurrentToken on the first token after what it consumed. The arithmetic
 * helpers read the shared ring settings (ModularRing, FiniteField, Modulus) on each call, so an
 * UnreducedScope opened by a caller changes how everything below it reduces.
 * ExecuteIntegerStatement turns a leading lowercase name into a place that is assigned,
 * incremented or used as the first factor of an expression.
 */
#include "language/integer_eval.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "core/settings.h"
#include "language/array_elements.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "numbers/integer/local_number.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/finite_field.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"

namespace zandrel {

namespace {

// The error number for a result outside 32 bits; it is also used for a negative exponent without a
// modulus.
constexpr int kOverflowError = 25;

bool Is(char c) { return CurrentToken.IsChar(c); }

// A 64-bit intermediate as a machine integer; beyond 32 bits it is an error.
int32_t Checked(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    ReportError(kOverflowError);
  }
  return static_cast<int32_t>(v);
}

// C++ '%' keeps the sign of the dividend, so a negative remainder is shifted up into 0..Modulus-1.
// For example, with Modulus 7, -3 % 7 is -3, which becomes 4.
int32_t Residue(int64_t v) {
  const int64_t r = v % Modulus;
  return static_cast<int32_t>(r < 0 ? r + Modulus : r);
}

// The machine integer a number holds: its word in word mode, else its exact value.
int32_t IntegerOfNumber(const Number& n) {
  int32_t v = 0;
  if (!NumToInt(n, v)) ReportError(kOverflowError);
  return v;
}

}  // namespace

int32_t IntegerOfValue(const Quoly& q) {
  if (!q.isNumber) ReportError(227);
  return IntegerOfNumber(*q.numerator.number);
}

// The ring operations on machine integers: reduced in a modular ring, exclusive or in a field
// (whose operands must be elements), checked against overflow with modular reduction off.
int32_t IntegerAdd(int32_t a, int32_t b) {
  if (!ModularRing) return Checked(int64_t{a} + b);
  return FiniteField ? FieldAdd(a, b) : Residue(int64_t{a} + b);
}

int32_t IntegerMultiply(int32_t a, int32_t b) {
  if (!ModularRing) return Checked(int64_t{a} * b);
  // Both operands are reduced before they are multiplied, so the 64-bit product is formed from
  // residues and not from raw inputs.
  return FiniteField ? FieldMul(a, b) : Residue(int64_t{Residue(a)} * Residue(b));
}

namespace {

int32_t Subtract(int32_t a, int32_t b) {
  if (!ModularRing) return Checked(int64_t{a} - b);
  // Field addition is exclusive or, which is its own inverse, so subtraction reuses FieldAdd.
  return FiniteField ? FieldAdd(a, b) : Residue(int64_t{a} - b);
}

int32_t Negate(int32_t a) {
  if (!ModularRing) return Checked(-int64_t{a});
  if (!FiniteField) return Residue(-int64_t{a});
  // Under exclusive or, -a equals a; the operand only has to be checked as a field element.
  RequireFieldElements(a, 0);
  return a;
}

int32_t Divide(char op, int32_t a, int32_t b, const Token& divisor) {
  // A divisor that is 0, or that is 0 modulo m, is reported at the divisor's token. If that report
  // is only a warning, the result is 0.
  if (b == 0 || (ModularRing && !FiniteField && Residue(b) == 0)) {
    ReportErrorOrWarningAt(divisor, 22);
    return 0;
  }
  if (op == '/' && ModularRing) return IntegerMultiply(a, CheckedInverse(b));
  // This is truncating division, reached for '\' and for '/' without a modulus; Checked catches
  // INT32_MIN / -1, which is 2^31.
  if (op != '|') return Checked(int64_t{a} / b);
  int64_t r = int64_t{a} % b;
  // For example, -7 | 3 gives r = -1, which becomes 2 when NonNegativeMod is on.
  if (NonNegativeMod && r < 0) r += std::abs(int64_t{b});
  return static_cast<int32_t>(r);
}

// This is square-and-multiply. For exponent 5 (binary 101), result becomes base, then base is
// squared twice, then result = base·base⁴. The last squaring is skipped so that an unused square
// cannot raise an overflow error.
int32_t Power(int32_t base, int32_t exponent) {
  if (exponent < 0) {
    if (!ModularRing) ReportError(kOverflowError);
    base = CheckedInverse(base);
    exponent = -exponent;
  }
  int32_t result = 1;
  for (; exponent > 0; exponent >>= 1) {
    if (exponent & 1) result = IntegerMultiply(result, base);
    if (exponent > 1) base = IntegerMultiply(base, base);
  }
  return result;
}

// Without a modulus the product overflows from 13! on, and wraps to 0 from 34! on; modulo m it
// is 0 from m! on. Once 0, it stays 0.
int32_t Factorial(int32_t n) {
  if (ModularRing && FiniteField) ReportError(350);
  // The product 1·2·…·n contains the modulus as a factor once n ≥ m. A negative n leaves the loop
  // unrun and gives 1.
  if (ModularRing && n >= Modulus) return 0;
  int32_t result = 1;
  for (int32_t k = 2; k <= n && result != 0; ++k) result = IntegerMultiply(result, k);
  return result;
}

int32_t IntegerFactor(TextInput& in);
int32_t IntegerPower(TextInput& in);

// Exponents are ordinary integers, read with modular reduction off.
int32_t UnreducedExponent(TextInput& in) {
  UnreducedScope unreduced;
  return IntegerPower(in);
}

// The exponent is read as a whole factor, postfix included, so 2^3^2 is 2^9 and 2^3! is 2^6. A '!'
// directly on a primary applies first: 3!^2 is 36.
int32_t ApplyIntegerPostfix(TextInput& in, int32_t value) {
  for (;;) {
    if (Is('^')) {
      NextToken(in);
      value = Power(value, UnreducedExponent(in));
    } else if (Is('!')) {
      NextToken(in);
      value = Factorial(value);
    } else {
      return value;
    }
  }
}

int32_t VariableInteger(const Token& name) {
  ScalarVariable* variable = LookupVariable(name);
  if (variable != nullptr) return IntegerOfValue(UsableValue(*variable));
  // An unknown name followed by ':' is created as 0 so that ':=' or ':+' can store into it. Any
  // other use gets error or warning 19 and the value 0.
  if (Is(':')) {
    CreateVariable(name, IntegerValue(0));
  } else {
    ReportErrorOrWarningAt(name, 19);
  }
  return 0;
}

// GCD '(' a ',' b ')': the gcd of |a| and |b|; the gcd with 0 is the other's absolute value.
int32_t IntegerGcd(TextInput& in) {
  NextToken(in);
  if (!Is('(')) ReportError(177);
  NextToken(in);
  // The operands are widened before abs so that |INT32_MIN| = 2^31 is representable. A gcd of
  // 2^31, as for gcd(INT32_MIN, 0), still fails Checked.
  const int64_t a = std::abs(int64_t{EvalIntegerExpression(in)});
  if (!Is(',')) ReportError(202);
  NextToken(in);
  const int64_t b = std::abs(int64_t{EvalIntegerExpression(in)});
  if (!Is(')')) ReportError(1);
  NextToken(in);
  if (a == 0 || b == 0) return Checked(a + b);
  return Checked(WordGcd(static_cast<uint32_t>(a), static_cast<uint32_t>(b)));
}

// A factor evaluated by the ordinary evaluator, whose value must be a number.
int32_t ValueFactor(TextInput& in) {
  Value value = EvalFactor(in);
  return IntegerOfValue(*value);
}

// Dispatches on the current token. Uppercase names and the characters listed below go to the
// ordinary evaluator and must yield a number. '_' reads its factor with reduction off. '|…|'
// leaves a modular value unchanged because it is already a residue.
int32_t IntegerPrimary(TextInput& in) {
  NestingGuard nesting;
  const char c = CurrentToken.First();
  if (IsDigit(c)) {
    LocalNumber n;
    ReadConstant(in, n);
    return IntegerOfNumber(n);
  }
  if (IsLowercaseName(CurrentToken)) {
    const Token name = CurrentToken;
    NextToken(in);
    if (Is('[')) return IntegerOfValue(ElementValue(ReadElement(in, name)));
    return VariableInteger(name);
  }
  if (CurrentToken.Is("GCD")) return IntegerGcd(in);
  if (IsUppercaseName(CurrentToken)) return ValueFactor(in);
  if (CurrentToken.length == 1) {
    switch (c) {
      case '(': {
        NextToken(in);
        const int32_t value = EvalIntegerExpression(in);
        if (!Is(')')) ReportError(1);
        NextToken(in);
        return value;
      }
      case '-':
        NextToken(in);
        return Negate(IntegerFactor(in));
      case '_': {
        NextToken(in);
        UnreducedScope unreduced;
        return IntegerFactor(in);
      }
      case '|': {
        NextToken(in);
        const int32_t value = IntegerFactor(in);
        if (!Is('|')) ReportError(63);
        NextToken(in);
        return ModularRing ? value : Checked(std::abs(int64_t{value}));
      }
      case '<':
      case '!':
      case '&':
      case '?':
      case '@':
      case '%':
        return ValueFactor(in);
      default:
        break;
    }
  }
  // Any token that cannot start a factor ends up here.
  ReportError(226);
}

int32_t IntegerFactor(TextInput& in) { return ApplyIntegerPostfix(in, IntegerPrimary(in)); }

int32_t IntegerPower(TextInput& in) { return IntegerFactor(in); }

bool IsIntegerTermOperator() { return Is('*') || Is('/') || Is('\\') || Is('|'); }

// term -> factor { ('*' | '/' | '\' | '|') factor }; no implicit products
int32_t ContinueIntegerTerm(TextInput& in, int32_t left) {
  while (IsIntegerTermOperator()) {
    const char op = CurrentToken.First();
    NextToken(in);
    if (Is('/')) ReportError(341);
    // The divisor's first token is kept so that a division-by-zero report points at it, not at the
    // token after it.
    const Token divisor = CurrentToken;
    const int32_t right = IntegerFactor(in);
    left = op == '*' ? IntegerMultiply(left, right) : Divide(op, left, right, divisor);
  }
  return left;
}

int32_t ContinueIntegerExpression(TextInput& in, int32_t left) {
  while (Is('+') || Is('-')) {
    const bool subtract = Is('-');
    NextToken(in);
    // The right operand is a full term, so a-b*c is a-(b*c). The loop folds left to right: 10-3-2
    // is 5.
    const int32_t right = ContinueIntegerTerm(in, IntegerFactor(in));
    left = subtract ? Subtract(left, right) : IntegerAdd(left, right);
  }
  return left;
}

// The left side of an integer statement: a variable, or an array element.
struct IntegerPlace {
  Token name;
  std::optional<ElementReference> element;

  int32_t Read() const { return element ? IntegerOfValue(ElementValue(*element)) : VariableInteger(name); }
  void Write(int32_t v) const {
    if (element) return StoreElement(*element, IntegerValue(v));
    SetVariableToInteger(name, v);
  }
};

// ':+' or ':-' with an optional amount, added without reduction or check of the range.
void IncrementInteger(TextInput& in, const IntegerPlace& place) {
  const bool decrement = Is('-');
  NextToken(in);
  int32_t amount = 1;
  // The amount is read only when the next token can start a factor, so 'x:+' alone adds 1 and
  // 'x:-(2)' subtracts 2.
  if (Is('(') || IsDigit(CurrentToken.First()) || IsLowercaseName(CurrentToken)) amount = IntegerFactor(in);
  const int32_t current = place.Read();
  place.Write(Checked(int64_t{current} + (decrement ? -int64_t{amount} : amount)));
}

}  // namespace

int32_t EvalIntegerExpression(TextInput& in) {
  return ContinueIntegerExpression(in, ContinueIntegerTerm(in, IntegerFactor(in)));
}

Value ExecuteIntegerStatement(TextInput& in) {
  if (!IsLowercaseName(CurrentToken)) return IntegerValue(EvalIntegerExpression(in));
  IntegerPlace place{CurrentToken, std::nullopt};
  NextToken(in);
  // The element index is read before ':' is checked, so 'a[i]:=…' and 'a[i]*2' share the same
  // place.
  if (Is('[')) place.element = ReadElement(in, place.name);
  if (!Is(':')) {
    // Without ':' the place's value becomes the first factor, and the rest of the statement is
    // parsed as an expression. An unknown name reaches error 19 through VariableInteger.
    const int32_t first = ApplyIntegerPostfix(in, place.Read());
    return IntegerValue(ContinueIntegerExpression(in, ContinueIntegerTerm(in, first)));
  }
  NextToken(in);
  if (Is('=')) {
    NextToken(in);
    place.Write(EvalIntegerExpression(in));
  } else if (Is('+') || Is('-')) {
    IncrementInteger(in, place);
  } else {
    ReportError(317);
  }
  // Assignments and increments yield 0 as the statement's value.
  return IntegerValue(0);
}

}  // namespace zandrel
