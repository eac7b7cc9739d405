// PostIt snippets: the decoder on hand-made lines, recognition and the "SUB V1:" details, and
// round trips of the encoder's programs through the decoder over many byte patterns.

#include "library/postit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quill::library {
namespace {

// Takes ints so that 0 and values above 127 can be listed as plain numbers.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  // The cast to unsigned char makes byte 227 print as 227 and not as -29 where char is signed.
  // Output stops after 40 bytes to keep failure messages readable.
  for (const char c : bytes.substr(0, 40)) out += std::to_string(static_cast<unsigned char>(c)) + " ";
  return out + (bytes.size() > 40 ? "... (" + std::to_string(bytes.size()) + " bytes)" : "");
}

TEST(PostItDecoder, DecodesBothLineFormsWithTheCarryRunningOn) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string bytes;
  };
  // Characters come in groups of five. The first carries the high parts of the next four as base-3
  // digits, lowest digit first, and each of the four gives a low part. A character counts as its
  // code less 37, so '%' is 0 and '&' is 1, and a byte is its low part plus 86 times its high
  // part. In "&'" the '&' gives high part 1 and the quote mark 2, which makes 88.
  const std::vector<Case> cases = {
      {"five percent signs: four zero bytes", {"U \"%%%%%\""}, Bytes({0, 0, 0, 0})},
      {"after four bytes the next character carries high parts again ('&': 1)",
       {"U \"%%%%%&'\""}, Bytes({0, 0, 0, 0, 86 + 2})},
      {"open form: from the third character to the end", {"U\"%&'()"}, Bytes({1, 2, 3, 4})},
      {"closed form: the closing quote is not data", {"U \"%&'()\""}, Bytes({1, 2, 3, 4})},
      {"high parts 1, 2, 0, 1 (1 + 2*3 + 0*9 + 1*27 = 34 -> 'G')", {"U \"G%%%%\""}, Bytes({86, 172, 0, 86})},
      {"'#' counts 27 and '$' counts 59", {"U \"%#$\""}, Bytes({27, 59})},
      {"'@' and '`' count 27 and 59 as well", {"U \"%@`\""}, Bytes({27, 59})},
      {"the carry runs on across lines and skipped lines", {"U \"%&\"", "PRINT 1", "U \"'\""}, Bytes({1, 2})},
      {"lines without U and a quote carry nothing", {"V1", "REM U is a SUB", "END SUB"}, ""},
      {"U and a quote anywhere: from the third character on ('\"' counts -5)", {"XU\"%&"}, Bytes({86, 87})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One decoder has to take all lines of a snippet in order, because the place in the group and
    // the pending high parts live in it. In the case with "PRINT 1" a new decoder for the last
    // line would take its character for high parts and give no byte.
    PostItDecoder decoder;
    std::string out;
    for (const auto& line : c.lines) out += decoder.DecodeLine(line);
    EXPECT_EQ(Printable(out), Printable(c.bytes));
    EXPECT_EQ(decoder.bytesWritten, static_cast<int64_t>(c.bytes.size()));
  }
}

TEST(PostItRecognition, LooksAtTheFirstTenLinesThatAreNotApostropheComments) {
  // Nine lines, so a line inserted at index 9 is the tenth. One more line in front moves it to the
  // eleventh, unless that line is an apostrophe comment and is not counted.
  const std::vector<std::string> filler(9, "PRINT");
  auto with = [&](std::vector<std::string> lines, std::size_t at, const std::string& line) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return lines;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool recognised;
  };
  const std::vector<Case> cases = {
      {"on the first line", {"REM PostIt! 7", "x"}, true},
      {"only in an apostrophe comment", {"' PostIt! 7", "PRINT"}, false},
      {"on the tenth counted line", with(filler, 9, "REM PostIt! 7"), true},
      {"on the eleventh counted line", with(with(filler, 0, "CLS"), 10, "REM PostIt! 7"), false},
      {"apostrophe lines are not counted", with(with(filler, 0, "' one"), 10, "REM PostIt! 7"), true},
      {"another version", {"REM PostIt! 6"}, false},
      {"an empty text", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPostItSnippet(c.lines), c.recognised) << c.what;
  }
}

