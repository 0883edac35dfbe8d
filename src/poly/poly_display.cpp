#include "poly/poly_display.h"

#include <string>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

namespace {

constexpr int kMonomialMargin = 10;  // the monomial list breaks its lines this much earlier

// Signs and units as the number display shows them: over Z/m with the symmetric display, m - 1
// is written -1.
bool ShownNegative(const Number& n) { return WordMode ? ShownWord(n) < 0 : n.digits[n.count - 1] < 0; }

bool ShownUnit(const Number& n) {
  if (WordMode) return ShownWord(n) == 1 || ShownWord(n) == -1;
  return n.count == 1 && (n.digits[0] == 1 || n.digits[0] == -1);
}

void PollInterrupt() {
  if (CommandInterrupt) CheckInterrupt();
}

void ReportExtraZeroExponentNode() {
  InternalError(true, " Warning! extra 0-exponent node in this polynomial. Trash it.");
}

// The variable and its exponent when that is not 1; a negative exponent is parenthesised in
// ugly printing.
void WriteVariablePower(TextSink& sink, const PolyVar* var, int32_t exponent) {
  sink.Write(var->name.View());
  if (exponent == 1) return;
  sink.Write('^');
  const bool parenthesised = exponent < 0 && UglyPrinting;
  if (parenthesised) sink.Write('(');
  sink.Write(std::to_string(exponent));
  if (parenthesised) sink.Write(')');
}

// What comes between the terms of a sum: a blank, or a line break once the column has reached
// `breakColumn`; then "+ " unless the term carries its own minus sign. The first term of a sum
// writes its sign as "-" against the digits, a later one as "- ".
class TermJoiner {
 public:
  TermJoiner(TextSink& sink, bool readable, int breakColumn)
      : sink_(sink), readable_(readable), breakColumn_(breakColumn) {}

  TextSink& Sink() { return sink_; }

  // Starts a term of the sum whose `first` flag is given; returns whether a term came before.
  bool BeginTerm(bool& first, bool negative) {
    const bool follows = !first;
    first = false;
    if (!follows) return false;
    Separate();
    if (!negative) sink_.Write(UglyPrinting ? "+" : "+ ");
    return true;
  }

  void WriteNumber(const Number& n, bool follows) {
    ShowNumber(sink_, n, {.blankAfterSign = follows, .readable = readable_});
  }

  // The sign of a coefficient -1 that is not written.
  void WriteMinus(bool follows) { sink_.Write(follows && !UglyPrinting ? "- " : "-"); }

 private:
  void Separate() {
    if (sink_.Column() < breakColumn_) {
      if (!UglyPrinting) sink_.Write(' ');
      return;
    }
    PollInterrupt();
    if (readable_ && !UglyPrinting) {
      sink_.Write(' ');
      sink_.Write(CommentChar);
    }
    sink_.EndLine();
  }

  TextSink& sink_;
  bool readable_;
  int breakColumn_;
};

// The nested form. A sum is the terms of one list and, written in place, those of its exponent-0
// coefficient; a parenthesised coefficient is a sum of its own.
class NestedWriter {
 public:
  NestedWriter(TextSink& sink, bool readable) : terms_(sink, readable, DisplayWidth) {}

  void WriteSum(const PolyVar* var, const PolyNode* list) {
    bool first = true;
    WriteList(var, list, first);
  }

 private:
  void WriteList(const PolyVar* var, const PolyNode* list, bool& first) {
    for (const PolyNode* node = list; node != nullptr && !stopped_; node = node->next) {
      PollInterrupt();
      WriteTerm(var, node, first);
    }
  }

  void WriteTerm(const PolyVar* var, const PolyNode* node, bool& first) {
    if (node->isNumber) return WriteNumberTerm(node, first);
    const PolyNode* c = node->coefficient.poly;
    if (node->exponent == 0) {
      if (!IsConstant(c)) return WriteList(NextVar(var), c, first);
      ReportExtraZeroExponentNode();
      return WriteConstantTerm(*c->coefficient.number, first);
    }
    bool coefficientWritten = true;
    if (IsConstant(c)) {
      coefficientWritten = WriteConstantFactor(*c->coefficient.number, first);
    } else {
      WriteParenthesised(var, c, first);
      if (stopped_) return;
    }
    if (UglyPrinting && coefficientWritten) terms_.Sink().Write('*');
    WriteVariablePower(terms_.Sink(), var, node->exponent);
  }

