#include "poly/poly_modout.h"

#include <functional>
#include <string>
#include <map>
#include <utility>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "poly/aux_primes.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/term_list.h"

namespace zandrel {

PolyVar* ModOutAnchor = nullptr;
int FieldDepth = 0;
bool NonFieldModOut = false;
bool PolymoddingSuspended = false;
bool ModOutPaused = false;

// The field depth is found from the newest variable down: a variable that is not a field resets
// the candidate, and the first field met after a reset becomes the candidate level. Only the run
// of fields that reaches the oldest variable counts.
void RecomputeFieldState() {
  bool anyModded = false;
  int depth = 0;
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    if (var->modPoly != nullptr) anyModded = true;
    if (!var->isField) {
      depth = 0;
    } else if (depth == 0) {
      depth = var->level;
    }
  }
  FieldDepth = depth;
  NonFieldModOut = false;
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    var->isField = IsFieldLevel(var->level);
    if (var->modPoly != nullptr && !var->isField) NonFieldModOut = true;
  }
  ModOutAnchor = anyModded ? PolyVarList : nullptr;
  if (FieldDepth == 0) ClearFirstAuxList();
}

// ---- Reduction ------------------------------------------------------------------------------------

namespace {

// The terms of one list by exponent, highest first; each coefficient a polynomial one level down
// (a number node's as a constant).
using TermMap = std::map<int32_t, OwnedPoly, std::greater<int32_t>>;

TermMap SplitTerms(const PolyNode* p) {
  TermMap terms;
  for (; p != nullptr; p = p->next) {
    terms.emplace(p->exponent, p->isNumber ? ConstantPoly(CopyNumberRecord(*p->coefficient.number))
                                           : OwnedPoly(CopyPoly(p->coefficient.poly)));
  }
  return terms;
}

PolyNode* JoinTerms(TermMap& terms) {
  TermList list;
  for (auto& [e, c] : terms) list.AppendCoefficient(c.release(), e);
  return list.Finish();
}

// terms[e] += c * a.
void AddScaled(TermMap& terms, int32_t e, const PolyNode* c, const Number& a) {
  PolyNode* scaled = nullptr;
  PolyTimesNumber(scaled, c, a);
  OwnedPoly product(scaled);
  auto it = terms.find(e);
  if (it == terms.end()) {
    if (!PolyIsZero(product.get())) terms.emplace(e, std::move(product));
    return;
  }
  PolyNode* sum = nullptr;
  PolyAdd(sum, it->second.get(), product.get());
  it->second.reset(sum);
  if (PolyIsZero(sum)) terms.erase(it);
}

bool ConstantForm(const PolyVar* var) { return var->modPoly->isNumber; }

// Whether p's list holds a term the modding polynomial changes: an exponent of n or more, or with
// the t^n + c form a negative one.
bool NeedsReduction(const PolyVar* var, const PolyNode* p) {
  if (!p->isNumber && p->exponent >= var->modDegree) return true;
  if (!LaurentPolys || !ConstantForm(var)) return false;
  for (; p != nullptr; p = p->next) {
    if (p->exponent < 0) return true;
  }
  return false;
}

// p mod f for a general monic f = t^n + a_{n-1} t^(n-1) + ... : each term c t^e with e >= n is
// replaced by -c t^(e-n) (f - t^n), highest exponent first. Terms of negative exponent are below
// n and stay as they are.
void ReduceByGeneral(const PolyVar* var, PolyNode*& p) {
  TermMap terms = SplitTerms(p);
  const int32_t n = var->modDegree;
  while (!terms.empty() && terms.begin()->first >= n) {
    auto lead = terms.extract(terms.begin());
    const int32_t shift = lead.key() - n;
    for (const PolyNode* a = var->modPoly->next; a != nullptr; a = a->next) {
      // The coefficients of f are numbers: in number nodes at exponent 0, in constants above.
      NumberRecord negated = CopyNumberRecord(a->isNumber ? *a->coefficient.number : *a->coefficient.poly->coefficient.number);
      CoefNegate(*negated);
      AddScaled(terms, shift + a->exponent, lead.mapped().get(), *negated);
    }
  }
  PolyNode* reduced = JoinTerms(terms);
  GivePoly(p);
  p = reduced;
}

bool IsUnitNumber(const Number& c) {
  NumberRecord one = NewNumberRecord();
  CoefSetInt(*one, 1);
  if (NumEqual(c, *one)) return true;
  CoefNegate(*one);
  return NumEqual(c, *one);
}

void RefuseNegativeFold() {
  WriteLine(" *** Can't apply poly-mod-out of form t^n + c = 0 to a term with");
  WriteLine("     a negative exponent, when c is not invertible.");
  WriteLine("       Modding out aborted.  Some variable may have been");
  WriteLine("     partially converted.");
  ReportError(211);
}

// p mod (t^n + c), the reduction form holding -c: a term c_e t^e becomes c_e (-c)^k t^(e - k n)
// with k = floor(e / n). A negative k needs -c to be a unit.
void ReduceByBinomial(const PolyVar* var, PolyNode*& p) {
  const Number& minusC = *var->modPoly->coefficient.number;
  const int32_t n = var->modDegree;
  TermMap terms = SplitTerms(p);
  TermMap folded;
  for (auto& [e, c] : terms) {
    int32_t k = e / n;
    if (e % n < 0) --k;
    if (k < 0 && !IsUnitNumber(minusC)) RefuseNegativeFold();
    NumberRecord factor = CopyNumberRecord(minusC);
    if (k == 0) CoefSetInt(*factor, 1);
    if (k != 0) NumPowerWord(k < 0 ? -k : k, *factor);
    AddScaled(folded, e - k * n, c.get(), *factor);
  }
  PolyNode* reduced = JoinTerms(folded);
  GivePoly(p);
  p = reduced;
}

// The modding polynomial applies at var's level: it has one, and it is not suspended there.
bool ModdedAt(const PolyVar* var) {
  if (var == nullptr || var->modPoly == nullptr || ModOutPaused) return false;
  return !(PolymoddingSuspended && !IsFieldLevel(var->level));
}

}  // namespace