TEST(PostItRecognition, ReadsNameAndSizeFromTheFirstSubV1Line) {
  struct Case {
    std::string line;
    std::string name;
    int64_t size;
  };
  // The name is the second quoted text, after the "B" of the OPEN, and runs to the end of the line
  // when its quote is never closed. The size skips blanks inside the number and keeps 14 of the 19
  // digits in the third row. The character right after "Z&" is not part of it, so "Z&877:" gives
  // 77. Without "Z&" the size is 0.
  const std::vector<Case> cases = {
      {"SUB V1: OPEN \"B\", #1, \"LOGO.BIN\": Z& = 1234: END SUB", "LOGO.BIN", 1234},
      {"SUB V1: OPEN \"B\", #1, \"A.COM\": Z& = 12 345 : END SUB", "A.COM", 12345},
      {"SUB V1: OPEN \"B\", #1, \"A.COM\": Z& = 1234567890123456789", "A.COM", 12345678901234},
      {"SUB V1: OPEN \"B\", #1, \"NOSIZE\"", "NOSIZE", 0},
      {"SUB V1: OPEN \"B\", #1, \"OPEN", "OPEN", 0},
      {"SUB V1: Z&877:", "", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The DECLARE line comes first but has no colon after V1, so it must be passed over. The last
    // line matches as well and must not replace the details already found.
    const auto details = FindPostItDetails(std::vector<std::string>{"DECLARE SUB V1 ()", c.line, "SUB V1: \"\"\"X\""});
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->postitName, c.name);
    EXPECT_EQ(details->postitSize, c.size);
  }
  EXPECT_FALSE(FindPostItDetails(std::vector<std::string>{"REM PostIt! 7", "SUB V1 ()", "END SUB"}).has_value());
}

TEST(PostItEncoder, NamesItRefusesAndAccepts) {
  for (const char* name : {"LOGO.BIN", "HELLO.COM", "A", "PKZIP.EXE"}) EXPECT_TRUE(CanCarryPostItName(name)) << name;
  // A quote inside the name would end the quoted text early. "TOO LONG.BIN" has twelve characters,
  // so its blank is what gets it refused, while "THIRTEENCHARS" is one character too long for a
  // DOS name.
  for (const char* name : {"", "MENU", "A.MNU", "A\"B.BIN", "TOO LONG.BIN", "THIRTEENCHARS", "Z&1.BIN", "AZ&"}) {
    EXPECT_FALSE(CanCarryPostItName(name)) << name;
  }
}

// The size is read after the first "Z&" of the "SUB V1:" line, so a name that holds one is
// refused: its file would be read back with a size taken from inside the name.
TEST(PostItEncoder, EveryNameItAcceptsReadsBackWithItsSize) {
  for (const char* name : {"LOGO.BIN", "Z.&", "Z", "&Z.Z&Z", "A:B", "Z&"}) {
    SCOPED_TRACE(name);
    // Refused names are skipped, so the test holds for whatever the encoder accepts: an accepted
    // name must read back whole, with the size 5 of "Hello".
    if (!CanCarryPostItName(name)) continue;
    const auto details = FindPostItDetails(EncodePostIt("Hello", name));
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->postitName, name);
    EXPECT_EQ(details->postitSize, 5);
  }
  EXPECT_FALSE(CanCarryPostItName("HELZ&9"));
}

