// The nested and monomial display of polynomials and the fast read-in of the nested form: the
// text of each display rule, line breaks, and displays read back into the same node structure.
// Expected texts are worked out by hand from the display rules.
#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/settings.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "language/poly_readin.h"
#include "poly/poly_display.h"
#include "session/commands.h"
#include "test_decimal_oracle.h"
#include "test_poly_oracle.h"

namespace zandrel {
namespace {

// c * y^y * x^x, with y the newer variable (level 1) and x the older one (level 2).
struct Monomial {
  long coefficient;
  ulong y;
  ulong x;
};

// The polynomial of monomials given in the order of the nested form.
OwnedPoly Poly(std::initializer_list<Monomial> monomials) {
  std::vector<OracleTerm> terms;
  for (const Monomial& m : monomials) {
    OracleTerm& t = terms.emplace_back();
    t.exponents = {m.y, m.x};
    mpz_init_set_si(t.coefficient, m.coefficient);
  }
  return NodesFromTerms(terms);
}

// A list of the given terms, linked in order.
PolyNode* List(std::initializer_list<PolyNode*> terms) {
  PolyNode* head = nullptr;
  PolyNode** tail = &head;
  for (PolyNode* t : terms) {
    *tail = t;
    tail = &t->next;
  }
  return head;
}

PolyNode* Num(int32_t k) { return ConstantPoly(k).release(); }

// The variables x and y, y the newer; settings changed by a test are put back.
class PolyDisplayTest : public PolyOracleTest {
 protected:
  void SetUp() override {
    test::EnsureStartupTables();
    AddPolyVar("x", -1);
    AddPolyVar("y", -1);
  }
  void TearDown() override {
    PolyOracleTest::TearDown();
    SetUgly(false);
    MonomialDisplay = false;
    SymmetricModular = true;
    LaurentPolys = false;
    NoModOutReadin = false;
    WarnNegativeReadin = false;
    DisplayWidth = 86;
    ConsoleInput = true;
  }

  static void SetUgly(bool ugly) {
    UglyPrinting = ugly;
    CommentChar = ugly ? '\\' : '`';
  }

  static std::string Nested(const PolyNode* p, bool readable = false) {
    test::MemorySink out;
    DisplayNested(out.Sink(), PolyVarList, p, readable);
    return out.Text();
  }

  static std::string Monomials(const PolyNode* p, bool readable = false) {
    test::MemorySink out;
    DisplayMonomials(out.Sink(), p, readable);
    return out.Text();
  }

  // The polynomial read from `text` as a file or as console lines; the whole text is read.
  static OwnedPoly Read(std::string text, bool console = false) {
    text += ";";
    TextInput input(fmemopen(text.data(), text.size(), "rb"), false);
    ConsoleInput = console;
    Lookahead = 0;
    CodeCursor = nullptr;
    NextToken(input);
    int level = 0;
    OwnedPoly p = ReadPolyNested(input, level);
    EXPECT_TRUE(CurrentToken.IsChar(';')) << text;
    return p;
  }

  // The display in both styles, and the lovely text read back.
  static void ExpectNested(const PolyNode* p, const std::string& lovely, const std::string& ugly) {
    EXPECT_EQ(Nested(p), lovely);
    EXPECT_TRUE(PolyEqual(Read(lovely).get(), p)) << lovely;
    SetUgly(true);
    EXPECT_EQ(Nested(p), ugly);
    SetUgly(false);
  }

