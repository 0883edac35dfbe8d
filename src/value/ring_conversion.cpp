#include "value/ring_conversion.h"


#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/aux_primes.h"
#include "poly/gcd_stash.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

constexpr int32_t kRationalPolyCutoff = 8;
constexpr int32_t kModularPolyCutoff = 12;
constexpr int32_t kRationalFastDivisionCutoff = 6;
constexpr int32_t kModularFastDivisionCutoff = 25;

std::vector<ValueStore>& Stores() {
  static std::vector<ValueStore> stores;
  return stores;
}

std::vector<StoreSweep>& Sweeps() {
  static std::vector<StoreSweep> sweeps;
  return sweeps;
}


// Whether a polynomial's numbers are words: all of them are, or none.
bool PolyInWordForm(const PolyNode* p) {
  while (!p->isNumber) p = p->coefficient.poly;
  return p->coefficient.number->count == 0;
}

bool IsWordForm(const Quoly& q) {
  return q.isNumber ? q.numerator.number->count == 0 : PolyInWordForm(q.numerator.poly);
}

// ---- Fix records --------------------------------------------------------------------------------

// What a recording conversion changed, to be undone on the way back. The records form a stack, so
// that the replay undoes the newest change first.
enum class FixKind : uint8_t {
  Unlinked,      // `saved` was unlinked from the place `target` (a PolyNode**)
  BecameNumber,  // the value `target` (a Quoly*) collapsed to a number; `wasRational` tells its mark
};

struct FixNode {
  void* target;
  void* saved;
  FixKind kind;
  bool wasRational;
  FixNode* link;
};

NodePool<FixNode, PoolKind::Fix> fixPool;
FixNode* fixRecords = nullptr;

// A fix node taken before the change it will record is made, so that running out of heap cannot
// leave a record of a change that never happened.
struct FixNodeRelease {
  void operator()(FixNode* node) const { fixPool.Give(node); }
};
using FixRecord = std::unique_ptr<FixNode, FixNodeRelease>;

FixRecord TakeFixRecord() { return FixRecord(fixPool.Take()); }

void PushFixRecord(FixRecord taken, FixKind kind, void* target, void* saved, bool wasRational = false) {
  FixNode* record = taken.release();
  record->kind = kind;
  record->target = target;
  record->saved = saved;
  record->wasRational = wasRational;
  record->link = fixRecords;
  fixRecords = record;
}

// Puts back what one record took away.
void ReplayRecord(FixNode& record) {
  if (record.kind == FixKind::Unlinked) {
    *static_cast<PolyNode**>(record.target) = static_cast<PolyNode*>(record.saved);
    return;
  }
  Quoly& q = *static_cast<Quoly*>(record.target);
  ReleaseQuolyParts(q);
  q.isRational = record.wasRational;
  q.recorded = false;
}

void ReplayFixRecords() {
  while (fixRecords != nullptr) {
    FixNode* record = fixRecords;
    fixRecords = record->link;
    ReplayRecord(*record);
    fixPool.Give(record);
  }
}

// Whether the record refers to q: the value itself, or a place inside its record.
bool RefersTo(const FixNode& record, const Quoly& q) {
  const char* target = static_cast<const char*>(record.target);
  const char* begin = reinterpret_cast<const char*>(&q);
  return target >= begin && target < begin + sizeof(Quoly);
}

// ---- Into modular arithmetic ----------------------------------------------------------------------

void WarnAndZero(Quoly& value, std::string_view warning) {
  WriteLine(warning);
  SetValueToInteger(value, 0);
}

// The residue a * b^-1 of a rational a/b, when b is invertible modulo m.
struct RationalResidue {
  int32_t denominator;  // the residue of b
  bool invertible;
  int32_t value;

  explicit RationalResidue(const Quoly& rational)
      : denominator(NumberResidue(RationalDenominator(rational))),
        invertible(denominator != 0 && (FiniteField || std::gcd(denominator, Modulus) == 1)),
        value(invertible ? ModMul(NumberResidue(RationalNumerator(rational)), ModInverse(denominator)) : 0) {}
};

