#include "numbers/finite_field.h"

#include <cassert>

#include "language/lexer.h"
#include "numbers/ground_ring.h"
#include "session/errors.h"

namespace zandrel {

namespace {

constexpr int kSqrtArgumentError = 37;

// Whether the tables of the field in use can be used; reports the error when not.
bool FieldTablesReady() { return RequireTable(GF256 ? DataTable::Gf256 : DataTable::Gf65536); }

bool InField(int32_t a) { return a >= 0 && a < (GF256 ? kGf256Size : kGf65536Size); }

}  // namespace

int32_t FieldMul(int32_t a, int32_t b) {
  assert(InField(a) && InField(b));
  if (!FieldTablesReady()) return 0;
  return GF256 ? Gf256Mul(a, b) : Gf65536Mul(a, b);
}

// The subfield GF(2^8) is closed under inversion, so its own table gives the same inverses as
// the GF(2^16) table does on 1..255.
int32_t FieldInverse(int32_t a) {
  assert(InField(a));
  if (!FieldTablesReady()) return 0;
  return GF256 ? Gf256Inverse[a] : Gf65536Inverse[a];
}

int32_t FieldSqrt(int32_t w) {
  if (w < 0 || w >= Modulus || !InField(w)) {
    ReportError(CurrentToken, kSqrtArgumentError);
    return 0;
  }
  if (!FieldTablesReady()) return 0;
  return GF256 ? Gf256Root[w] : Gf65536Root[w];
}

}  // namespace zandrel
