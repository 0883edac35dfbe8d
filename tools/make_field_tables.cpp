// Builds the finite-field tables f256d (GF(2^8)) and f2t16d (GF(2^16)) in the directory given
// as the argument.
//
// GF(2^8) = GF(2)[x]/(x^8 + x^4 + x^3 + x + 1); bit k of an element is the coefficient of x^k.
// GF(2^16) = GF(2^8)[y]/(y^2 + x·y + 1); the element a + b·y is the integer a + 256·b, so
// 0..255 is the subfield GF(2^8). Logarithms are to the base 263 = (x^2 + x + 1) + y, a
// generator of the multiplicative group of order 65535.
//
// The values the program checks on reading pin these choices down. Among the irreducible
// polynomials of degree 8, only x^8 + x^4 + x^3 + x + 1 gives 255·255 = 19, 1/255 = 28 and
// sqrt(255) = 78; among the irreducible y^2 + c·y + d over it, only c = x, d = 1 gives
// 1/65535 = 3602 and sqrt(65535) = 41708; and 263 is the only generator with
// 263^483 = 65535 and 263^64507 = 14.
//
// f256d: the inverses of 1..255; the product table's upper triangle, row i = 0..255 holding
// the products with j = i..255; the square roots of 0..255.
// f2t16d: the antilogarithms of 0..65535 (entry 65535 is 1 again); the inverses of 1..65535;
// the logarithms of 1..65535; the square roots of 0..65535.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "data_output.h"

namespace {

using datagen::Require;
using Element = uint32_t;
using Table = std::vector<Element>;

constexpr Element kFieldPolynomial = 0x11B;  // x^8 + x^4 + x^3 + x + 1
constexpr Element kLinearTerm = 2;           // y^2 = kLinearTerm·y + kConstantTerm
constexpr Element kConstantTerm = 1;
constexpr Element kGenerator = 263;
constexpr int kSize8 = 256;
constexpr int kSize16 = 65536;
constexpr int kGroupOrder16 = kSize16 - 1;
constexpr Element kUnset = ~Element{0};

// Shift-and-add multiplication, reducing x^8 by the field polynomial.
Element Multiply8(Element a, Element b) {
  Element product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    a <<= 1;
    if (a & 0x100) a ^= kFieldPolynomial;
  }
  return product;
}

// (a0 + a1·y)(b0 + b1·y) = a0·b0 + (a0·b1 + a1·b0)·y + a1·b1·y^2, with y^2 reduced.
Element Multiply16(Element a, Element b) {
  const Element a0 = a & 0xFF, a1 = a >> 8, b0 = b & 0xFF, b1 = b >> 8;
  const Element square_term = Multiply8(a1, b1);
  const Element low = Multiply8(a0, b0) ^ Multiply8(square_term, kConstantTerm);
  const Element high = Multiply8(a0, b1) ^ Multiply8(a1, b0) ^ Multiply8(square_term, kLinearTerm);
  return low | high << 8;
}

void RequireComplete(const Table& table, const std::string& what) {
  for (Element entry : table) Require(entry != kUnset, what);
}

// Squaring is the Frobenius automorphism, so every element has exactly one square root.
template <typename Multiply>
Table SquareRoots(int size, Multiply multiply) {
  Table root(size, kUnset);
  for (int s = 0; s < size; ++s) root[multiply(s, s)] = s;
  RequireComplete(root, "squaring is not one-to-one");
  return root;
}

struct Field8 {
  Table product;  // a·256 + b -> a·b
  Table inverse;  // entry 0 unused
  Table root;
};

Field8 BuildField8() {
  Field8 field{Table(kSize8 * kSize8), Table(kSize8, kUnset), SquareRoots(kSize8, Multiply8)};
  field.inverse[0] = 0;
  for (int a = 0; a < kSize8; ++a) {
    for (int b = 0; b < kSize8; ++b) {
      field.product[a * kSize8 + b] = Multiply8(a, b);
      if (field.product[a * kSize8 + b] == 1) field.inverse[a] = b;
    }
  }
  RequireComplete(field.inverse, "f256d: the field polynomial is not irreducible");
  Require(field.inverse[255] == 28, "f256d: the inverse of 255 is not 28");
  Require(field.product[255 * kSize8 + 255] == 19, "f256d: 255·255 is not 19");
  Require(field.root[255] == 78, "f256d: the square root of 255 is not 78");
  return field;
}

void WriteField8(const Field8& field, const std::filesystem::path& path) {
  datagen::TextFile file;
  for (int a = 1; a < kSize8; ++a) file.Put(field.inverse[a]);
  file.EndLine();
  for (int a = 0; a < kSize8; ++a) {
    for (int b = a; b < kSize8; ++b) file.Put(field.product[a * kSize8 + b]);
    file.EndLine();
  }
  for (int a = 0; a < kSize8; ++a) file.Put(field.root[a]);
  file.Write(path);
}

struct Field16 {
  Table antilog;  // i -> 263^i for i = 0..65535
  Table log;      // entry 0 unused
  Table inverse;  // entry 0 unused
  Table root;
};

Field16 BuildField16() {
  Field16 field{Table(kSize16), Table(kSize16, kUnset), Table(kSize16), SquareRoots(kSize16, Multiply16)};
  field.antilog[0] = 1;
  for (int i = 1; i < kSize16; ++i) field.antilog[i] = Multiply16(field.antilog[i - 1], kGenerator);
  for (int i = 0; i < kGroupOrder16; ++i) field.log[field.antilog[i]] = i;
  field.log[0] = 0;
  RequireComplete(field.log, "f2t16d: 263 does not generate the multiplicative group");
  for (int a = 1; a < kSize16; ++a) field.inverse[a] = field.antilog[(kGroupOrder16 - field.log[a]) % kGroupOrder16];
  Require(field.antilog[65535] == 1, "f2t16d: antilogarithm 65535 is not 1");
  Require(field.antilog[64507] == 14, "f2t16d: antilogarithm 64507 is not 14");
  Require(field.inverse[65535] == 3602, "f2t16d: the inverse of 65535 is not 3602");
  Require(field.log[65535] == 483, "f2t16d: the logarithm of 65535 is not 483");
  Require(field.root[65535] == 41708, "f2t16d: the square root of 65535 is not 41708");
  return field;
}

void WriteField16(const Field16& field, const std::filesystem::path& path) {
  datagen::TextFile file;
  for (int i = 0; i < kSize16; ++i) file.Put(field.antilog[i]);
  for (int a = 1; a < kSize16; ++a) file.Put(field.inverse[a]);
  for (int a = 1; a < kSize16; ++a) file.Put(field.log[a]);
  for (int a = 0; a < kSize16; ++a) file.Put(field.root[a]);
  file.Write(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_field_tables DATA_DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path directory(argv[1]);
  const Field8 field8 = BuildField8();
  const Field16 field16 = BuildField16();
  WriteField8(field8, directory / "f256d");
  WriteField16(field16, directory / "f2t16d");
  return 0;
}