// A rational a/b in Z/m becomes a * b^-1; a denominator that vanishes or has no inverse makes the
// value 0, with a warning.
void ConvertRationalToModular(Quoly& value) {
  const RationalResidue residue(value);
  if (residue.invertible) return SetValueToInteger(value, residue.value);
  if (residue.denominator == 0) {
    return WarnAndZero(value, "Warning. A zero quoly denominator was found. That quoly was set to 0.");
  }
  WarnAndZero(value, "Warning. A quoly denominator has no inverse modulo " + std::to_string(Modulus) +
                         ". That quoly was set to 0.");
}

// Every number of p reduced in place; terms that vanish are unlinked and given back, and a
// coefficient that shrinks to a constant at exponent 0 becomes a number node. Nil when the whole
// polynomial vanishes. Nothing is allocated, so the conversion cannot stop half way.
PolyNode* ReducePolyToModular(PolyNode* p) {
  PolyNode* head = p;
  PolyNode** link = &head;
  while (*link != nullptr) {
    PolyNode* term = *link;
    bool vanished;
    if (term->isNumber) {
      Number& n = *term->coefficient.number;
      n.word = NumberToResidue(n);
      vanished = n.word == 0;
    } else {
      term->coefficient.poly = ReducePolyToModular(term->coefficient.poly);
      vanished = term->coefficient.poly == nullptr;
      if (!vanished && term->exponent == 0 && IsConstant(term->coefficient.poly)) {
        PolyNode* constant = term->coefficient.poly;
        term->isNumber = true;
        term->coefficient.number = std::exchange(constant->coefficient.number, nullptr);
        GivePolyNode(constant);
      }
    }
    if (vanished) {
      *link = term->next;
      term->next = nullptr;
      GivePoly(term);
    } else {
      link = &term->next;
    }
  }
  return head;
}

// A fraction whose denominator has a leading number without an inverse in Z/m: the denominator
// cannot be made monic, so the value has no normal form there.
bool HasNonUnitNumberDenominator(const Fraction& f) {
  if (f.denominator == nullptr) return false;
  const int32_t d = LeadingNumber(f.denominator.get()).word;
  return d != 0 && !FiniteField && std::gcd(d, Modulus) != 1;
}

void ReportInappropriateSymbol(std::string_view name) {
  WriteText(" *** Inappropriate symbol: ");
  WriteLine(name);
  WriteLine(ErrorMessage(210));
  WriteLine(" Change of ground ring will continue. Some data may not be reasonably changed.");
}

// A polynomial or quotient in Z/m. A denominator that vanishes or has no inverse makes the value
// 0, with a warning, or in the recording form (a symbol `name` given) with the message naming it.
void ConvertPolyValueToModular(Quoly& value, std::string_view name = {}) {
  const bool hadDenominator = value.denominator != nullptr;
  Fraction f;
  f.numerator.reset(ReducePolyToModular(std::exchange(value.numerator.poly, nullptr)));
  if (hadDenominator) f.denominator.reset(ReducePolyToModular(std::exchange(value.denominator, nullptr)));
  ReleaseQuolyParts(value);
  value.isRational = false;
  if (f.numerator == nullptr) return SetValueToInteger(value, 0);
  const bool vanished = hadDenominator && f.denominator == nullptr;
  if ((vanished || HasNonUnitNumberDenominator(f)) && !name.empty()) {
    ReportInappropriateSymbol(name);
    return SetValueToInteger(value, 0);
  }
  if (vanished) return WarnAndZero(value, "Warning. A zero quoly denominator was found. That quoly was set to 0.");
  if (HasNonUnitNumberDenominator(f)) {
    return WarnAndZero(value, "Warning. A quoly denominator has no inverse modulo " + std::to_string(Modulus) +
                                  ". That quoly was set to 0.");
  }
  SetFromFraction(value, std::move(f));
}

