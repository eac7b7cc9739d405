// The viewer's colouring of snippet lines: a table of lines and the colour runs they give.
#include "screens/line_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

constexpr int kText = 7;
constexpr int kComment = 15;
constexpr int kNotice = 14;
const PaintColours kColours{kText, kComment, kNotice};

// The runs as written, the last one padded to the window's width.
std::vector<ColourRun> Runs(std::vector<ColourRun> runs) {
  std::size_t total = 0;
  for (const ColourRun& run : runs) total += run.text.size();
  runs.back().text.append(static_cast<std::size_t>(kViewerTextWidth) - total, ' ');
  return runs;
}

std::string Describe(const std::vector<ColourRun>& runs) {
  std::string out;
  for (const ColourRun& run : runs) out += "[" + std::to_string(run.foreground) + ":" + run.text + "]";
  return out;
}

TEST(LinePainter, ColoursEveryKindOfLine) {
  const std::string longLine = std::string(248, 'a') + "BCDEF" + std::string(100, 'z');
  struct Case {
    std::string line;
    int firstColumn;
    std::string codeOf;
    std::vector<ColourRun> expected;
  };
  const std::vector<Case> cases = {
      {"X = 1", 1, "QB", Runs({{"X = 1", kText}})},
      // Whole-line comments, in any case, after blanks.
      {"  rem Sorts the array", 1, "QB", Runs({{"  rem Sorts the array", kComment}})},
      {"REM", 1, "QB", Runs({{"REM", kComment}})},
      {"ReM", 1, "QB", Runs({{"ReM", kComment}})},
      {"   ' note", 1, "QB", Runs({{"   ' note", kComment}})},
      {"REMARK = 1", 1, "QB", Runs({{"REMARK = 1", kText}})},
      // A comment after code; an apostrophe inside a string is not one.
      {"PRINT \"it's\" ' note", 1, "QB",
       Runs({{"PRINT \"it's\" ", kText}, {"' note", kComment}})},
      {"A$ = \"it's\" + \"don't\" ' end", 1, "QB",
       Runs({{"A$ = \"it's\" + \"don't\" ", kText}, {"' end", kComment}})},
      {"PRINT \"it's\"", 1, "QB", Runs({{"PRINT \"it's\"", kText}})},
      // The window starting inside the code, and past the comment's start.
      {"A = 1 ' c", 3, "QB", Runs({{"= 1 ", kText}, {"' c", kComment}})},
      {"A = 1 ' c", 8, "QB", Runs({{" c", kComment}})},
      {"A = 1 ' c", 7, "QB", Runs({{"' c", kComment}})},
      // The metacommand: behind an apostrophe or REM, and the lines that fall back.
      {"'$INCLUDE: 'qb.bi'", 1, "QB", Runs({{"'$INCLUDE: 'qb.bi'", kNotice}})},
      {"  REM$include: 'qb.bi'", 1, "QB", Runs({{"  REM$include: 'qb.bi'", kNotice}})},
      {"REM $INCLUDE: 'qb.bi'", 1, "QB", Runs({{"REM $INCLUDE: 'qb.bi'", kText}})},
      {"PRINT \"'$INCLUDE: x\"", 1, "QB", Runs({{"PRINT \"'$INCLUDE: x\"", kText}})},
      {"X = 1 '$INCLUDE: 'a.bi'", 1, "QB", Runs({{"X = 1 '$INCLUDE: 'a.bi'", kText}})},
      // Form feeds: a rule across the window, in the line's colour.
      {"X = 1\x0C", 1, "QB", {{std::string(74, '-'), kText}}},
      {"' page\x0C", 1, "QB", {{std::string(74, '-'), kComment}}},
      {"\x0C' page", 1, "QB", {{std::string(74, '-'), kText}}},
      // ASM: the semicolon starts comments, the apostrophe does not.
      {"MOV AX, 1 ; set 'x'", 1, "ASM", Runs({{"MOV AX, 1 ", kText}, {"; set 'x'", kComment}})},
      {"DB 'it', 0", 1, "masm", Runs({{"DB 'it', 0", kText}})},
      {"; whole", 1, "ASM", Runs({{"; whole", kComment}})},
      // TEXT: no comment inside a line, but a whole-line comment still is one.
      {"It's here", 1, "TEXT", Runs({{"It's here", kText}})},
      {"'quoted", 1, "text", Runs({{"'quoted", kComment}})},
      // Long lines: the window from column 249.
      {longLine, 249, "QB", Runs({{"BCDEF" + std::string(69, 'z'), kText}})},
      {"short", 249, "QB", Runs({{"", kText}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(PaintLine(c.line, c.firstColumn, c.codeOf, kColours)),
              Describe(c.expected))
        << "line: " << c.line << " from " << c.firstColumn << " code " << c.codeOf;
  }
}

TEST(LinePainter, TabsBecomeFourBlanksEach) {
  EXPECT_EQ(ExpandTabs("\tX"), "    X");
  EXPECT_EQ(ExpandTabs("A\t\tB"), "A        B");
  EXPECT_EQ(ExpandTabs(""), "");
}

}  // namespace
}  // namespace quill
