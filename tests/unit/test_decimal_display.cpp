// Writing Numbers: showint's options, line breaks on the console and in files, words in the
// ground ring, the decimal approximation of rationals and the display size.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "language/lexer.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"
#include "core/settings.h"
#include "test_decimal_oracle.h"

namespace zandrel::test {
namespace {

// Fixture for the display tests, which all change shared globals (ugly printing, comment
// character, word mode, modulus, display size); SetUp and TearDown both restore the same defaults,
// so each test starts from them whatever the previous one left.
class DecimalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { RestoreDefaults(); }
  void TearDown() override { RestoreDefaults(); }

  // Sets the setting defaults, the backquote comment character, rational mode with no modulus, and
  // display size 5 set without asking for it.
  static void RestoreDefaults() {
    SetSettingDefaults();
    CommentChar = '`';
    WordMode = ModularRing = false;
    Modulus = -1;
    SetDisplaySize(5, false);
  }

  // Ugly printing and the backslash comment character are switched together, as the ugly
  // line-break test expects a trailing backslash.
  static void SetUgly(bool ugly) {
    UglyPrinting = ugly;
    CommentChar = ugly ? '\\' : '`';
  }

  // Parses `value` as decimal text, writes it with showint into a memory sink and returns exactly
  // the text written.
  static std::string Show(const std::string& value, const ShowOptions& options) {
    TestNumber n;
    SetDecimal(n, value);
    MemorySink out;
    showint(out.Sink(), n, options);
    return out.Text();
  }

  // getline drops each line end, so a trailing newline adds no empty last line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // 10000 random digits without a leading zero.
  static std::string LongDigits() {
    // The fixed seed gives the same digits in every run, and the leading '7' keeps the parsed
    // value at exactly 10000 digits.
    std::mt19937_64 random(10000);
    std::string digits(1, '7');
    while (digits.size() < 10000) digits.push_back(static_cast<char>('0' + random() % 10));
    return digits;
  }
};

TEST_F(DecimalDisplayTest, ShowintOptions) {
  struct Case {
    const char* value;
    ShowOptions options;
    bool ugly;
    int32_t displaySize;
    const char* shown;
  };
  // Groups of 8 digits count from the right, e.g. 268435456 shows as 2 68435456 unless ugly. With
  // padToDisplaySize and display size 3 the text spans 3 groups, 24 digits, and the padding zeros
  // join the top group without a blank; with size 1 the value already has 2 groups, so nothing is
  // padded.
  const Case cases[] = {
      {"268435456", {}, false, 5, "2 68435456"},
      {"268435456", {}, true, 5, "268435456"},
      {"100000000", {}, false, 5, "1 00000000"},
      {"0", {}, false, 5, "0"},
      {"-7", {}, false, 5, "-7"},
      {"-100000000", {.blankAfterSign = true}, false, 5, "- 1 00000000"},
      {"-100000000", {.blankAfterSign = true}, true, 5, "-100000000"},
      {"-100000000", {.writeSign = false}, false, 5, "1 00000000"},
      {"123", {.padFirstGroup = true}, false, 5, "00000123"},
      {"123", {.padToDisplaySize = true, .padFirstGroup = true}, false, 2, "0000000000000123"},
      {"1234567890", {.padToDisplaySize = true, .padFirstGroup = true}, false, 3, "0000000000000012 34567890"},
      {"1234567890", {.padToDisplaySize = true}, false, 1, "12 34567890"},
  };
  for (const Case& c : cases) {
    SetUgly(c.ugly);
    // DisplaySize is set directly here, with no prompt and no rebuilt power of ten.
    DisplaySize = c.displaySize;
    EXPECT_EQ(Show(c.value, c.options), c.shown) << c.value;
  }
}

TEST_F(DecimalDisplayTest, AlreadyConvertedGroupsAreWrittenAsTheyStand) {
  TestNumber groups;
  // The groups are least significant first and each carries the value's sign; decimalGroups writes
  // them unconverted, the sign once and inner groups padded to 8 digits.
  const int32_t digits[] = {-5, 0, -42};  // -42 00000000 00000005
  NumFromDigits(groups, 3, digits);
  MemorySink out;
  showint(out.Sink(), groups, {.decimalGroups = true});
  EXPECT_EQ(out.Text(), "-42 00000000 00000005");
}

// The console breaks a long number into lines that fit the display width, each continuation
// line starting with a blank, whatever column the number starts in.
TEST_F(DecimalDisplayTest, LongNumbersWrapWithinTheDisplayWidth) {
  const std::string digits = LongDigits();
  TestNumber n;
  SetDecimal(n, digits);
  for (int width : {86, 40, 13}) {
    for (int start = 0; start < 12; ++start) {
      DisplayWidth = width;
      testing::internal::CaptureStdout();
      // The dots move the number to column `start`, so the breaks must account for the column the
      // number starts in.
      WriteText(std::string(start, '.'));
      showint(TextSink::Console(), n, {});
      WriteLineEnd();
      FlushOutput();
      const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
      std::string joined;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_LE(static_cast<int>(lines[i].size()), width) << "line " << i;
        if (i > 0) {
          ASSERT_EQ(lines[i][0], ' ') << "line " << i;
        }
        // The dots are cut from the first line and all blanks removed below, so the pieces must
        // join to exactly the original digits.
        joined += i == 0 ? lines[i].substr(start) : lines[i];
      }
      std::erase(joined, ' ');
      ASSERT_EQ(joined, digits);
      // At least 10000 / width + 1 lines show that the number was really broken rather than
      // written on one line.
      ASSERT_GT(lines.size(), 10000u / width);
    }
  }
}