  static void ExpectMonomials(const PolyNode* p, const std::string& lovely, const std::string& ugly) {
    EXPECT_EQ(Monomials(p), lovely);
    SetUgly(true);
    EXPECT_EQ(Monomials(p), ugly);
    SetUgly(false);
  }
};

TEST_F(PolyDisplayTest, NestedFormRules) {
  struct Case {
    OwnedPoly p;
    const char* lovely;
    const char* ugly;
  };
  const Case cases[] = {
      // The y-terms first, a polynomial coefficient in parentheses, the constant last.
      {Poly({{3, 1, 2}, {-1, 1, 0}, {5, 0, 0}}), "(3x^2 - 1)y + 5", "(3*x^2-1)*y+5"},
      {Poly({{-1, 0, 1}}), "-x", "-x"},
      {Poly({{1, 0, 1}, {-1, 0, 0}}), "x - 1", "x-1"},
      {Poly({{1, 2, 0}, {1, 1, 1}, {1, 1, 0}}), "y^2 + (x + 1)y", "y^2+(x+1)*y"},
      {Poly({{1, 2, 0}, {-1, 1, 1}, {1, 1, 0}}), "y^2 + (-x + 1)y", "y^2+(-x+1)*y"},
      // The exponent-0 coefficient continues the sum, with its own sign.
      {Poly({{1, 1, 0}, {1, 0, 1}, {5, 0, 0}}), "y + x + 5", "y+x+5"},
      {Poly({{1, 1, 0}, {-1, 0, 1}, {5, 0, 0}}), "y - x + 5", "y-x+5"},
      {Poly({{-1, 2, 0}, {-2, 0, 3}}), "-y^2 - 2x^3", "-y^2-2*x^3"},
      {Poly({{-1, 1, 2}}), "(-x^2)y", "(-x^2)*y"},
      {Poly({{2, 3, 1}, {-4, 3, 0}}), "(2x - 4)y^3", "(2*x-4)*y^3"},
      // Coefficients through the number display: groups of eight digits.
      {Poly({{123456789, 0, 1}, {-123456789, 0, 0}}), "1 23456789x - 1 23456789", "123456789*x-123456789"},
      {Poly({{-7, 0, 0}}), "-7", "-7"},
      {Poly({{0, 0, 0}}), "0", "0"},
  };
  for (const Case& c : cases) ExpectNested(c.p.get(), c.lovely, c.ugly);
}

TEST_F(PolyDisplayTest, MonomialRules) {
  struct Case {
    OwnedPoly p;
    const char* lovely;
    const char* ugly;
  };
  const Case cases[] = {
      // Each monomial with x, the older variable, before y.
      {Poly({{3, 1, 2}, {-1, 1, 0}, {5, 0, 0}}), "3*x^2*y - y + 5", "3*x^2*y-y+5"},
      {Poly({{-1, 1, 1}, {2, 0, 0}}), "-x*y + 2", "-x*y+2"},
      {Poly({{-2, 2, 3}, {-1, 0, 1}}), "-2*x^3*y^2 - x", "-2*x^3*y^2-x"},
      {Poly({{1, 2, 0}, {1, 1, 1}, {1, 1, 0}}), "y^2 + x*y + y", "y^2+x*y+y"},
      {Poly({{7, 0, 0}}), "7", "7"},
  };
  for (const Case& c : cases) ExpectMonomials(c.p.get(), c.lovely, c.ugly);
}

TEST_F(PolyDisplayTest, SymmetricResidues) {
  ModularRing(7);
  const OwnedPoly p = Poly({{6, 1, 1}, {4, 0, 1}, {3, 0, 0}});  // 6xy + 4x + 3 over Z/7
  EXPECT_EQ(Nested(p.get()), "(-x)y - 3x + 3");
  EXPECT_EQ(Monomials(p.get()), "-x*y - 3*x + 3");
  EXPECT_TRUE(PolyEqual(Read("(-x)y - 3x + 3").get(), p.get()));
  SymmetricModular = false;
  EXPECT_EQ(Nested(p.get()), "(6x)y + 4x + 3");
  EXPECT_EQ(Monomials(p.get()), "6*x*y + 4*x + 3");
}

TEST_F(PolyDisplayTest, LaurentExponents) {
  LaurentPolys = true;
  struct Case {
    OwnedPoly p;
    const char* lovely;
    const char* ugly;
  };
  // y + 5 + x^-1: the constant of the x-list is followed by a negative power.
  OwnedPoly constantThenNegative(List({MakeTerm(Num(1), 1), MakeTerm(List({Num(5), MakeTerm(Num(1), -1)}), 0)}));
  // y + x + 1 + y^-1
  OwnedPoly negativeAfterWrapper(
      List({MakeTerm(Num(1), 1), MakeTerm(List({MakeTerm(Num(1), 1), Num(1)}), 0), MakeTerm(Num(1), -1)}));
  const Case cases[] = {
      {std::move(constantThenNegative), "y + 5 + x^-1", "y+5+x^(-1)"},
      {std::move(negativeAfterWrapper), "y + x + 1 + y^-1", "y+x+1+y^(-1)"},
      {OwnedPoly(MakeTerm(List({MakeTerm(Num(2), -2)}), 0)), "2x^-2", "2*x^(-2)"},
      {OwnedPoly(MakeTerm(List({MakeTerm(Num(-1), -2)}), 0)), "-x^-2", "-x^(-2)"},
  };
  for (const Case& c : cases) ExpectNested(c.p.get(), c.lovely, c.ugly);
  const OwnedPoly monomial(List({MakeTerm(List({MakeTerm(Num(3), -2)}), 1)}));  // 3 x^-2 y
  ExpectMonomials(monomial.get(), "3*x^-2*y", "3*x^(-2)*y");
}

// y^9 + y^8 + ... + 1
OwnedPoly PowersOfY() {
  return Poly({{1, 9, 0}, {1, 8, 0}, {1, 7, 0}, {1, 6, 0}, {1, 5, 0},
               {1, 4, 0}, {1, 3, 0}, {1, 2, 0}, {1, 1, 0}, {1, 0, 0}});
}

TEST_F(PolyDisplayTest, LinesBreakBetweenTermsOnceTheWidthIsReached) {
  const OwnedPoly p = PowersOfY();
  DisplayWidth = 20;
  EXPECT_EQ(Nested(p.get(), true), "y^9 + y^8 + y^7 + y^6 `\n+ y^5 + y^4 + y^3 + y^2 `\n+ y + 1");
  EXPECT_EQ(Nested(p.get(), false), "y^9 + y^8 + y^7 + y^6\n+ y^5 + y^4 + y^3 + y^2\n+ y + 1");
  SetUgly(true);  // no blanks, and no marker
  EXPECT_EQ(Nested(p.get(), true), "y^9+y^8+y^7+y^6+y^5+y^4\n+y^3+y^2+y+1");
  SetUgly(false);
  DisplayWidth = 30;  // the monomial list breaks ten columns earlier
  EXPECT_EQ(Monomials(p.get(), true), "y^9 + y^8 + y^7 + y^6 `\n+ y^5 + y^4 + y^3 + y^2 `\n+ y + 1");
}

TEST_F(PolyDisplayTest, SingleMonomials) {
  EXPECT_TRUE(IsSingleMonomial(Poly({{-3, 2, 5}}).get()));
  EXPECT_TRUE(IsSingleMonomial(Poly({{4, 0, 0}}).get()));
  EXPECT_TRUE(IsSingleMonomial(Poly({{1, 0, 1}}).get()));
  EXPECT_FALSE(IsSingleMonomial(Poly({{1, 1, 1}, {1, 1, 0}}).get()));
  EXPECT_FALSE(IsSingleMonomial(Poly({{1, 1, 0}, {1, 0, 0}}).get()));
}

// The canonical-form checks open a command level, which "&_p" ends; the display goes on after
// an extra exponent-0 node and stops after a number node that is not last.
TEST_F(PolyDisplayTest, BrokenCanonicalFormIsReported) {
  PolyNode* wrappedConstant = TakePolyNode();
  wrappedConstant->coefficient.poly = Num(5);
  const OwnedPoly extraZero(List({MakeTerm(Num(1), 1), wrappedConstant}));
  const OwnedPoly numberNotLast(List({Num(5), MakeTerm(Num(1), 1)}));
  InstallCommandExecutor(ExecuteCommand);  // for the "&_p" typed at the new level
  ConsoleInput = false;  // no console line of a suspended statement to keep
  std::string pop = "&_p\n&_p\n";
  TextInput::SetConsoleSource(fmemopen(pop.data(), pop.size(), "rb"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Nested(extraZero.get()), "y + 5");
  EXPECT_EQ(Nested(numberNotLast.get()), "5\n");
  FlushOutput();
  const std::string console = testing::internal::GetCapturedStdout();
  TextInput::SetConsoleSource(stdin);
  EXPECT_NE(console.find("*** Zandrel error.  Warning! extra 0-exponent node in this polynomial. Trash it.\n"),
            std::string::npos) << console;
  EXPECT_NE(console.find("*** Zandrel error.  Warning! numb next not nil in this polynomial.\n"), std::string::npos)
      << console;
  LaurentPolys = true;  // then a constant may be followed by negative powers
  EXPECT_EQ(Nested(numberNotLast.get()), "5 + y");
}

// A polynomial displayed for reading back, with lines broken inside coefficients and between
// terms, reads back into the same nodes, from a file and from console lines.
TEST_F(PolyDisplayTest, DisplayReadsBack) {
  constexpr int kVars = 3;
  while (PolyVarCount > 0) RemovePolyVar(1);
  SetUpVariables(kVars);
  DisplayWidth = 30;
  flint_rand_t state;
  flint_randinit(state);
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, kVars, ORD_LEX);
  for (int trial = 0; trial < 40; ++trial) {
    fmpz_mpoly_t f;
    fmpz_mpoly_init(f, ctx);
    fmpz_mpoly_randtest_bound(f, state, 1 + n_randint(state, 30), 1 + n_randint(state, 300), 6, ctx);
    const OwnedPoly p = FromFlint(f, ctx);
    const std::string text = Nested(p.get(), true);
    EXPECT_TRUE(PolyEqual(Read(text).get(), p.get())) << text;
    EXPECT_TRUE(PolyEqual(Read(text, true).get(), p.get())) << text;
    fmpz_mpoly_clear(f, ctx);
  }
  fmpz_mpoly_ctx_clear(ctx);
  ModularRing(101);  // negative residues in the symmetric display
  nmod_mpoly_ctx_t mctx;
  nmod_mpoly_ctx_init(mctx, kVars, ORD_LEX, 101);
  for (int trial = 0; trial < 40; ++trial) {
    nmod_mpoly_t f;
    nmod_mpoly_init(f, mctx);
    nmod_mpoly_randtest_bound(f, state, 1 + n_randint(state, 30), 6, mctx);
    const OwnedPoly p = FromFlint(f, mctx);
    const std::string text = Nested(p.get(), true);
    EXPECT_TRUE(PolyEqual(Read(text, true).get(), p.get())) << text;
    nmod_mpoly_clear(f, mctx);
  }
  nmod_mpoly_ctx_clear(mctx);
  flint_randclear(state);
}

// Terms out of the order of the nested form, given when one of them departs from the previous
// one at each level.
TEST_F(PolyDisplayTest, ReadInBuildsCanonicalNodes) {
  EXPECT_TRUE(PolyEqual(Read("3y^2x^2 + (x + 1)y^2 + y").get(),
                        Poly({{3, 2, 2}, {1, 2, 1}, {1, 2, 0}, {1, 1, 0}}).get()));
  EXPECT_TRUE(PolyEqual(Read("(1)y + (-2)x + 4").get(), Poly({{1, 1, 0}, {-2, 0, 1}, {4, 0, 0}}).get()));
  EXPECT_TRUE(PolyEqual(Read("x^3 + 2").get(), Poly({{1, 0, 3}, {2, 0, 0}}).get()));
  EXPECT_TRUE(PolyEqual(Read("-(x - 2)y").get(), Poly({{-1, 1, 1}, {2, 1, 0}}).get()));
}

TEST_F(PolyDisplayTest, NegativeValuesReadUnreducedAreReportedOnce) {
  ModularRing(7);
  NoModOutReadin = true;
  WarnNegativeReadin = true;
  testing::internal::CaptureStdout();
  const OwnedPoly p = Read("x - 8");
  Read("-x");
  FlushOutput();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console,
            "*** Warning. Negative value seen during poly readin in modular mode.\n"
            "    Check your data carefully.\n\n");
  EXPECT_FALSE(WarnNegativeReadin);
  EXPECT_EQ(Nested(p.get()), "x - 8");  // the integer as read, unreduced
  NoModOutReadin = false;
  WarnNegativeReadin = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Nested(Read("x - 8").get()), "x - 1");
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(WarnNegativeReadin);
}

}  // namespace
}  // namespace zandrel
