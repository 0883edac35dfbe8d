// Statements of generated sessions, chosen by weight, and the lines that answer their questions.
#include <algorithm>
#include <string>

#include "session_generator.h"
#include "session_text.h"

namespace zandrel_fuzz {

namespace {

constexpr int kMutationPercent = 7;

const std::vector<std::string> kValidModuli = {"2", "3", "7", "11", "13", "256", "65536", "92000099",
                                               "65537", "4", "91", "65535", "255"};
const std::vector<std::string> kInvalidModuli = {"92000100", "1", "0", "-5", "2^40", "1/2", "x", "_i",
                                                 "Modulus", "256.5", "-256", "2^31", "'a'"};

}  // namespace

std::string SessionGenerator::Generate() {
  const int statements = random_.Between(6, 40);
  for (int i = 0; i < statements; ++i) EmitStatement();
  // Showing every variable displays the values left behind by the changes of ring.
  if (random_.Percent(40)) Emit(random_.Pick({"&v;", "&g", "&v:"}));
  ApplyMutations();
  if (random_.Percent(5)) lines_.push_back("&q");
  return JoinLines(lines_);
}

void SessionGenerator::EmitStatement() {
  switch (random_.Weighted({14, 10, 7, 9, 9, 5, 10, 5, 7, 7, 4, 10, 3, 1, 3, 16, 16, 12, 16, 14})) {
    case 0: return EmitRingChange();
    case 1: return EmitStoredValueUse();
    case 2: return EmitFieldArithmetic();
    case 3: return EmitLevelCommand();
    case 4: return EmitSuspendedComputation();
    case 5: return EmitInputStatement();
    case 6: return EmitControlStatement();
    case 7: return EmitSigmaStatement();
    case 8: return EmitBuiltinStatement();
    case 9: return EmitSettingCommand();
    case 10: return EmitPrintStatement();
    case 11: return EmitAssignment();
    case 12: return EmitHistoryStatement();
    case 13: return EmitUnimplementedStatement();
    case 14: return EmitTwoOnOneLine();
    case 15: return EmitPolynomialStatement();
    case 16: return EmitArrayStatement();
    case 17: return EmitFunctionStatement();
    case 18: return EmitDeterminantStatement();
    default: return EmitModOutStatement();
  }
}

// The line (or lines), then the answers to the questions it asks, in the order they are asked.
void SessionGenerator::Emit(const std::string& text) {
  for (const std::string& line : SplitLines(text + '\n')) lines_.push_back(line);
  lines_.insert(lines_.end(), pendingAnswers_.begin(), pendingAnswers_.end());
  pendingAnswers_.clear();
}

void SessionGenerator::ApplyMutations() {
  for (std::string& line : lines_) {
    if (random_.Percent(kMutationPercent)) line = MutateLine(line, random_);
  }
}

// ---------------------------------------------------------------------------------------------
// Ground ring.

void SessionGenerator::BelieveModulus(const std::string& modulus) {
  if (modulus == "256") {
    model_.ring = SessionModel::Ring::Field256;
  } else if (modulus == "65536") {
    model_.ring = SessionModel::Ring::Field65536;
  } else {
    for (const std::string& valid : kValidModuli) {
      if (modulus == valid) model_.ring = SessionModel::Ring::Modular;
    }
  }
}

// "&p" asks for the modulus when it goes to modular arithmetic; the answers follow the line.
void SessionGenerator::BelieveToggle() {
  if (model_.Modular()) {
    model_.ring = SessionModel::Ring::Rational;
    return;
  }
  EmitModulusAnswers();
}

// Answers to " Enter modulus:": mostly a good modulus, sometimes a refused one first (the
// question is asked again), sometimes only a refused one or a statement instead of a number.
void SessionGenerator::EmitModulusAnswers() {
  switch (random_.Weighted({65, 15, 10, 10})) {
    case 0: break;
    case 1: Answer(random_.Pick(kInvalidModuli)); break;
    case 2: Answer(random_.Pick(kInvalidModuli)); return;
    default:
      Answer(random_.Pick({"&_p", "for i = 1 to 3 do i od", "&p", "", "x", "?y", "&(p = 7)", "&@"}));
      return;
  }
  const std::string modulus = ModulusText();
  Answer(modulus);
  BelieveModulus(modulus);
}

// Mostly a modulus the change accepts; sometimes one at or beyond the edges.
std::string SessionGenerator::ModulusText() {
  if (random_.Percent(85)) return random_.Pick(kValidModuli);
  return random_.Pick(kInvalidModuli);
}

// One item of a symbol list: a scalar, an array, with "*" for the recording conversion, or
// something that is none of these.
std::string SessionGenerator::SymbolItem() {
  switch (random_.Weighted({45, 8, 15, 6, 6, 2, 2, 2, 2})) {
    case 0: return KnownVariable();
    case 1: return UnknownVariable();
    case 2: return "*" + Variable();
    case 3: return "**";
    case 4: return "[" + Variable() + "]";
    case 5: return "[%[1]]";
    case 6: return "[" + Variable();
    case 7: return Variable() + " " + Variable();
    default: return "";
  }
}

// Items separated by commas; an item is repeated only on purpose, now and then, because a
// name given twice is a defect that is already known and would otherwise end most sessions.
std::string SessionGenerator::SymbolList() {
  std::vector<std::string> items;
  const int count = random_.Between(0, 4);
  for (int i = 0; i < count; ++i) {
    const std::string item = SymbolItem();
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    if (random_.Percent(5)) items.push_back(items.back());  // a name given twice
  }
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : ", ") + items[i];
  return text;
}

