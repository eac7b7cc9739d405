// The one-line text entry field: its keys, its view of a long text, the idle sweep and the
// extraction field's path list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rig.h"
#include "ui/console.h"
#include "ui/text_entry.h"

namespace quill::ui {
namespace {

using test::Rig;

// Drives the text entry field on a simulated machine and compares the screen, the cursor, the
// returned string and the caller's text. FieldRun starts the field on the rig's program thread;
// the test then sends keys and reads the screen while the field waits, until Enter, Esc or Alt+P
// ends it. The extraction tests add a fixture with a known path list, whose choice is shared with
// the field through the rig's program state. Screen coordinates and cursor positions count from 1.
constexpr int kRow = 5;
constexpr int kColumn = 11;
constexpr uint8_t kFieldAttribute = 0x70;  // black on light grey
constexpr char kBackdrop = '#';

// Fills page 0 with a marker so that every cell the field writes shows.
void FillScreen(Rig& rig) {
  // The row count comes from the video mode, so a test that wants another height has to set the
  // mode before filling.
  for (int row = 1; row <= rig.machine().video.rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      rig.machine().video.Put(0, row, column, {static_cast<uint8_t>(kBackdrop), 0x07});
    }
  }
}

// One field on the rig's program thread, started at (row, column) in black on light grey.
struct FieldRun {
  explicit FieldRun(Rig& r) : rig(r) {}

  void Start(std::string start, int maxLength, int width, EntryIdle idleMode = EntryIdle::Still,
             EntryKind fieldMode = EntryKind::Plain, int row = kRow, int column = kColumn,
             int sweepLeft = 2, int sweepRight = 79) {
    text = std::move(start);
    // The options are captured by copy because the lambda goes on running after Start has
    // returned. The object itself is captured by pointer, so it must stay alive until the field
    // ends.
    rig.Start([=, this] {
      Console& c = rig.console();
      // The field takes its place and colours from the console, not from its options. Colour 0 on
      // 7 gives attribute 0x70, the value of kFieldAttribute.
      c.Locate(row, column);
      c.Color(0, 7);
      result = TextEntryField(c,
                              {.maxLength = maxLength,
                               .width = width,
                               .idle = idleMode,
                               .sweepLeft = sweepLeft,
                               .sweepRight = sweepRight,
                               .kind = fieldMode},
                              text);
      // Set only after the call has come back, so on a first run false means that the field is
      // still waiting for keys.
      returned = true;
    });
  }
  // Key names as the rig knows them; a one-character name is that character typed.
  void Press(const std::vector<std::string>& keys) {
    for (const auto& k : keys) rig.Key(k);
  }

