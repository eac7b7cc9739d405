// The body query of the group search: alternatives and terms, whole-word tails, empty terms,
// case folding, and the chunk rule with its windows (a term across a chunk border is found,
// terms of one alternative far apart are not).
#include "search/body_query.h"
#include "search/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quill::search {
namespace {

// A text of `size` filler bytes (digits and blanks, nothing a query below looks for) with the
// given words written over it at the given offsets.
struct Placed {
  std::size_t offset;
  std::string word;
};

std::string TextWith(std::size_t size, const std::vector<Placed>& words) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = i % 7 == 0 ? ' ' : static_cast<char>('0' + i % 10);
  for (const Placed& p : words) text.replace(p.offset, p.word.size(), p.word);
  return text;
}

// The search hands the query and the text over upper-cased when the case does not count.
bool Match(const std::string& query, const std::string& text, bool caseSensitive) {
  if (caseSensitive) return BodyQuery(query).Matches(text);
  const bool folded = BodyQuery(FoldedCopy(query)).Matches(FoldedCopy(text));
  // The search itself reads the text as stored, through a case-blind query.
  EXPECT_EQ(BodyQuery(FoldedCopy(query), true).Matches(text), folded) << query;
  return folded;
}

struct Case {
  const char* what;
  std::string query;
  bool caseSensitive;
  std::string text;
  bool matches;
};

TEST(BodyQueryTest, TableOfCases) {
  const std::vector<Case> cases = {
      // Terms and alternatives.
      {"both terms in one chunk", "Graphics&SVGA", false,
       TextWith(240, {{10, "graphics"}, {100, "svga"}}), true},
      {"the two terms only in different chunks", "Graphics&SVGA", false,
       TextWith(900, {{10, "graphics"}, {600, "svga"}}), false},
      {"only the second alternative", "MOUSE|KEYBOARD", true,
       TextWith(300, {{50, "KEYBOARD"}}), true},
      {"& binds tighter: A and B", "AAA&BBB|CCC", true, TextWith(200, {{1, "AAA"}, {50, "BBB"}}),
       true},
      {"& binds tighter: A alone", "AAA&BBB|CCC", true, TextWith(200, {{1, "AAA"}}), false},
      {"& binds tighter: C alone", "AAA&BBB|CCC", true, TextWith(200, {{90, "CCC"}}), true},
      {"no term anywhere", "AAA&BBB|CCC", true, TextWith(2000, {}), false},

      // Case.
      {"case-sensitive, other case", "Graphics", true, TextWith(100, {{5, "GRAPHICS"}}), false},
      {"case-sensitive, same case", "Graphics", true, TextWith(100, {{5, "Graphics"}}), true},
      {"not case-sensitive", "graphICS", false, TextWith(100, {{5, "GrApHiCs"}}), true},

      // Whole-word tails.
      {"word then blank", " WHOLE ", true, TextWith(100, {{10, "A WHOLE LINE"}}), true},
      {"word then comma", " WHOLE ", true, TextWith(100, {{10, "A WHOLE,"}}), true},
      {"word then full stop", " WHOLE ", true, TextWith(100, {{10, "A WHOLE."}}), true},
      {"a longer word", " WHOLE ", true, TextWith(100, {{10, "A WHOLESALE"}}), false},
      {"first occurrence in the chunk decides", " WHOLE ", true,
       TextWith(200, {{10, " WHOLESALE"}, {100, " WHOLE "}}), false},
      {"a later chunk's occurrence counts", " WHOLE ", true,
       TextWith(900, {{10, " WHOLESALE"}, {600, " WHOLE "}}), true},
      {"word at the very end of the text", " WHOLE ", true, TextWith(20, {{14, " WHOLE"}}),
       true},
      {"tail checked in the next chunk: letter", "WHOLE ", true,
       TextWith(400, {{245, "WHOLES"}}), false},
      {"tail checked in the next chunk: blank", "WHOLE ", true,
       TextWith(400, {{245, "WHOLE "}}), true},
      {"a leading blank is part of the word", " XYZ", true, TextWith(100, {{20, "AXYZ"}}), false},
      {"a leading blank found", " XYZ", true, TextWith(100, {{20, "A XYZ"}}), true},

      // Empty terms.
      {"empty query in a text", "", true, TextWith(10, {}), true},
      {"no chunk in an empty text", "", true, "", false},
      {"two separators in a row", "AAA&&BBB", true, TextWith(100, {{1, "AAA"}, {9, "BBB"}}),
       true},
      {"separator at the end", "QQQ|", true, TextWith(100, {}), true},
      {"separator at the start", "&QQQ", true, TextWith(100, {}), false},
      {"blanks only", "  |QQQ", true, TextWith(100, {}), true},

      // Chunk borders.
      {"term across a chunk border", "STRADDLE", true, TextWith(600, {{246, "STRADDLE"}}), true},
      {"term across the second border", "STRADDLE", true, TextWith(600, {{497, "STRADDLE"}}),
       true},
      {"across the border, second term in the next chunk", "STRADDLE&SVGA", true,
       TextWith(600, {{246, "STRADDLE"}, {400, "SVGA"}}), true},
      {"across the border, second term two chunks on", "STRADDLE&SVGA", true,
       TextWith(900, {{246, "STRADDLE"}, {620, "SVGA"}}), false},
      {"terms in neighbouring chunks, far apart", "AAAA&BBBB", true,
       TextWith(600, {{20, "AAAA"}, {400, "BBBB"}}), false},
      {"term across a read piece's border", "STRADDLE", true,
       TextWith(BodyQuery::kScanPiece + 500, {{BodyQuery::kScanPiece - 3, "STRADDLE"}}), true},
      {"term far into a long text", "NEEDLE&HAY", false,
       TextWith(3 * BodyQuery::kScanPiece, {{150000, "needle hay"}}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Match(c.query, c.text, c.caseSensitive), c.matches)
        << c.what << ": query \"" << c.query << "\"";
  }
}

TEST(BodyQueryTest, OverlapIsTheLongestTermLessOne) {
  EXPECT_EQ(BodyQuery("A&WHOLE  |BC").Overlap(), 6u);
  EXPECT_EQ(BodyQuery("").Overlap(), 0u);
}

TEST(TextFinderTest, FindsTheFirstOccurrence) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"QZ", "AQZBQZ"}, {"PRINT", "LPRINT PRINT"}, {"Z", "ABCZ"}, {"\xE3", "A\xE3"},
  };
  for (const auto& [needle, haystack] : cases) {
    EXPECT_EQ(TextFinder(needle).Find(haystack), haystack.find(needle)) << needle;
  }
  EXPECT_EQ(TextFinder("ABC").Find("AB"), std::string_view::npos);
  EXPECT_EQ(TextFinder("ABC").Find("ABDABD"), std::string_view::npos);
}

