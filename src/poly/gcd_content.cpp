// Content: the gcd of the coefficients of a polynomial's outermost list (with a further polynomial,
// or over two polynomials together), and the content with respect to an older variable.
//
// The coefficients are polynomials one level down. The gcd starts from the two smallest of them,
// which usually gives a small candidate at once, and folds in the others until it reaches 1. The
// scans for the smallest pair are counted per top-level gcd and given up past a fixed budget, so
// that deeply nested contents do not rescan the same lists again and again.
#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_content.h"
#include "poly/poly_gcd.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

constexpr int32_t kScanBudget = 200000;
constexpr int32_t kSmallCandidate = 20;
constexpr int32_t kSmallSecondCandidate = 40;

// The coefficients of the lists a content is taken over, and how it is measured and stopped.
struct ContentProblem {
  ContentKind kind;
  bool heuristic;
  PolyVar* var;
  std::vector<const PolyNode*> coefficients;  // in scan order
  const PolyNode* extra = nullptr;            // the further polynomial of the auxiliary form
};

bool EndsInNumber(const PolyNode* p) {
  while (p->next != nullptr) p = p->next;
  return p->isNumber;
}

// Whether the content of p is a number: it has a constant term, there is nothing below its level,
// or its coefficients are all numbers.
bool NumericContent(const PolyVar* var, const PolyNode* p) {
  return p->isNumber || EndsInNumber(p) || NextVar(var) == nullptr || PolyVarCount == 1 || AllCoefficientsNumbers(p);
}

// The content as a number: the gcd of the numbers of the polynomials given (rational mode), 1 in
// word mode.
PolyNode* NumericGcd(std::initializer_list<const PolyNode*> polys) {
  if (WordMode) return ConstantPoly(1).release();
  NumberRecord g = NewNumberRecord();
  NumSetInt(*g, 0);
  for (const PolyNode* p : polys) {
    NumberRecord c = NumContent(p);
    if (CoefIsZero(*g)) {
      g = std::move(c);
    } else if (!CoefIsZero(*c)) {
      NumGcd(*g, *g, *c);
    }
  }
  return ConstantPoly(std::move(g)).release();
}

void CollectCoefficients(ContentProblem& problem, const PolyNode* p, std::string_view numberMessage) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      InternalError(true, numberMessage);
      continue;
    }
    problem.coefficients.push_back(p->coefficient.poly);
  }
}

int32_t WrapperDepth(const PolyNode* p) {
  int32_t depth = 0;
  for (p = p->isNumber ? p : p->coefficient.poly; IsWrapper(p); p = p->coefficient.poly) ++depth;
  return depth;
}

int32_t VariablesOccurring(const PolyNode* p) {
  int32_t count = 0;
  for (int level = 1; p != nullptr && !p->isNumber; ++level) {
    if (!IsWrapper(p)) ++count;
    p = p->coefficient.poly;
  }
  return count;
}

// Counts `n` more coefficient scans of this kind; a counter that went negative is reported and set
// past the budget.
void CountScans(ContentKind kind, int32_t n) {
  int32_t& counter = ContentLoopCounter[kind];
  counter += n;
  if (counter < 0) {
    ReportWarning(" ", 0);
    for (int32_t& c : ContentLoopCounter) c = kScanBudget + 1;
  }
}

// The two smallest coefficients by node count, or the first two when the scan budget is spent.
std::pair<size_t, size_t> SmallestPair(const ContentProblem& problem, int32_t startLevel) {
  const auto& coefficients = problem.coefficients;
  const int32_t margin = problem.kind == kDualContent ? 12 : 10;
  if (ContentLoopCounter[problem.kind] > kScanBudget || problem.var->level > startLevel + margin) return {0, 1};
  auto measure = [&](const PolyNode* c) { return problem.kind == kPlainContent ? NodeCountBig(c) : NodeCount800(c); };
  size_t first = 0, second = 1;
  int32_t firstSize = measure(coefficients[0]), secondSize = INT32_MAX;
  for (size_t i = 1; i < coefficients.size(); ++i) {
    CountScans(problem.kind, 1);
    const int32_t size = measure(coefficients[i]);
    if (size < firstSize) {
      second = first, secondSize = firstSize;
      first = i, firstSize = size;
    } else if (size < secondSize) {
      second = i, secondSize = size;
    }
    if (firstSize < kSmallCandidate || secondSize < kSmallSecondCandidate || ContentLoopCounter[problem.kind] > kScanBudget) {
      break;
    }
  }
  return {first, second};
}

bool ContentDone(ContentKind kind, const PolyNode* c) {
  if (kind == kDualContent && WordMode && IsConstant(c)) return true;
  return PolyIsOne(c);
}

void Fold(const ContentProblem& problem, OwnedPoly& c, const PolyNode* other) {
  UpdateOwned(c, [&](PolyNode*& g) { polygcd(NextVar(problem.var), problem.heuristic, true, false, g, g, other); });
}

void SolveContent(ContentProblem& problem, int32_t startLevel, PolyNode*& out) {
  const auto& coefficients = problem.coefficients;
  const auto [first, second] = SmallestPair(problem, startLevel);
  OwnedPoly c(CopyPoly(coefficients[first]));
  if (coefficients.size() > 1) Fold(problem, c, coefficients[second]);
  if (problem.extra != nullptr && !ContentDone(problem.kind, c.get())) Fold(problem, c, problem.extra);
  for (size_t i = 0; i < coefficients.size() && !ContentDone(problem.kind, c.get()); ++i) {
    if (i != first && i != second) Fold(problem, c, coefficients[i]);
  }
  UpdateOwned(c, NormaliseGcd);  // a single coefficient is taken as it stands
  GivePoly(out);
  out = c.release();
}

