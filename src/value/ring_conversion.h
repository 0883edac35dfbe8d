// The values of a change of ground ring: every stored value is converted in place between the
// rationals and Z/m (or GF(2^8), GF(2^16)), or only the values a symbol list names.
//
// A value is converted plainly, or in the recording form, which keeps what the conversion would
// destroy (a quotient's numerator and denominator) in fix records; replaying the records on the
// way back to the rationals gives those values back as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numbers/ring/ground_ring.h"
#include "value/quoly.h"

namespace zandrel {

// A place holding values that a change of ground ring converts: it calls `convert` on each of
// its values. Stores register once, when they come into being.
using ValueVisitor = void (*)(Quoly& value);
using ValueStore = void (*)(ValueVisitor convert);
void RegisterValueStore(ValueStore store);
// Calls `visit` on every value of every registered store.
void VisitStoredValues(ValueVisitor visit);
// After stored values were changed outside a visit (the images of a cancelled polynomial
// variable are stored once the visit that made them is over), each store drops what it must not
// hold, such as a sparse entry that became 0. Stores that need it register their sweep once.
using StoreSweep = void (*)();
void RegisterStoreSweep(StoreSweep sweep);
void SweepStores();

// The values named by a symbol list, each at most once; a change then converts only these.
struct SymbolList {
  struct Item {
    Quoly* value;      // looked up just before the conversion
    std::string name;  // for the messages of the recording form
    bool record;       // converted in the recording form ('*')
  };
  std::vector<Item> items;
  bool replay = false;  // '**': replay the fix records on the way back to the rationals
};

// Rational arithmetic for a scope, whatever the ground ring: values left in rational form by a
// symbol list are read, copied and shown as the rationals they are.
class RationalScope {
 public:
  RationalScope() : wordMode_(WordMode), modularRing_(ModularRing) { WordMode = ModularRing = false; }
  ~RationalScope() {
    WordMode = wordMode_;
    ModularRing = modularRing_;
  }
  RationalScope(const RationalScope&) = delete;
  RationalScope& operator=(const RationalScope&) = delete;

 private:
  bool wordMode_;
  bool modularRing_;
};

// A value in the representation of the current ground ring: words in word mode, digits
// otherwise. A symbol list may leave values in the other one.
bool ValueInCurrentRing(const Quoly& q);

// The state of Z/m (a modulus the caller has checked, whose tables are ready), then every stored
// value, or those of `list`, converted into it.
void ConvertToModularRing(int32_t m, const SymbolList* list);
// Rational arithmetic again; values made in modular arithmetic are converted back whether a list
// names them or not, since they have no other form. The fix records are replayed without a list,
// or with one that asks for it.
void ConvertToRationalRing(const SymbolList* list);

// Forgets the fix records of a value that is being given back.
void DropFixRecords(Quoly& q);
// Forgets every fix record, and the values they kept.
void DropAllFixRecords();

}  // namespace zandrel
