// The polynomial variables: one record per variable, chained newest first, and the sorted table
// of their names.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text_sink.h"
#include "numbers/integer/number.h"
#include "poly/poly_node.h"

namespace zandrel {

constexpr int kMaxPolyVars = 200;
constexpr int kMaxPolyVarName = 11;

struct PolyVarName {
  uint8_t length = 0;
  char text[kMaxPolyVarName] = {};
  int16_t hash = -1;
  std::string_view View() const { return {text, length}; }
};

struct PolyVar {
  PolyVarName name;
  int32_t cutoff;          // this variable's Karatsuba cut-off for products
  int32_t modDegree;       // degree of the modding polynomial
  int32_t word;            // -1 when made
  PolyNode* modPoly;       // the modding polynomial in its reduction form; nil when not modded out
  PolyNode* modDisplay;    // t^n + c as entered, when the reduction form is a constant
  PolyNode* modAux;        // second polynomial made when the modding polynomial is installed
  PolyNode* frobeniusImage;  // scratch: v^M reduced, while a Frobenius substitution runs
  PolyNode* modExtra;      // further mod-out polynomial
  bool isField;            // the modding polynomial makes this level a field
  int16_t level;           // 1 for the newest variable
  int16_t secondaryCount;  // secondary auxiliary primes
  Number* secondaryPrimes; // chained through their links
  PolyVar* next;           // the next older variable, nil for the oldest
};

extern PolyVar* PolyVarList;  // newest first: the head is level 1
extern int PolyVarCount;

// Whether a name is a polynomial variable (the sorted name table).
bool IsPolyVarName(std::string_view name);
// The level of the variable with this name, 0 when there is none.
int FindPolyVar(std::string_view name);
// The record of a level, 1..PolyVarCount.
PolyVar* PolyVarAt(int level);
// The record one level older than var (nil past the oldest, and for a nil var).
inline PolyVar* NextVar(const PolyVar* var) { return var == nullptr ? nullptr : var->next; }

// A new newest variable (the caller has checked the name and the count); levels renumbered.
void AddPolyVar(std::string_view name, int16_t hash);
// Unlinks and gives back the record of a level; levels renumbered.
void RemovePolyVar(int level);

// When a variable is created, every stored polynomial that is not a constant moves one level
// down: it becomes the coefficient of a new exponent-0 wrapper node (taken beforehand, so that a
// creation cannot stop half way).
bool NeedsWrapper(const PolyNode* p);
void WrapForNewVariable(PolyNode*& p, PolyNode* wrapper);
// After the level-k variable was replaced by 1: the wrappers at depth k are removed.
void RemoveLevel(int k, PolyNode*& p);

// The variables from the oldest to the newest, each as " name;", twelve to a line.
void ListPolyVars(TextSink& sink);

// The number of variable levels p spans: 0 for a constant, 1 for constant coefficients...
int PolyDepth(const PolyNode* p);

}  // namespace zandrel