void ReduceAtLevel(PolyVar* var, PolyNode*& p) {
  if (!ModdedAt(var) || !NeedsReduction(var, p)) return;
  if (ConstantForm(var)) return ReduceByBinomial(var, p);
  if (p->exponent < 0) return InternalError(true, "laurent_fold.");
  ReduceByGeneral(var, p);
}

void FastFold(PolyVar* var, PolyNode*& p) { ReduceAtLevel(var, p); }

namespace {

// Whether anything at or below var's level is modded out.
bool AnyModdedFrom(const PolyVar* var) {
  for (; var != nullptr; var = var->next) {
    if (ModdedAt(var)) return true;
  }
  return false;
}

// p's coefficients reduced one level down, in place; terms that vanish are dropped.
PolyNode* ReduceCoefficients(PolyVar* var, PolyNode* p) {
  TermList list;
  OwnedPoly rest(p);
  while (rest != nullptr) {
    PolyNode* term = rest.release();
    rest.reset(term->next);
    term->next = nullptr;
    if (term->isNumber) {
      list.Append(term);
      continue;
    }
    PolyNode* c = std::exchange(term->coefficient.poly, nullptr);
    const int32_t e = term->exponent;
    GivePolyNode(term);
    OwnedPoly coefficient(c);
    UpdateOwned(coefficient, [&](PolyNode*& x) { ReduceAllLevels(NextVar(var), x); });
    list.AppendCoefficient(coefficient.release(), e);
  }
  return list.Finish();
}

}  // namespace

namespace {

// Whether ReduceAllLevels would change p: a read-only scan, so that reduced polynomials, the
// common case, are not rebuilt.
bool NeedsAnyReduction(const PolyVar* var, const PolyNode* p) {
  if (var == nullptr || IsConstant(p)) return false;
  if (ModdedAt(var) && NeedsReduction(var, p)) return true;
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && NeedsAnyReduction(var->next, p->coefficient.poly)) return true;
  }
  return false;
}

}  // namespace

void ReduceAllLevels(PolyVar* var, PolyNode*& p) {
  if (p == nullptr || !NeedsAnyReduction(var, p)) return;
  if (AnyModdedFrom(NextVar(var))) p = ReduceCoefficients(var, std::exchange(p, nullptr));
  ReduceAtLevel(var, p);
}

// ---- Field tests ------------------------------------------------------------------------------

namespace {

// Whether every variable p involves lies at `level` or older, at `floor` or older (p at `level`).
bool InvolvesOnlyFrom(int level, int floor, const PolyNode* p) {
  if (IsConstant(p)) return true;
  if (level < floor && (p->next != nullptr || p->exponent != 0)) return false;
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && !InvolvesOnlyFrom(level + 1, floor, p->coefficient.poly)) return false;
  }
  return true;
}

}  // namespace

bool CoefsInFieldLevels(int level, const PolyNode* p) {
  if (FieldDepth == 0) return false;
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && !InvolvesOnlyFrom(level + 1, FieldDepth, p->coefficient.poly)) return false;
  }
  return true;
}

bool BothCoefsInFieldLevels(int level, const PolyNode* a, const PolyNode* b) {
  return CoefsInFieldLevels(level, a) && CoefsInFieldLevels(level, b);
}


// ---- Suspension --------------------------------------------------------------------------------

namespace {

// The levels whose modding a suspension switches off: those above the field levels.
int32_t SuspendedLevels() { return FieldDepth > 0 ? FieldDepth - 1 : PolyVarCount; }

}  // namespace

void SuspendPolymodding() {
  PolymoddingSuspended = true;
  ++ProgressDepth;
  if (InformativeComments) ProgressNote(false, false, true, SuspendedLevels(), "Polymodding suspended on vars 1 to ");
}

void ResumePolymodding() {
  PolymoddingSuspended = false;
  if (InformativeComments) ProgressNote(false, false, true, SuspendedLevels(), "Polymodding resumed on vars 1 to ");
  --ProgressDepth;
}

}  // namespace zandrel