// Written for reading back, every broken line ends with a blank and the continuation marker and
// the next starts in column 0; the lexer reads the text as the same constant.
TEST_F(DecimalDisplayTest, ReadableBreaksReadBackAsTheSameNumber) {
  const std::string digits = LongDigits();
  TestNumber n;
  SetDecimal(n, digits);
  MemorySink out;
  // The assignment text puts the number past column 0; only the part after '=' is lexed below.
  out.Sink().Write(" x := ");
  showint(out.Sink(), n, {.readable = true});
  out.Sink().Write(';');
  std::string text = out.Text();
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_LE(static_cast<int>(lines[i].size()), DisplayWidth);
    if (i + 1 < lines.size()) {
      ASSERT_TRUE(lines[i].ends_with(" `")) << lines[i];
    }
    if (i > 0) {
      ASSERT_NE(lines[i][0], ' ');
    }
  }
  text = text.substr(text.find('=') + 1);
  TextInput input(fmemopen(text.data(), text.size(), "rb"), false);
  // Read as a file, line ends inside the constant do not end it; Lookahead is cleared so no
  // earlier token is used, and ConsoleInput is restored afterwards.
  ConsoleInput = false;
  Lookahead = 0;
  NextToken(input);
  TestNumber back;
  ReadConstant(input, back);
  ConsoleInput = true;
  EXPECT_TRUE(NumEqual(back, n));
  // The constant took in every broken line, so the token after it is the ';'.
  EXPECT_EQ(CurrentToken.View(), ";");
}

TEST_F(DecimalDisplayTest, UglyPrintingBreaksWithABackslash) {
  SetUgly(true);
  const std::string digits = LongDigits().substr(0, 1000);
  testing::internal::CaptureStdout();
  TestNumber n;
  SetDecimal(n, digits);
  showint(TextSink::Console(), n, {});
  WriteLineEnd();
  FlushOutput();
  const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
  ASSERT_GT(lines.size(), 10u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    ASSERT_LE(static_cast<int>(line.size()), DisplayWidth);
    if (i + 1 < lines.size()) {
      // The backslash follows the last digit directly, with no blank before it.
      ASSERT_TRUE(line.ends_with("\\") && !line.ends_with(" \\")) << line;
      line.pop_back();
    }
    if (i > 0) {
      ASSERT_EQ(line[0], ' ');
    }
    // Once the continuation blank is removed, no blank may remain, since ugly printing does not
    // separate groups.
    if (i > 0) line.erase(0, 1);
    ASSERT_EQ(line.find(' '), std::string::npos) << line;
    joined += line;
  }
  EXPECT_EQ(joined, digits);
}

TEST_F(DecimalDisplayTest, WordsInTheGroundRing) {
  struct Case {
    bool modular;
    int32_t modulus;
    bool symmetric;
    int32_t word;
    ShowOptions options;
    const char* shown;
  };
  // With SymmetricModular, residues modulo 7 lie in -3 .. 3, so 4 shows as -3; 92000098 modulo
  // 92000099 shows as -1.
  const Case cases[] = {
      {true, 7, true, 4, {}, "-3"},
      {true, 7, true, 3, {}, "3"},
      {true, 7, false, 4, {}, "4"},
      {true, 7, true, 0, {}, "0"},
      {true, 8, true, 4, {}, "4"},   // the range is -3 .. 4
      {true, 8, true, 5, {}, "-3"},
      {true, 7, true, 6, {.blankAfterSign = true}, "- 1"},
      {true, 7, true, 6, {.writeSign = false}, "1"},
      {true, 92000099, true, 92000098, {}, "-1"},
      {false, 7, true, -2147483647, {}, "-2147483647"},  // a plain word is shown as it is
      {false, 7, true, 12345, {}, "12345"},
  };
  for (const Case& c : cases) {
    WordMode = true;
    ModularRing = c.modular;
    Modulus = c.modulus;
    SymmetricModular = c.symmetric;
    Number n{};
    n.word = c.word;
    MemorySink out;
    ShowNumber(out.Sink(), n, c.options);
    EXPECT_EQ(out.Text(), c.shown) << c.word << " mod " << c.modulus;
    // The sink's column must equal the length written, so later breaks on the line see the word's
    // width.
    EXPECT_EQ(out.Sink().Column(), static_cast<int>(out.Text().size()));
  }
}

