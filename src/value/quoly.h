// The scalar value of the language: a number, a polynomial, or a quotient of polynomials
// (a rational number is a quotient of two constants).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "numbers/integer/number.h"
#include "poly/poly_node.h"

namespace zandrel {

struct Quoly {
  Quoly* link;
  bool isNumber;
  union {
    Number* number;  // when isNumber
    PolyNode* poly;
  } numerator;
  PolyNode* denominator;   // nil for a number or a plain polynomial
  bool isRational;         // numerator and denominator are constants
  bool isArrayParameter;   // a number value that stands for an array parameter of a function
  bool recorded;           // fix records of a change of ground ring refer to this value
};

Quoly* TakeQuoly();
// Gives back a value with everything it owns; q becomes nil.
void GiveQuoly(Quoly*& q);
// Gives back the parts of q and leaves the record itself empty (the integer-free state).
void ReleaseQuolyParts(Quoly& q);
// Exchanges what two values hold (their records, and their marks of recording, stay in place):
// how a staged image replaces a stored value.
void SwapValueParts(Quoly& a, Quoly& b);

// New values holding numbers. A number handed over is taken at the call: if no record is left
// for the value, the number goes back to the pool too.
Quoly* NewIntegerValue(int32_t v);
Quoly* NewNumberValue(NumberRecord n);
Quoly* NewNumberValue(Number* n);
// A copy abandoned half-way (the heap ran out) gives back what it had taken.
Quoly* CopyValue(const Quoly& q);
// q := the number n, which it takes; q's previous parts are given back.
void SetValueToNumber(Quoly& q, NumberRecord n);
// q := the integer v. q's parts are given back first, for the new number to reuse; if the heap
// runs out meanwhile, q is left empty (the integer-free state).
void SetValueToInteger(Quoly& q, int32_t v);

// Rational numbers: the numerator and the denominator of a value with isRational set.
inline Number& RationalNumerator(const Quoly& q) { return *q.numerator.poly->coefficient.number; }
inline Number& RationalDenominator(const Quoly& q) { return *q.denominator->coefficient.number; }

int64_t QuolySize(const Quoly& q);

// A value owned by a scope; given back to the pools when the scope ends.
struct QuolyRelease {
  void operator()(Quoly* q) const { GiveQuoly(q); }
};
using Value = std::unique_ptr<Quoly, QuolyRelease>;

inline Value IntegerValue(int32_t v) { return Value(NewIntegerValue(v)); }
inline Value NumberValue(NumberRecord n) { return Value(NewNumberValue(std::move(n))); }

// The integer v as a value of the current ground ring: a residue in a modular ring (an element of
// a finite field by the same reduction), a wrapped word with reduction off.
Value RingIntegerValue(int64_t v);

}  // namespace zandrel
