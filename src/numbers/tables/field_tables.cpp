// The tables of GF(2^8) and GF(2^16), read from f256d and f2t16d.
//
// Besides the files' own checks, every entry must be a field element, and the tables must agree
// with each other: a·(1/a) = 1 and sqrt(a)^2 = a; in GF(2^16) logarithm and antilogarithm must
// be inverse bijections; in GF(2^8) the powers of a generator, taken from the product table
// itself, must give every product as g^(log a + log b). That is a few hundred thousand
// look-ups, and it keeps a damaged table from ever being used.
#include "memory/pools.h"
#include "numbers/ring/finite_field.h"
#include "numbers/tables/startup_files.h"
#include "numbers/tables/startup_tables.h"

namespace zandrel {

namespace {

constexpr int64_t kGf256Bytes = 132096;
constexpr int64_t kGf65536Bytes = 524280;

// Entries first..last of a table.
void ReadEntries(TextReader& file, uint16_t* table, int first, int last, int64_t limit) {
  for (int i = first; i <= last; ++i) table[i] = file.NextBelow(limit);
}

// The product table is stored as its upper triangle, row by row.
void ReadUpperTriangle(TextReader& file) {
  for (int a = 0; a < kGf256Size; ++a) {
    for (int b = a; b < kGf256Size; ++b) Gf256Product[a * kGf256Size + b] = file.NextBelow(kGf256Size);
  }
}

void FillLowerTriangle() {
  for (int a = 1; a < kGf256Size; ++a) {
    for (int b = 0; b < a; ++b) Gf256Product[a * kGf256Size + b] = Gf256Product[b * kGf256Size + a];
  }
}

template <class Mul>
bool InversesAndRootsAgree(int size, const uint16_t* inverse, const uint16_t* root, Mul mul) {
  for (int a = 0; a < size; ++a) {
    if (a != 0 && mul(a, inverse[a]) != 1) return false;
    if (mul(root[a], root[a]) != a) return false;
  }
  return true;
}

// The powers of g through the product table, while they stay away from 1; log[a] is the
// exponent of a. Returns the order of g.
int PowersOf(int g, uint8_t* antilog, int* log) {
  int order = 0;
  int power = 1;
  do {
    antilog[order] = static_cast<uint8_t>(power);
    log[power] = order;
    power = Gf256Mul(power, g);
    ++order;
  } while (power != 1 && power != 0 && order < kGf256Size);
  return power == 1 ? order : 0;
}

// Every product of non-zero elements is the power of a generator at the sum of their
// exponents; 0 times anything is 0.
bool ProductsAgreeWithAGenerator() {
  constexpr int kOrder = kGf256Size - 1;
  uint8_t antilog[kGf256Size];
  int log[kGf256Size];
  int g = 2;
  while (g < kGf256Size && PowersOf(g, antilog, log) != kOrder) ++g;
  if (g == kGf256Size) return false;
  for (int a = 0; a < kGf256Size; ++a) {
    for (int b = 0; b < kGf256Size; ++b) {
      const int expected = a == 0 || b == 0 ? 0 : antilog[(log[a] + log[b]) % kOrder];
      if (Gf256Mul(a, b) != expected) return false;
    }
  }
  return true;
}

bool LogarithmsAgree() {
  for (int a = 1; a < kGf65536Size; ++a) {
    if (Gf65536Log[a] >= kGf65536Order || Gf65536Antilog[Gf65536Log[a]] != a) return false;
  }
  return Gf65536Antilog[kGf65536Order] == 1;
}

// f256d: the inverses of 1..255, the upper triangle of the product table, the roots of 0..255.
void ReadGf256() {
  TextReader file;
  file.Open("f256d", "can't find f256d.");
  ReadEntries(file, Gf256Inverse, 1, kGf256Size - 1, kGf256Size);
  bool checked = StartupCheck(Gf256Inverse[255] == 28, "f256d file is damaged 1.");
  ReadUpperTriangle(file);
  checked &= StartupCheck(Gf256Product[255 * kGf256Size + 255] == 19, "f256d file is damaged 2.");
  ReadEntries(file, Gf256Root, 0, kGf256Size - 1, kGf256Size);
  checked &= StartupCheck(Gf256Root[255] == 78, "f256d file is damaged 3.");
  FillLowerTriangle();
  SetTableReady(DataTable::Gf256, checked && file.Intact() && ProductsAgreeWithAGenerator() &&
                                      InversesAndRootsAgree(kGf256Size, Gf256Inverse, Gf256Root, Gf256Mul));
  SystemDataSize += kGf256Bytes;
}

// f2t16d: the antilogarithms of 0..65535, the inverses, logarithms of 1..65535, the roots of
// 0..65535.
void ReadGf65536() {
  TextReader file;
  file.Open("f2t16d", "can't find f2t16d.");
  ReadEntries(file, Gf65536Antilog, 0, kGf65536Size - 1, kGf65536Size);
  bool checked = StartupCheck(Gf65536Antilog[65535] == 1, "f2t16d file is damaged 1.");
  checked &= StartupCheck(Gf65536Antilog[64507] == 14, "f2t16d file is damaged 1.5.");
  ReadEntries(file, Gf65536Inverse, 1, kGf65536Size - 1, kGf65536Size);
  checked &= StartupCheck(Gf65536Inverse[65535] == 3602, "f2t16d file is damaged 2.");
  ReadEntries(file, Gf65536Log, 1, kGf65536Size - 1, kGf65536Size);
  checked &= StartupCheck(Gf65536Log[65535] == 483, "f2t16d file is damaged 3.");
  ReadEntries(file, Gf65536Root, 0, kGf65536Size - 1, kGf65536Size);
  checked &= StartupCheck(Gf65536Root[65535] == 41708, "f2t16d file is damaged 4.");
  SetTableReady(DataTable::Gf65536, checked && file.Intact() && LogarithmsAgree() &&
                                        InversesAndRootsAgree(kGf65536Size, Gf65536Inverse, Gf65536Root, Gf65536Mul));
  SystemDataSize += kGf65536Bytes;
}

}  // namespace

void ReadFieldTables() {
  ReadGf256();
  ReadGf65536();
}

}  // namespace zandrel
