// Packed polynomial products against FLINT's: random sparse and dense operands in one to five
// variables over Z and Z/m, both through PackedPolyMult and through every kernel variant it may
// choose (each split of the accumulating kernel, each wider accumulator, Kronecker substitution).
// The expected node lists are built from FLINT's product by the recursive definition of the
// canonical form (poly_flint_oracle.h), and results must match them node for node.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "numbers/ring/ground_ring.h"
#include "poly/packed_mul.h"
#include "poly/poly_mul_packed.h"
#include "poly_flint_oracle.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

// ---- Ground rings --------------------------------------------------------------------------------

struct RationalRing {
  // Puts the ground-ring globals into the rational state: no word arithmetic, no finite field, and
  // -1 as the modulus. With no destructor, this state simply persists until something else sets
  // the globals.
  RationalRing() {
    WordMode = ModularRing = FiniteField = false;
    Modulus = -1;
  }
};

struct ModularRingOf {
  // Switches the globals to Z/m with word arithmetic for the object's lifetime. FiniteField stays
  // false, so m is used as a plain modulus even when it is composite, as with 6 and 12 in the
  // modular test.
  explicit ModularRingOf(int32_t m) {
    WordMode = ModularRing = true;
    FiniteField = false;
    Modulus = m;
  }
  // Restores the rational flags and the -1 modulus on scope exit, so the next block or test sees Z
  // again. FiniteField was already cleared by the constructor.
  ~ModularRingOf() {
    WordMode = ModularRing = false;
    Modulus = -1;
  }
};

// ---- Node comparison -----------------------------------------------------------------------------

