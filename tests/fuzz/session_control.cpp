// Control statements, their bodies and conditions, integer mode, and Sigma/Prod forms.
#include <string>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

// A loop whose range is too long to run out breaks off early, so that the session ends soon.
constexpr const char* kEarlyBreak = "k :+; if k > 5 then &> fi";

// A range text plus a flag; huge marks ranges long enough that ForStatement prepends kEarlyBreak
// so the loop stops soon.
struct ForRange {
  std::string text;
  bool huge = false;
};

// Weights 55, 10, 12, 23 choose short ranges from small numbers, fixed descending ranges, the long
// flagged ranges, and edge or malformed texts.
ForRange PickForRange(RandomSource& random) {
  switch (random.Weighted({55, 10, 12, 23})) {
    // Start and end are drawn independently, so the end may lie below the start, as in "3 to 0";
    // steps include 0 and negatives.
    case 0: {
      const std::string start = std::to_string(random.Between(-1, 3));
      const std::string end = std::to_string(random.Between(0, 6));
      switch (random.Below(4)) {
        case 0: return {start + " to " + end};
        case 1: return {start + ", " + end};
        case 2: return {start + " to " + end + " by " + random.Pick({"2", "3", "-1", "-2", "0", "7"})};
        default: return {start + ", " + end + ", " + random.Pick({"2", "-1", "0"})};
      }
    }
    case 1: return {random.Pick({"5 to 1 by -1", "3, -3, -2", "0 to -5 by -3"})};
    // Only this family sets huge; each text runs through about 2^28 values at step 1 or -1.
    case 2:
      return {random.Pick({"1 to 268435455", "-268435455 to 268435455", "1 to 268435455 by 1",
                           "0 to -268435455 by -1"}),
              true};
    // Left unflagged, so no early break is added; the texts mix fractional and symbolic bounds,
    // zero steps, missing parts and values near 2^28.
    default:
      return {random.Pick({"268435450 to 268435455 by 4", "1 to 2^28", "-268435455 to 268435455 by 268435455",
                           "1 to 2^28 - 1 by 2^27", "1/2 to 3", "x to y", "1 to 3 by 1/2", "1 to 3 by 2^28",
                           "0 to -268435455 by -100000000", "2^28 to 1", "1 to", "to 3", "1 3",
                           "_300 to _301", "1 to 3 by 0", "268435455 to 268435455", "-2^28 to 0"})};
  }
}

}  // namespace

// Weights 50, 20, 30; depth is passed on unchanged and drops only when a body statement nests
// another control statement.
std::string SessionGenerator::ControlStatement(int depth) {
  switch (random_.Weighted({50, 20, 30})) {
    case 0: return ForStatement(depth);
    case 1: return WhileStatement(depth);
    default: return IfStatement(depth);
  }
}

std::string SessionGenerator::ForHeader() {
  // The loop variable is i in 90 percent, matching the i that body statements use; the rest
  // include keywords and a number.
  const std::string variable = random_.Percent(90) ? "i" : random_.Pick({"j", "k", "to", "by", "I", "1", "x"});
  const std::string from = random_.Percent(85) ? " = " : random_.Pick({" from ", " ", " := "});
  return variable + from;
}

std::string SessionGenerator::ForStatement(int depth) {
  const ForRange range = PickForRange(random_);
  std::string body = LoopBody(depth);
  // The break goes before the body so it is checked at the start of every pass, ahead of anything
  // the body does.
  if (range.huge) body = std::string(kEarlyBreak) + "; " + body;
  // The opener and closer are each malformed in 3 percent, independently, so a good " do " can
  // meet a missing " od".
  const std::string opening = random_.Percent(97) ? " do " : random_.Pick({" ", " then ", " do do "});
  const std::string closing = random_.Percent(97) ? " od" : random_.Pick({"", " fi", " od od"});
  return "for " + ForHeader() + range.text + opening + body + closing;
}

std::string SessionGenerator::WhileStatement(int depth) {
  switch (random_.Weighted({50, 35, 15})) {
    // The body starts with "k :+" so the condition on k can become false; the limit is drawn from
    // 0 to 6.
    case 0: return "while k < " + std::to_string(random_.Between(0, 6)) + " do k :+; " + LoopBody(depth) + " od";
    // The condition is the constant 1, so only kEarlyBreak or a break inside the body ends the
    // loop.
    case 1: return "while 1 do " + std::string(kEarlyBreak) + "; " + LoopBody(depth) + " od";
    // The body is only the early break, since the random condition may never become false.
    default: return "while " + Condition() + " do " + std::string(kEarlyBreak) + " od";
  }
}

