// Changing the ground ring between the rationals and Z/m (GF(2^8) and GF(2^16) for m = 256 and
// m = 65536), converting every stored value.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/quoly.h"
#include "session/console.h"

namespace zandrel {

constexpr int32_t kLargestModulus = 92000099;

// Trial division; 2 and 3 are prime.
bool IsPrimeModulus(int32_t n);

// The values named by a symbol list; a change of ground ring then converts only these.
struct SymbolList {
  std::vector<Quoly*> values;
};

// Reads the items of a symbol list up to `closing`, CurrentToken being the first item. A
// faulty item is reported without stopping the change.
SymbolList ReadSymbolList(TextInput& in, char closing);

// Switches to rational arithmetic when ModularRing is on, else to Z/m. m = -1 asks for the
// modulus on `in`. `verbose` prints the messages of the change. With a symbol list only the
// listed values are converted; every other value keeps its old representation.
void ChangeGroundRing(bool verbose, int32_t m, TextInput& in, const SymbolList* list = nullptr);

// A place holding values that a change of ground ring converts: it calls `convert` on each of
// its values. Stores register once, when they come into being.
using ValueVisitor = void (*)(Quoly& value);
using ValueStore = void (*)(ValueVisitor convert);
void RegisterValueStore(ValueStore store);

// The residue of n modulo the current modulus (n in rational form; its digits are given back).
int32_t NumberToResidue(Number& n);

// Modular inverse of a word, refused with an error naming the value when it is not a unit.
int32_t CheckedInverse(int32_t a);

}  // namespace zandrel