// A change of ground ring in one of its forms; the belief follows the intended change.
std::string SessionGenerator::RingChangeCommand() {
  switch (random_.Weighted({30, 20, 12, 10, 18, 6, 4})) {
    case 0: {
      const std::string modulus = ModulusText();
      BelieveModulus(modulus);
      return "&(p = " + modulus + ")";
    }
    case 1: {
      const std::string modulus = ModulusText();
      BelieveModulus(modulus);
      return "&(p = " + modulus + " : " + SymbolList() + ")";
    }
    case 2:
      model_.ring = SessionModel::Ring::Rational;
      return "&(p = _i)";
    case 3:
      model_.ring = SessionModel::Ring::Rational;
      return "&(p = _i : " + SymbolList() + ")";
    case 4: {
      BelieveToggle();
      return "&p";
    }
    case 5: {
      const std::string list = SymbolList();
      BelieveToggle();
      return "&p(" + list + ")";
    }
    default:
      return random_.Pick({"&(p = 7 :)", "&(p = )", "&(p = 7 : ())", "&(p 7)", "&(p = 7", "&(p = 7 : a,)"});
  }
}

// A value is stored, the ring changes (sometimes back and forth), and the value is used.
void SessionGenerator::EmitRingChange() {
  if (random_.Percent(40)) {
    const std::string name = Variable();
    Emit(name + " := " + ValueText() + random_.Pick({":", ";", ""}));
    assigned_.push_back(name);
  }
  Emit(RingChangeCommand());
  if (random_.Percent(50)) EmitStoredValueUse();
  if (random_.Percent(30)) {
    Emit(RingChangeCommand());
    EmitStoredValueUse();
  }
}

