// Reading integer constants from digit tokens, in rational mode, in a modular ring and in word
// mode without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "language/lexer.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"
#include "core/settings.h"
#include "test_decimal_oracle.h"

namespace zandrel::test {
namespace {

class ReadConstantTest : public ::testing::Test {
 protected:
  // Positions the lexer on the first token of `text`, read as a file or as the console.
  void Open(const std::string& text, bool console = false) {
    text_ = text;
    input_ = std::make_unique<TextInput>(fmemopen(text_.data(), text_.size(), "rb"), false);
    ConsoleInput = console;
    Lookahead = 0;
    CodeCursor = nullptr;
    NextToken(*input_);
  }
  void TearDown() override {
    ConsoleInput = true;
    WordMode = ModularRing = false;
    Modulus = -1;
  }

  std::string text_;
  std::unique_ptr<TextInput> input_;
};

TEST_F(ReadConstantTest, RationalConstantsAndTheTokenAfterThem) {
  struct Case {
    const char* text;
    bool console;
    const char* value;
    int32_t digitsRead;
    const char* next;
  };
  const Case cases[] = {
      {"000123;", false, "123", 6, ";"},  // leading zeros make no groups
      {"123456789+", false, "123456789", 9, "+"},  // two groups: 1 and 23456789
      {"0:", false, "0", 1, ":"},
      {"00000000000000000000)", false, "0", 20, ")"},
      {"100000000 ;", false, "100000000", 9, ";"},
      {"12 345\n678 x", false, "12345678", 8, "x"},  // blanks and file line ends do not end it
      {"12\n345", true, "12", 2, ";"},                // a console line end does
      {"268435456*2", false, "268435456", 9, "*"},
      {"99999999999999999999999999999999999999999999999999,", false,
       "99999999999999999999999999999999999999999999999999", 50, ","},
  };
  for (const Case& c : cases) {
    Open(c.text, c.console);
    TestNumber n;
    EXPECT_EQ(ReadConstant(*input_, n), c.digitsRead) << c.text;
    EXPECT_TRUE(Holds(n, c.value)) << c.text;
    EXPECT_EQ(CurrentToken.View(), c.next) << c.text;
  }
}

TEST_F(ReadConstantTest, RandomConstantsRoundTripThroughDecimalDisplay) {
  std::mt19937_64 random(42);
  for (int trial = 0; trial < 200; ++trial) {
    const int length = 1 + static_cast<int>(random() % (trial < 100 ? 40 : 3000));
    std::string digits;
    for (int i = 0; i < length; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
    Open(digits + ";");
    TestNumber n;
    ReadConstant(*input_, n);
    Mpz expected(digits.c_str());
    ASSERT_TRUE(Holds(n, expected)) << digits;
    MemorySink out;
    DisplayWidth = 1 << 30;
    showint(out.Sink(), n, {});
    DisplayWidth = 86;
    std::string shown = out.Text();
    std::erase(shown, ' ');
    ASSERT_EQ(shown, expected.Decimal());
  }
}

TEST_F(ReadConstantTest, ResiduesInAModularRing) {
  std::mt19937_64 random(5);
  WordMode = ModularRing = true;
  for (int32_t m : {2, 7, 256, 65521, 100000000, 92000099}) {
    Modulus = m;
    for (int trial = 0; trial < 20; ++trial) {
      std::string digits = std::to_string(1 + random() % 9);
      for (int i = static_cast<int>(random() % 60); i > 0; --i) digits.push_back(static_cast<char>('0' + random() % 10));
      Open(digits + ";");
      Number n{};
      ReadConstant(*input_, n);
      Mpz value(digits.c_str());
      EXPECT_EQ(n.word, static_cast<int32_t>(mpz_fdiv_ui(value, m))) << digits << " mod " << m;
    }
  }
}

TEST_F(ReadConstantTest, WrappedWordsAndTheOverflowWarning) {
  struct Case {
    const char* text;
    int32_t word;  // the value modulo 2^32, as a signed word
    bool warns;
  };
  const Case cases[] = {
      {"99999999", 99999999, false},
      {"2147483629", 2147483629, false},
      {"2147483630", 2147483630, true},     // two groups above the limit
      {"3000000000", -1294967296, true},    // the sign changed
      {"4294967296", 0, true},              // so did this one: to zero
      {"123456789012", -1097262572, true},
      {"100000000000000000", 1569325056, true},  // three groups
      {"0000000000000000012", 12, false},
      {"0", 0, false},
  };
  WordMode = true;
  for (const Case& c : cases) {
    Open(std::string(c.text) + ";");
    Number n{};
    testing::internal::CaptureStdout();
    ReadConstant(*input_, n);
    FlushOutput();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n.word, c.word) << c.text;
    const std::string warning = " *** Warning. overflow while reading constant. " + std::to_string(c.word) + "\n";
    EXPECT_EQ(output, c.warns ? warning : "") << c.text;
  }
}

}  // namespace
}  // namespace zandrel::test