TEST(TextFinderTest, ACaseBlindFinderReadsTheTextAsStored) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"QZ", "aqzbQz"}, {"PRINT", "LPRINT print"}, {"X1", "x2 X1"}, {"\xE3" "A", "\xE3" "a"},
      {"{Z", "[z {z"}, {"AB", "ab\x81\xA1"},
  };
  for (const auto& [needle, haystack] : cases) {
    EXPECT_EQ(TextFinder(needle, true).Find(haystack), FoldedCopy(haystack).find(needle))
        << needle;
  }
  // '[' and '{' differ by the same bit as 'Z' and 'z' but are not one letter in two cases.
  EXPECT_EQ(TextFinder("{", true).Find("["), std::string_view::npos);
}

// Every length and position around the 16- and 64-byte steps of the wide comparisons, for pairs
// that differ in bit 5 only (a letter's two cases, and two that are not letters) and pairs that
// do not; the other 254 byte values fill the text, so that none of them is taken for a hit.
TEST(ByteScanTest, FindsTheFirstOfEitherByteAtEveryPosition) {
  const std::pair<char, char> pairs[] = {{'q', 'Q'}, {'{', '['}, {'\xFA', '\xDA'}, {'a', 'b'},
                                         {'Z', 'z' + 1}, {'\0', '\xFF'}};
  for (const auto& [a, b] : pairs) {
    std::string others;
    for (int c = 0; c < 256; ++c) {
      if (static_cast<char>(c) != a && static_cast<char>(c) != b) others += static_cast<char>(c);
    }
    for (std::size_t size = 0; size < 150; ++size) {
      std::string text(size, ' ');
      for (std::size_t i = 0; i < size; ++i) text[i] = others[(i * 7) % others.size()];
      EXPECT_EQ(FindEitherByte(text.data(), size, a, b), nullptr) << int(a) << " " << size;
      for (std::size_t at = 0; at < size; ++at) {
        std::string with = text;
        with[at] = at % 2 == 0 ? a : b;
        if (at + 3 < size) with[at + 3] = a;
        EXPECT_EQ(FindEitherByte(with.data(), size, a, b), with.data() + at)
            << int(a) << " " << size << " " << at;
      }
    }
  }
}

TEST(FoldCaseTest, OnlyLettersAToZChange) {
  EXPECT_EQ(FoldedCopy("abz AZ 09 {\x84\xE3}`@"), "ABZ AZ 09 {\x84\xE3}`@");
}

}  // namespace
}  // namespace quill::search
