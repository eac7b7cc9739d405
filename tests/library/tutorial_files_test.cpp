// Tutorial articles: the frame table at an article's start, the lines a frame covers, and
// stepping to the next and previous frame.
#include "library/tutorial_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::library {
namespace {

// A frame line as the tutorial files hold it: kind, start and length in four characters
// each, then the title.
std::string FrameLine(int kind, int start, int length, const std::string& title) {
  auto field = [](int value) {
    std::string digits = std::to_string(value);
    return std::string(4 - digits.size(), ' ') + digits;
  };
  return std::string(1, static_cast<char>(kind)) + field(start) + field(length) + title;
}

FrameTable Read(const std::vector<std::string>& article) {
  return ReadFrameTable(
      [&](int n) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, static_cast<int>(article.size())) << "read past the article";
        return article[static_cast<std::size_t>(n - 1)];
      },
      static_cast<int>(article.size()));
}

TEST(FrameTable, FrameLinesAreParsedByTheirColumns) {
  const Frame frame = ParseFrame(FrameLine(1, 12, 7, "Loops and more loops") + std::string(80, 'x'));
  EXPECT_EQ(frame.kind, 1);
  EXPECT_EQ(frame.start, 12);
  EXPECT_EQ(frame.length, 7);
  EXPECT_EQ(frame.line.size(), 80u) << "only 80 characters are kept";
  EXPECT_EQ(frame.Characters(10, 24), "Loops and more ");
  EXPECT_EQ(ParseFrame(FrameLine(1, 0, 3, "Hi")).Characters(10, 24), "Hi" + std::string(13, ' '));

  const Frame garbage = ParseFrame(std::string("\x01") + "abcd" + "x7  " + "Bad numbers");
  EXPECT_EQ(garbage.start, 0);
  EXPECT_EQ(garbage.length, 0) << "a length that is not a number makes the frame a heading";
  EXPECT_FALSE(garbage.HasLength());
  const Frame heading = ParseFrame(FrameLine(2, 3, 0, "Part one"));
  EXPECT_TRUE(heading.IsHeading());
  EXPECT_FALSE(heading.HasLength());
  EXPECT_EQ(ParseFrame("").kind, 0);
}

TEST(FrameTable, TableEndsAtTheFirstLineAboveCodeTwo) {
  struct Case {
    const char* what;
    std::vector<std::string> article;
    int frames;
    std::string title;
  };
  const std::string kind0 = std::string(1, '\0') + "   0   1" + "Zero kind";
  std::vector<std::string> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back(FrameLine(1, i, 1, "F" + std::to_string(i)));
  std::vector<std::string> fiftyOne = fifty;
  fiftyOne.push_back(FrameLine(1, 0, 1, "Fifty-first"));
  fiftyOne.push_back("Body");
  std::vector<std::string> fiftyTitled = fifty;
  fiftyTitled.push_back("The title  ");

  const std::vector<Case> cases = {
      {"no frame table", {"Title", "\x01   0   1x"}, 0, "Title"},
      {"frames and a heading", {FrameLine(1, 0, 2, "A"), FrameLine(2, 2, 0, "H"), FrameLine(1, 2, 1, "B"), "Title  ", "x", "y"}, 3, "Title"},
      {"kind 0 counts", {kind0, "Title"}, 1, "Title"},
      {"an empty line starts the body", {FrameLine(1, 0, 1, "A"), "", "x"}, 1, ""},
      {"only frame lines", {FrameLine(1, 0, 1, "A"), FrameLine(1, 0, 1, "B")}, 2, ""},
      {"an empty article", {}, 0, ""},
      {"50 frames then the title", fiftyTitled, 50, "The title"},
      {"the 51st line is body", fiftyOne, 50, fiftyOne[50]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FrameTable table = Read(c.article);
    EXPECT_EQ(table.Count(), c.frames);
    EXPECT_EQ(table.title, c.title);
  }
}

TEST(FrameTable, RangesStartAfterTheTableAndEndAtTheArticle) {
  // Four frame lines, then a body of 10 lines: article lines 5 to 14.
  const FrameTable table = Read({FrameLine(1, 0, 3, "Title frame"), FrameLine(2, 3, 0, "Heading"),
                                 FrameLine(1, 3, 4, "Middle"), FrameLine(1, 8, 20, "Runs past"),
                                 "Title", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  struct Case {
    int frame;
    int first;
    int last;
    int lines;
  };
  const std::vector<Case> cases = {
      {1, 5, 7, 3},    // start 0 begins with the title line
      {2, 8, 7, 0},    // a heading covers nothing
      {3, 8, 11, 4},
      {4, 13, 14, 2},  // cut at the article's last line
      {5, 1, 0, 0},    // no such frame
      {0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    const FrameRange range = RangeOf(table, c.frame, 14);
    EXPECT_EQ(range.firstLine, c.first);
    EXPECT_EQ(range.lastLine, c.last);
    EXPECT_EQ(range.Lines(), c.lines);
  }
  // A frame that starts beyond the article's end shows nothing.
  const FrameTable beyond = Read({FrameLine(1, 40, 5, "Beyond"), "Title"});
  EXPECT_EQ(RangeOf(beyond, 1, 2).Lines(), 0);
}

TEST(FrameTable, StepsWrapAndSkipFramesWithoutLength) {
  // H = heading (length 0), F = frame with a length.
  auto table = [](const std::string& kinds) {
    std::vector<std::string> article;
    for (char k : kinds) article.push_back(k == 'H' ? FrameLine(2, 0, 0, "H") : FrameLine(1, 0, 1, "F"));
    article.push_back("Title");
    return Read(article);
  };
  struct Case {
    std::string kinds;
    int first;  // FirstFrame
    int from;
    int next;
    int previous;
  };
  const std::vector<Case> cases = {
      {"FFF", 1, 1, 2, 3},     // previous from the first wraps to the last
      {"FFF", 1, 3, 1, 2},     // next from the last wraps to the first
      {"HFHFH", 2, 2, 4, 4},   // headings skipped both ways, also across the wrap
      {"HFHFH", 2, 4, 2, 2},
      {"HHFHH", 3, 3, 3, 3},   // the only frame with a length stays
      {"F", 1, 1, 1, 1},       // a table of one entry
      {"HH", 0, 0, 0, 0},      // no frame at all
      {"", 0, 0, 0, 0},
      {"FHHF", 1, 1, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds + " from " + std::to_string(c.from));
    const FrameTable t = table(c.kinds);
    EXPECT_EQ(FirstFrame(t), c.first);
    EXPECT_EQ(StepFrame(t, c.from, 1), c.next);
    EXPECT_EQ(StepFrame(t, c.from, -1), c.previous);
  }
}

}  // namespace
}  // namespace quill::library