// Byte patterns that reach every byte value, every length of a partial group, long files, and
// data characters that end a line in "U".
std::vector<std::pair<std::string, std::string>> Patterns() {
  std::vector<std::pair<std::string, std::string>> patterns;
  for (int v = 0; v < 256; ++v) patterns.emplace_back("the single byte " + std::to_string(v), std::string(1, static_cast<char>(v)));
  std::string ascending, descending;
  for (int v = 0; v < 256; ++v) {
    ascending.push_back(static_cast<char>(v));
    descending.push_back(static_cast<char>(255 - v));
  }
  patterns.emplace_back("0 to 255", ascending);
  patterns.emplace_back("255 to 0", descending);
  patterns.emplace_back("nothing", "");
  // 255 is 83 + 2 * 86, which needs the highest high part. Lengths from 2 to 11 end on a full
  // group of four and on each kind of partial one.
  for (std::size_t n = 2; n <= 11; ++n) patterns.emplace_back(std::to_string(n) + " bytes of 255", std::string(n, '\xFF'));
  patterns.emplace_back("a run of zeros", std::string(1000, '\0'));
  // 48 + 37 is 85, the code of 'U'. Such a character before the closing quote looks like the start
  // of the open line form, and the decoder must not be misled by it.
  patterns.emplace_back("bytes whose low part is 'U'", std::string(333, static_cast<char>(48)));
  patterns.emplace_back("byte 227 and quotes", std::string(300, '\xE3') + std::string(300, '"'));
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(1996);
  for (std::size_t length : {13u, 66u, 67u, 264u, 265u, 1023u, 4096u, 5000u}) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    patterns.emplace_back(std::to_string(length) + " random bytes", bytes);
  }
  return patterns;
}

TEST(PostItEncoder, ProgramsDecodeBackToTheSameBytes) {
  for (const auto& [what, bytes] : Patterns()) {
    SCOPED_TRACE(what);
    // The whole program goes through the decoder, not just its data lines, so none of the other
    // BASIC lines may hold a U directly followed by a quote or be taken for data in some other
    // way.
    const auto lines = EncodePostIt(bytes, "LOGO.BIN");
    ASSERT_TRUE(IsPostItSnippet(lines));
    const auto details = FindPostItDetails(lines);
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->postitName, "LOGO.BIN");
    EXPECT_EQ(details->postitSize, static_cast<int64_t>(bytes.size()));

    PostItDecoder decoder;
    std::string decoded;
    for (const auto& line : lines) {
      ASSERT_LE(line.size(), 250u) << line;
      // That byte would split the line in two once the snippet is stored in a packet.
      ASSERT_EQ(line.find('\xE3'), std::string::npos) << "a line holds the packet's line terminator";
      decoded += decoder.DecodeLine(line);
    }
    // Comparing to a bool keeps the test framework from printing thousands of raw bytes; Printable
    // shows the start of both strings instead.
    EXPECT_EQ(decoded == bytes, true) << "decoded " << Printable(decoded) << "\nexpected " << Printable(bytes);
    EXPECT_EQ(decoder.bytesWritten, static_cast<int64_t>(bytes.size()));
  }
}

TEST(PostItEncoder, DataLinesArePrintableAndKeepTheirWidth) {
  for (const auto& [what, bytes] : Patterns()) {
    SCOPED_TRACE(what);
    // In the closed form a width of 5 leaves room for one data character beside the U, the blank
    // and the two quotes, so a group is spread over several lines and the carry has to run on
    // across them.
    for (const std::size_t width : {5u, 40u, 70u, 250u}) {
      const auto lines = EncodePostItData(bytes, width);
      EXPECT_EQ(DecodePostIt(lines) == bytes, true) << "width " << width;
      for (const auto& line : lines) {
        ASSERT_LE(line.size(), width) << line;
        ASSERT_TRUE(line.rfind("U \"", 0) == 0 || line.rfind("U\"", 0) == 0) << line;
        for (const char c : line.substr(2)) {
          // The largest low part is 85, and 85 + 37 is 122, the code of 'z', so no data character
          // lies above it. The lower bound lets the blank and the quotes of the line form through.
          ASSERT_TRUE(c >= ' ' && c <= 'z') << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in " << line;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quill::library