// Node-for-node equality; `path` names the terms that lead to a difference.
::testing::AssertionResult SameNodes(const PolyNode* x, const PolyNode* y, std::vector<int>& path) {
  // Walks both lists in step and runs while either still has nodes, so a length mismatch shows up
  // at the first missing node instead of ending the loop early.
  for (int term = 0; x != nullptr || y != nullptr; ++term, x = x->next, y = y->next) {
    // Builds a location such as "at 2 0 3: ": the term indices of the enclosing levels from path,
    // followed by the index of the current term.
    const auto where = [&] {
      std::string at = "at";
      for (const int t : path) at.append(" ").append(std::to_string(t));
      return at.append(" ").append(std::to_string(term)).append(": ");
    };
    if (x == nullptr || y == nullptr) return ::testing::AssertionFailure() << where() << "lists end apart";
    // Exponent and node kind are checked before the coefficient, because the coefficient union
    // holds a number or a list depending on isNumber.
    if (x->exponent != y->exponent || x->isNumber != y->isNumber) {
      return ::testing::AssertionFailure() << where() << "exponent " << x->exponent << (x->isNumber ? " number" : "")
                                           << ", expected " << y->exponent << (y->isNumber ? " number" : "");
    }
    // A list coefficient is compared recursively with this term's index on path. The index is
    // popped before the result is examined, so path is back to the caller's state on success and
    // on failure alike.
    if (!x->isNumber) {
      path.push_back(term);
      ::testing::AssertionResult below = SameNodes(x->coefficient.poly, y->coefficient.poly, path);
      path.pop_back();
      if (!below) return below;
      continue;
    }
    const Number& got = *x->coefficient.number;
    const Number& want = *y->coefficient.number;
    // In word mode a number is just its word, so one comparison decides.
    if (WordMode) {
      if (got.word != want.word) return ::testing::AssertionFailure() << where() << got.word << ", expected " << want.word;
      continue;
    }
    // Fast path: identical digit arrays pass only if the result is also normal. Otherwise the
    // decision goes to Holds against the expected value as an mpz, and its result is returned with
    // the location appended.
    if (got.count == want.count && std::equal(got.digits, got.digits + got.count, want.digits) && IsNormal(got)) continue;
    Mpz expected;
    ToMpz(expected, want);
    return Holds(got, expected) << " " << where();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameNodes(const PolyNode* x, const PolyNode* y) {
  // Entry point that starts from an empty path.
  std::vector<int> path;
  return SameNodes(x, y, path);
}

// ---- Random operands -----------------------------------------------------------------------------

// FLINT polynomials of one context, made and freed together.
template <class Traits>
class FlintPolys {
 public:
  using Poly = typename Traits::Poly;
  using Context = typename Traits::Context;
  // The context is initialised first and cleared last in the destructor, after every polynomial
  // made by New, since each FLINT clear call takes the context.
  FlintPolys(int vars, uint64_t modulus) { Traits::InitContext(ctx_, vars, modulus); }
  ~FlintPolys() {
    for (auto& p : polys_) Traits::Clear(*p, ctx_);
    Traits::ClearContext(ctx_);
  }
  Poly& New() {
    // Each polynomial gets its own heap allocation, so the references New returns stay valid as
    // the vector grows.
    polys_.push_back(std::make_unique<Poly>());
    Traits::Init(*polys_.back(), ctx_);
    return *polys_.back();
  }
  Context& ctx() { return ctx_; }

 private:
  Context ctx_;
  std::vector<std::unique_ptr<Poly>> polys_;
};

// Gives the fmpz_mpoly operations over Z fixed static names, so the random checks are written once
// for both rings. InitContext ignores the modulus argument.
struct IntegerTraits {
  using Poly = fmpz_mpoly_struct;
  using Context = fmpz_mpoly_ctx_struct;
  static void InitContext(Context& ctx, int vars, uint64_t) { fmpz_mpoly_ctx_init(&ctx, vars, ORD_LEX); }
  static void ClearContext(Context& ctx) { fmpz_mpoly_ctx_clear(&ctx); }
  static void Init(Poly& p, Context& ctx) { fmpz_mpoly_init(&p, &ctx); }
  static void Clear(Poly& p, Context& ctx) { fmpz_mpoly_clear(&p, &ctx); }
  static void Mul(Poly& r, Poly& a, Poly& b, Context& ctx) { fmpz_mpoly_mul(&r, &a, &b, &ctx); }
  static void Add(Poly& r, Poly& a, Poly& b, Context& ctx) { fmpz_mpoly_add(&r, &a, &b, &ctx); }
  static void Sub(Poly& r, Poly& a, Poly& b, Context& ctx) { fmpz_mpoly_sub(&r, &a, &b, &ctx); }
  static void Swap(Poly& p, Poly& q, Context& ctx) { fmpz_mpoly_swap(&p, &q, &ctx); }
  // Terms added with push_term may be out of order and may repeat a monomial. Sorting and then
  // combining gives FLINT's canonical form, and terms that sum to zero disappear.
  static void Finish(Poly& p, Context& ctx) {
    fmpz_mpoly_sort_terms(&p, &ctx);
    fmpz_mpoly_combine_like_terms(&p, &ctx);
  }
  static OwnedPoly Nodes(const Poly& p, const Context& ctx) { return NodesFromFmpz(&p, &ctx); }
  static slong Length(const Poly& p, const Context& ctx) { return fmpz_mpoly_length(&p, &ctx); }
};

// The same adapter over Z/m. Only this one has Scale, which the zero-divisor case reaches through
// if constexpr.
struct ResidueTraits {
  using Poly = nmod_mpoly_struct;
  using Context = nmod_mpoly_ctx_struct;
  static void InitContext(Context& ctx, int vars, uint64_t m) { nmod_mpoly_ctx_init(&ctx, vars, ORD_LEX, m); }
  static void ClearContext(Context& ctx) { nmod_mpoly_ctx_clear(&ctx); }
  static void Init(Poly& p, Context& ctx) { nmod_mpoly_init(&p, &ctx); }
  static void Clear(Poly& p, Context& ctx) { nmod_mpoly_clear(&p, &ctx); }
  static void Mul(Poly& r, Poly& a, Poly& b, Context& ctx) { nmod_mpoly_mul(&r, &a, &b, &ctx); }
  static void Add(Poly& r, Poly& a, Poly& b, Context& ctx) { nmod_mpoly_add(&r, &a, &b, &ctx); }
  static void Sub(Poly& r, Poly& a, Poly& b, Context& ctx) { nmod_mpoly_sub(&r, &a, &b, &ctx); }
  static void Swap(Poly& p, Poly& q, Context& ctx) { nmod_mpoly_swap(&p, &q, &ctx); }
  static void Finish(Poly& p, Context& ctx) {
    nmod_mpoly_sort_terms(&p, &ctx);
    nmod_mpoly_combine_like_terms(&p, &ctx);
  }
  static OwnedPoly Nodes(const Poly& p, const Context& ctx) { return NodesFromNmod(&p, &ctx); }
  static void Scale(Poly& p, ulong k, Context& ctx) { nmod_mpoly_scalar_mul_ui(&p, &p, k, &ctx); }
  static slong Length(const Poly& p, const Context& ctx) { return nmod_mpoly_length(&p, &ctx); }
};

// Random coefficients: small ones, values at the edges of a signed word, all of one extreme
// magnitude (so that sums reach the accumulator bounds), and big ones.
class Coefficients {
 public:
  // The coefficient kind is drawn once per Coefficients object, so all coefficients of one operand
  // come from the same distribution. extremeBits_ in 1..64 sets the single magnitude of kind 2.
  Coefficients(std::mt19937_64& random, uint64_t modulus) : random_(random), modulus_(modulus) {
    kind_ = random_() % 6;
    extremeBits_ = 1 + random_() % 64;
  }

  void Next(mpz_t out) {
    // Over Z/m: one pick in four is m - 1, one is a small value 1..min(m - 1, 9), and the rest are
    // uniform. A zero becomes 1, so every residue lies in [1, m - 1]. With m = 2, the small pick
    // is always 1 + r % 1 = 1.
    if (modulus_ != 0) {
      const uint64_t pick = random_() % 4;
      mpz_set_ui(out, pick == 0 ? modulus_ - 1 : pick == 1 ? 1 + random_() % std::min<uint64_t>(modulus_ - 1, 9)
                                                           : random_() % modulus_);
      if (mpz_sgn(out) == 0) mpz_set_ui(out, 1);
      return;
    }
    switch (kind_) {
      // Small values from -9 to 9, before the zero bump.
      case 0: mpz_set_si(out, static_cast<int64_t>(random_() % 19) - 9); break;
      case 1: {  // +-(2^63 - 1), +-2^62 and random words
        static const char* const kEdges[] = {"9223372036854775807", "4611686018427387904", "9223372036854775806"};
        if (random_() % 2) {
          mpz_set_str(out, kEdges[random_() % 3], 10);
        } else {
          // Shifting a random word right by one gives a value below 2^63, which fits a signed
          // word.
          mpz_set_ui(out, random_() >> 1);
        }
        break;
      }
      case 2:  // one extreme magnitude 2^k - 1
        // Computes 2^extremeBits_ - 1. At 64 bits this is 2^64 - 1, which no longer fits a signed
        // word.
        mpz_set_ui(out, 1);
        mpz_mul_2exp(out, out, extremeBits_);
        mpz_sub_ui(out, out, 1);
        break;
      case 3: mpz_set_ui(out, random_() % 1000000007); break;
      case 4: {  // up to 300 bits
        // Whole random words are appended until at least `bits` bits exist, then only the low
        // `bits` bits are kept. For example, bits = 70 appends two words (128 bits) and keeps the
        // low 70.
        const unsigned bits = 1 + random_() % 300;
        mpz_set_ui(out, 0);
        for (unsigned done = 0; done < bits; done += 64) {
          mpz_mul_2exp(out, out, 64);
          mpz_add_ui(out, out, random_());
        }
        mpz_fdiv_r_2exp(out, out, bits);
        break;
      }
      default: {  // mixed sizes
        // Two random words (128 bits) cut to 1..90 bits, so sizes fall on both sides of one word.
        const unsigned bits = 1 + random_() % 90;
        mpz_set_ui(out, random_());
        mpz_mul_2exp(out, out, 64);
        mpz_add_ui(out, out, random_());
        mpz_fdiv_r_2exp(out, out, bits);
      }
    }
    // Zero becomes 1, so no pushed coefficient is zero.
    if (mpz_sgn(out) == 0) mpz_set_ui(out, 1);
    // Kind 2 is negated only one time in eight overall, so most of its terms share a sign and
    // their sums grow toward the accumulator bounds. The other kinds are negated half the time.
    if (kind_ != 2 || random_() % 4 == 0) {
      if (random_() % 2) mpz_neg(out, out);
    }
  }

 private:
  std::mt19937_64& random_;
  uint64_t modulus_;
  uint64_t kind_;
  unsigned extremeBits_;
};

// Appends one term without sorting. Over Z the mpz passes through a temporary fmpz. Over Z/m,
// mpz_get_ui takes the value, which Next has already placed below the modulus.
template <class Traits>
void PushTerm(typename Traits::Poly& p, mpz_t c, const std::vector<ulong>& e, typename Traits::Context& ctx) {
  if constexpr (std::is_same_v<Traits, IntegerTraits>) {
    fmpz_t f;
    fmpz_init(f);
    fmpz_set_mpz(f, c);
    fmpz_mpoly_push_term_fmpz_ui(&p, f, const_cast<ulong*>(e.data()), &ctx);
    fmpz_clear(f);
  } else {
    nmod_mpoly_push_term_ui_ui(&p, mpz_get_ui(c), const_cast<ulong*>(e.data()), &ctx);
  }
}

// A random operand: sparse terms with exponents up to a bound, or a dense box (about 120
// monomials at most) filled with some probability; some variables may be left out (their levels become wrappers).
template <class Traits>
void RandomOperand(typename Traits::Poly& p, FlintPolys<Traits>& polys, std::mt19937_64& random, uint64_t modulus,
                   int vars, const std::vector<bool>& absent) {
  // One Coefficients object per operand, so each operand draws its own coefficient kind.
  Coefficients coefficients(random, modulus);
  Mpz c;
  std::vector<ulong> e(vars);
  // Sparse exponent bounds range from 1 up to 2^20. The large ones spread exponents so that the
  // key box gets wide or no longer fits.
  static constexpr ulong kBounds[] = {1, 2, 3, 5, 10, 40, 1000, 1u << 20};
  if (random() % 2 == 0) {  // sparse
    const int terms = 1 + static_cast<int>(random() % 40);
    const ulong bound = kBounds[random() % std::size(kBounds)];
    for (int t = 0; t < terms; ++t) {
      // An absent variable gets exponent 0 in every term. Both operands share `absent`, so the
      // same levels turn into wrappers in each.
      for (int k = 0; k < vars; ++k) e[k] = absent[k] ? 0 : random() % (bound + 1);
      coefficients.Next(c);
      PushTerm<Traits>(p, c, e, polys.ctx());
    }
  } else {
    // The box side is floor(120^(1/vars)), minus one half the time, and at least 1. Counters run
    // from 0 to side. For vars = 2 the side is 10 or 9, giving 121 or 100 points; for vars = 3 it
    // is 4 or 3, giving 125 or 64.
    const ulong side = std::max<ulong>(1, static_cast<ulong>(std::pow(120.0, 1.0 / vars)) - random() % 2);
    // Each box point receives a term with a probability of 30 to 100 percent, fixed per operand.
    const int percent = 30 + static_cast<int>(random() % 71);
    std::vector<ulong> counter(vars, 0);
    for (;;) {
      for (int k = 0; k < vars; ++k) e[k] = absent[k] ? 0 : counter[k];
      if (static_cast<int>(random() % 100) < percent) {
        coefficients.Next(c);
        PushTerm<Traits>(p, c, e, polys.ctx());
      }
      // Odometer step: counter[0] advances, and a digit that passes side resets to 0 and carries
      // into the next. A carry out of the last digit means every point has been visited.
      int k = 0;
      while (k < vars && ++counter[k] > side) counter[k++] = 0;
      if (k == vars) break;
    }
  }
  // After this the operand may be empty, because sparse duplicates can cancel. The caller checks
  // lengths before converting.
  Traits::Finish(p, polys.ctx());
}

// ---- The checks ---------------------------------------------------------------------------------

struct Tally {
  // Counts of products PackedPolyMult took and declined, so a test can require that enough of them
  // were really packed.
  int packed = 0, declined = 0;
};

// Every kernel variant on packed operands a and b (b may be a itself) against `expected`.
void CheckEveryKernel(const PolyNode* a, const PolyNode* b, const PolyNode* expected, const packed::Ring& ring) {
  using namespace packed;
  // When both operands are the same list, as in the square case, a's profile is reused for b.
  const OperandProfile profileA = ProfileOperand(a, ring.rational);
  const OperandProfile profileB = a == b ? profileA : ProfileOperand(b, ring.rational);
  // The kernels are not run on an empty operand or on one with negative exponents.
  if (profileA.terms == 0 || profileB.terms == 0 || profileA.negativeExponent) return;
  KeyShape shape;
  // Without a key shape that holds the product's exponent box, no packed kernel applies, Kronecker
  // included.
  if (!ShapeForProduct(shape, profileA, profileB)) return;
  PackedTerms termsA, termsB;
  PackTerms(termsA, a, shape, profileA.terms);
  // When b is a, it is packed only once and termsA serves as both operands.
  if (a != b) PackTerms(termsB, b, shape, profileB.terms);
  const PackedTerms& second = a == b ? termsA : termsB;
  // A non-positive count means no word accumulator fits the coefficient sums, so only Kronecker
  // substitution is tried.
  const int words = AccumulatorWords(ring, profileA, profileB);
  if (words > 0) {
    // Every accumulator width from the smallest that suffices up to the widest (3 words over Z, 2
    // over Z/m), so widths wider than needed are checked too.
    for (int w = words; w <= (ring.rational ? 3 : 2); ++w) {
      for (int split = 0; split <= shape.levels; ++split) {
        // Splits whose inner box exceeds 2^16 cells are skipped.
        if (shape.InnerBox(split) > (uint64_t{1} << 16)) continue;
        OwnedPoly product = MultiplyRows(ring, w, shape, split, termsA, second);
        // A fatal failure here leaves only this helper. The caller's ASSERT_NO_FATAL_FAILURE turns
        // it into a stop for the whole trial.
        ASSERT_TRUE(SameNodes(product.get(), expected)) << "accumulator words " << w << ", split " << split;
      }
    }
  }
  const int64_t bits = KroneckerFieldBits(ring, profileA, profileB);
  // A size estimate in 64-bit limbs: the sum of the two operands' first keys times the field
  // width. Products estimated at 1e5 limbs or more skip the Kronecker check to bound run time.
  const double limbs = static_cast<double>(termsA.keys.front() + second.keys.front()) * static_cast<double>(bits) / 64;
  if (limbs < 1e5) {
    OwnedPoly product = MultiplyKronecker(ring, bits, shape, termsA, second);
    ASSERT_TRUE(SameNodes(product.get(), expected)) << "Kronecker, " << bits << " bits";
  }
}

// PackedPolyMult into a fresh output and into an output holding an operand. It must take every
// product whose coefficients fit in words once the operands are large enough and the exponent box
// fits in a key; any product it declines leaves the output untouched.
void CheckPackedPolyMult(const PolyNode* a, const PolyNode* b, const PolyNode* expected, Tally& tally) {
  using namespace packed;
  // The ring is read from the globals the caller set, not passed in.
  const bool rational = !WordMode;
  const OperandProfile profileA = ProfileOperand(a, rational), profileB = ProfileOperand(b, rational);
  KeyShape shape;
  // PackedPolyMult must accept when both operands have at least kMinPackedTerms terms, there are
  // at least kMinPackedProducts term products, a key shape fits, and a word accumulator exists.
  // Outside these cases declining is allowed, but a taken product is still checked.
  const bool mustTake = std::min(profileA.terms, profileB.terms) >= kMinPackedTerms &&
                        profileA.terms * profileB.terms >= kMinPackedProducts &&
                        ShapeForProduct(shape, profileA, profileB) &&
                        AccumulatorWords(Ring{rational, static_cast<uint64_t>(Modulus)}, profileA, profileB) > 0;
  // out starts as a copy of b, so the call also writes over a polynomial already held there. On a
  // decline, out must still point to that same list.
  OwnedPoly previous(CopyPoly(b));
  PolyNode* out = previous.get();
  if (!PackedPolyMult(out, a, b)) {
    ASSERT_FALSE(mustTake);
    ASSERT_EQ(out, previous.get());
    ++tally.declined;
    return;
  }
  // A taken product has already given back the old output list, so the owner lets go of it instead
  // of freeing it a second time.
  previous.release();  // given back by the product
  ++tally.packed;
  OwnedPoly product(out);
  ASSERT_TRUE(SameNodes(product.get(), expected));
  // Second run: the output names the first operand, and both operands when squaring, so writing
  // into an input is checked as well.
  PolyNode* aliased = CopyPoly(a);
  ASSERT_TRUE(PackedPolyMult(aliased, aliased, a == b ? aliased : b));
  OwnedPoly again(aliased);
  ASSERT_TRUE(SameNodes(again.get(), expected)) << "into the first operand";
}

// The smallest proper divisor of m, or 0 when m is prime.
uint64_t ZeroDivisor(uint64_t m) {
  // Trial division up to the square root. For example, 12 gives 2 and 251 gives 0.
  for (uint64_t d = 2; d * d <= m; ++d) {
    if (m % d == 0) return d;
  }
  return 0;
}

// Random products over Z (modulus 0) or Z/modulus, whose ring the caller has set.
template <class Traits>
void CheckRandomProducts(uint64_t seed, int cases, uint64_t modulus, Tally& tally) {
  // Each call is seeded explicitly, so a failing trial reproduces with the same operands.
  std::mt19937_64 random(seed);
  for (int trial = 0; trial < cases; ++trial) {
    const int vars = 1 + static_cast<int>(random() % 5);
    FlintPolys<Traits> polys(vars, modulus);
    std::vector<bool> absent(vars, false);
    // Only with more than one variable, each is left out with a chance of one in five. Every
    // variable may be left out at once.
    for (int k = 0; k < vars && vars > 1; ++k) absent[k] = random() % 5 == 0;
    auto& a = polys.New();
    auto& b = polys.New();
    auto& product = polys.New();
    RandomOperand(a, polys, random, modulus, vars, absent);
    // Relation 0 squares a; 1 forms (f + g)(f - g); 2 plants zero divisors, over Z/m with
    // composite m only; any other relation is a plain product of two operands.
    const uint64_t relation = random() % 6;
    if (relation == 0) {  // the square, with b the same node list as a
      Traits::Mul(product, a, a, polys.ctx());
    } else {
      RandomOperand(b, polys, random, modulus, vars, absent);
      if (relation == 1) {  // (f + g)(f - g): the cross terms cancel
        auto& difference = polys.New();
        Traits::Sub(difference, a, b, polys.ctx());
        // The difference is taken before a is overwritten by the sum, and the swap moves it into
        // b.
        Traits::Add(a, a, b, polys.ctx());
        Traits::Swap(b, difference, polys.ctx());
      }
      if constexpr (std::is_same_v<Traits, ResidueTraits>) {
        // Scaling a by d and b by m/d or 2m/d makes every product of coefficients a multiple of m.
        // With m = 6: a by 2 and b by 3 gives a zero product, while b by 6 turns b to zero and the
        // trial is skipped.
        if (relation == 2 && ZeroDivisor(modulus) != 0) {  // zero divisors: a product of 0 or with terms lost
          Traits::Scale(a, ZeroDivisor(modulus), polys.ctx());
          Traits::Scale(b, modulus / ZeroDivisor(modulus) * (1 + random() % 2), polys.ctx());
        }
      }
      Traits::Mul(product, a, b, polys.ctx());
    }
    // Operands that came out empty are skipped. In the square case b is never filled, so only a is
    // checked.
    if (Traits::Length(a, polys.ctx()) == 0 || (relation != 0 && Traits::Length(b, polys.ctx()) == 0)) continue;
    OwnedPoly x = Traits::Nodes(a, polys.ctx());
    // For the square, second is x itself, so both paths see one node list twice, just as the
    // squaring case expects.
    OwnedPoly y = relation == 0 ? nullptr : Traits::Nodes(b, polys.ctx());
    const PolyNode* second = relation == 0 ? x.get() : y.get();
    OwnedPoly expected = Traits::Nodes(product, polys.ctx());
    // Modulus 0 marks the rational ring, matching the packed profiles' rational flag.
    const packed::Ring ring{modulus == 0, modulus};
    ASSERT_NO_FATAL_FAILURE(CheckEveryKernel(x.get(), second, expected.get(), ring)) << "trial " << trial;
    ASSERT_NO_FATAL_FAILURE(CheckPackedPolyMult(x.get(), second, expected.get(), tally)) << "trial " << trial;
  }
}

// 1200 products over Z. At least 500 of them must have taken the packed path, so a profile that
// always declines cannot pass.
TEST(PackedPolyMult, RationalProductsMatchFlint) {
  RationalRing ring;
  Tally tally;
  CheckRandomProducts<IntegerTraits>(71, 1200, 0, tally);
  EXPECT_GT(tally.packed, 500);
}

TEST(PackedPolyMult, ModularProductsMatchFlint) {
  Tally tally;
  // The composite moduli 6 and 12 exercise zero divisors; the primes, from 2 up to 92000099,
  // exercise ordinary residues. One tally is shared across all moduli.
  for (const uint64_t m : {2, 3, 6, 12, 251, 65521, 1000003, 92000099}) {
    ModularRingOf ring(static_cast<int32_t>(m));
    CheckRandomProducts<ResidueTraits>(m, 150, m, tally);
  }
  EXPECT_GT(tally.packed, 500);
}

// ---- Reductions of sums -------------------------------------------------------------------------

TEST(PackedPolyMult, ReducerMatchesDivision) {
  std::mt19937_64 random(74);
  // The moduli range from 2 up to 2^32 - 1 and include a composite just below a prime.
  for (const uint64_t m : {2ull, 3ull, 251ull, 65521ull, 1000003ull, 92000098ull, 92000099ull, 4294967295ull}) {
    const packed::Reducer reduce(m);
    // The edges are 0, 1, m - 1, m, m + 1, the two largest words, and the largest multiple of m in
    // a word and the value below it.
    const uint64_t edges[] = {0, 1, m - 1, m, m + 1, ~uint64_t{0}, ~uint64_t{0} - 1, ~uint64_t{0} / m * m,
                              ~uint64_t{0} / m * m - 1};
    for (int trial = 0; trial < 2000; ++trial) {
      // The first nine trials take low from the edges in order. When trial is a multiple of 3,
      // high takes edges[trial % 9], which is index 0, 3 or 6: that is 0, m or 2^64 - 2.
      const uint64_t low = trial < 9 ? edges[trial] : random();
      const uint64_t high = trial % 3 == 0 ? edges[trial % 9] : random();
      ASSERT_EQ(reduce(low), low % m) << low << " mod " << m;
      // The 128-bit value is high times 2^64 plus low, and the expected remainder comes from
      // 128-bit %.
      const UInt128 wide = (static_cast<UInt128>(high) << 64) | low;
      ASSERT_EQ(reduce(wide), static_cast<uint64_t>(wide % m)) << high << ":" << low << " mod " << m;
    }
  }
}

// ---- Declines ----------------------------------------------------------------------------------

// A polynomial in x, y, z (levels 1, 2, 3) over Z or Z/m from FLINT's notation.
template <class Traits>
OwnedPoly Parse(const char* text, uint64_t modulus = 0) {
  // The FLINT objects live only inside this call. The node list is built before they are cleared
  // at return.
  FlintPolys<Traits> polys(3, modulus);
  auto& p = polys.New();
  const char* names[] = {"x", "y", "z"};
  if constexpr (std::is_same_v<Traits, IntegerTraits>) {
    EXPECT_EQ(fmpz_mpoly_set_str_pretty(&p, text, names, &polys.ctx()), 0) << text;
  } else {
    EXPECT_EQ(nmod_mpoly_set_str_pretty(&p, text, names, &polys.ctx()), 0) << text;
  }
  return Traits::Nodes(p, polys.ctx());
}

// PackedPolyMult(out, a, b) declines and leaves out as it was.
::testing::AssertionResult Declines(const PolyNode* a, const PolyNode* b) {
  // Declining means returning false and leaving out pointing to the same list it held before.
  OwnedPoly previous(CopyPoly(a));
  PolyNode* out = previous.get();
  if (PackedPolyMult(out, a, b)) {
    // A taken product has given back the old output, so the owner lets go of it, and the product
    // is freed before the failure is reported.
    previous.release();
    OwnedPoly product(out);
    return ::testing::AssertionFailure() << "taken";
  }
  if (out != previous.get()) return ::testing::AssertionFailure() << "output changed";
  return ::testing::AssertionSuccess();
}

TEST(PackedPolyMult, DeclinesOutsideItsReach) {
  RationalRing ring;
  const OwnedPoly medium = Parse<IntegerTraits>("(1+x+y+z)^4");
  struct Case {
    const char* a;
    const char* b;
    const char* why;
  };
  const Case cases[] = {
      {"7", "(1+x+y+z)^4", "a constant"},
      {"-3*x^5*y", "(1+x+y+z)^4", "a monomial"},
      {"x+1", "x-2*y", "too few term products"},
      {"x^1000000*y^1000000*z^1000000+1+x+y+z+x*y+x*z+y*z",
       "x^3000000*y^3000000*z^3000000+1+x+y+z+x*y+x*z+y*z", "an exponent box beyond 63 bits"},
      {"123456789012345678901234567890123456789*x^1000000+x^500000+1+x+x^2+x^3",
       "987654321098765432109876543210987654321*x^900000+x^77777+1+x+x^2+x^3",
       "big coefficients far apart"},
  };
  for (const Case& c : cases) {
    const OwnedPoly a = Parse<IntegerTraits>(c.a), b = Parse<IntegerTraits>(c.b);
    // Both orders are tried, so the decision to decline cannot depend on which operand comes
    // first.
    EXPECT_TRUE(Declines(a.get(), b.get())) << c.why;
    EXPECT_TRUE(Declines(b.get(), a.get())) << c.why;
  }

  // Negative exponents: x^2 + 1 + x^-1 at level 1.
  OwnedPoly laurent(CopyPoly(Parse<IntegerTraits>("x^2+1").get()));
  // A term with exponent -1 is built by hand, since FLINT's exponents are unsigned. It is appended
  // after the two terms of the copied x^2 + 1, and its coefficient is a copy of the parsed
  // constant 1.
  PolyNode* negative = TakePolyNode();
  negative->exponent = -1;
  negative->coefficient.poly = CopyPoly(Parse<IntegerTraits>("1").get());
  laurent->next->next = negative;
  EXPECT_TRUE(Declines(laurent.get(), medium.get())) << "a negative exponent";

  // Rings outside their reach: the finite fields and word mode without reduction.
  const OwnedPoly a = Parse<ResidueTraits>("(1+x+y+z)^4", 251), b = Parse<ResidueTraits>("(2+x+y)^5", 251);
  // The operands parsed mod 251 are tried with the globals set to GF(256), then to word mode with
  // ModularRing cleared. Both setups must decline, and the rational globals are restored by hand
  // afterwards.
  WordMode = ModularRing = FiniteField = true;
  Modulus = 256;
  EXPECT_TRUE(Declines(a.get(), b.get())) << "GF(2^8)";
  ModularRing = FiniteField = false;
  Modulus = 251;
  EXPECT_TRUE(Declines(a.get(), b.get())) << "word mode without reduction";
  WordMode = false;
  Modulus = -1;
}

// ---- Large products ------------------------------------------------------------------------------

// The W11 product in small: f (f + 1) for f = (1 + x + y + z)^8, and its square.
template <class Traits>
void CheckPowerProduct(uint64_t modulus) {
  // f = (1 + x + y + z)^8 has C(11, 3) = 165 terms, and f (f + 1) has degree 16 with C(19, 3) =
  // 969 terms. Both products must match FLINT's.
  FlintPolys<Traits> polys(3, modulus);
  auto& f = polys.New();
  auto& g = polys.New();
  auto& one = polys.New();
  auto& product = polys.New();
  auto& square = polys.New();
  const char* names[] = {"x", "y", "z"};
  if constexpr (std::is_same_v<Traits, IntegerTraits>) {
    fmpz_mpoly_set_str_pretty(&f, "(1+x+y+z)^8", names, &polys.ctx());
    fmpz_mpoly_set_str_pretty(&one, "1", names, &polys.ctx());
  } else {
    nmod_mpoly_set_str_pretty(&f, "(1+x+y+z)^8", names, &polys.ctx());
    nmod_mpoly_set_str_pretty(&one, "1", names, &polys.ctx());
  }
  Traits::Add(g, f, one, polys.ctx());
  Traits::Mul(product, f, g, polys.ctx());
  Traits::Mul(square, f, f, polys.ctx());
  const OwnedPoly x = Traits::Nodes(f, polys.ctx()), y = Traits::Nodes(g, polys.ctx());
  const OwnedPoly expected = Traits::Nodes(product, polys.ctx()), expectedSquare = Traits::Nodes(square, polys.ctx());
  PolyNode* out = nullptr;
  // Unlike the random checks, these products are required to take the packed path.
  ASSERT_TRUE(PackedPolyMult(out, x.get(), y.get()));
  OwnedPoly result(out);
  EXPECT_TRUE(SameNodes(result.get(), expected.get()));
  out = nullptr;
  // Squaring passes the same list twice, as CheckRandomProducts does for relation 0.
  ASSERT_TRUE(PackedPolyMult(out, x.get(), x.get()));
  OwnedPoly squared(out);
  EXPECT_TRUE(SameNodes(squared.get(), expectedSquare.get()));
}

TEST(PackedPolyMult, PowerProductsMatchFlint) {
  {
    RationalRing ring;
    CheckPowerProduct<IntegerTraits>(0);
  }
  // The modular globals stay in force until the end of the test.
  ModularRingOf ring(92000099);
  CheckPowerProduct<ResidueTraits>(92000099);
}

// Dense univariate products of degree 3000, large enough for Kronecker substitution: over Z with
// signed 20-digit coefficients (and a square), and over Z/92000099.
TEST(PackedPolyMult, DenseUnivariateProductsMatchFlint) {
  std::mt19937_64 random(73);
  {
    RationalRing ring;
    fmpz_poly_t a, b, product, square;
    fmpz_poly_init(a);
    fmpz_poly_init(b);
    fmpz_poly_init(product);
    fmpz_poly_init(square);
    Mpz c;
    fmpz_t f;
    fmpz_init(f);
    for (fmpz_poly_struct* p : {a, b}) {
      for (slong i = 0; i <= 3000; ++i) {
        // Each coefficient is a random word times 8 plus 0..7, so below 2^67 and mostly past one
        // word, with a random sign.
        mpz_set_ui(c, random());
        mpz_mul_2exp(c, c, 3);
        mpz_add_ui(c, c, random() % 8);
        if (random() % 2) mpz_neg(c, c);
        fmpz_set_mpz(f, c);
        fmpz_poly_set_coeff_fmpz(p, i, f);
      }
    }
    fmpz_poly_mul(product, a, b);
    fmpz_poly_mul(square, a, a);
    const OwnedPoly x = NodesFromFmpzPoly(a), y = NodesFromFmpzPoly(b);
    const OwnedPoly expected = NodesFromFmpzPoly(product), expectedSquare = NodesFromFmpzPoly(square);
    PolyNode* out = nullptr;
    ASSERT_TRUE(PackedPolyMult(out, x.get(), y.get()));
    OwnedPoly result(out);
    EXPECT_TRUE(SameNodes(result.get(), expected.get()));
    out = nullptr;
    ASSERT_TRUE(PackedPolyMult(out, x.get(), x.get()));
    OwnedPoly squared(out);
    EXPECT_TRUE(SameNodes(squared.get(), expectedSquare.get()));
    fmpz_clear(f);
    for (fmpz_poly_struct* p : {a, b, product, square}) fmpz_poly_clear(p);
  }
  ModularRingOf ring(92000099);
  nmod_poly_t a, b, product;
  nmod_poly_init(a, 92000099);
  nmod_poly_init(b, 92000099);
  nmod_poly_init(product, 92000099);
  for (nmod_poly_struct* p : {a, b}) {
    // Every seventh coefficient is 92000098, the largest residue; the rest are uniform.
    for (slong i = 0; i <= 3000; ++i) nmod_poly_set_coeff_ui(p, i, i % 7 == 0 ? 92000098 : random() % 92000099);
  }
  nmod_poly_mul(product, a, b);
  const OwnedPoly x = NodesFromNmodPoly(a), y = NodesFromNmodPoly(b), expected = NodesFromNmodPoly(product);
  PolyNode* out = nullptr;
  ASSERT_TRUE(PackedPolyMult(out, x.get(), y.get()));
  OwnedPoly result(out);
  EXPECT_TRUE(SameNodes(result.get(), expected.get()));
  for (nmod_poly_struct* p : {a, b, product}) nmod_poly_clear(p);
}

}  // namespace
}  // namespace zandrel::test