std::string SessionGenerator::IfStatement(int depth) {
  std::string text = "if " + Condition() + " then " + LoopBody(depth);
  if (random_.Percent(40)) text += " else " + LoopBody(depth);
  return text + (random_.Percent(97) ? " fi" : random_.Pick({"", " od", " fi fi"}));
}

// Weighted({50, 35, 15}) adds 0, 1 or 2 more statements; ";" without a space is one choice in
// three and is not split by MultiLine.
std::string SessionGenerator::LoopBody(int depth) {
  std::string body = BodyStatement(depth);
  const int more = random_.Weighted({50, 35, 15});
  for (int i = 0; i < more; ++i) body += random_.Pick({"; ", "; ", ";"}) + BodyStatement(depth);
  return body;
}

std::string SessionGenerator::BodyStatement(int depth) {
  // The weights sum to 102; the assignments to s, k and t in case 0 are the most frequent kind.
  switch (random_.Weighted({25, 8, 12, 10, 10, 8, 5, 4, 2, 3, 5, 4, 5, 1})) {
    case 0: return random_.Pick({"s := s + i", "k :+", "t := t * 2", "s := s + 1/i", "s := s - i^2"});
    case 1: return random_.Pick({"!!i", "!!(i:3, s)", "!i", "!!('i=', i)"});
    case 2: return random_.Pick({"if i = 2 then &] fi", "if k > 3 then &> fi", "&>", "&]", "&}",
                                 "if i > 1 then &} fi"});
    case 3: return "Integer; " + IntegerModeStatement();
    // The only case that nests: depth falls by one each level, and at 0 "k :+" takes its place,
    // which bounds the nesting.
    case 4: return depth > 0 ? ControlStatement(depth - 1) : "k :+";
    case 5: return random_.Percent(50) ? ErrorExpression() : ErrorStatement();
    case 6: return RingChangeCommand();
    case 7:
      // Asked at every iteration; two answers, and whatever follows is read after them.
      Answer(ValueText());
      Answer(ValueText());
      return "?" + Variable();
    case 8: return "<F";
    case 9:
      // A nested level opened from stored code reads the next console lines.
      Answer(random_.Pick({"i", "i := 1/2", "&(p = 7)", "k := 100", "@i", "&>"}));
      Answer("&_p");
      return "&_P";
    // Depth 1, so the Sigma or Prod form holds at most one nested form.
    case 10: return Variable() + " := " + SigmaForm(1);
    case 11: return random_.Pick({"@i", "i := 100", "i := 1/2", "i := 2^40", "@s"});
    case 12: {
      const std::string v = Variable();
      // Recorded as assigned even when the surrounding loop or branch never runs this statement.
      assigned_.push_back(v);
      return v + " := " + ValueText();
    }
    default: return random_.Pick({"Return(3)", "Function F(x) = x.", "&q"});
  }
}

// Integer mode reads variables as machine integers without checking that they are one digit;
// the values the session has stored (fractions, big numbers, residues of another ring) are
// the interesting operands.
std::string SessionGenerator::IntegerModeStatement() {
  // The one variable v is used in several candidates, and the list is rebuilt around it on each
  // call.
  const std::string v = KnownVariable();
  std::vector<std::string> statements = {
      "y := " + v + " + 1", "z := 7 | -2", "w := 2^31", "y := 7 // 2", "k :+ 2^27", "y := 1/0",
      "y := GCD(12, 0) + GCD(" + v + ", 18)", "y := " + v + " * 3", "y := _300", "k :- 5",
      "y := Sigma<j=1,3>(j*" + v + ")", "y := 3!", "y := -" + v, "if " + v + " < 3 then y := 1 fi",
      "y := |" + v + "|", "y := %[1][1]", "y := <", "y := Bin(5, 2)", "y := " + v + "^2",
      "y := Prod<j=1,4>(j)", "y := 2147483647 + 1", "y := -2147483647 - 2", "y := 65536 * 65536",
      "y := " + v + " / 0", "y := 7 | 0", "y := Sqrt 16", "y := " + v + "!", "y := 'A'", "y := Rand",
      "y := " + v + " \\ -1", "y := (-2147483647 - 1) \\ -1", "y := (-2147483647 - 1) | -1"};
  return random_.Pick(statements);
}

std::string SessionGenerator::Condition() {
  switch (random_.Weighted({50, 15, 15, 10, 10})) {
    case 0: return Relation();
    case 1: return Relation() + random_.Pick({" and ", " or "}) + Relation();
    case 2: return "[" + Relation() + " and " + Relation() + "] or not " + Relation();
    case 3: return "not " + Relation();
    // The last case gives constants, non-relations, unbalanced brackets and an empty condition.
    default: return random_.Pick({"1", "x", "1/2 < 2/3", "[1 = 1", "1 = 1]", "", "x y", "_300 > 2"});
  }
}