void SessionGenerator::EmitStoredValueUse() {
  const std::string c = KnownVariable();
  // "@" stands for the variable.
  const std::string use = random_.Pick(
      {"@*3", "$@", "1/@", "@^-1", "|@|", "@!", "-@", "@ + @", "@/@", "@ | 3", "@ \\ 2", "GCD(@, 6)",
       "Numer(@)", "Denom(@)", "Sqrt @", "_@", "@ :+", "@ :- 3", "@ := @ * 2", "!!(@:5)", "Logsize(@)",
       "Isprime(@)", "Number(@)", "Rational(@)", "Egcd(@, 5, s, t)", "Remainder(@, 3, q)", "@^(2^40)",
       "Equal(@, 1/3)", "if @ < 2 then 1 fi", "for i = 1 to 2 do Integer; y := @ + 1 od",
       "Sigma<i=1,3>(@*i)", "@*@*@", "@^0", "@ = @", "Move(@, y)", "Swap(@, y)", "@ :+ 268435455",
       "Bin(@, 2)", "Prime(@)", "@^2 - @", "@ // @"});
  std::string statement;
  for (char ch : use) statement += (ch == '@' ? c : std::string(1, ch));
  Emit(statement);
}

// ---------------------------------------------------------------------------------------------
// Finite fields and "_" words.

