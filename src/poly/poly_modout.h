// Poly mod out: a variable t made algebraic by a monic modding polynomial f(t), so that every
// polynomial is kept reduced modulo f. Variables whose modding polynomials were declared to make
// fields form, from the oldest variable upwards without gaps, the field levels: a tower of fields
// in which every non-zero element has an inverse.
//
// Levels count from the newest variable (level 1) to the oldest (level PolyVarCount); the field
// levels are FieldDepth .. PolyVarCount.
#pragma once

#include "numbers/integer/number.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// ---- Field state, derived from the variables by RecomputeFieldState ------------------------------

// The head of PolyVarList while some variable is modded out, else nil: the record every product
// of values is made with, so that products are reduced.
extern PolyVar* ModOutAnchor;
// The lowest field level; 0 when the oldest variable is not a field.
extern int FieldDepth;
// Some variable is modded out without being a field level.
extern bool NonFieldModOut;
// Modding out is suspended for a matrix method (SuspendPolymodding).
extern bool PolymoddingSuspended;
// No reduction at all: the polynomials are those of Z[t] (or Z/m[t]) for the scope of a
// ModOutPause.
extern bool ModOutPaused;

class ModOutPause {
 public:
  ModOutPause() : saved_(ModOutPaused) { ModOutPaused = true; }
  ~ModOutPause() { ModOutPaused = saved_; }
  ModOutPause(const ModOutPause&) = delete;
  ModOutPause& operator=(const ModOutPause&) = delete;

 private:
  bool saved_;
};

// After any change of variables or of modding polynomials.
void RecomputeFieldState();

// Whether the level-k variable lies in the field levels.
inline bool IsFieldLevel(int level) { return FieldDepth > 0 && level >= FieldDepth; }
// Whether any variable is modded out.
inline bool ModdingOut() { return ModOutAnchor != nullptr; }

// ---- Reduction --------------------------------------------------------------------------------

// p := p mod var's modding polynomial, p a polynomial at var's level (coefficients untouched).
void ReduceAtLevel(PolyVar* var, PolyNode*& p);
// p reduced at every level from var's down that has a modding polynomial.
void ReduceAllLevels(PolyVar* var, PolyNode*& p);
// The reduction of a product of two reduced polynomials through the power table.
void FastFold(PolyVar* var, PolyNode*& p);

// ---- Field levels -------------------------------------------------------------------------------

// Every coefficient of p below its main variable lies in the field levels (p at `level`).
bool CoefsInFieldLevels(int level, const PolyNode* p);
bool BothCoefsInFieldLevels(int level, const PolyNode* a, const PolyNode* b);

// The inverse of q (a polynomial of the field levels, not a number) in the field: numerator and a
// number denominator (nil for 1) with q * numerator / denominator = 1.
void poly_mod_invert(PolyVar* var, OwnedPoly& numerator, OwnedPoly& denominator, const PolyNode* q);
// g := the gcd of a and b, polynomials at var's level whose coefficients lie in the field levels:
// monic over Z/p; over the rationals with a number leading coefficient, primitive and positive.
void FieldGcd(PolyVar* var, PolyNode*& g, const PolyNode* a, const PolyNode* b);
// The gcd driver's step for operands that involve the field levels: the gcd (freshly made), or
// nil when the ordinary methods apply (neither operand involves a field variable).
PolyNode* FieldLevelGcd(PolyVar* var, const PolyNode* a, const PolyNode* b);

// ---- Suspension during matrix methods ----------------------------------------------------------

void SuspendPolymodding();
void ResumePolymodding();

}  // namespace zandrel
