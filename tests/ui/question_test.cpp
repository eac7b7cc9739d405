// The yes/no question box on the virtual host: its place on screens of every height, the keys
// it takes, and the screen it puts back.
#include "ui/question.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/rig.h"

namespace quill::ui {
namespace {

using platform::Cell;
using test::Rig;

// Runs the yes/no box on a simulated screen and keyboard and checks the keys it takes, where it is
// drawn and what it leaves behind. Each test starts the call through the rig, looks at the cells
// or sends keys while the call waits, and ends it with Y or N. Rows and columns count from 1,
// while the saved cell list counts from 0 with 80 cells to a row.
TEST(AskYesNo, OnlyYAndNAnswerInEitherCase) {
  struct Case {
    std::vector<std::string_view> keys;  // the last one answers
    int answer;
  };
  const std::vector<Case> cases = {
      {{"y"}, 1},
      {{"n"}, 0},
      {{"Y"}, 1},
      {{"N"}, 0},
      {{"Esc", "Enter", "Space", "x", "Down", "F1", "Alt+Y", "Alt+N", "y"}, 1},
      {{"1", "Del", "n"}, 0},
  };
  for (const auto& c : cases) {
    Rig rig;
    // -1 is neither answer, so a call that stored nothing cannot pass for a "no".
    int answer = -1;
    rig.Start([&] { answer = AskYesNo(rig.console(), "Delete this snippet"); });
    for (size_t i = 0; i < c.keys.size(); ++i) {
      // Tested before each key, so an ignored key that wrongly ends the box is caught ahead of the
      // next one.
      ASSERT_TRUE(rig.Running()) << "ended before key " << c.keys[i] << " " << rig.failure();
      rig.Key(c.keys[i]);
    }
    EXPECT_FALSE(rig.Running()) << "still waiting after " << c.keys.back();
    EXPECT_EQ(answer, c.answer) << c.keys.back();
  }
}

TEST(AskYesNo, StandsInTheMiddleWithItsShadowAndCursor) {
  Rig rig;
  rig.machine().video.SetMode(43);
  rig.FillPattern();
  // Hidden first, so the visible cursor checked below must come from the question, and a hidden
  // one at the end shows that the old state came back.
  rig.console().ShowCursor(false);
  const auto before = rig.Cells();

  const std::string prompt(40, 'P');  // " (Y/N)?" makes 47: (80 - 47) / 2 = 16.5 -> 16
  int answer = -1;
  rig.Start([&] { answer = AskYesNo(rig.console(), prompt); });
  ASSERT_TRUE(rig.Running()) << rig.failure();

  // Box over columns 14..65, rows 21..23, white on red.
  EXPECT_EQ(rig.Char(21, 14), 0xDA);
  EXPECT_EQ(rig.Char(21, 65), 0xBF);
  EXPECT_EQ(rig.Char(23, 14), 0xC0);
  EXPECT_EQ(rig.Char(23, 65), 0xD9);
  EXPECT_EQ(rig.Char(22, 14), 0xB3);
  EXPECT_EQ(rig.Char(22, 65), 0xB3);
  EXPECT_EQ(rig.Text(22, 15, 50), " " + prompt + " (Y/N)?  ");
  for (int column = 14; column <= 65; ++column) EXPECT_EQ(rig.Attr(22, column), 0x4F) << column;
  EXPECT_EQ(rig.Char(20, 14), before[19 * 80 + 13].character);
  EXPECT_EQ(rig.Char(21, 66), before[20 * 80 + 65].character);

  // The shadow: two columns to the left on rows 22..24, and row 24 from column 12 to 63;
  // attributes only.
  auto shaded = [](int row, int column) {
    // This is the box moved two columns left and one row down: columns 14..65 become 12..63, rows
    // 21..23 become 22..24. What the box itself covers is left out by the loop below.
    return (row >= 22 && row <= 24 && (column == 12 || column == 13)) ||
           (row == 24 && column >= 12 && column <= 63);
  };
  for (int row = 20; row <= 25; ++row) {
    for (int column = 10; column <= 67; ++column) {
      const auto old = before[static_cast<size_t>((row - 1) * 80 + column - 1)];
      const bool inBox = row >= 21 && row <= 23 && column >= 14 && column <= 65;
      if (inBox) continue;
      EXPECT_EQ(rig.Char(row, column), old.character) << row << "," << column;
      EXPECT_EQ(rig.Attr(row, column), shaded(row, column) ? 0x08 : old.attribute)
          << row << "," << column;
    }
  }

  // A full-block cursor right after the question mark.
  const auto cursor = rig.Cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.startLine, 0);
  EXPECT_EQ(cursor.endLine, 7);
  EXPECT_EQ(cursor.row, 22);
  EXPECT_EQ(cursor.column, 16 + 47);

  // The q must be passed over; the n ends the wait.
  rig.Keys({"q", "n"});
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(rig.Cells(), before);
  EXPECT_FALSE(rig.Cursor().visible);
}

// The two half cases separate the rounding rules: 28.5 gives 28, not 29, and 27.5 gives 28, not
// 27. The top row is half the screen's rows with the fraction dropped, so 43 rows give 21.
TEST(AskYesNo, TextColumnRoundsHalvesToEven) {
  struct Case {
    int rows;
    int promptLength;
    int column;  // where the prompt starts
    int middle;  // the box's top row
  };
  const Case cases[] = {
      {25, 16, 28, 12},  // (80 - 23) / 2 = 28.5
      {25, 18, 28, 12},  // (80 - 25) / 2 = 27.5
      {25, 17, 28, 12},  // (80 - 24) / 2 = 28
      {50, 40, 16, 25},
      {43, 19, 27, 21},  // (80 - 26) / 2 = 27
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.machine().video.SetMode(c.rows);
    const std::string prompt(static_cast<size_t>(c.promptLength), 'D');
    rig.Start([&] { AskYesNo(rig.console(), prompt); });
    EXPECT_EQ(rig.Text(c.middle + 1, c.column, c.promptLength), prompt)
        << c.rows << " rows, prompt of " << c.promptLength;
    EXPECT_EQ(rig.Char(c.middle + 1, c.column - 1), ' ') << c.promptLength;
    EXPECT_EQ(rig.Char(c.middle, c.column - 2), 0xDA)
        << c.rows << " rows, prompt of " << c.promptLength;
    // Seven characters of " (Y/N)?" and two blanks follow the prompt, so the right border is at 16
    // + 40 + 9 = 65 for a prompt of 40.
    EXPECT_EQ(rig.Char(c.middle + 2, c.column + c.promptLength + 9), 0xD9) << c.promptLength;
    rig.Key("y");
  }
}

}  // namespace
}  // namespace quill::ui
