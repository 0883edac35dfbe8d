// The inner loops of the dense products whose entries are machine words or small integers, on
// plain arrays. Tables are column-major like the tables of the array operands; the dot-product
// loops take the left factor's rows (row-major) and the right factor's columns, both contiguous.
// Nothing here allocates; each loop polls for an interrupt once per row or column.
#pragma once

#include <cstdint>

#include "numbers/kernels/radix.h"

// Marks a function with vectorizable loops to be compiled also for the vector extensions of
// recent processors, the best one chosen at run time.
#if defined(__x86_64__)
#define ZANDREL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ZANDREL_VECTOR_CLONES
#endif

namespace zandrel {

// out[i + j*r] := (sum over k of rowsOfA[i*n + k] * columnsOfB[j*n + k]) mod modulus, for words
// below the modulus (at most 2^32); the 64-bit sums are reduced after every `chunk` products.
void ResidueDots(const uint32_t* rowsOfA, const uint32_t* columnsOfB, int64_t r, int64_t n, int64_t c,
                 uint64_t modulus, int64_t chunk, uint32_t* out);

// The same sums exactly, for integers whose sums fit 64 or 128 bits.
void Int64Dots(const int64_t* rowsOfA, const int64_t* columnsOfB, int64_t r, int64_t n, int64_t c, int64_t* out);
void Int128Dots(const int64_t* rowsOfA, const int64_t* columnsOfB, int64_t r, int64_t n, int64_t c, Int128* out);

// GF(2^8): column j of out := the sum over k of b[k + j*n] times column k of a (r x n).
void Gf256Columns(const uint32_t* a, const uint32_t* b, int64_t r, int64_t n, int64_t c, uint32_t* out);

// GF(2^16) likewise, with a given by the logarithms of its entries (FieldLogs).
void Gf65536Columns(const uint32_t* logsOfA, const uint32_t* b, int64_t r, int64_t n, int64_t c, uint32_t* out);
// logs[k] := the logarithm of the GF(2^16) element words[k] to the base 263, or a mark for 0.
void FieldLogs(const uint32_t* words, int64_t count, uint32_t* logs);

}  // namespace zandrel