void ConvertToModular(Quoly& value) {
  if (IsWordForm(value)) return;
  if (value.isNumber) {
    Number& n = *value.numerator.number;
    n.word = NumberToResidue(n);
  } else if (value.isRational) {
    ConvertRationalToModular(value);
  } else {
    ConvertPolyValueToModular(value);
  }
}

// A copy of a value that is still in rational form, made while the modular state is already set:
// its numbers are copied digit by digit, as rational arithmetic copies them.
Value RationalCopy(const Quoly& value) {
  RationalScope rational;
  return Value(CopyValue(value));
}

// The value's image in Z/m for the recording form: a rational's residue (0 when the denominator
// is not invertible, with a message naming it), or the converted copy of a polynomial value.
Value RecordedImage(const Quoly& value, std::string_view name) {
  if (!value.isRational) {
    Value image = RationalCopy(value);
    ConvertPolyValueToModular(*image, name);
    return image;
  }
  const RationalResidue residue(value);
  if (!residue.invertible) ReportInappropriateSymbol(name);
  return IntegerValue(residue.value);
}

// The recording form: the numerator and denominator of a rational or polynomial value are kept
// in fix records, and the value becomes its image in Z/m.
void RecordToModular(Quoly& value, std::string_view name) {
  if (value.isNumber) return ConvertToModular(value);
  Value image = RecordedImage(value, name);
  FixRecord numeratorRecord = TakeFixRecord();
  FixRecord denominatorRecord = TakeFixRecord();
  FixRecord markRecord = TakeFixRecord();
  PushFixRecord(std::move(numeratorRecord), FixKind::Unlinked, &value.numerator.poly, value.numerator.poly);
  PushFixRecord(std::move(denominatorRecord), FixKind::Unlinked, &value.denominator, value.denominator);
  PushFixRecord(std::move(markRecord), FixKind::BecameNumber, &value, nullptr, value.isRational);
  value.numerator = image->numerator;
  value.denominator = image->denominator;
  value.isNumber = image->isNumber;
  value.isRational = image->isRational;
  value.recorded = true;
  image->isNumber = false;
  image->numerator.poly = nullptr;
  image->denominator = nullptr;
}

// ---- Back to rational arithmetic ------------------------------------------------------------------

// Only numbers made in modular arithmetic are words; every other value is rational already. A
// residue becomes the integer the display shows for it; a word made with reduction off ("_")
// stays the integer it is.
void WordToRational(Number& n, int32_t modulus) {
  const int64_t word = n.word;
  NumSetInt64(n, SymmetricModular && word > modulus / 2 && word < modulus ? word - modulus : word);
}

void PolyToRational(PolyNode* p, int32_t modulus) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      WordToRational(*p->coefficient.number, modulus);
    } else {
      PolyToRational(p->coefficient.poly, modulus);
    }
  }
}

void ConvertToRational(Quoly& value, int32_t modulus) {
  if (!IsWordForm(value)) return;
  if (value.isNumber) return WordToRational(*value.numerator.number, modulus);
  PolyToRational(value.numerator.poly, modulus);
  PolyToRational(value.denominator, modulus);
}

int32_t convertedModulus = 0;  // the modulus being left, for the visitor below
void ConvertWordToRational(Quoly& value) { ConvertToRational(value, convertedModulus); }

// The gcds stashed under the ring being left mean nothing in the next one. The stash goes before
// the modulus changes, so that it is freed under the modulus it was filled under.
void LeaveStashedGcds() {
  if (!StashEmpty()) free_gcd_stash();
}

void SetModularState(int32_t m) {
  LeaveStashedGcds();
  Modulus = m;
  GF256 = m == 256;
  GF65536 = m == 65536;
  FiniteField = GF256 || GF65536;
  ModularRing = true;
  WordMode = true;
  ModulusIsPrime = FiniteField || IsPrimeModulus(m);
  poly_cutoff = kModularPolyCutoff;
  fast_division_cutoff = kModularFastDivisionCutoff;
}