  void WriteConstantTerm(const Number& n, bool& first) {
    terms_.WriteNumber(n, terms_.BeginTerm(first, ShownNegative(n)));
  }

  // Without Laurent polynomials a number node ends its list; a display that finds otherwise
  // stops there.
  void WriteNumberTerm(const PolyNode* node, bool& first) {
    WriteConstantTerm(*node->coefficient.number, first);
    if (node->next == nullptr || LaurentPolys) return;
    InternalError(true, " Warning! numb next not nil in this polynomial.");
    terms_.Sink().EndLine();
    stopped_ = true;
  }

  // The coefficient of a power: 1 is not written and -1 only as its sign. Returns whether
  // digits were written.
  bool WriteConstantFactor(const Number& n, bool& first) {
    const bool negative = ShownNegative(n);
    const bool follows = terms_.BeginTerm(first, negative);
    if (!ShownUnit(n)) {
      terms_.WriteNumber(n, follows);
      return true;
    }
    if (negative) terms_.WriteMinus(follows);
    return false;
  }

  void WriteParenthesised(const PolyVar* var, const PolyNode* c, bool& first) {
    terms_.BeginTerm(first, false);
    terms_.Sink().Write('(');  // the separator before the term is its blank
    WriteSum(NextVar(var), c);
    if (!stopped_) terms_.Sink().Write(')');
  }

  TermJoiner terms_;
  bool stopped_ = false;  // a number node was followed by another node
};

// The monomial list: the nested walk keeps the powers of the levels above the current list, and
// each number node reached ends one monomial.
class MonomialWriter {
 public:
  MonomialWriter(TextSink& sink, bool readable) : terms_(sink, readable, DisplayWidth - kMonomialMargin) {}

  void Walk(const PolyVar* var, const PolyNode* list) {
    for (const PolyNode* node = list; node != nullptr; node = node->next) {
      PollInterrupt();
      if (node->isNumber) {
        WriteMonomial(*node->coefficient.number);
        continue;
      }
      const PolyNode* c = node->coefficient.poly;
      if (node->exponent == 0 && IsConstant(c)) {
        ReportExtraZeroExponentNode();
        WriteMonomial(*c->coefficient.number);
        continue;
      }
      const bool hasPower = node->exponent != 0;
      if (hasPower) powers_[depth_++] = {var, node->exponent};
      Walk(NextVar(var), c);
      if (hasPower) --depth_;
    }
  }

 private:
  // The coefficient (1 omitted and -1 reduced to its sign when variables follow), then the
  // powers from the oldest variable to the newest.
  void WriteMonomial(const Number& n) {
    const bool negative = ShownNegative(n);
    const bool follows = terms_.BeginTerm(first_, negative);
    bool factorWritten = depth_ == 0 || !ShownUnit(n);
    if (factorWritten) {
      terms_.WriteNumber(n, follows);
    } else if (negative) {
      terms_.WriteMinus(follows);
    }
    for (int i = depth_ - 1; i >= 0; --i) {
      if (factorWritten) terms_.Sink().Write('*');
      WriteVariablePower(terms_.Sink(), powers_[i].var, powers_[i].exponent);
      factorWritten = true;
    }
  }

  struct Power {
    const PolyVar* var;
    int32_t exponent;
  };

  TermJoiner terms_;
  bool first_ = true;
  Power powers_[kMaxPolyVars];  // newest level first; one for each level with a non-zero exponent
  int depth_ = 0;
};

}  // namespace

void DisplayNested(TextSink& sink, const PolyVar* var, const PolyNode* list, bool readable) {
  NestedWriter(sink, readable).WriteSum(var, list);
}

void DisplayMonomials(TextSink& sink, const PolyNode* p, bool readable) {
  MonomialWriter(sink, readable).Walk(PolyVarList, p);
}

void DisplayPolynomial(TextSink& sink, const PolyNode* p, bool readable) {
  if (MonomialDisplay) return DisplayMonomials(sink, p, readable);
  DisplayNested(sink, PolyVarList, p, readable);
}

bool IsSingleMonomial(const PolyNode* p) {
  for (; p->next == nullptr; p = p->coefficient.poly) {
    if (p->isNumber) return true;
  }
  return false;
}

}  // namespace zandrel
