#include "numbers/ring/finite_field.h"

#include "core/errors.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

uint16_t Gf256Product[kGf256Size * kGf256Size];
uint16_t Gf256Inverse[kGf256Size];
uint16_t Gf256Root[kGf256Size];
uint16_t Gf65536Antilog[kGf65536Size];
uint16_t Gf65536Log[kGf65536Size];
uint16_t Gf65536Inverse[kGf65536Size];
uint16_t Gf65536Root[kGf65536Size];

namespace {

constexpr int kNotAFieldElementError = 37;

// The tables of the field in use must have been built.
void RequireFieldTables() { RequireTable(GF256 ? DataTable::Gf256 : DataTable::Gf65536); }

}  // namespace

void RequireFieldElements(int32_t a, int32_t b) {
  const uint32_t size = GF256 ? kGf256Size : kGf65536Size;
  if (static_cast<uint32_t>(a) >= size || static_cast<uint32_t>(b) >= size) ReportError(kNotAFieldElementError);
}

int32_t FieldAdd(int32_t a, int32_t b) {
  RequireFieldElements(a, b);
  return a ^ b;
}

int32_t FieldMul(int32_t a, int32_t b) {
  RequireFieldElements(a, b);
  RequireFieldTables();
  return GF256 ? Gf256Mul(a, b) : Gf65536Mul(a, b);
}

// The subfield GF(2^8) is closed under inversion, so its own table gives the same inverses as
// the GF(2^16) table does on 1..255.
int32_t FieldInverse(int32_t a) {
  RequireFieldElements(a, 0);
  RequireFieldTables();
  return GF256 ? Gf256Inverse[a] : Gf65536Inverse[a];
}

int32_t FieldSqrt(int32_t w) {
  RequireFieldElements(w, 0);
  RequireFieldTables();
  return GF256 ? Gf256Root[w] : Gf65536Root[w];
}

}  // namespace zandrel