std::string SessionGenerator::Relation() {
  const std::string op = random_.Pick({" = ", " <> ", " < ", " > ", " <= ", " >= "});
  return Expression(1) + op + Expression(1);
}

// Sigma and Prod: a header (possibly several, nested), then the body in "(" ")" or "[" "]".
std::string SessionGenerator::SigmaForm(int depth) {
  const std::string name = random_.Percent(60) ? "Sigma" : "Prod";
  std::string headers = SigmaHeader();
  std::string index = "i";
  // In 20 percent a second header follows and the body uses j; "<j=1,i>" or "<j=i,3>" make the
  // inner range depend on i.
  if (random_.Percent(20)) {
    headers += random_.Pick({"<j=1,i>", "<j=i,3>", "<j=1,3>", "<j=i,i,-1>", "<i=1,2>"});
    index = "j";
  }
  const std::string body = SigmaBody(index, depth);
  // 70 percent parentheses and 15 percent brackets; the rest mismatch, leave the body unclosed, or
  // give no bracket at all.
  switch (random_.Weighted({70, 15, 5, 5, 5})) {
    case 0: return name + headers + "(" + body + ")";
    case 1: return name + headers + "[" + body + "]";
    case 2: return name + headers + "(" + body + "]";
    case 3: return name + headers + "(" + body;
    default: return name + headers + " " + body;
  }
}

std::string SessionGenerator::SigmaHeader() {
  // 80 percent well-formed headers, among them the empty "<i=1,0>" and the descending
  // "<i=5,1,-1>"; the rest are malformed or reach 2^28.
  if (random_.Percent(80)) {
    return random_.Pick({"<i=1,10>", "<i = 1, 4>", "<i=1,3,2>", "<i=5,1,-1>", "<i=1,0>", "<i=-3,3>",
                         "<i = 1 to 5 by 2>", "<i from 1 to 3>", "<i=0,6>", "<i=1,20>"});
  }
  return random_.Pick({"<i=1,3,0>", "<i=1,268435455,100000000>", "<i=1,2^28>", "<1=1,3>", "<i=1>",
                       "<i=1/2,3>", "<i=x,y>", "<i=1,3", "<>", "<i=1,3,2^28>", "(i=1,3)", "<i=_300,_301>",
                       "<i=268435450,268435455>", "<I=1,3>"});
}

std::string SessionGenerator::SigmaBody(const std::string& index, int depth) {
  switch (random_.Weighted({40, 15, 10, 10, 10, 5, 10})) {
    // Nothing that grows exponentially with the index: ranges reach 2^28.
    case 0: return random_.Pick({index, index + "^2", "1/" + index, index + "*i", "_" + index, index + "^3",
                                 index + " - 3", "(-1)^" + index});
    case 1: return "Bin(" + index + ", 2)";
    // Nesting goes by depth; at 0 the bare index ends it.
    case 2: return depth > 0 ? SigmaForm(depth - 1) : index;
    case 3: return ErrorExpression();
    case 4: return Variable() + " * " + index;
    case 5: return QuestionFactor();
    default: return Expression(1) + " + " + index;
  }
}

// The statement typed over several lines: each break ends a console line, either with the
// comment character that continues the statement or without (the line end then separates
// statements inside the construct).
std::string SessionGenerator::MultiLine(const std::string& statement) {
  // One line end is chosen per statement and used at every break.
  const std::string lineEnd = random_.Percent(50) ? " `\n" : "\n";
  std::string text;
  for (size_t i = 0; i < statement.size(); ++i) {
    const bool breakHere = statement.compare(i, 2, "; ") == 0 || statement.compare(i, 4, " do ") == 0 ||
                           statement.compare(i, 6, " then ") == 0 || statement.compare(i, 6, " else ") == 0;
    // At "; " the semicolon is kept and the extra ++i skips the space, so "a; b" becomes "a;" then
    // a line end then "b".
    if (breakHere && statement[i] == ';') {
      text += ";" + lineEnd;
      ++i;
    } else if (breakHere) {
      // Copies " do" or " then"/" else" without the trailing space; with the loop's ++i, "x do y"
      // gives "x do", a line end, then "y".
      const size_t length = statement.compare(i, 4, " do ") == 0 ? 3 : 5;
      text += statement.substr(i, length) + lineEnd;
      i += length;
    } else {
      text += statement[i];
    }
  }
  return text;
}

}  // namespace zandrel_fuzz
