/*
 * Keeps scalar variables in hash chains picked by a name's bucket, each node taken from a pool and
 * holding one owned value. Lookups walk a chain comparing text, so the newest variable of a name
 * shadows older ones, because CreateVariable pushes at the head. CancelVariable and TakeVariable
 * unlink that first match. Values come in as Value objects and are released into the node;
 * cancelling gives them back, and taking wraps them again for the caller.
 */
#include "language/symbols.h"

#include <utility>

#include "language/lexer.h"
#include "memory/pools.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

NodePool<ScalarVariable, PoolKind::Name> variablePool;
ScalarVariable* chains[kLowercaseBuckets] = {};

ScalarVariable*& ChainOf(const Token& name) {
  // Tokens stored in code carry their bucket already. A token whose hash is still negative, as
  // Token::Set leaves it, has its bucket computed from its text.
  const int bucket = name.hash >= 0 ? name.hash : NameHash(kLowercaseBuckets, name.View());
  return chains[bucket];
}

// Names compare without the hash, which only tokens stored in code carry.
bool SameName(const Token& a, const Token& b) { return a.View() == b.View(); }

}  // namespace

ScalarVariable* LookupVariable(const Token& name) {
  for (ScalarVariable* v = ChainOf(name); v != nullptr; v = v->next) {
    if (SameName(v->name, name)) return v;
  }
  return nullptr;
}

Quoly& UsableValue(ScalarVariable& variable) {
  if (!ValueInCurrentRing(*variable.value)) ReportErrorAt(variable.name, 115);
  return *variable.value;
}

ScalarVariable* CreateVariable(const Token& name, Value value) {
  ScalarVariable*& chain = ChainOf(name);
  ScalarVariable* v = variablePool.Take();
  v->name = name;
  // The stored copy of the name carries its bucket, so when that name is passed back to ChainOf it
  // is not hashed again.
  v->name.hash = static_cast<int16_t>(NameHash(kLowercaseBuckets, name.View()));
  v->value = value.release();
  v->isParameter = false;
  // Putting the node at the head of the chain makes it the one LookupVariable finds first.
  v->next = chain;
  chain = v;
  return v;
}

ScalarVariable& VariableNamed(const Token& name) {
  ScalarVariable* variable = LookupVariable(name);
  // A missing variable is created holding integer 0, so a reference is always returned.
  return variable != nullptr ? *variable : *CreateVariable(name, IntegerValue(0));
}

void StoreVariable(const Token& name, Value value) {
  ScalarVariable* variable = LookupVariable(name);
  if (variable == nullptr) {
    CreateVariable(name, std::move(value));
    return;
  }
  // The old value is given back before the new one takes its place. The flag is cleared because
  // the stored value now stands for a plain scalar.
  GiveQuoly(variable->value);
  variable->value = value.release();
  variable->value->isArrayParameter = false;
}

void SetVariableToInteger(const Token& name, int32_t v) {
  ScalarVariable* variable = LookupVariable(name);
  if (variable == nullptr) {
    CreateVariable(name, IntegerValue(v));
  } else {
    // An existing variable keeps its Quoly, which is overwritten in place rather than replaced.
    SetValueToInteger(*variable->value, v);
  }
}

bool CancelVariable(const Token& name) {
  // Walking a pointer to the link lets a match be unlinked without tracking the previous node.
  for (ScalarVariable** link = &ChainOf(name); *link != nullptr; link = &(*link)->next) {
    ScalarVariable* v = *link;
    if (!SameName(v->name, name)) continue;
    *link = v->next;
    GiveQuoly(v->value);
    variablePool.Give(v);
    return true;
  }
  return false;
}

Value TakeVariable(const Token& name) {
  for (ScalarVariable** link = &ChainOf(name); *link != nullptr; link = &(*link)->next) {
    ScalarVariable* v = *link;
    if (!SameName(v->name, name)) continue;
    *link = v->next;
    // The value's ownership moves to the caller, so only the node goes back to the pool.
    Value value(v->value);
    variablePool.Give(v);
    return value;
  }
  return nullptr;
}

void VisitVariableValues(void (*visit)(Quoly& value)) {
  for (ScalarVariable* chain : chains) {
    for (ScalarVariable* v = chain; v != nullptr; v = v->next) visit(*v->value);
  }
}

void CancelAllVariables() {
  for (ScalarVariable*& chain : chains) {
    while (chain != nullptr) {
      ScalarVariable* v = chain;
      chain = v->next;
      GiveQuoly(v->value);
      variablePool.Give(v);
    }
  }
}

// The pointers are only valid until a variable is cancelled.
std::vector<ScalarVariable*> AllVariables() {
  std::vector<ScalarVariable*> all;
  for (ScalarVariable* chain : chains) {
    for (ScalarVariable* v = chain; v != nullptr; v = v->next) all.push_back(v);
  }
  return all;
}

}  // namespace zandrel
