// The number forms, rounding and BASIC string operations the screens print with.
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace quill::text {
namespace {

// A number that is not negative has a blank where the minus would stand; NumberText adds a blank
// behind, Str does not. The smallest 64-bit value is included because its positive counterpart
// does not fit the type.
TEST(NumberForms, NumberTextAndStr) {
  struct Case {
    int64_t value;
    const char* number;
    const char* str;
  };
  const Case cases[] = {
      {42, " 42 ", " 42"},
      {-3, "-3 ", "-3"},
      {0, " 0 ", " 0"},
      {1000000, " 1000000 ", " 1000000"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808 ", "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.number) << c.value;
    EXPECT_EQ(Str(c.value), c.str) << c.value;
  }
}

// The picture's length is the field's width, and a minus takes one of its places. A number that
// needs more is shown whole behind a percent sign: -15 needs three places, so ## gives %-15.
TEST(NumberForms, Picture) {
  struct Case {
    const char* picture;
    int64_t value;
    const char* shown;
  };
  const Case cases[] = {
      {"###,###", 1234, "  1,234"},
      {"###,###", 0, "      0"},
      {"###,###", 999, "    999"},
      {"###,###", 123456, "123,456"},
      {"###,###", 1234567, "%1,234,567"},
      {"###,###", -1234, " -1,234"},
      {"####", 42, "  42"},
      {"####", 12345, "%12345"},
      {"##", -5, "-5"},
      {"##", -15, "%-15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Picture(c.picture, c.value), c.shown) << c.picture << " " << c.value;
  }
  // On the screen the overflow form keeps to the field's width.
  EXPECT_EQ(FieldPicture("###,###", 999999999), "%999,99");
  EXPECT_EQ(FieldPicture("###,###", 1234), "  1,234");
  // Picture would give %12345; the first four characters are kept, so the last digits are lost,
  // not the mark.
  EXPECT_EQ(FieldPicture("####", 12345), "%123");
}

// Ties go to the even neighbour, 2.5 down to 2 and 3.5 up to 4, with negative values alike. The
// values just beside 2.5 show that only exact ties are treated so.
TEST(NumberForms, RoundHalfEven) {
  struct Case {
    double value;
    int64_t rounded;
  };
  const Case cases[] = {
      {2.5, 2},   {3.5, 4},   {16.5, 16}, {28.5, 28}, {27.5, 28}, {0.5, 0},  {1.5, 2},
      {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7.0, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(StringOperations, PaddingTrimmingAndCase) {
  EXPECT_EQ(Repeat('-', 3), "---");
  // A negative count or width acts as zero.
  EXPECT_EQ(Repeat('-', -2), "");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(PadRight("PROGS", 8), "PROGS   ");
  // PadRight also cuts, so its result has exactly the width asked for.
  EXPECT_EQ(PadRight("TOOLONGNAME", 8), "TOOLONGN");
  EXPECT_EQ(PadRight("x", -1), "");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("    "), "");
  // Only blanks are trimmed, as RTRIM$ and LTRIM$ do.
  EXPECT_EQ(TrimRight("a\t"), "a\t");
  // Only a..z and A..Z change; code page 437 letters such as 0x84 stay.
  EXPECT_EQ(UpperCase("progs.yew \x84z"), "PROGS.YEW \x84Z");
  // @ and [ stand directly before A and after Z, so a range that is one too wide would change
  // them.
  EXPECT_EQ(LowerCase("PROGS.YEW \x8E@["), "progs.yew \x8E@[");
}

// Positions count from 1. Mid from 0 acts as from 1 and keeps its full length, giving AB for 0,2,
// while a start past the end gives an empty string.
TEST(StringOperations, LeftRightMidForgiveOutOfRangeArguments) {
  struct Case {
    // The calls run while the table is built; the loop only compares the results.
    std::string got;
    const char* expected;
    const char* call;
  };
  const std::string s = "ABCDEF";
  const Case cases[] = {
      {Left(s, 2), "AB", "Left 2"},
      {Left(s, 0), "", "Left 0"},
      {Left(s, -1), "", "Left -1"},
      {Left(s, 99), "ABCDEF", "Left 99"},
      {Right(s, 2), "EF", "Right 2"},
      {Right(s, 0), "", "Right 0"},
      {Right(s, 99), "ABCDEF", "Right 99"},
      {Mid(s, 2, 3), "BCD", "Mid 2,3"},
      {Mid(s, 2), "BCDEF", "Mid 2"},
      {Mid(s, 5, 99), "EF", "Mid 5,99"},
      {Mid(s, 6, 1), "F", "Mid 6,1"},
      {Mid(s, 7, 1), "", "Mid 7,1"},
      {Mid(s, 3, 0), "", "Mid 3,0"},
      {Mid(s, 0, 2), "AB", "Mid 0,2"},
      {Mid("", 1, 1), "", "Mid of empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.call;
}

// The result is a position in the whole string, not counted from the start: searching from 6 finds
// the second O at 8. An empty search text is found at the start itself, provided that lies within
// the string, so 3 gives 3 but 6 in HELLO gives 0.
TEST(StringOperations, InStr) {
  struct Case {
    int start;
    const char* s;
    const char* find;
    int at;
  };
  const Case cases[] = {
      {1, "HELLO WORLD", "WORLD", 7},
      {1, "HELLO WORLD", "O", 5},
      {6, "HELLO WORLD", "O", 8},
      {9, "HELLO WORLD", "O", 0},
      {1, "HELLO", "hello", 0},
      {1, "HELLO", "HELLO!", 0},
      {3, "HELLO", "", 3},
      {6, "HELLO", "", 0},
      {1, "", "", 0},
      {0, "HELLO", "H", 1},
      {99, "HELLO", "H", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, c.s, c.find), c.at)
        << "InStr(" << c.start << ", \"" << c.s << "\", \"" << c.find << "\")";
  }
}

// Blanks and tabs in front are skipped and reading stops at the first character that does not
// belong to a whole number, so 3.9 gives 3. Too many digits give the largest value instead of
// wrapping round.
TEST(StringOperations, Val) {
  struct Case {
    const char* s;
    int64_t value;
  };
  const Case cases[] = {
      {" 42", 42},   {"42  ", 42}, {"-17", -17},  {"+8", 8},       {"12AB", 12},
      {"", 0},       {"   ", 0},   {"ABC", 0},    {"007", 7},      {"3.9", 3},
      {"\t 5", 5},    {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(Val(c.s), c.value) << '"' << c.s << '"';
}

}  // namespace
}  // namespace quill::text