void SetRationalState() {
  LeaveStashedGcds();
  ModularRing = false;
  WordMode = false;
  GF256 = false;
  GF65536 = false;
  FiniteField = false;
  Modulus = -1;
  ModulusIsPrime = false;
  poly_cutoff = kRationalPolyCutoff;
  fast_division_cutoff = kRationalFastDivisionCutoff;
}

// The polynomials of the poly mod out records follow the ground ring like every stored value. A
// reduction form that vanishes modulo m stays the constant 0 (the modding polynomial t^n).
void ConvertModdingPolysToModular() {
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    if (var->modPoly == nullptr) continue;
    var->modPoly = ReducePolyToModular(var->modPoly);
    if (var->modPoly == nullptr) var->modPoly = ConstantPoly(0).release();
    var->modDisplay = ReducePolyToModular(var->modDisplay);
    var->modAux = ReducePolyToModular(var->modAux);
  }
}

void ConvertModdingPolysToRational(int32_t modulus) {
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    for (PolyNode* p : {var->modPoly, var->modDisplay, var->modAux}) PolyToRational(p, modulus);
  }
}

// The field levels must stay fields modulo a prime modulus: otherwise divisions in them would
// meet zero divisors. The change is refused before anything is converted.
void RequireFieldLevelsStayFields(int32_t m) {
  if (FieldDepth == 0 || FiniteField || !ModulusIsPrime) return;
  const PolyVar* failed = FirstLevelNotAFieldModulo(static_cast<uint32_t>(m));
  if (failed == nullptr) return;
  SetRationalState();
  WriteLine(" *** Modulo " + std::to_string(m) + " the modding polynomial of " + std::string(failed->name.View()) +
            " does not make a field.");
  ReportError(98);
}

}  // namespace

void RegisterValueStore(ValueStore store) { Stores().push_back(store); }

void VisitStoredValues(ValueVisitor visit) {
  for (ValueStore store : Stores()) store(visit);
}

void RegisterStoreSweep(StoreSweep sweep) { Sweeps().push_back(sweep); }

void SweepStores() {
  for (StoreSweep sweep : Sweeps()) sweep();
}

bool ValueInCurrentRing(const Quoly& q) { return IsWordForm(q) == WordMode; }

void ConvertToModularRing(int32_t m, const SymbolList* list) {
  SetModularState(m);
  RequireFieldLevelsStayFields(m);
  ConvertModdingPolysToModular();
  if (list == nullptr) return VisitStoredValues(ConvertToModular);
  for (const SymbolList::Item& item : list->items) {
    if (item.record) {
      RecordToModular(*item.value, item.name);
    } else {
      ConvertToModular(*item.value);
    }
  }
  SweepStores();
}

void ConvertToRationalRing(const SymbolList* list) {
  convertedModulus = Modulus;
  SetRationalState();
  VisitStoredValues(ConvertWordToRational);
  ConvertModdingPolysToRational(convertedModulus);
  if (list == nullptr || list->replay) ReplayFixRecords();
}

void DropAllFixRecords() {
  while (fixRecords != nullptr) {
    FixNode* record = fixRecords;
    fixRecords = record->link;
    if (record->kind == FixKind::Unlinked) {
      PolyNode* saved = static_cast<PolyNode*>(record->saved);
      GivePoly(saved);
    } else {
      static_cast<Quoly*>(record->target)->recorded = false;
    }
    fixPool.Give(record);
  }
}

void DropFixRecords(Quoly& q) {
  for (FixNode** link = &fixRecords; *link != nullptr;) {
    FixNode* record = *link;
    if (!RefersTo(*record, q)) {
      link = &record->link;
      continue;
    }
    if (record->kind == FixKind::Unlinked) {
      PolyNode* saved = static_cast<PolyNode*>(record->saved);
      GivePoly(saved);
    }
    *link = record->link;
    fixPool.Give(record);
  }
  q.recorded = false;
}

}  // namespace zandrel
