// The Number record: an arbitrary-precision signed integer in base B = 2^28, and its operations.
//
// Rational form: `digits[0..count)` holds the value sum digits[i] * B^i, least significant digit
// first, in a block of `capacity` digits from the digit pool. Normal form, kept by every result:
// count >= 1; |digit| < B; every non-zero digit carries the number's sign (so negation negates
// each digit and the sign is the sign of the top digit); the top digit is non-zero unless the
// number is zero, which is the single digit 0. count 0 means "no value yet" and owns no block.
//
// Word form: while WordMode is on a Number is its `word`; its digits are neither read nor
// written, and a Number made in word mode has none (count 0). Operations marked "both forms" below act on words in word mode, with
// the rules of the ground ring: residues in Z/Modulus and finite-field elements use the ring's
// negation, addition and multiplication; plain words (WordMode without ModularRing) use machine
// arithmetic that the caller reduces itself. Operations marked "rational" always use digits.
//
// Results go to a destination whose previous digits are given back afterwards, so a
// destination may be one of the operands.
#pragma once

#include <cstdint>
#include <memory>

namespace zandrel {

struct Number {
  int32_t* digits;   // contiguous block of `capacity` digits, least significant first
  int32_t count;     // number of digits; 0 = no value yet, owns no digits
  int32_t capacity;  // size of the block (a pool size class)
  int32_t word;      // the value in word mode
  Number* link;      // free-list link, or a private chain of Numbers
};

// Constants, set by InitNumberConstants: both forms...
extern Number NumZero, NumOne, NumTwo, NumMinusOne, NumTen, Num16384;
// ...and rational only, for decimal output.
extern Number NumTenTo8, NumTenTo16;
void InitNumberConstants();

// Gives back n's digits, if it holds any (whatever the mode: a value made in rational form may be
// released in word mode), and leaves it empty.
void NumRelease(Number& n);

// Number records of their own, from the "im" pool: NewNumber gives an empty one; GiveNumber gives
// one back with its digits, and n becomes nil.
Number* NewNumber();
void GiveNumber(Number*& n);

// A Number record owned by a scope, or by a value under construction: given back with its digits
// unless released to an owner first. Hold records this way wherever a call between taking a record
// and storing it may report an error, poll for an interrupt or take memory (which throws when the
// heap is exhausted).
struct NumberRecordRelease {
  void operator()(Number* n) const { GiveNumber(n); }
};
using NumberRecord = std::unique_ptr<Number, NumberRecordRelease>;
inline NumberRecord NewNumberRecord() { return NumberRecord(NewNumber()); }
// A record holding a copy of src (both forms).
NumberRecord CopyNumberRecord(const Number& src);

// Bytes charged for a Number by the memory accounting.
int64_t NumberSize(const Number& n);

// ---- Setting and copying --------------------------------------------------------------------

// n := v for |v| <= 2^31 - 1 (both forms; the word is not reduced).
void NumSetInt(Number& n, int32_t v);
// n := v for any 64-bit v (rational).
void NumSetInt64(Number& n, int64_t v);
// n := v as one digit, |v| < 2^28 (rational).
void NumSetDigit(Number& n, int32_t v);
// n := the number whose digits, least significant first, are digits[0..k), in signed-digit form
// with leading zeros allowed (rational).
void NumFromDigits(Number& n, int32_t k, const int32_t* digits);
// dst := src (both forms); NumCopyRational copies the digits whatever the mode.
void NumCopy(Number& dst, const Number& src);
void NumCopyRational(Number& dst, const Number& src);

// ---- Sign and comparison --------------------------------------------------------------------

void NumNegate(Number& n);                          // n := -n (both forms)
void NumNegated(Number& dst, const Number& src);    // dst := -src (both forms)
void NumAbs(Number& dst, const Number& src);        // dst := |src| (both; residues are kept)
bool NumLess(const Number& a, const Number& b);     // a < b (both; words compare signed)
bool NumAbsLess(const Number& a, const Number& b);  // |a| < |b| (both)
bool NumLessNonNeg(const Number& a, const Number& b);  // a < b for a, b >= 0 (rational)
bool NumEqual(const Number& a, const Number& b);       // (both)
bool NumEqualRational(const Number& a, const Number& b);
bool NumEqualNeg(const Number& a, const Number& b);    // a = -b (both)
// n = 1 or n = -1; isMinusOne tells which (both; in Z/m, m - 1 is -1).
bool NumIsUnit(const Number& n, bool& isMinusOne);

// ---- Addition (rational) ----------------------------------------------------------------------

void NumAddTo(const Number& a, Number& b);    // b := b + a
void NumSubFrom(const Number& a, Number& b);  // b := b - a
// c := a + b and c := a - b for numbers in signed-digit form in base `base` (2^28, or 10^8 for
// decimal groups).
void NumSum(int32_t base, Number& c, const Number& a, const Number& b);
void NumDiff(int32_t base, Number& c, const Number& a, const Number& b);

// ---- Multiplication -------------------------------------------------------------------------

void NumMulDigit(Number& c, int32_t d, const Number& a);         // c := a * d, |d| < 2^28 (both)
void NumMulSchool(Number& c, const Number& a, const Number& b);  // c := a * b, schoolbook (both)
void NumMul(Number& c, const Number& a, const Number& b);        // c := a * b (both)
void NumMulInts(Number& c, int32_t x, int32_t y);                // |x|, |y| < 2^28 (rational)

// ---- Division (both forms; words divide as machine integers) ----------------------------------

// q := u div v, r := u mod v for u >= 0, v > 0.
void NumDivModNonNeg(Number& r, Number& q, const Number& v, const Number& u);
// Signed, v != 0: with q0 = |u| div |v| and r0 = |u| mod |v|, both q and r get the sign of u * v:
// truncating division for v > 0; for v < 0 the remainder takes the quotient's sign.
void NumDivMod(Number& r, Number& q, const Number& v, const Number& u);

// ---- Greatest common divisor (both forms) ----------------------------------------------------

// g := gcd(|a|, |b|) for non-zero a, b.
void NumGcd(Number& g, const Number& a, const Number& b);
// g := gcd(|a|, |b|), a1 := a / g, b1 := b / g; isOne := (g = 1), and then a1, b1 are a, b.
void NumGcdCofactors(bool& isOne, Number& a1, Number& b1, Number& g, const Number& a, const Number& b);

// g := gcd(a, b) >= 0 and cofactors with s a + t b = g, those of the extended Euclidean
// algorithm on |a| and |b| (the larger first), the cofactor of a negative operand negated;
// gcd(a, 0) = |a| with s = sgn(a) (1 for a = 0), t = 0 (rational). g, s and t are distinct
// from each other and from a and b.
void NumGcdExt(Number& g, Number& s, Number& t, const Number& a, const Number& b);

// ---- Shifts and roots (n >= 0; both forms unless marked) ---------------------------------------

void NumShiftRight(int64_t k, Number& n);   // n := n div 2^k
void NumShiftLeft(int64_t k, Number& n);    // n := n * 2^k
void NumShiftDigits(int32_t k, Number& n);  // n := n * B^k (rational)
// n := sqrt(n), rounded to the nearest integer when n has one digit (or is a word), floored
// otherwise.
void NumSqrt(Number& n);

// ---- Conversion to words ------------------------------------------------------------------------

// The value as a machine integer: one digit as it is, two digits when the top one is below 8 in
// magnitude; false (value untouched) when it is larger. In word mode, the word.
bool NumToInt(const Number& n, int32_t& value);
// The digits of n reduced by Modulus, as a signed digit with the sign of n; n is unchanged and
// WordMode is not consulted.
int32_t NumModWord(const Number& n);
// The residue of n (rational form) in the current modular ring or finite field, whose flags are
// already set. Values outside a finite field are reported. NumberToResidue gives n's digits back.
int32_t NumberResidue(const Number& n);
int32_t NumberToResidue(Number& n);

// ---- Powers -----------------------------------------------------------------------------------

// n := n^e for e >= 0 in the current ring, by repeated squaring (interruptible between products).
void NumPowerWord(int32_t e, Number& n);

}  // namespace zandrel