  Rig& rig;
  std::string text;
  std::string result;
  bool returned = false;
};

struct EditCase {
  std::string start;
  int maxLength;
  int width;
  std::vector<std::string> keys;
  std::string shown;  // the field's cells after the keys
  int cursor;         // the cursor's position in the text (the field starts unscrolled)
  std::string result; // what Enter then returns
};

TEST(TextEntryField, KeyTable) {
  // In insert mode a character typed before the last position pushes the rest right, and what
  // passes the maximum length is lost: X at the start of "abcdefghij" gives "Xabcdefghi". At the
  // last position it replaces instead: after a to j fill ten places, k and then l overwrite the
  // tenth, leaving "abcdefghil". Blanks around the start text are dropped, but a typed leading
  // blank is kept.
  const std::vector<EditCase> cases = {
      // Start: the text is trimmed, the cursor goes after it.
      {"abc", 10, 10, {}, "abc       ", 4, "abc"},
      {"  abc  ", 10, 10, {}, "abc       ", 4, "abc"},
      {"", 10, 10, {}, "          ", 1, ""},
      {"abcdefghij", 10, 10, {}, "abcdefghij", 10, "abcdefghij"},
      {"abcdefghijkl", 10, 10, {}, "abcdefghij", 10, "abcdefghij"},
      // Typing: insert, overwrite at the last position, a full field in insert mode.
      {"abcdefghij", 10, 10, {"X"}, "abcdefghiX", 10, "abcdefghiX"},
      {"abcdefghij", 10, 10, {"Home", "X"}, "Xabcdefghi", 2, "Xabcdefghi"},
      {"abcdef", 10, 10, {"Home", "Right", "X"}, "aXbcdef   ", 3, "aXbcdef"},
      {"", 10, 10, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"},
       "abcdefghil", 10, "abcdefghil"},
      {"abcdef", 10, 10, {"Home", "Ins", "X", "Y"}, "XYcdef    ", 3, "XYcdef"},
      {"", 10, 10, {" ", "a"}, " a        ", 3, " a"},
      {"", 10, 10, {"~"}, "~         ", 2, "~"},
      // Backspace and Delete.
      {"abcdef", 10, 10, {"Left", "Left", "Backspace"}, "abcef     ", 4, "abcef"},
      {"abcdef", 10, 10, {"Home", "Backspace"}, "abcdef    ", 1, "abcdef"},
      {"abcdef", 10, 10, {"Home", "Del"}, "bcdef     ", 1, "bcdef"},
      {"abcdefghij", 10, 10, {"Del"}, "abcdefghij", 10, "abcdefghij"},
      {"ab cd", 10, 10, {"Home", "Right", "Right", "Del"}, "abcd      ", 3, "abcd"},
      // Home, End, Left and Right stop at the first blank and wrap.
      {"ab cd", 10, 10, {"End"}, "ab cd     ", 3, "ab cd"},
      {"ab cd", 10, 10, {"End", "Right"}, "ab cd     ", 1, "ab cd"},
      {"ab cd", 10, 10, {"Home", "Left"}, "ab cd     ", 3, "ab cd"},
      {"ab cd", 10, 10, {"Left"}, "ab cd     ", 5, "ab cd"},
      {"abc", 10, 10, {"Right"}, "abc       ", 1, "abc"},
      {"abcdefghij", 10, 10, {"Right"}, "abcdefghij", 1, "abcdefghij"},
      {"abcdefghij", 10, 10, {"Home", "Left"}, "abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 10, 10, {"Home", "End"}, "abcdefghij", 10, "abcdefghij"},
      // Ctrl+Home blanks all, Ctrl+End from the cursor on.
      {"abcdefg", 10, 10, {"Home", "Right", "Right", "Right", "Ctrl+End"}, "abc       ", 4,
       "abc"},
      {"abcdefg", 10, 10, {"Ctrl+Home"}, "          ", 1, ""},
      // Keys that do not apply to a plain field.
      {"ab", 10, 10, {"Alt+P", "Down", "Up", "Tab", "F1", "PgDn"}, "ab        ", 3, "ab"},
      // A field wider than its text holds.
      {"abc", 5, 8, {"d", "e", "f"}, "abcdf   ", 5, "abcdf"},
  };
  // Each case gets its own rig, so no insert state, cursor shape or screen content carries over
  // from the one before.
  for (const auto& c : cases) {
    Rig rig;
    FillScreen(rig);
    FieldRun field(rig);
    field.Start(c.start, c.maxLength, c.width);
    field.Press(c.keys);
    std::string keys;
    for (const auto& k : c.keys) keys += k + " ";
    SCOPED_TRACE("start \"" + c.start + "\" keys " + keys);
    // One cell more than the width is read; the marker there shows that the field did not write
    // beyond its right edge.
    EXPECT_EQ(rig.Text(kRow, kColumn, c.width + 1), c.shown + kBackdrop);
    EXPECT_EQ(rig.Cursor().row, kRow);
    // Position 1 is the field's first column, hence the - 1: with "abc" the cursor is at 4, which
    // is column 11 + 4 - 1 = 14.
    EXPECT_EQ(rig.Cursor().column, kColumn + c.cursor - 1);
    EXPECT_TRUE(rig.Cursor().visible);
    EXPECT_FALSE(field.returned);
    rig.Key("Enter");
    ASSERT_TRUE(field.returned);
    EXPECT_EQ(field.result, c.result);
    // The caller's string is updated as well as the return value, so both have to agree.
    EXPECT_EQ(field.text, c.result);
    EXPECT_FALSE(rig.Cursor().visible);
  }
}

TEST(TextEntryField, EscReturnsNothingWhateverWasTyped) {
  for (const std::string start : {"", "keep me"}) {
    SCOPED_TRACE(start);
    Rig rig;
    FieldRun field(rig);
    field.Start(start, 20, 20);
    rig.Type("more");
    rig.Key("Esc");
    ASSERT_TRUE(field.returned);
    // Esc gives an empty string even when the field started with text. Enter on a blanked field
    // gives the same, so the result alone does not tell the two apart.
    EXPECT_EQ(field.result, "");
    EXPECT_EQ(field.text, "");
    EXPECT_FALSE(rig.Cursor().visible);
  }
}

TEST(TextEntryField, DrawsInTheCallersColoursAndShowsTheInsertState) {
  Rig rig;
  FieldRun field(rig);
  field.Start("ab", 10, 6);
  // All six cells are checked although the text fills only two: the blank rest of the field must
  // carry the colours too.
  for (int column = kColumn; column < kColumn + 6; ++column) {
    EXPECT_EQ(rig.Attr(kRow, column), kFieldAttribute) << column;
  }
  EXPECT_EQ(rig.Cursor().startLine, 5);
  EXPECT_EQ(rig.Cursor().endLine, 7);
  rig.Key("Ins");
  EXPECT_EQ(rig.Cursor().startLine, 0);
  EXPECT_EQ(rig.Cursor().endLine, 7);
  rig.Key("Ins");
  EXPECT_EQ(rig.Cursor().startLine, 5);
  // The third Ins leaves overwrite mode on when Enter ends the field, which the next run must not
  // inherit.
  rig.Key("Ins");
  rig.Key("Enter");
  // The shape stays as the field last set it; the next field starts in insert mode again.
  EXPECT_EQ(rig.Cursor().startLine, 0);
  field.Start("ab", 10, 6);
  EXPECT_EQ(rig.Cursor().startLine, 5);
  rig.Key("Home");
  rig.Type("X");
  rig.Key("Enter");
  // Overwriting would have given "Xb", so "Xab" proves that insert mode is really active, not just
  // the cursor shape.
  EXPECT_EQ(field.result, "Xab");
}

TEST(TextEntryField, ALongTextScrollsSoTheCursorStaysInTheField) {
  Rig rig;
  FillScreen(rig);
  FieldRun field(rig);
  std::string start;
  // Neighbouring characters always differ, so a view that is off by one position cannot match.
  for (int i = 1; i <= 59; ++i) start += static_cast<char>('A' + i % 26);
  field.Start(start, 80, 40);
  // The cursor at 60: characters 21..60 are shown, the cursor in the field's last column.
  EXPECT_EQ(rig.Text(kRow, kColumn, 41), start.substr(20) + " " + kBackdrop);
  EXPECT_EQ(rig.Cursor().column, kColumn + 39);
  rig.Key("Home");
  EXPECT_EQ(rig.Text(kRow, kColumn, 40), start.substr(0, 40));
  EXPECT_EQ(rig.Cursor().column, kColumn);
  rig.Key("Enter");
  EXPECT_EQ(field.result, start);
}

TEST(TextEntryField, AFieldRunningPastTheRowEndStaysOnItsRow) {
  Rig rig;
  FillScreen(rig);
  FieldRun field(rig);
  // From column 71 only 10 of the 20 cells fit on the row; the rest must not spill onto the next
  // one.
  field.Start("abc", 20, 20, EntryIdle::Still, EntryKind::Plain, kRow, 71);
  EXPECT_EQ(rig.Text(kRow, 71, 10), "abc       ");
  EXPECT_EQ(rig.Text(kRow + 1, 1, 10), std::string(10, kBackdrop));
  rig.Type("defghijkl");
  // Twelve characters still fit the nominal width of 20, so the view does not scroll and the last
  // two stay unseen. The cursor would be at 71 + 12 = 83 and is held at column 80.
  EXPECT_EQ(rig.Text(kRow, 71, 10), "abcdefghij");
  EXPECT_EQ(rig.Cursor().row, kRow);
  EXPECT_EQ(rig.Cursor().column, 80);
  EXPECT_EQ(rig.Text(kRow + 1, 1, 10), std::string(10, kBackdrop));
  rig.Key("Enter");
  // The two characters beyond the screen edge are still part of the text.
  EXPECT_EQ(field.result, "abcdefghijkl");
}

// Three setups: sweeping with bounds, sweeping not asked for, and sweeping asked for with both
// bounds 0, which must also keep it still.
TEST(TextEntryField, TheSweepRunsOnlyWhileAskedFor) {
  struct SweepCase {
    EntryIdle idleMode;
    int sweepLeft;
    int sweepRight;
    bool moves;
  };
  for (const SweepCase& c : std::vector<SweepCase>{
           {EntryIdle::Sweep, 2, 79, true},
           {EntryIdle::Still, 2, 79, false},
           {EntryIdle::Sweep, 0, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << "sweep " << (c.idleMode == EntryIdle::Sweep) << " bounds "
                                      << c.sweepLeft << ".." << c.sweepRight);
    Rig rig;
    rig.host().SetTimeOfDay(3600.0);
    ProgramState& s = rig.state();
    s.sweep.row = 1;
    s.sweep.column = 10;
    s.sweep.step = 1;
    FieldRun field(rig);
    field.Start("", 10, 10, c.idleMode, EntryKind::Plain, kRow, kColumn, c.sweepLeft,
                c.sweepRight);
    // Read once Start has returned, when the field is already waiting and the first step, if there
    // is one, is done.
    const int first = s.sweep.column;
    // The first wait steps at once.
    EXPECT_EQ(first, c.moves ? 11 : 10);
    rig.Advance(1.0);
    if (c.moves) {
      // Only a lower limit is set for one second of simulated time, so the exact pace of the sweep
      // is not fixed here.
      EXPECT_GT(s.sweep.column, first + 10);
    } else {
      EXPECT_EQ(s.sweep.column, 10);
    }
    // Typing has to work the same whether or not the sweep is running.
    rig.Type("a");
    rig.Key("Enter");
    EXPECT_EQ(field.result, "a");
  }
}

// The extraction dialog's field: row 12 of a 25-row screen (the list's middle), column 7.
class ExtractionField : public ::testing::Test {
 protected:
  // The list is placed around this row: top border on 10, six entries on 11 to 16, bottom border
  // on 17. Entry 2 therefore lies on the field's own row and covers it.
  static constexpr int kMid = 12;
  static constexpr int kFieldColumn = 7;
  static constexpr int kLength = 60;
  static constexpr int kWidth = 50;
  static constexpr uint8_t kLine = 0x30;         // black on cyan
  static constexpr uint8_t kHighlighted = 0x1F;  // white on blue

  void SetUp() override {
    FillScreen(rig);
    ProgramState& s = rig.state();
    // Entries are numbered from 1, matching their index here. Entry 1 is all blanks and stands for
    // no path; the stored paths are padded to 25 characters, and the padding must not show up
    // between path and file name.
    s.settings.extractionPaths = {"",
                         std::string(25, ' '),
                         "C:\\QB45\\" + std::string(17, ' '),
                         "C:\\QBASIC\\" + std::string(15, ' '),
                         "D:\\PDS\\" + std::string(18, ' '),
                         "C:\\PB\\" + std::string(19, ' '),
                         "C:\\ASIC\\" + std::string(17, ' ')};
    // Entry 2 is the default, so the list opens with its highlight there, on "C:\QB45\".
    s.settings.defaultExtraction = 2;
  }
  void Start(const std::string& text) {
    field.Start(text, kLength, kWidth, EntryIdle::Still, EntryKind::Extraction, kMid, kFieldColumn);
  }
  // Entry 1 is on the row above the field: 12 + 1 - 2 = 11. The 50 columns from 7 are the box's
  // inside, without its borders.
  std::string Line(int entry) const { return rig.Text(kMid + entry - 2, 7, 50); }
  // The text must not be longer than 50 characters, since the subtraction is unsigned and would
  // wrap to a huge count.
  static std::string Padded(const std::string& s) { return s + std::string(50 - s.size(), ' '); }

  Rig rig;
  // Declared after the rig because it keeps a reference to it, and members are built in the order
  // of declaration.
  FieldRun field{rig};
};

TEST_F(ExtractionField, TheListShowsEveryPathWithTheFileName) {
  Start("C:\\QB45\\GRAPH.BAS");
  rig.Key("Down");
  EXPECT_FALSE(rig.Cursor().visible);
  // The title is centred in the top border: the box spans columns 6 to 57, 52 in all, so 16
  // columns remain on each side of the 20 characters.
  EXPECT_EQ(rig.Text(kMid - 2, 22, 20), "[ Extraction Paths ]");
  EXPECT_EQ(rig.Attr(kMid - 2, 22), 0x3F);
  EXPECT_EQ(rig.Char(kMid - 2, 6), 0xDA);
  EXPECT_EQ(rig.Char(kMid + 5, 57), 0xD9);
  EXPECT_EQ(rig.Attr(kMid + 3, 58), 0x08);  // the shadow
  // The shadow falls to the right and below here: the box's corner at row 17, column 57 puts the
  // shadow's last cell at row 18, column 59.
  EXPECT_EQ(rig.Attr(kMid + 6, 59), 0x08);
  const std::vector<std::string> expected = {"GRAPH.BAS",           "C:\\QB45\\GRAPH.BAS",
                                             "C:\\QBASIC\\GRAPH.BAS", "D:\\PDS\\GRAPH.BAS",
                                             "C:\\PB\\GRAPH.BAS",     "C:\\ASIC\\GRAPH.BAS"};
  for (int entry = 1; entry <= 6; ++entry) {
    EXPECT_EQ(Line(entry), Padded(expected[static_cast<size_t>(entry - 1)])) << entry;
    EXPECT_EQ(rig.Attr(kMid + entry - 2, 7), entry == 2 ? kHighlighted : kLine) << entry;
  }
  rig.Key("Down");
  EXPECT_EQ(rig.Attr(kMid, 7), kLine);
  // Column 56 is the last one inside the box, so the highlight has to span the whole line.
  EXPECT_EQ(rig.Attr(kMid + 1, 56), kHighlighted);
}

TEST_F(ExtractionField, TheFileNameIsWhatFollowsTheLastSeparator) {
  // Both a backslash and a colon count as separators, and the last one of either kind decides:
  // "C:\A:B\X.BAS" gives "X.BAS". Text ending in a separator has no file name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\QB45\\GRAPH.BAS", "GRAPH.BAS"},
      {"A:SORT.BAS", "SORT.BAS"},
      {"C:\\A:B\\X.BAS", "X.BAS"},
      {"PLAIN.BAS", "PLAIN.BAS"},
      {"C:\\OUT\\", ""},
  };
  for (const auto& [text, fileName] : cases) {
    SCOPED_TRACE(text);
    Start(text);
    rig.Key("Down");
    EXPECT_EQ(Line(1), Padded(fileName));
    // The first Esc closes only the list; the second ends the field.
    rig.Keys({"Esc", "Esc"});
    EXPECT_TRUE(field.returned);
  }
}

TEST_F(ExtractionField, ChoosingAPathRewritesTheTextAndStays) {
  Start("C:\\QB45\\GRAPH.BAS");
  // The first Down opens the list on entry 2, the second moves to entry 3, and Enter takes it
  // without ending the field.
  rig.Keys({"Down", "Down", "Enter"});
  EXPECT_EQ(rig.state().settings.defaultExtraction, 3);
  EXPECT_EQ(rig.Text(kMid, kFieldColumn, 19), "C:\\QBASIC\\GRAPH.BAS");
  EXPECT_EQ(rig.Attr(kMid, kFieldColumn), kFieldAttribute);
  EXPECT_TRUE(rig.Cursor().visible);
  EXPECT_EQ(rig.Cursor().row, kMid);
  // The new text has 10 + 9 = 19 characters, and the cursor goes right behind it, as at the start
  // of a field.
  EXPECT_EQ(rig.Cursor().column, kFieldColumn + 19);
  // Editing goes on in the new text.
  rig.Keys({"Backspace", "Backspace", "Backspace"});
  rig.Type("TXT");
  rig.Key("Enter");
  EXPECT_EQ(field.result, "C:\\QBASIC\\GRAPH.TXT");
  EXPECT_EQ(rig.state().settings.defaultExtraction, 3);
}

TEST_F(ExtractionField, TheHighlightWrapsAndEscKeepsTheOldDefault) {
  Start("C:\\QB45\\GRAPH.BAS");
  rig.Keys({"Down", "Up", "Up"});
  // The first Up goes from 2 to 1, the second wraps to 6. The setting follows the highlight while
  // the list is still open, which is why Esc has to restore it.
  EXPECT_EQ(rig.state().settings.defaultExtraction, 6);
  EXPECT_EQ(rig.Attr(kMid + 4, 7), kHighlighted);
  // From 6, Down wraps to 1, Tab does nothing, and the last Down reaches 2.
  rig.Keys({"Down", "Tab", "Down"});
  EXPECT_EQ(rig.state().settings.defaultExtraction, 2);
  // The highlight gets as far as 4 before Esc puts back 2, the value from when the list was
  // opened.
  rig.Keys({"Down", "Down", "Esc"});
  EXPECT_EQ(rig.state().settings.defaultExtraction, 2);
  // Even after Esc the text takes the (restored) default's path.
  rig.Key("Enter");
  EXPECT_EQ(field.result, "C:\\QB45\\GRAPH.BAS");
}

TEST_F(ExtractionField, TheCoveredScreenComesBack) {
  // A distinct character in every cell the list and its shadow cover.
  for (int row = kMid - 2; row <= kMid + 6; ++row) {
    for (int column = 6; column <= 59; ++column) {
      // The character changes with every step along a row or a column, so cells put back one place
      // off would be noticed.
      rig.machine().video.Put(0, row, column,
                              {static_cast<uint8_t>('0' + (row + column) % 40), 0x42});
    }
  }
  std::vector<platform::Cell> before;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) before.push_back(rig.machine().video.Get(0, row, column));
  }
  Start("C:\\PB\\X.BAS");
  rig.Keys({"Down", "Enter"});
  size_t at = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column, ++at) {
      // The field's own cells are skipped: they were saved before the field was drawn, and the
      // chosen path rewrites them. The index still advances, as it is counted in the loop header.
      if (row == kMid && column >= kFieldColumn && column < kFieldColumn + kWidth) continue;
      EXPECT_EQ(rig.machine().video.Get(0, row, column), before[at]) << row << "," << column;
    }
  }
  rig.Key("Enter");
  // Enter accepted the highlighted default, entry 2, so its path replaces the one typed, although
  // the highlight was never moved.
  EXPECT_EQ(field.result, "C:\\QB45\\X.BAS");
}