TEST_F(DecimalDisplayTest, DecimalApproximationOfRationals) {
  struct Case {
    const char* p;
    const char* q;
    int32_t displaySize;
    const char* shown;
  };
  // The display size is the number of 8-digit groups after the point, and size 0 writes nothing.
  // 1/10^9 = 0.000000001 gives groups 00000000 and 10000000, written with no blank between them.
  const Case cases[] = {
      {"1", "3", 1, ";  or  0.33333333"},
      {"1", "3", 0, ""},
      {"-1", "3", 1, ";  or  -0.33333333"},
      {"-4", "3", 1, ";  or  -1.33333333"},
      {"22", "7", 5, ";  or  3.14285714 28571428 57142857 14285714 28571428"},
      {"1", "1000000000", 2, ";  or  0.0000000010000000"},  // zero groups are padded
      {"1", "100", 2, ";  or  0.01000000 00000000"},
      {"123456789012345678901", "2", 1, ";  or  6172 83945061 72839450.50000000"},
  };
  for (const Case& c : cases) {
    // Setting the size without asking also rebuilds the power of ten used for the approximation.
    SetDisplaySize(c.displaySize, false);
    TestNumber p, q;
    SetDecimal(p, c.p);
    SetDecimal(q, c.q);
    MemorySink out;
    ShowDecimalApproximation(out.Sink(), p, q);
    EXPECT_EQ(out.Text(), c.shown) << c.p << "/" << c.q;
  }
}

TEST_F(DecimalDisplayTest, SetDisplaySizeAsksAndKeepsTheDecimalConstant) {
  struct Case {
    const char* answer;
    int32_t size;
    const char* output;
  };
  // Leading blanks and line ends are skipped and the rest of the line ignored; a negative answer
  // gives 0, a plus sign is accepted, and 1000 is kept with a warning.
  const Case cases[] = {
      {"\n  3 rest\nnext", 3, "Enter display size. new display size: 3\n"},
      {"-4\n", 0, "Enter display size. new display size: 0\n"},
      {"+12\n", 12, "Enter display size. new display size: 12\n"},
      {"1000\n", 1000, "Enter display size. Warning.  Very large disp_size.\nnew display size: 1000\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.answer;
    TextInput answers(fmemopen(text.data(), text.size(), "rb"), false);
    testing::internal::CaptureStdout();
    SetDisplaySize(0, true, answers);
    FlushOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.answer;
    EXPECT_EQ(DisplaySize, c.size);
    Mpz expected;
    // After each answer the constant holds 10^(8 * size), e.g. 10^24 for size 3.
    mpz_ui_pow_ui(expected, 10, 8 * c.size);
    EXPECT_TRUE(Holds(NumTenToDisplaySize, expected));
  }
  testing::internal::CaptureStdout();
  // Without asking, -1 gives size 0 silently and the constant becomes 1.
  SetDisplaySize(-1, false);
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(DisplaySize, 0);
  EXPECT_TRUE(Holds(NumTenToDisplaySize, "1"));
}

TEST_F(DecimalDisplayTest, OnlyTheLeadingDigitOfALongValueBecomesAWord) {
  TestNumber n;
  // The value has two base-2^28 digits; only the leading 3 is kept, and the warning starts on a
  // new line because the column after '>' is not 0.
  SetDecimal(n, "805306373");  // 3 * 2^28 + 5
  testing::internal::CaptureStdout();
  WriteText(">");
  StoreAsWord(n);
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ">\n ** Warning. value is too large to display correctly.\n");
  EXPECT_EQ(n.n.word, 3);
  // -(2^28 - 1) fits in one digit, so the whole value becomes the word with no warning.
  SetDecimal(n, "-268435455");
  testing::internal::CaptureStdout();
  StoreAsWord(n);
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(n.n.word, -268435455);
}

}  // namespace
}  // namespace zandrel::test
