/*
 * Keeps the polynomial variables as a chain of pooled records, newest first, so the head is level
 * 1, alongside a table of their names kept in ascending order. Adding a variable links a new
 * record at the head, while removing one unlinks it and gives back its polynomials and primes.
 * Either way the levels are renumbered, the name table and count are updated, and
 * RecomputeFieldState runs last. The remaining functions wrap or unwrap stored polynomials when
 * levels shift, list the variables and measure a polynomial's depth.
 */
#include "poly/poly_vars.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "memory/pools.h"
#include "poly/poly_display.h"
#include "poly/poly_modout.h"

namespace zandrel {

PolyVar* PolyVarList = nullptr;
int PolyVarCount = 0;

namespace {

NodePool<PolyVar, PoolKind::PolyPointer> polyVarPool;

constexpr int kPolyVarsPerLine = 12;

// The names of all variables in ascending byte order, for the quick membership test.
std::vector<std::string>& PolyVarNames() {
  static std::vector<std::string> names;
  return names;
}

// Numbers from the head, so the newest record gets 1 and older ones count upward; every add and
// remove calls this.
void RenumberLevels() {
  int16_t level = 1;
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) var->level = level++;
}

void GiveSecondaryPrimes(PolyVar& var) {
  while (var.secondaryPrimes != nullptr) {
    Number* prime = var.secondaryPrimes;
    var.secondaryPrimes = prime->link;
    GiveNumber(prime);
  }
}

}  // namespace

bool IsPolyVarName(std::string_view name) {
  for (const std::string& entry : PolyVarNames()) {
    if (entry == name) return true;
    // The table is sorted, so once an entry compares above the name no later entry can equal it.
    if (std::string_view(entry) > name) return false;
  }
  return false;
}

int FindPolyVar(std::string_view name) {
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    if (var->name.View() == name) return var->level;
  }
  // Levels start at 1, so 0 cannot be mistaken for a found variable.
  return 0;
}

PolyVar* PolyVarAt(int level) {
  PolyVar* var = PolyVarList;
  for (; var != nullptr && var->level != level; var = var->next) {
  }
  // Nil when no record carries the level.
  return var;
}

void AddPolyVar(std::string_view name, int16_t hash) {
  std::vector<std::string>& names = PolyVarNames();
  names.reserve(names.size() + 1);  // the record is linked only when nothing else can fail
  PolyVar* var = polyVarPool.Take();
  // Longer names are cut to kMaxPolyVarName bytes; no terminator is stored, View goes by length.
  var->name.length = static_cast<uint8_t>(std::min<size_t>(name.size(), kMaxPolyVarName));
  std::memcpy(var->name.text, name.data(), var->name.length);
  var->name.hash = hash;
  var->cutoff = poly_cutoff;
  var->word = -1;
  var->next = PolyVarList;
  PolyVarList = var;
  RenumberLevels();
  // upper_bound keeps the table sorted, placing a duplicate after the equal entries.
  names.insert(std::upper_bound(names.begin(), names.end(), std::string(name)), std::string(name));
  ++PolyVarCount;
  RecomputeFieldState();
}

void RemovePolyVar(int level) {
  PolyVar** link = &PolyVarList;
  while ((*link)->level != level) link = &(*link)->next;
  PolyVar* var = *link;
  *link = var->next;
  std::vector<std::string>& names = PolyVarNames();
  // Only the first matching name is erased, so one duplicate stays.
  names.erase(std::find(names.begin(), names.end(), std::string(var->name.View())));
  for (PolyNode** p : {&var->modPoly, &var->modDisplay, &var->modAux, &var->frobeniusImage, &var->modExtra}) GivePoly(*p);
  GiveSecondaryPrimes(*var);
  polyVarPool.Give(var);
  --PolyVarCount;
  // Older variables each move up one level to close the gap.
  RenumberLevels();
  RecomputeFieldState();
}

bool NeedsWrapper(const PolyNode* p) { return p != nullptr && !IsConstant(p); }

void WrapForNewVariable(PolyNode*& p, PolyNode* wrapper) {
  wrapper->coefficient.poly = p;
  p = wrapper;
}

void RemoveLevel(int k, PolyNode*& p) {
  if (p == nullptr || IsConstant(p)) return;
  // At depth 1, p is itself the wrapper. Its link is cleared before the node is given back because
  // p now holds the inner list.
  if (k == 1) {
    PolyNode* wrapper = p;
    p = wrapper->coefficient.poly;
    wrapper->coefficient.poly = nullptr;
    GivePolyNode(wrapper);
    return;
  }
  for (PolyNode* t = p; t != nullptr; t = t->next) {
    if (!t->isNumber) RemoveLevel(k - 1, t->coefficient.poly);
  }
}

void ListPolyVars(TextSink& sink) {
  // The chain is newest first, so it is collected and walked backwards to list the oldest first.
  std::vector<const PolyVar*> oldestFirst;
  for (const PolyVar* var = PolyVarList; var != nullptr; var = var->next) oldestFirst.push_back(var);
  int onLine = 0;
  for (auto var = oldestFirst.rbegin(); var != oldestFirst.rend(); ++var) {
    const PolyVar& v = **var;
    // A modded variable starts on a fresh line and ends its own line, resetting the count.
    if (v.modPoly != nullptr && onLine > 0) {
      sink.EndLine();
      onLine = 0;
    }
    sink.Write(' ');
    sink.Write(v.name.View());
    sink.Write(';');
    if (v.modPoly != nullptr) {
      sink.Write("  subject to ");
      DisplayNested(sink, &v, v.modDisplay != nullptr ? v.modDisplay : v.modPoly, false);
      sink.Write(" = 0.");
      if (v.isField) sink.Write(" This creates a field.");
      sink.EndLine();
      onLine = 0;
      continue;
    }
    // Once kPolyVarsPerLine names are written on one line, the line is closed.
    if (++onLine == kPolyVarsPerLine) {
      sink.EndLine();
      onLine = 0;
    }
  }
  if (onLine > 0) sink.EndLine();
}

int PolyDepth(const PolyNode* p) {
  // One level per nesting. A list whose coefficients are all numbers gives 0 + 1 = 1, and the
  // deepest branch decides.
  if (IsConstant(p)) return 0;
  int depth = 0;
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber) depth = std::max(depth, PolyDepth(p->coefficient.poly));
  }
  return depth + 1;
}

}  // namespace zandrel