TEST_F(ExtractionField, AChosenPathIsCutToTheFieldsLength) {
  rig.state().settings.extractionPaths[4] = "D:\\A\\VERY\\DEEP\\FOLDER\\NOW";
  field.Start("C:\\LONGFILE.BAS", 30, 20, EntryIdle::Still, EntryKind::Extraction, kMid, kFieldColumn);
  rig.Keys({"Down", "Down", "Down", "Enter"});
  rig.Key("Enter");
  // Path and name are joined with nothing put between them: 25 + 12 = 37 characters, cut to the
  // maximum of 30, which leaves only "LONGF" of the name.
  EXPECT_EQ(field.result, "D:\\A\\VERY\\DEEP\\FOLDER\\NOWLONGF");
}

TEST_F(ExtractionField, AltPSwitchesAndAnUnsetDefaultOpensOnNone) {
  Start("X.BAS");
  rig.Key("Alt+P");
  ASSERT_TRUE(field.returned);
  // Alt+P ends an extraction field with this fixed string in place of the text; in a plain field
  // the same key does nothing.
  EXPECT_EQ(field.result, "sWiTcH iT");

  rig.state().settings.defaultExtraction = 0;
  Start("X.BAS");
  rig.Key("Down");
  // An unset default of 0 must be treated as entry 1. Taken literally it would put the highlight
  // on row 12 + 0 - 2 = 10, the top border.
  EXPECT_EQ(rig.Attr(kMid - 1, 7), kHighlighted);
  EXPECT_EQ(rig.Char(kMid - 2, 6), 0xDA);  // the box's corner is not overwritten
  rig.Keys({"Enter", "Enter"});
  EXPECT_EQ(field.result, "X.BAS");
  // Accepting entry 1 stores it as the default, while its blank path leaves the file name as it
  // was.
  EXPECT_EQ(rig.state().settings.defaultExtraction, 1);
}

