// Each appender against snprintf with the format it stands for.
#include "common/text_append.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace quenmar {
namespace {

std::string Printf(const char* format, auto... args) {
  char buffer[TextLine::kMaxChars + 1];
  const int written = std::snprintf(buffer, sizeof buffer, format, args...);
  return written <= 0 ? std::string() : std::string(buffer);
}

// Every digit-count boundary, decimal and binary, on top of the list below:
// the writers find the number of digits from the bit width.
std::vector<std::uint32_t> WithBoundaries(std::vector<std::uint32_t> values) {
  for (std::uint64_t power = 1; power <= 0xFFFFFFFFu; power *= 10) {
    values.push_back(static_cast<std::uint32_t>(power));
    values.push_back(static_cast<std::uint32_t>(power - 1));
  }
  for (int bit = 0; bit < 32; ++bit) {
    values.push_back(std::uint32_t{1} << bit);
    values.push_back((std::uint32_t{1} << bit) - 1);
  }
  return values;
}

const std::vector<std::uint32_t> kUnsignedValues = WithBoundaries({
    0,          1,          9,          10,         15,         16,         99,
    100,        255,        256,        9999,       10000,      12345,      99999,
    100000,     123456,     0xABCD,     0xFFFF,     0x10000,    0xFFFFF,    0x100000,
    0x7FFFFFF,  0x0FFFFFFF, 0x10000000, 999999999,  1000000000, 0x7FFFFFFF, 0x80000000,
    0xDEADBEEF, 4294967294, 0xFFFFFFFF});

const std::vector<std::int32_t> kSignedValues = {
    0, 1, -1, 9, -9, 10, -10, 12345, -12345, 2147483647, -2147483647, -2147483647 - 1};

TEST(TextLine, HexAsPrintfWritesIt) {
  struct Case {
    const char* format;
    int min_digits;
  };
  const Case cases[] = {{"%X", 1}, {"%02X", 2}, {"%04X", 4}, {"%08X", 8}, {"%010X", 10}};
  for (const Case& c : cases) {
    for (const std::uint32_t value : kUnsignedValues) {
      TextLine line;
      line.Hex(value, c.min_digits);
      EXPECT_EQ(line.view(), Printf(c.format, value)) << c.format << " " << value;
    }
  }
}

TEST(TextLine, UnsignedAsPrintfWritesIt) {
  struct Case {
    const char* format;
    int width;
  };
  // "% 5lu" of the row formats writes what "%5u" writes: the blank flag has
  // no effect on an unsigned conversion.
  const Case cases[] = {{"%u", 0}, {"%1u", 1}, {"%5u", 5}, {"%10u", 10}, {"%12u", 12}};
  for (const Case& c : cases) {
    for (const std::uint32_t value : kUnsignedValues) {
      TextLine line;
      line.Unsigned(value, c.width);
      EXPECT_EQ(line.view(), Printf(c.format, value)) << c.format << " " << value;
    }
  }
}

TEST(TextLine, SignedAsPrintfWritesIt) {
  for (const std::int32_t value : kSignedValues) {
    TextLine line;
    line.Signed(value);
    EXPECT_EQ(line.view(), Printf("%d", value)) << value;
  }
}

TEST(TextLine, TextsAsPrintfWritesThem) {
  const std::string with_zero("ab\0cd", 5);
  TextLine line;
  line.Text("+ name[").CText(with_zero.c_str()).Text("]").Char('\n');
  EXPECT_EQ(line.view(), Printf("+ name[%s]\n", with_zero.c_str()));
  line.clear();
  line.Text("").CText("").Text(std::string_view());
  EXPECT_EQ(line.view(), "");
  EXPECT_EQ(line.size(), 0u);
}

TEST(TextLine, AWholeRecordLineAsPrintfWritesIt) {
  TextLine line;
  line.Text("/ floc[").Signed(47).Char(' ').Text("0x").Hex(0xFFFFFFFF).Text(" 0x").Hex(0);
  line.Text(" 0x").Hex(0x1F).Char(' ').Signed(-8).Char(' ').Signed(-2147483647 - 1);
  line.Text("][").Signed(3).Text("]\n");
  EXPECT_EQ(line.view(), Printf("/ floc[%d 0x%X 0x%X 0x%X %d %d][%d]\n", 47, 0xFFFFFFFFu, 0u,
                                0x1Fu, -8, -2147483647 - 1, 3));
}

// A line is cut at 1023 characters wherever the cut falls: inside a fixed
// text, inside the padding or the digits of a number, or before the line feed.
TEST(TextLine, LinesAreCutAt1023CharactersAsPrintfCutsThem) {
  for (std::size_t lead = 1005; lead <= TextLine::kMaxChars + 2; ++lead) {
    const std::string fill(lead, 'x');
    TextLine line;
    line.Text(fill).Text("0x").Hex(0xABC, 8).Char(' ').Unsigned(123, 5).Char(' ');
    line.Signed(-12345).Char(' ').Hex(0x1234).Char(' ').Unsigned(4294967295u).Text("]\n");
    const std::string expected = Printf("%s0x%08X %5u %d %X %u]\n", fill.c_str(), 0xABCu, 123u,
                                        -12345, 0x1234u, 4294967295u);
    EXPECT_EQ(line.view(), expected) << lead;
    EXPECT_LE(line.size(), TextLine::kMaxChars);
  }
  TextLine full;
  full.Text(std::string(3000, 'n')).Char('\n').Hex(1, 9).Unsigned(7, 20).Signed(-1);
  EXPECT_EQ(full.view(), std::string(TextLine::kMaxChars, 'n'));
}

// "+0x%08lX % 5lu\n" with its line end stored as CR LF.
TEST(LineEntryRow, AsPrintfWritesItWithCrLf) {
  for (const std::uint32_t address : kUnsignedValues) {
    for (const std::uint32_t number : kUnsignedValues) {
      std::string expected = Printf("+0x%08X %5u", address, number) + "\r\n";
      EXPECT_EQ(LineEntryRow(address, number).view(), expected) << address << " " << number;
    }
  }
}

// The line file's form: "%s0x%08X % 5lu\n" after its "+", ">" or no mark.
TEST(LineEntryRow, MarkedAsPrintfWritesItWithCrLf) {
  for (const char* mark : {"+", ">", ""}) {
    for (const std::uint32_t number : kUnsignedValues) {
      EXPECT_EQ(LineEntryRow(mark, 0x1234ABCD, number).view(),
                Printf("%s0x%08X %5u", mark, 0x1234ABCDu, number) + "\r\n")
          << mark << " " << number;
    }
  }
}

// The digits of every width against printf's "%0*X", for random values and
// those at the edges of each digit count.
TEST(TextLine, PutHexAsPrintfWritesIt) {
  std::vector<std::uint32_t> values = {0, 1, 9, 10, 15, 16, 0xFFFFFFFFu, 0x80000000u, 0xA0B0C0D0u};
  for (int shift = 4; shift < 32; shift += 4) {
    values.push_back(1u << shift);
    values.push_back((1u << shift) - 1);
  }
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<std::uint32_t>(random()));
  char out[16];
  for (const std::uint32_t value : values) {
    for (int min_digits = 0; min_digits <= 12; ++min_digits) {
      const char* const end = PutHex(out, value, min_digits);
      EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(end - out)),
                Printf("%0*X", min_digits, value))
          << value << " " << min_digits;
    }
  }
}

TEST(TextLine, RawDigitWriters) {
  char out[16];
  EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(PutHex(out, 0x2A, 8) - out)),
            "0000002A");
  EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(PutHex(out, 0, 1) - out)), "0");
  EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(PutDecimal(out, 0) - out)), "0");
  EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(PutDecimal(out, 4294967295u) - out)),
            "4294967295");
}

}  // namespace
}  // namespace quenmar