void SessionGenerator::EmitFieldArithmetic() {
  if (!model_.InField() && random_.Percent(70)) {
    const bool small = random_.Percent(60);
    const std::string list = random_.Percent(30) ? " : " + SymbolList() : "";
    Emit(std::string("&(p = ") + (small ? "256" : "65536") + list + ")");
    model_.ring = small ? SessionModel::Ring::Field256 : SessionModel::Ring::Field65536;
  }
  const int count = random_.Between(1, 4);
  for (int i = 0; i < count; ++i) {
    const std::string w = WordLiteral();
    const std::string v = Variable();
    switch (random_.Below(16)) {
      case 0: Emit(w + " * 3"); break;
      case 1: Emit("_(" + v + "*1000) + " + v); break;
      case 2: Emit(w + " * " + WordLiteral()); break;
      case 3: Emit(w + "^-1"); break;
      case 4: Emit(v + " := " + w); assigned_.push_back(v); break;
      case 5: Emit("Sqrt " + w); break;
      case 6: Emit(w + " / " + WordLiteral()); break;
      case 7: Emit("1/" + w); break;
      case 8: Emit(random_.Pick({"263^483", "65535^(-1)", "255*255", "263^40000 * 263^30000"})); break;
      case 9: Emit(random_.Pick({"-" + w, "|" + w + "|", "$" + w})); break;
      case 10: Emit(w + "!"); break;
      case 11: Emit("Sigma<i=250,260>(_i*i)"); break;
      case 12: Emit("for i = 250 to 260 by 3 do s := s + _i od"); break;
      case 13: Emit(v + " := 65535: " + v + " :+"); assigned_.push_back(v); break;
      case 14: Emit(random_.Pick({"GCD(", "Bin(", "Egcd(", "Remainder("}) + w + ", 5" +
                    random_.Pick({")", ", s, t)", ", q)"}));
        break;
      default: Emit(w + " + " + Expression(1)); break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Command levels.

void SessionGenerator::EmitLevelCommand() {
  switch (random_.Weighted({12, 20, 14, 5, 20, 3, 1})) {
    case 0:
      model_.pushAfterErrors = random_.Percent(70) ? !model_.pushAfterErrors : true;
      Emit(random_.Percent(70) ? "&e" : "&(e = 1)");
      return;
    case 1:
      model_.level = model_.level >= 9 ? 1 : model_.level + 1;
      // The rest of the line after "&_P" is replayed when the new level ends.
      Emit(random_.Percent(80) ? "&_P" : "&_P " + Expression(1));
      return;
    case 2:
      if (model_.level > 1) --model_.level;
      Emit("&_p");
      return;
    case 3:
      model_.level = 1;
      Emit("&@");
      return;
    case 4:
      model_.level = (model_.pushAfterErrors && model_.level > 1) ? model_.level % 9 + 1 : 1;
      Emit(ErrorStatement());
      return;
    case 5:  // the tenth level is refused
      for (int i = 0; i < 10; ++i) Emit("&_P");
      model_.level = 1;
      return;
    default:
      Emit("&q");
      return;
  }
}

// A computation is suspended by an error at a nested level with push-after-errors on; the
// state below it is changed at the new level, and the computation is then resumed.
void SessionGenerator::EmitSuspendedComputation() {
  // "&(e = 1)" rather than the toggle "&e", in case the belief is wrong.
  if (!model_.pushAfterErrors) Emit("&(e = 1)");
  if (model_.level == 1) Emit("&_P");
  model_.pushAfterErrors = true;
  const std::string v = KnownVariable();
  const std::string w = Variable();
  const std::string e = ErrorExpression();
  // "@" stands for a variable that holds a value, "#" for a second variable, "%" for the
  // expression that fails.
  const std::string suspended = random_.Pick(
      {"@ := @ * 3 + %", "@ := Sigma<i=1,4>(i * @ + %)", "for i = 1 to 3 do @ := @ + i; # := % od",
       "@ :+ %", "GCD(^@, %)", "Remainder(@, %, q)", "Prod<i=1,3>(@ + %)", "!!(@:5, %)",
       "# := @ + %", "Swap(@, #) * %", "@ := Sigma<i=1,3><j=1,i>(@*j + %)",
       "for i = 1 to 3 do Integer; @ := @ + i; # := % od", "while @ < 3 do @ :+; # := % od",
       "@ := 2.5", "if @ = % then 1 fi", "@ := (@ + %) * @"});
  std::string statement;
  for (char ch : suspended) {
    if (ch == '@') statement += v;
    else if (ch == '#') statement += w;
    else if (ch == '%') statement += e;
    else statement += ch;
  }
  Emit(statement);
  model_.level = model_.level % 9 + 1;
  const int changes = random_.Between(1, 4);
  for (int i = 0; i < changes; ++i) EmitTampering();
  const int pops = random_.Weighted({70, 20, 10}) + 1;
  for (int i = 0; i < pops; ++i) EmitLevelPop();
}

void SessionGenerator::EmitLevelPop() {
  if (model_.level > 1) --model_.level;
  Emit("&_p");
}

// A change, at a nested level, of something the suspended computation may still hold.
void SessionGenerator::EmitTampering() {
  const std::string v = KnownVariable();
  const std::string w = Variable();
  switch (random_.Below(18)) {
    case 0: Emit("@" + v); return;
    case 1: Emit("@(" + v + ", " + w + ")"); return;
    case 2: Emit(v + " := " + random_.Pick({"1/3", "2^100", "_300", "-1/2", "0"})); return;
    case 3: Emit(RingChangeCommand()); return;
    case 4: Emit("Move(" + v + ", " + w + ")"); return;
    case 5: Emit("Swap(" + v + ", " + w + ")"); return;
    case 6: model_.level = model_.level % 9 + 1; Emit("&_P"); return;
    case 7: model_.level = 1; Emit("&@"); return;
    case 8: Emit(ControlStatement(1)); return;
    case 9: Emit("<F"); return;
    case 10: Emit(random_.Pick({"i := 1/2", "@i", "i := 2^100", "j := -5"})); return;
    case 11: Emit(random_.Pick({"&(d = 0)", "&C-", "&C+", "&(a = 0)", "&(_d = 10^12)", "&(e = 0)"})); return;
    case 12: model_.level = model_.level % 9 + 1; Emit(ErrorStatement()); return;
    case 13: Emit("?" + v); Emit(ValueText()); return;
    case 14: Emit(SigmaForm(1)); return;
    case 15: Emit(random_.Pick({"&>", "&]", "&}"})); return;
    case 16: Emit(v + " := " + ValueText()); return;
    default: Emit(random_.Pick({"Return(1)", "Integer", "x := Return(2)"})); return;
  }
}

// ---------------------------------------------------------------------------------------------
// Questions answered on the next line.

void SessionGenerator::EmitInputStatement() {
  const std::string v = Variable();
  std::string question = "?" + v;
  switch (random_.Weighted({60, 15, 10, 5})) {
    case 0: break;
    case 1: question = Variable() + " := ?" + v + random_.Pick({" * 2", " + 1/3", "", "^-1"}); break;
    case 2: question = random_.Pick({"?[a]", "?a[1]", "?X", "?", "?3", "?[<]"}); break;
    default: question = "!!(?" + v + ")"; break;
  }
  assigned_.push_back(v);
  std::string answer;
  switch (random_.Weighted({35, 15, 4, 5, 10, 5, 10, 3, 3, 4, 6})) {
    case 0: answer = ValueText(); break;
    case 1: answer = ControlStatement(1); break;
    case 2: answer = ""; break;
    case 3: answer = "&_p"; break;
    case 4: answer = RingChangeCommand(); break;
    case 5: answer = "?" + Variable(); Answer(NumberLiteral()); break;
    case 6: answer = ErrorExpression(); break;
    case 7: answer = "&@"; break;
    case 8: answer = "&_P"; break;
    case 9: answer = v; break;
    default: answer = SigmaForm(1); break;
  }
  // The answer comes before the answers to any questions the answer itself asks.
  pendingAnswers_.insert(pendingAnswers_.begin(), answer);
  Emit(question);
}

// ---------------------------------------------------------------------------------------------
// Control statements and sums.

void SessionGenerator::EmitControlStatement() {
  std::string statement = ControlStatement(2);
  if (random_.Percent(35)) statement = random_.Pick({"s := 0: k := 0: ", "k := 0; ", "t := 1: "}) + statement;
  if (random_.Percent(20)) statement += random_.Pick({":", ";", " ; <F"});
  if (random_.Percent(25)) {
    Emit(MultiLine(statement));
    return;
  }
  Emit(statement);
  // The control statement typed at the console is kept, and "<F" runs it again.
  if (random_.Percent(15)) Emit(random_.Pick({"<F", "<F + 1", "2 * <F"}));
}

void SessionGenerator::EmitSigmaStatement() {
  const std::string form = SigmaForm(2);
  switch (random_.Below(4)) {
    case 0: Emit(form); return;
    case 1: {
      const std::string v = Variable();
      Emit(v + " := " + form);
      assigned_.push_back(v);
      return;
    }
    case 2: Emit(form + " + " + SigmaForm(1)); return;
    default: Emit("!!(" + form + ":10)"); return;
  }
}

// ---------------------------------------------------------------------------------------------
// Built-ins, settings, printing, assignments.

void SessionGenerator::EmitBuiltinStatement() {
  const std::string call = BuiltinCall(2);
  if (random_.Percent(30)) {
    const std::string v = Variable();
    Emit(v + " := " + call);
    assigned_.push_back(v);
    return;
  }
  Emit(call);
}

void SessionGenerator::EmitSettingCommand() {
  // Commands that ask a question; the answer is on the next line.
  static const std::vector<std::string> kAsking = {"&d", "&_d", "&~", "&D", "&m", "&_r",
                                                   "&#", "&*", "&!", "&A", "&X", "&L", "&K"};
  static const std::vector<std::string> kOddAnswers = {
      "10^12", "2^40", "-1", "0", "100", "1/2", "92000100", "2^31", "1", "3", "_300", "x", "", "&_p",
      "2^28", "-2^31", "10^30", "50", "65536", "&p"};
  // The interrupt poll stays on: without it every slow statement would look like a hang.
  static const std::vector<std::string> kInterruptLevels = {"1", "2", "-1", "1/2", "x", "2^40"};
  switch (random_.Weighted({30, 30, 40})) {
    case 0: {
      const std::string command = random_.Pick(kAsking);
      Answer(random_.Pick(command == "&m" ? kInterruptLevels : kOddAnswers));
      Emit(command);
      return;
    }
    case 1: {
      const std::string letter = random_.Pick({"d", "_d", "~", "L", "K", "D", "A", "X", "a", "e", "t",
                                               "_r", "E", "H", "N", "l", "_l", "|", "B", "U", "m"});
      Emit("&(" + letter + " = " + random_.Pick(letter == "m" ? kInterruptLevels : kOddAnswers) + ")");
      return;
    }
    default:
      Emit(random_.Pick({"&h", "&T", "&g", "&v;", "&v:", "&G", "&j", "&H", "&|", "&U", "&E", "&N",
                         "&t", "&V", "&l", "&_l", "&C+", "&C-", "&B", "&M", "&o", "&x", "&>", "&]",
                         "&}", "&_m(2+3)", "&_m(t)", "&_m(a", "&_i", "&Q", "&(S = 'f')",
                         "&(R = 'nosuch')", "&a", "&n", "&O", "&c", "&I", "&b", "&W", "&Z"}));
      return;
  }
}

void SessionGenerator::EmitPrintStatement() {
  const std::string v = Variable();
  const std::string width = random_.Pick({"5", "0", "-1", "3", "2^31", "10^12", "1/2", "x", "char", "100"});
  switch (random_.Below(8)) {
    case 0: Emit("!!(" + v + ":" + width + ", 'text':" + width + ")"); return;
    case 1: Emit("!!(" + Expression(1) + ":" + width + ")"); return;
    case 2: Emit("!" + v); return;
    case 3: Emit("!!" + v); return;
    case 4: Emit("!"); return;
    case 5: Emit(random_.Pick({"!!(65:char, 66:char)", "!!('ab':-1)", "!(", "!!(&o, 1)", "!!([a])",
                               "!!('unterminated", "!!(1, )", "!!(;)"}));
      return;
    case 6: Emit("!!('" + v + " = ', " + v + ", ' ', " + Expression(1) + ")"); return;
    default: Emit("!(" + ValueText() + ")"); return;
  }
}

void SessionGenerator::EmitAssignment() {
  const std::string v = Variable();
  switch (random_.Weighted({60, 10, 8, 8, 7, 4, 3})) {
    case 0: Emit(v + " := " + ValueText() + random_.Pick({"", ":", ";", ""})); break;
    case 1: Emit(v + " :+"); break;
    case 2: Emit(v + " :- " + random_.Pick({"3", "(2^27)", "268435455", "1/2", "x", "-1"})); break;
    case 3: Emit(v + " :+ " + random_.Pick({"(2^27)", "268435455", "(-268435455)", "2^28", "_300"})); break;
    case 4: Emit(v + " := " + v + random_.Pick({" * 2", " + 1", "^2", " / 3", " - " + v})); break;
    case 5: Emit(v + ":;"); break;
    default: Emit("*" + v + " + 1"); break;
  }
  assigned_.push_back(v);
}

void SessionGenerator::EmitHistoryStatement() {
  const std::string v = Variable();
  Emit(random_.Pick({"<", "<F", "<[2]", "@" + v, "@(" + v + ", " + Variable() + ")", "@[a]", "@<F>",
                     "@<[a]>", "< + 1", "<<", "2 * <"}));
}

// Polynomials, arrays and user functions, which print "not implemented" for now.
void SessionGenerator::EmitUnimplementedStatement() {
  Emit(random_.Pick({"Function F(x) = x + 1.", "F(2)", "Array [m, 3]", "[m]", "&J", "&P", "x#3",
                     "Deg(x)", "Det[m]", "Trans[m]", "&(P = 1)", "&(J = 1)", "Func G = 3.", "x\"",
                     "Diag[m]"}));
}

void SessionGenerator::EmitTwoOnOneLine() {
  const std::string v = Variable();
  const std::string first = random_.Percent(50) ? v + " := " + ValueText() : RingChangeCommand();
  const std::string second = random_.Percent(50) ? Expression(1) : RingChangeCommand();
  Emit(first + random_.Pick({"; ", ": ", ";", " ; "}) + second);
  assigned_.push_back(v);
}

}  // namespace zandrel_fuzz