TEST(TextEntryField, ThePathListFollowsTheScreenHeight) {
  Rig rig;
  rig.machine().video.SetMode(50);
  // The program state keeps its own row count, so it is set along with the video mode to make the
  // two agree.
  rig.state().screenRows = 50;
  rig.state().settings.defaultExtraction = 1;
  FieldRun field(rig);
  field.Start("Y.BAS", 40, 40, EntryIdle::Still, EntryKind::Extraction, 25, 7);
  rig.Key("Down");
  // Row 25 is the middle of 50, so the title is at 25 - 2 = 23 and entry 1 on the row below it.
  EXPECT_EQ(rig.Text(23, 22, 20), "[ Extraction Paths ]");
  EXPECT_EQ(rig.Text(24, 7, 6), "Y.BAS ");
  rig.Keys({"Enter", "Enter"});
  EXPECT_EQ(field.result, "Y.BAS");
}

// While the field is open the keyboard knows that text is being typed (so the terminal's
// 8-bit characters arrive as text, not as Alt commands); afterwards it is as before.
TEST(TextEntryField, TellsTheKeyboardWhileItTakesText) {
  Rig rig;
  FieldRun field(rig);
  // Checked before, during and after the field, so a flag that was already on or is never cleared
  // fails too.
  EXPECT_FALSE(rig.machine().keyboard.TypingText());
  field.Start("", 10, 10);
  EXPECT_TRUE(rig.machine().keyboard.TypingText());
  field.Press({"a", "Enter"});
  ASSERT_TRUE(field.returned);
  EXPECT_FALSE(rig.machine().keyboard.TypingText());
}

}  // namespace
}  // namespace quill::ui