// The progress display of a content, when informative comments are on and the caller asks.
class ContentProgress {
 public:
  ContentProgress(bool on, std::string_view text, int32_t count)
      : on_(on && InformativeComments), outerDepth_(ProgressDepth) {
    if (!on_) return;
    ++ProgressDepth;
    ProgressNote(true, true, true, count, text);
  }
  // The depth found is put back: the error routine may have reset it meanwhile.
  ~ContentProgress() {
    if (on_) ProgressDepth = outerDepth_;
  }
  ContentProgress(const ContentProgress&) = delete;
  ContentProgress& operator=(const ContentProgress&) = delete;

 private:
  bool on_;
  int outerDepth_;
};

void RememberStart(ContentKind kind, int32_t level) {
  if (ContentLoopCounter[kind] == 0 && ContentStartLevel[kind] == 0) ContentStartLevel[kind] = level;
}

}  // namespace

void content(bool heuristic, bool progress, PolyVar* var, PolyNode*& c, const PolyNode* p) {
  if (NumericContent(var, p)) return Deliver(c, NumericGcd({p}));
  ContentProblem problem{kPlainContent, heuristic, var, {}};
  CollectCoefficients(problem, p, " *** pp numb in content");
  const ContentProgress note(progress, "Content, counting to ", static_cast<int32_t>(problem.coefficients.size()) - 1);
  RememberStart(kPlainContent, var->level + WrapperDepth(p));
  SolveContent(problem, ContentStartLevel[kPlainContent], c);
}

void AuxContent(bool heuristic, bool progress, PolyVar* var, PolyNode*& c, const PolyNode* p, const PolyNode* q) {
  if (NumericContent(var, p) || IsConstant(q)) return Deliver(c, NumericGcd({p, q}));
  ContentProblem problem{kAuxContent, heuristic, var, {}};
  problem.extra = q;
  CollectCoefficients(problem, p, " *** q numb in content");
  const ContentProgress note(progress, "Aux Content, counting to ", static_cast<int32_t>(problem.coefficients.size()));
  RememberStart(kAuxContent, var->level + WrapperDepth(p));
  SolveContent(problem, ContentStartLevel[kAuxContent], c);
}

void DualContent(bool heuristic, bool progress, PolyVar* var, PolyNode*& c, const PolyNode* a, const PolyNode* b) {
  if (NumericContent(var, a) || NumericContent(var, b)) return Deliver(c, NumericGcd({a, b}));
  ContentProblem problem{kDualContent, heuristic, var, {}};
  CollectCoefficients(problem, b, " *** pp numb in content");
  CollectCoefficients(problem, a, " *** pp numb in content");
  const ContentProgress note(progress, "Dual Content, counting to ", static_cast<int32_t>(problem.coefficients.size()));
  RememberStart(kDualContent, var->level + 1 + 2 * VariablesOccurring(b) / 3);
  SolveContent(problem, ContentStartLevel[kDualContent], c);
}

// ---- Content with respect to an older variable ---------------------------------------------------

namespace {

// The coefficients of p as a polynomial in the variable `depth` levels below p's level, keyed by
// that variable's exponent; each keeps the levels above with that variable's exponent 0.
using CoefficientsByExponent = std::map<int32_t, TermList, std::greater<int32_t>>;

void SplitByExponent(const PolyNode* p, int depth, CoefficientsByExponent& parts) {
  // Each list is found (or made) before the term for it is, so no term is ever held alone.
  for (const PolyNode* t = p; t != nullptr; t = t->next) {
    if (depth == 0) {
      // The variable itself: each term's coefficient, wrapped to this level.
      TermList& list = parts[t->exponent];
      list.Append(t->isNumber ? ConstantPoly(CopyNumberRecord(*t->coefficient.number)).release()
                              : WrapOnce(CopyPoly(t->coefficient.poly)));
      continue;
    }
    if (t->isNumber) {
      TermList& list = parts[0];
      list.Append(ConstantPoly(CopyNumberRecord(*t->coefficient.number)).release());
      continue;
    }
    CoefficientsByExponent below;
    SplitByExponent(t->coefficient.poly, depth - 1, below);
    for (auto& [key, part] : below) {
      TermList& list = parts[key];
      list.Append(MakeTerm(part.Finish(), t->exponent));
    }
  }
}

}  // namespace

void general_content(PolyVar* var, PolyNode*& c, int k, const PolyNode* p) {
  if (IsConstant(p)) {
    OwnedPoly n(NumericGcd({p}));
    return Deliver(c, n.release());
  }
  CoefficientsByExponent parts;
  SplitByExponent(p, k - var->level, parts);
  OwnedPoly g;
  for (auto& [key, list] : parts) {
    OwnedPoly part(list.Finish());
    if (g == nullptr) {
      g = std::move(part);
    } else {
      UpdateOwned(g, [&](PolyNode*& x) { polygcd(var, false, true, false, x, x, part.get()); });
    }
    if (PolyIsOne(g.get())) break;
  }
  UpdateOwned(g, NormaliseGcd);
  Deliver(c, g.release());
}

}  // namespace zandrel
