// The snippet list: its rows, the sorts, find, the show modes, the window sizes, choosing an
// entry and resuming after the viewer, closing, delete and move, the mouse, and damaged indexes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "screens/main_screen.h"
#include "screens/snippet_list.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "ui/draw.h"
#include "ui/input.h"

namespace quill {
namespace {

using library::SnippetIndexRecord;
using test::Rig;

// 25 rows: the window spans rows 4 to 19, entries on rows 6 to 17, twelve at once.
constexpr int kFirstRow = 6;
// These rows hold for 25 lines and the normal window size. The tests of the enlarged window and of
// taller screens work out their own rows.
constexpr int kLastRow = 17;

// The defaults describe a plain entry, so a test names just the fields it is about. A mark of
// kCheckMark makes the entry new and kSpecialMark makes it special for the show modes. A blank
// postitCode means no label, which is not the same as '\0': that one shows as read.
struct Snippet {
  std::string subject;
  std::string author = "AN AUTHOR";
  int lines = 10;
  char mark = ' ';
  char postitCode = ' ';
};

SnippetIndexRecord RecordOf(const Snippet& s, int64_t position) {
  SnippetIndexRecord r;
  r.mark = s.mark;
  r.position = position;
  r.lineCount = s.lines;
  r.postitCode = s.postitCode;
  r.subject = s.subject;
  r.author = s.author;
  return r;
}

// Positions run 1, 201, 401 and so on, so entry n has position 1 + 200 * (n - 1) and a test can
// tell from the position handed back which record was chosen. They point into no real packet;
// tests that change packets on disk build them with AppendSnippet instead.
std::string IndexBytes(const std::vector<Snippet>& snippets) {
  std::string bytes;
  int64_t position = 1;
  for (const Snippet& s : snippets) {
    bytes += RecordOf(s, position).Encode();
    position += 200;
  }
  return bytes;
}

// The line count of an entry equals its number, so entry 2 has 2 lines. Subjects have at least
// three digits and grow past 999: SUBJECT 007, SUBJECT 1005.
std::vector<Snippet> Numbered(int count) {
  std::vector<Snippet> snippets;
  for (int i = 1; i <= count; ++i) {
    char subject[32];
    std::snprintf(subject, sizeof subject, "SUBJECT %03d", i);
    snippets.push_back({subject, "AUTHOR", i});
  }
  return snippets;
}

// One call of the list at a time, on a 25-row screen with colour scheme 1, the mouse installed
// and the directory's screen kept in page 2 as the main loop keeps it.
class ListVisit {
 public:
  ListVisit() {
    ProgramState& s = rig_.state();
    ui::ApplyColourScheme(s, 1);
    s.xmsIndexHandle = rig_.machine().xms.Allocate(86);
    // A result of -1 from the reset is what counts as an installed mouse here.
    s.mouseActive = ui::MouseReset(rig_.console()) == -1;
    s.sweep.row = 2;
    s.sweep.column = 1;
    s.sweep.step = 1;
    // The packet name is handed over padded to eight columns, and the tests expect it back in the
    // same form.
    handOver.packetName = "PROGS   ";
    handOver.kind = PacketKind::Collection;
  }

  Rig& rig() { return rig_; }
  ProgramState& state() { return rig_.state(); }

  // The main loop's call: exit as it stands.
  void Call() {
    // A fresh call draws the title screen and copies it to page 2, from which the list takes back
    // what its window covered. After a chosen entry this is left out, because the list goes on
    // from the screen it left behind. The lambda still runs after Call returns if the list waits
    // for a key, so it uses members and no locals.
    rig_.Start([this] {
      if (handOver.exit != ListExit::EntryChosen) {
        DrawTitle(rig_.console());
        ui::CopyPage(rig_.console(), 0, 2);
      }
      SnippetListScreen(rig_.console(), handOver);
    });
    // A failed ASSERT in a helper leaves the helper and not the test, so the tests check Running()
    // themselves where they depend on it.
    ASSERT_EQ(rig_.failure(), "");
  }
  // Closed stands for a first visit. The other fields of handOver stay as the test or the last
  // visit set them, so packetName and kind can be changed before this call.
  void Open() {
    handOver.exit = ListExit::Closed;
    Call();
  }
  // EntryChosen makes the list go on from the entry, row and sort order in handOver. Next and
  // Previous return at once with a new entry; Stay waits for keys.
  void Resume(Navigate navigate) {
    handOver.exit = ListExit::EntryChosen;
    handOver.navigate = navigate;
    Call();
  }

  // The subjects on the entry rows, trailing blanks removed.
  std::vector<std::string> Subjects(int rows = kLastRow - kFirstRow + 1, int column = 10) {
    // Column 10 is right for a number column of three digits. Longer lists push the subjects to
    // the right, and their tests pass the column themselves.
    std::vector<std::string> subjects;
    for (int r = kFirstRow; r < kFirstRow + rows; ++r) {
      std::string s = rig_.Text(r, column, 31);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
      // is erased and the row counts as "".
      s.erase(s.find_last_not_of(' ') + 1);
      subjects.push_back(s);
    }
    return subjects;
  }
  // Every cell below the title row, which the sweep keeps changing.
  std::vector<platform::Cell> CellsBelowTitle() {
    std::vector<platform::Cell> cells;
    for (int r = 3; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) cells.push_back(rig_.machine().video.Get(0, r, c));
    }
    return cells;
  }
  // Column 20 lies inside the subject for the number widths tested here, so the mark with its own
  // colour does not disturb the check. The result is a list, so a bar left behind on an old row
  // shows up as a second entry.
  std::vector<int> HighlightedRows() {
    std::vector<int> rows;
    const uint8_t bar = ui::Attribute(15, state().colours.bar);
    for (int r = kFirstRow; r <= kLastRow; ++r) {
      if (rig_.Attr(r, 20) == bar) rows.push_back(r);
    }
    return rows;
  }

  ListHandOver handOver;

 private:
  Rig rig_;
};

// Fills up with blanks, but also cuts a string longer than the width.
std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

TEST(SnippetListScreen, RowsTitleButtonsAndCommandBarAsLaidOut) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes({{"FIRST ONE", "ALICE", 12, ' '},
                                                 {"SECOND", "BOB", 7, glyph::kCheckMark},
                                                 {"THIRD", "CAROL", 1234, glyph::kSpecialMark}}));
  visit.Open();
  Rig& rig = visit.rig();
  const ProgramState& s = visit.state();
  ASSERT_TRUE(rig.Running());

  // A row is 74 columns from column 4: three for the number, a blank, the mark, a blank, 31 for
  // the subject, a blank, 31 for the author, a blank and four for the line count. The number
  // stands at the right of its column and the line count at the left of its own, hence "12" with
  // two blanks behind it.
  EXPECT_EQ(rig.Text(6, 4, 74), "  1   " + Padded("FIRST ONE", 31) + " " + Padded("ALICE", 31) +
                                    " " + "12  ");
  EXPECT_EQ(rig.Text(8, 4, 74), "  3 " + std::string(1, glyph::kSpecialMark) + " " +
                                    Padded("THIRD", 31) + " " + Padded("CAROL", 31) + " 1234");
  EXPECT_EQ(rig.Char(7, 8), static_cast<uint8_t>(glyph::kCheckMark));
  // The mark has a foreground of its own; the subject two columns on is back in the list's text
  // colour.
  EXPECT_EQ(rig.Attr(7, 8), ui::Attribute(14, s.colours.textBack));
  EXPECT_EQ(rig.Attr(7, 10), ui::Attribute(s.colours.text, s.colours.textBack));
  EXPECT_EQ(visit.HighlightedRows(), std::vector<int>{6});
  EXPECT_EQ(rig.Text(9, 4, 74), std::string(74, ' '));

  // Title centred on the top edge, the buttons, the command bar.
  EXPECT_EQ(rig.Text(4, 35, 9), "PROGS.IDX");
  EXPECT_EQ(rig.Attr(4, 35), ui::Attribute(15, 3));
  EXPECT_EQ(rig.Text(4, 3, 3), " - ");
  EXPECT_EQ(rig.Text(4, 8, 3), " ? ");
  EXPECT_EQ(rig.Attr(4, 9), ui::Attribute(14, 2));
  EXPECT_EQ(rig.Text(4, 69, 3), " \x18 ");
  EXPECT_EQ(rig.Text(4, 74, 3), " X ");
  EXPECT_EQ(rig.Text(25, 12, 57),
            "(0123) Sort  (F)ind  (S)how All/New  ALT+\x18/\x19 Alter Window");
  EXPECT_EQ(rig.Attr(25, 13), ui::Attribute(15, 3));
  EXPECT_EQ(rig.Attr(25, 12), ui::Attribute(0, 3));

  // Three entries fill the whole track; the invitation waits on row 2 for the sweep.
  EXPECT_EQ(rig.Char(5, 79), 0x18);
  EXPECT_EQ(rig.Char(18, 79), 0x19);
  for (int r = kFirstRow; r <= kLastRow; ++r) {
    EXPECT_EQ(rig.Char(r, 79), static_cast<uint8_t>(glyph::kFullBlock)) << r;
  }
  EXPECT_EQ(rig.Text(2, 2, static_cast<int>(InvitationLine().size())), InvitationLine());
  // The line starts at column 2 and has to end by column 79, which leaves 78 columns.
  EXPECT_LE(InvitationLine().size(), 78u);
  EXPECT_NE(InvitationLine().find(kSubmissionAddress), std::string::npos);
  EXPECT_EQ(visit.handOver.entryCount, 3);
}

TEST(SnippetListScreen, ThumbFollowsTheWindow) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(48)));
  visit.Open();
  Rig& rig = visit.rig();
  auto thumbRows = [&] {
    std::vector<int> rows;
    for (int r = kFirstRow; r <= kLastRow; ++r) {
      if (rig.Char(r, 79) == static_cast<uint8_t>(glyph::kFullBlock)) rows.push_back(r);
    }
    return rows;
  };
  // 13 * 11 / 48 + 1 = 3 rows from the top of the track.
  EXPECT_EQ(thumbRows(), (std::vector<int>{6, 7, 8}));
  rig.Key("End");
  // The lower end of the thumb is 6 + 48 * 11 / 48 = 17, and with three rows it covers 15 to 17.
  // The thumbRow handed over is this lower end, not the top of the thumb.
  EXPECT_EQ(thumbRows(), (std::vector<int>{15, 16, 17}));
  EXPECT_EQ(visit.handOver.thumbRow, 17);
  rig.Key("Home");
  // Entry 12 on the last row: 6 + 12 * 11 / 48 = 8.
  EXPECT_EQ(thumbRows(), (std::vector<int>{6, 7, 8}));
}

// Entry, row and first subject hang together: the number on the first row is entry - (row - 6).
// Entry 14 on row 17 gives 14 - 11 = 3, so SUBJECT 003. A new move has to keep all three in step,
// which is why each case checks them together.
TEST(SnippetListScreen, MovesKeepTheHighlightAndWindow) {
  struct Case {
    const char* what;
    int entries;
    std::vector<std::string_view> keys;
    int entry;
    int row;
    std::string onFirstRow;
  };
  // Thirteen Downs: eleven bring the bar to row 17 on entry 12, the last two scroll to entry 14.
  // PgDn twice from entry 1 goes to 13 and then to 19, not 25, because the last page of 30 entries
  // starts at 30 - 11 = 19. With the last entry in view a further PgDn moves just the bar, to
  // entry 30.
  const Case cases[] = {
      {"Up on entry 1", 30, {"Up"}, 1, 6, "SUBJECT 001"},
      {"Down at the bottom row scrolls", 30,
       {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
        "Down", "Down"},
       14, 17, "SUBJECT 003"},
      {"Down on the last entry", 3, {"End", "Down"}, 3, 8, "SUBJECT 001"},
      {"PgDn keeps the row", 30, {"Down", "PgDn"}, 14, 7, "SUBJECT 013"},
      {"PgDn near the end shows the last page", 30, {"PgDn", "PgDn"}, 19, 6, "SUBJECT 019"},
      {"PgDn with the last entry shown goes to it", 30, {"PgDn", "PgDn", "PgDn"}, 30, 17,
       "SUBJECT 019"},
      {"PgUp goes back a page", 30, {"PgDn", "PgDn", "Down", "PgUp"}, 8, 7, "SUBJECT 007"},
      {"PgUp on the first page goes to entry 1", 30, {"Down", "Down", "PgUp"}, 1, 6,
       "SUBJECT 001"},
      {"End on a short list", 5, {"End"}, 5, 10, "SUBJECT 001"},
      {"Up at the top row scrolls", 30, {"End", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up",
                                          "Up", "Up", "Up", "Up"},
       18, 6, "SUBJECT 018"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListVisit visit;
    visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(c.entries)));
    visit.Open();
    for (auto key : c.keys) visit.rig().Key(key);
    ASSERT_TRUE(visit.rig().Running());
    EXPECT_EQ(visit.handOver.currentEntry, c.entry);
    EXPECT_EQ(visit.handOver.currentRow, c.row);
    EXPECT_EQ(visit.HighlightedRows(), std::vector<int>{c.row});
    EXPECT_EQ(visit.Subjects(1)[0], c.onFirstRow);
  }
}

// Equal texts give false both ways round, so a sort has no reason to swap them; case and trailing
// blanks do not count. The rows with "[" settle how case is folded: "[" is 0x5B, between the
// capitals and the small letters, and comes before both "a" and "Z", so letters compare as small
// ones. The byte 0xE9 comes after "z", so bytes compare as unsigned values.
TEST(SnippetListSort, OrderTestsOfTheFields) {
  struct Case {
    const char* a;
    const char* b;
    bool after;
  };
  const Case cases[] = {
      {"abc", "ABD", false},   {"ABD", "abc", true},  {"ABC", "ABCD", false},
      {"ABCD", "ABC", true},   {"abc  ", "ABC", false}, {"ABC", "abc", false},
      {"[", "a", false},       {"Z", "[", true},     {"\xE9", "z", true},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextAfter(c.a, c.b), c.after) << '"' << c.a << "\" after \"" << c.b << '"';
  }
}

TEST(SnippetListSort, KeysSortTheStoreAndZeroRestoresFileOrder) {
  const std::vector<Snippet> snippets = {
      {"ZEBRA", "bob", 10},    {"apple", "bob", 9},   {"APPLE PIE", "Carol", 10},
      {"Mango", "alice", 100}, {"banana", "bob", 9},
  };
  struct Case {
    const char* key;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"1", {"apple", "APPLE PIE", "banana", "Mango", "ZEBRA"}},
      // Authors without regard to case; equal authors by subject.
      {"2", {"Mango", "apple", "banana", "ZEBRA", "APPLE PIE"}},
      // 9 before 10 before 100; equal counts by subject.
      {"3", {"apple", "banana", "APPLE PIE", "ZEBRA", "Mango"}},
      {"0", {"ZEBRA", "apple", "APPLE PIE", "Mango", "banana"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ListVisit visit;
    visit.rig().WriteFile("PROGS.IDX", IndexBytes(snippets));
    const std::string before = visit.rig().ReadFile("PROGS.IDX");
    visit.Open();
    // End comes first so that the test sees the sort put the bar back on entry 1. Of the authors,
    // the three entries by bob come out as apple, banana, ZEBRA: a tie falls back to the subject.
    visit.rig().Keys({"End", c.key});
    EXPECT_EQ(visit.Subjects(5), c.order);
    EXPECT_EQ(visit.handOver.currentEntry, 1);
    // The sort works on the records in the store. The index on disk keeps its order, which is what
    // key 0 brings back.
    EXPECT_EQ(visit.rig().ReadFile("PROGS.IDX"), before);
  }
}

TEST(SnippetListSort, SortOutlastsTheViewerAndLargeListsSortFully) {
  ListVisit visit;
  std::vector<Snippet> snippets;
  // 7919 shares no factor with 1000, so the 300 line counts are all different and well mixed: 0,
  // 919, 838, 757. Subject and author are the same throughout, which leaves the line count alone
  // to set the order.
  for (int i = 0; i < 300; ++i) snippets.push_back({"S", "A", (i * 7919) % 1000});
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(snippets));
  visit.Open();
  visit.rig().Keys({"3", "Enter"});
  // Coming back from the viewer must not bring back file order, so the rows are read after a
  // Resume. End then shows the twelve largest counts.
  visit.Resume(Navigate::Stay);
  visit.rig().Key("End");
  int previous = -1;
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    // std::stoi stops at the first blank, so the padding behind a short count does no harm.
    const int lines = std::stoi(visit.rig().Text(row, 74, 4));
    EXPECT_GE(lines, previous) << row;
    previous = lines;
  }
  EXPECT_TRUE(visit.handOver.sorted);
}

TEST(SnippetListFind, FindsInSubjectAndAuthorAndAgainAfterTheLastFind) {
  ListVisit visit;
  std::vector<Snippet> snippets = Numbered(30);
  snippets[4].author = "Mouse Man";    // entry 5
  snippets[19].subject = "MOUSE DEMO";  // entry 20
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(snippets));
  visit.Open();
  Rig& rig = visit.rig();
  rig.Key("F");
  rig.Type("mouse");
  rig.Key("Enter");
  EXPECT_EQ(visit.handOver.currentEntry, 5);
  // The hit goes to the first row, wherever it was before.
  EXPECT_EQ(visit.handOver.currentRow, kFirstRow);
  EXPECT_EQ(visit.Subjects(1)[0], "SUBJECT 005");
  // The text is kept: Enter again finds the next one.
  rig.Keys({"Alt+F", "Enter"});
  EXPECT_EQ(visit.handOver.currentEntry, 20);
  // Entry 20 stands on the first row although just 11 of the 30 entries remain from there. Find
  // does not hold the window back to the last full page as PgDn does, so the last row stays blank.
  EXPECT_EQ(visit.Subjects(2), (std::vector<std::string>{"MOUSE DEMO", "SUBJECT 021"}));
  // No more: the notice, two seconds, and the text is gone.
  const auto before = visit.CellsBelowTitle();
  // Alt+S opens the find box like F and Alt+F, while S alone changes the show mode. The text kept
  // from the last find is used again, and behind entry 20 nothing matches it.
  rig.Keys({"Alt+S", "Enter"});
  const int m = 12;
  EXPECT_EQ(rig.Text(m, 26, 28), "Sorry, no (more) occurances.");
  // A little more than the notice's two seconds, after which the cells it covered have to be back
  // and the bar still on entry 20.
  rig.Advance(2.1);
  EXPECT_EQ(visit.CellsBelowTitle(), before);
  EXPECT_EQ(visit.handOver.currentEntry, 20);
  rig.Key("F");
  EXPECT_EQ(rig.Text(m, 29, 5), "     ");
  rig.Key("Esc");
}

TEST(SnippetListFind, EmptyTextShowsNoNoticeAndMovesNothing) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(5)));
  visit.Open();
  const auto before = visit.CellsBelowTitle();
  visit.rig().Keys({"Down", "F", "Enter"});
  EXPECT_EQ(visit.handOver.currentEntry, 2);
  // Up takes the bar back to entry 1, where it stood when the screen was copied; without it the
  // comparison would fail on the moved bar alone.
  visit.rig().Key("Up");
  EXPECT_EQ(visit.CellsBelowTitle(), before);
}

TEST(SnippetListShow, SCyclesAllNewSpecialAndFallsBackToAll) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX",
                        IndexBytes({{"PLAIN"}, {"NEW ONE", "A", 1, glyph::kCheckMark},
                                    {"SPECIAL", "A", 1, glyph::kSpecialMark},
                                    {"NEW TWO", "A", 1, glyph::kCheckMark}}));
  visit.Open();
  Rig& rig = visit.rig();
  struct Step {
    ShowMode mode;
    uint8_t button;
    std::vector<std::string> subjects;
    int count;
  };
  // The steps follow one another in the same visit, as S goes on from the mode before. In each
  // mode the count and the rows cover just the entries shown: two new ones, one special, then all
  // four.
  const Step steps[] = {
      {ShowMode::New, static_cast<uint8_t>(glyph::kCheckMark), {"NEW ONE", "NEW TWO", ""}, 2},
      {ShowMode::Special, static_cast<uint8_t>(glyph::kSpecialMark), {"SPECIAL", "", ""}, 1},
      {ShowMode::All, '-', {"PLAIN", "NEW ONE", "SPECIAL"}, 4},
  };
  for (const Step& step : steps) {
    rig.Key("s");
    SCOPED_TRACE(static_cast<int>(step.mode));
    EXPECT_EQ(visit.handOver.showMode, step.mode);
    EXPECT_EQ(rig.Char(4, 4), step.button);
    EXPECT_EQ(visit.Subjects(3), step.subjects);
    EXPECT_EQ(visit.handOver.entryCount, step.count);
  }

  // With no marked entry, one press passes over the new and special modes, which would both be
  // empty, and ends at All again. The list is therefore not left blank by S.
  ListVisit none;
  none.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(3)));
  none.Open();
  none.rig().Key("S");
  EXPECT_EQ(none.handOver.showMode, ShowMode::All);
  EXPECT_EQ(none.rig().Char(4, 4), '-');
  EXPECT_EQ(none.handOver.entryCount, 3);
}

TEST(SnippetListWindow, AltUpEnlargesAndAltDownRestores) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(40)));
  visit.Open();
  Rig& rig = visit.rig();
  rig.Key("Alt+Up");
  // The clock runs on for a moment before the screen is read, so that the change of size is over.
  rig.Advance(0.4);
  ASSERT_TRUE(rig.Running());
  EXPECT_TRUE(visit.state().listFullScreen);
  // Rows 1 to 24, entries on rows 3 to 22.
  EXPECT_EQ(rig.Char(1, 1), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig.Char(24, 80), static_cast<uint8_t>(glyph::kBottomRight));
  // The size button now points down, as its next use makes the window small again.
  EXPECT_EQ(rig.Text(1, 69, 3), " \x19 ");
  EXPECT_EQ(rig.Text(3, 10, 11), "SUBJECT 001");
  EXPECT_EQ(rig.Text(22, 10, 11), "SUBJECT 020");
  rig.Keys({"End"});
  // The enlarged window has 20 entry rows, so entry 40 stands on row 22 with entry 21 on row 3.
  EXPECT_EQ(visit.handOver.currentRow, 22);
  rig.Key("Alt+Up");  // already enlarged: nothing
  EXPECT_EQ(visit.handOver.currentEntry, 40);

  rig.Key("Alt+Down");
  rig.Advance(0.4);
  EXPECT_FALSE(visit.state().listFullScreen);
  EXPECT_EQ(rig.Char(4, 1), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig.Text(2, 2, 10), InvitationLine().substr(0, 10));
  // Page 2 is back above and below the window.
  EXPECT_EQ(rig.Char(1, 1), rig.machine().video.Get(2, 1, 1).character);
  // The bar was on entry 40, yet the small window starts at entry 1 again: a change back does not
  // keep the place in the list.
  EXPECT_EQ(visit.Subjects(1)[0], "SUBJECT 001");
}

TEST(SnippetListWindow, TallerScreensPlaceTheWindow) {
  struct Case {
    int rows;
    int top;
    int bottom;
  };
  for (const Case& c : {Case{25, 4, 19}, Case{43, 5, 33}, Case{50, 5, 42}}) {
    SCOPED_TRACE(c.rows);
    ListVisit visit;
    // Both the text screen and screenRows have to be set before Open, since the list lays out its
    // window when it starts.
    ui::SetUpTextScreen(visit.rig().console(), c.rows);
    visit.state().screenRows = c.rows;
    visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(60)));
    visit.Open();
    Rig& rig = visit.rig();
    rig.Key("End");
    // The edges and the line below the top edge take three rows off the window's distance: 19 - 4
    // - 3 = 12 entries, then 33 - 5 - 3 = 25 and 42 - 5 - 3 = 34. The last page of 60 entries
    // therefore starts at 61 - 12 = 49, at 36 and at 27, all two digits, which the "SUBJECT 0" in
    // front relies on.
    const int visible = c.bottom - c.top - 3;
    EXPECT_EQ(rig.Char(c.top, 1), static_cast<uint8_t>(glyph::kTopLeft));
    EXPECT_EQ(rig.Char(c.bottom, 80), static_cast<uint8_t>(glyph::kBottomRight));
    EXPECT_EQ(rig.Text(c.bottom - 2, 10, 11), "SUBJECT 060");
    EXPECT_EQ(rig.Text(c.top + 2, 10, 11), "SUBJECT 0" + std::to_string(61 - visible));
    EXPECT_EQ(rig.Char(c.bottom - 1, 79), 0x19);
    EXPECT_EQ(rig.Text(c.rows, 12, 6), "(0123)");
  }
}

TEST(SnippetListEnter, ReturnsTheChosenEntryForEachKindOfList) {
  struct Case {
    const char* what;
    std::string packetName;
    PacketKind kind;
    std::string file;
    std::string bytes;
    std::string fileName;
    bool article;
  };
  const std::string index = IndexBytes(Numbered(3));
  library::FoundRecord found;
  found.packet = "GRAPHICS";
  found.record = RecordOf({"FOUND IT", "X", 77}, 4242);
  // The extension of the index goes with the kind: IDX leads to a YEW file and CDX to a CST file.
  // An entry of a found list names its own packet, handed back without an extension. A tutorial
  // hands back no file name.
  const Case cases[] = {
      {"collection", "PROGS   ", PacketKind::Collection, "PROGS.IDX", index, "PROGS.YEW", false},
      {"custom", "MINE    ", PacketKind::Custom, "MINE.CDX", index, "MINE.CST", false},
      {"found list", "YEW.FND", PacketKind::Collection, "YEW.FND", found.Encode() + found.Encode(), "GRAPHICS",
       false},
      {"tutorial", "LESSONS ", PacketKind::Tutorial, "LESSONS.TDX", index, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListVisit visit;
    visit.rig().WriteFile(c.file, c.bytes);
    visit.handOver.packetName = c.packetName;
    visit.handOver.kind = c.kind;
    visit.Open();
    visit.rig().Keys({"Down", "Enter"});
    ASSERT_FALSE(visit.rig().Running());
    const ListHandOver& h = visit.handOver;
    EXPECT_EQ(h.fileName, c.fileName);
    EXPECT_EQ(h.currentEntry, 2);
    EXPECT_EQ(h.currentRow, 7);
    EXPECT_EQ(visit.state().openArticleRequested, c.article);
    // A tutorial entry asks for the article and closes the list, so the main loop has no viewer to
    // come back from. Entry 2 has 2 lines and position 201, which is passed on as text padded to
    // ten columns.
    if (c.article) {
      EXPECT_EQ(h.articleLines, 2);
      EXPECT_EQ(h.positionText, Padded("201", 10));
      EXPECT_EQ(h.exit, ListExit::Closed);
    } else {
      EXPECT_EQ(h.exit, ListExit::EntryChosen);
      EXPECT_EQ(h.positionText,
                c.kind == PacketKind::Collection && c.file == "YEW.FND" ? Padded("4242", 10) : Padded("201", 10));
    }
  }
}

TEST(SnippetListResume, NextAndPreviousWrapAndReturnAtOnce) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(20)));
  visit.Open();
  visit.rig().Keys({"End", "Enter"});
  ASSERT_EQ(visit.handOver.currentEntry, 20);
  struct Step {
    Navigate navigate;
    int entry;
    int row;
  };
  const Step steps[] = {
      {Navigate::Next, 1, kFirstRow},       // Next on the last entry: entry 1
      {Navigate::Previous, 20, kLastRow},   // Previous on entry 1: the last
      {Navigate::Previous, 19, 16},
      {Navigate::Next, 20, kLastRow},
  };
  // The steps share one visit and each starts where the last one ended. Going back from entry 1
  // lands on entry 20 on the last row, so the window shows 9 to 20; the next step back moves just
  // the bar, to row 16.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    // A request to go on is answered without waiting: the list moves, hands over the new entry and
    // ends, which lets the viewer page through snippets.
    visit.Resume(step.navigate);
    ASSERT_FALSE(visit.rig().Running());
    EXPECT_EQ(visit.handOver.currentEntry, step.entry);
    EXPECT_EQ(visit.handOver.currentRow, step.row);
    EXPECT_EQ(visit.handOver.exit, ListExit::EntryChosen);
    EXPECT_EQ(visit.handOver.positionText,
              Padded(std::to_string(1 + 200 * (step.entry - 1)), 10));
    EXPECT_EQ(visit.HighlightedRows(), std::vector<int>{step.row});
  }
  // Resume without a request waits for the user, where the list was left.
  visit.Resume(Navigate::Stay);
  ASSERT_TRUE(visit.rig().Running());
  visit.rig().Key("Up");
  EXPECT_EQ(visit.handOver.currentEntry, 19);
  // The window still starts at entry 9, as the steps left it, so Stay has redrawn nothing from the
  // top.
  EXPECT_EQ(visit.Subjects(1)[0], "SUBJECT 009");
}

TEST(SnippetListClose, EscRightButtonAndCloseButtonCloseTheList) {
  for (int way = 0; way < 6; ++way) {
    SCOPED_TRACE(way);
    ListVisit visit;
    visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(3)));
    visit.Open();
    if (way == 0) visit.rig().Key("Esc");
    // Mouse positions are given as column and then row, the other way round from Text, Char and
    // Attr. This one is the right button in the middle of the list, where the left button would
    // choose an entry.
    if (way == 1) visit.rig().Click(40, 10, 2);
    if (way == 2) visit.rig().Click(75, 4);
    // The last row's Esc zone, column 79 (the scroll bar's column) included.
    if (way == 3) visit.rig().Click(71, 25);
    if (way == 4) visit.rig().Click(79, 25);
    if (way == 5) visit.rig().Click(80, 25);
    ASSERT_FALSE(visit.rig().Running());
    EXPECT_EQ(visit.handOver.exit, ListExit::Closed);
    EXPECT_EQ(visit.handOver.packetName, "PROGS   ");
    // Closing brings the program's title back to row 2, where the invitation stood.
    EXPECT_EQ(visit.rig().Text(2, 2, 78), Padded(std::string(kProgramTitle), 78));
  }
}

TEST(SnippetListMouse, ClickChoosesAndArrowsAndTrackMove) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(40)));
  visit.Open();
  Rig& rig = visit.rig();
  rig.Click(79, 18);  // down arrow
  EXPECT_EQ(visit.handOver.currentEntry, 2);
  // With 40 entries the thumb has 13 * 11 / 40 + 1 = 4 rows at the top of the track, so row 16 is
  // below it. PgDn goes twelve on from entry 2 and keeps the bar on row 7, with entry 13 on the
  // first row.
  rig.Click(79, 16);  // the track below the thumb: PgDn
  EXPECT_EQ(visit.handOver.currentEntry, 14);
  rig.Click(79, 5);   // up arrow
  EXPECT_EQ(visit.handOver.currentEntry, 13);
  // Row 9 is three below the first, which shows entry 13, so the click chooses 16.
  rig.Click(30, 9);
  ASSERT_FALSE(rig.Running());
  EXPECT_EQ(visit.handOver.currentEntry, 16);
  EXPECT_EQ(visit.handOver.exit, ListExit::EntryChosen);
}

TEST(SnippetListMouse, TheWheelMovesTheHighlightThreeLinesANotchAndAQuickClickCounts) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(40)));
  visit.Open();
  Rig& rig = visit.rig();
  rig.Wheel(30, 9, 1);
  EXPECT_EQ(visit.handOver.currentEntry, 4);
  // Five notches at once count in full: 4 + 15 = 19. Back two gives 13, and back twenty would be
  // 60 lines, so it stops at entry 1.
  rig.Wheel(30, 9, 5);
  EXPECT_EQ(visit.handOver.currentEntry, 19);
  rig.Wheel(30, 9, -2);
  EXPECT_EQ(visit.handOver.currentEntry, 13);
  rig.Wheel(30, 9, -20);
  EXPECT_EQ(visit.handOver.currentEntry, 1);
  // A press and release that come at one poll are a click on the down arrow, once.
  rig.QuickClick(79, 18);
  // Half a second without a button held must not repeat the step.
  rig.Advance(0.5);
  EXPECT_EQ(visit.handOver.currentEntry, 2);
  EXPECT_TRUE(rig.Running());
}

TEST(SnippetListMouse, DragFollowsScrollsAtTheEdgeAndBothButtonsGiveUp) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(40)));
  visit.Open();
  Rig& rig = visit.rig();
  rig.Mouse(30, 8, 1);
  EXPECT_EQ(visit.handOver.currentEntry, 3);
  rig.Mouse(30, 17, 1);
  EXPECT_EQ(visit.handOver.currentEntry, 12);
  // After the scroll the window shows 2 to 13 and the bar stays on the last row.
  rig.Mouse(30, 19, 1);  // below the entries: scrolls by one
  EXPECT_EQ(visit.handOver.currentEntry, 13);
  EXPECT_EQ(visit.handOver.currentRow, kLastRow);
  EXPECT_EQ(visit.Subjects(1)[0], "SUBJECT 002");
  // The value 3 means both buttons. The release after it chooses nothing, which gives the user a
  // way out of a drag.
  rig.Mouse(30, 17, 3);
  rig.Mouse(30, 17, 0);
  ASSERT_TRUE(rig.Running());
  // A plain press and release still chooses: row 10 is four below entry 2, so entry 6.
  rig.Mouse(30, 10, 1);
  rig.Mouse(30, 10, 0);
  ASSERT_FALSE(rig.Running());
  EXPECT_EQ(visit.handOver.currentEntry, 6);
}

TEST(SnippetListLabel, PostItSnippetsShowTheirLabel) {
  ListVisit visit;
  visit.rig().WriteFile("PROGS.IDX",
                        IndexBytes({{"PLAIN"}, {"POSTIT", "A", 3, ' ', '\0'},
                                    {"EXTRACTED", "A", 3, ' ', 'X'}, {"PLAIN TOO"}}));
  visit.Open();
  Rig& rig = visit.rig();
  const std::string dashes(17, glyph::kHorizontal);
  // A plain entry leaves the window's top edge whole where the label would stand. The label
  // follows the bar, so each move has to draw it or put the line back.
  EXPECT_EQ(rig.Text(4, 13, 17), dashes);
  rig.Key("Down");
  EXPECT_EQ(rig.Text(4, 15, 4), "Read");
  EXPECT_EQ(rig.Attr(4, 15), ui::Attribute(14, 4));
  rig.Key("Down");
  EXPECT_EQ(rig.Text(4, 14, 14), "Read/Extracted");
  rig.Key("Down");
  EXPECT_EQ(rig.Text(4, 13, 17), dashes);
  // The line below the edge is checked too, so nothing of a label stays behind there.
  EXPECT_EQ(rig.Text(5, 13, 17), dashes);
}

TEST(SnippetListRemove, DeleteReloadsAndIsRefusedWhereTheFileOrderIsNotShown) {
  // Delete changes the packet and its index together, so these tests need real snippets.
  // AppendSnippet gives 0 when it has worked.
  auto packet = [](ListVisit& visit, int count) {
    for (int i = 1; i <= count; ++i) {
      library::SnippetHeader header;
      header.subject = "SNIPPET " + std::to_string(i);
      header.author = "ME";
      ASSERT_EQ(library::AppendSnippet(visit.rig().machine().files, "PROGS", PacketKind::Collection, header,
                                       {"PRINT " + std::to_string(i)}, false),
                0);
    }
  };
  {
    ListVisit visit;
    packet(visit, 3);
    visit.Open();
    visit.rig().Keys({"Down", "Del", "Y"});
    ASSERT_TRUE(visit.rig().Running());
    EXPECT_EQ(visit.handOver.entryCount, 2);
    EXPECT_EQ(visit.Subjects(2), (std::vector<std::string>{"SNIPPET 1", "SNIPPET 3"}));
    // One whole record is gone from the index, and the list was loaded again from it.
    EXPECT_EQ(visit.rig().ReadFile("PROGS.IDX").size(), 2 * SnippetIndexRecord::kSize);
  }
  // Sorted, or answered No: nothing changes.
  for (const auto& keys : {std::vector<std::string_view>{"1", "Del", "Y"},
                           std::vector<std::string_view>{"Del", "N", "Alt+M"}}) {
    SCOPED_TRACE(keys.front());
    ListVisit visit;
    packet(visit, 3);
    const std::string before = visit.rig().ReadFile("PROGS.IDX");
    visit.Open();
    for (auto key : keys) visit.rig().Key(key);
    // Leaving takes two Escs in the second case: one for the move prompt that Alt+M opens, one for
    // the list.
    visit.rig().Keys({"Esc", "Esc"});
    EXPECT_EQ(visit.rig().ReadFile("PROGS.IDX"), before);
    EXPECT_EQ(visit.handOver.exit, ListExit::Closed);
  }
  // A found list's entries belong to other packets.
  {
    // The entry shown belongs to PROGS, so a delete or move here would have to change another
    // packet than the one listed. Both keys are refused, and the index of PROGS and the found list
    // stay byte for byte the same.
    ListVisit visit;
    packet(visit, 2);
    library::FoundRecord found;
    found.packet = "PROGS";
    found.record = RecordOf({"SNIPPET 1", "ME", 1}, 1);
    visit.rig().WriteFile("YEW.FND", found.Encode());
    const std::string before = visit.rig().ReadFile("PROGS.IDX");
    visit.handOver.packetName = "YEW.FND";
    visit.Open();
    visit.rig().Keys({"Del", "Y", "Alt+M"});
    ASSERT_TRUE(visit.rig().Running());
    EXPECT_EQ(visit.rig().ReadFile("PROGS.IDX"), before);
    EXPECT_EQ(visit.rig().ReadFile("YEW.FND"), found.Encode());
  }
}

TEST(SnippetListRemove, MoveToANewPacketAsksAndHandsBackTheMarkerOnClosing) {
  ListVisit visit;
  for (int i = 1; i <= 3; ++i) {
    library::SnippetHeader header;
    header.subject = "SNIPPET " + std::to_string(i);
    ASSERT_EQ(library::AppendSnippet(visit.rig().machine().files, "PROGS", PacketKind::Collection, header, {"X"},
                                     false),
              0);
  }
  visit.Open();
  Rig& rig = visit.rig();
  rig.Keys({"Down", "Alt+M"});
  rig.Type("newpack");
  rig.Key("Enter");
  bool asked = false;
  // The whole screen is searched because the test cares that the question is asked, not where it
  // stands.
  for (int r = 1; r <= 25; ++r) {
    asked = asked || rig.RowText(r).find("Create new packet NEWPACK.YEW") != std::string::npos;
  }
  EXPECT_TRUE(asked);
  rig.Key("Y");
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(visit.handOver.entryCount, 2);
  EXPECT_EQ(visit.Subjects(2), (std::vector<std::string>{"SNIPPET 1", "SNIPPET 3"}));
  EXPECT_EQ(rig.ReadFile("NEWPACK.IDX").size(), SnippetIndexRecord::kSize);
  // The marker waits for the list to close, across a visit of the viewer.
  rig.Key("Enter");
  // Up to here the directory does not hear of the new packet: the name handed over is the old one.
  // Its reset is asked for when the list closes, so the list has to remember it through the viewer
  // and the second call.
  EXPECT_EQ(visit.handOver.packetName, "PROGS   ");
  visit.Resume(Navigate::Stay);
  rig.Key("Esc");
  ASSERT_FALSE(rig.Running());
  EXPECT_TRUE(visit.handOver.resetDirectorySelection);
}

// A path typed as the target is refused in a box before any question, and nothing is written.
TEST(SnippetListRemove, APathAsTheMoveTargetIsRefusedBeforeTheQuestion) {
  ListVisit visit;
  for (int i = 1; i <= 2; ++i) {
    library::SnippetHeader header;
    header.subject = "SNIPPET " + std::to_string(i);
    ASSERT_EQ(library::AppendSnippet(visit.rig().machine().files, "PROGS", PacketKind::Collection,
                                     header, {"X"}, false),
              0);
  }
  visit.Open();
  Rig& rig = visit.rig();
  const std::string before = rig.ReadFile("PROGS.IDX");
  rig.Key("Alt+M");
  // Typed as it stands, this would put EV.YEW in the folder above the packets, which is where the
  // last line looks for it.
  rig.Type("../EV");
  rig.Key("Enter");
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += rig.RowText(r) + "\n";
  EXPECT_EQ(screen.find("Create new packet"), std::string::npos) << screen;
  EXPECT_NE(screen.find("The snippet was not moved."), std::string::npos) << screen;
  EXPECT_NE(screen.find("\"../EV\" is not a packet name"), std::string::npos) << screen;
  rig.Key("Enter");
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), before);
  EXPECT_FALSE(std::filesystem::exists(rig.directory().parent_path() / "EV.YEW"));
}

// A move into a packet whose file is a link to a device, and a delete in a packet whose index
// lost its positions, are refused in a box that says why; nothing changes on disk.
TEST(SnippetListRemove, ARefusedMoveOrDeleteSaysWhyInABox) {
  for (const bool move : {true, false}) {
    SCOPED_TRACE(move ? "move" : "delete");
    ListVisit visit;
    Rig& rig = visit.rig();
    for (int i = 1; i <= 2; ++i) {
      library::SnippetHeader header;
      header.subject = "SNIPPET " + std::to_string(i);
      ASSERT_EQ(library::AppendSnippet(rig.machine().files, "PROGS", PacketKind::Collection,
                                       header, {"X"}, false),
                0);
    }
    // /dev/zero never comes to an end, so a move that read SINK.YEW like a packet would not
    // finish. The link is made in both rounds, though just the move names it.
    std::filesystem::create_symlink("/dev/zero", rig.Path("SINK.YEW"));
    if (!move) {
      std::string index = rig.ReadFile("PROGS.IDX");
      // A record has 78 bytes, and its position is the ten columns after the mark. This gives the
      // second record position 1, the same as the first, so the index no longer says where one
      // snippet stops and the next begins.
      index.replace(78 + 1, 10, "1         ");
      rig.WriteFile("PROGS.IDX", index);
    }
    // Copied after the damage, as the refused delete has to leave the index as it found it, damage
    // included.
    const std::string index = rig.ReadFile("PROGS.IDX");
    const std::string packet = rig.ReadFile("PROGS.YEW");
    visit.Open();
    if (move) {
      rig.Key("Alt+M");
      rig.Type("sink");
      rig.Key("Enter");
    } else {
      rig.Keys({"Del", "Y"});
    }
    ASSERT_TRUE(rig.Running());
    // Both texts are compared over 28 columns, the length of the longer one; the shorter is filled
    // up with blanks. The row below names the file that is to blame: the target of the move, or
    // the packet's own index.
    EXPECT_EQ(rig.Text(11, 8, 28),
              move ? "The snippet was not moved.  " : "The snippet was not deleted.");
    EXPECT_EQ(rig.Attr(11, 8), ui::Attribute(15, 4));
    EXPECT_EQ(rig.Text(12, 8, 10), move ? "SINK.YEW: " : "PROGS.IDX ");
    rig.Key("Enter");
    EXPECT_EQ(rig.RowText(11).find("was not"), std::string::npos) << "the box is taken away";
    EXPECT_EQ(rig.ReadFile("PROGS.IDX"), index);
    EXPECT_EQ(rig.ReadFile("PROGS.YEW"), packet);
    EXPECT_FALSE(rig.Exists("SINK.IDX"));
    EXPECT_EQ(visit.handOver.entryCount, 2);
  }
}

TEST(SnippetListRemove, DeletingTheOnlySnippetClosesTheList) {
  ListVisit visit;
  library::SnippetHeader header;
  header.subject = "ONLY";
  ASSERT_EQ(library::AppendSnippet(visit.rig().machine().files, "SOLO", PacketKind::Custom, header, {"X"},
                                   false),
            0);
  visit.handOver.packetName = "SOLO    ";
  visit.handOver.kind = PacketKind::Custom;
  visit.Open();
  visit.rig().Keys({"Del", "Y"});
  ASSERT_FALSE(visit.rig().Running());
  // With the last record gone the index file goes too instead of staying empty, and the list
  // closes by itself because it has nothing to show.
  EXPECT_FALSE(visit.rig().Exists("SOLO.CDX"));
  EXPECT_EQ(visit.handOver.exit, ListExit::Closed);
  // It was the last custom packet: no marker.
  EXPECT_EQ(visit.handOver.packetName, "SOLO    ");
}

// However many rows a list has, the number column takes the digits of its largest number and
// the columns right of it move along: nothing overwrites anything, the line count stays whole,
// and sort, find and the mouse still act on the rows they show.
TEST(SnippetListColumns, TheNumberColumnGrowsWithTheLongestNumber) {
  const struct {
    int count;
    int width;  // of the number column
  } cases[] = {{999, 3}, {1000, 4}, {100000, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<Snippet> snippets = Numbered(c.count);
    // A full author field makes the narrowing visible, since each digit past the third takes a
    // column from the authors.
    for (Snippet& s : snippets) s.author = std::string(31, 'W');  // a full author field
    snippets.back().mark = static_cast<char>(glyph::kCheckMark);
    snippets.back().lines = 1234;
    ListVisit visit;
    visit.rig().WriteFile("PROGS.IDX", IndexBytes(snippets));
    visit.Open();
    Rig& rig = visit.rig();
    ASSERT_EQ(visit.handOver.entryCount, c.count);
    rig.Key("End");
    // The text starts at column 4, and a blank, the mark and a blank follow the number. Widths 3,
    // 4 and 6 put the subject at columns 10, 11 and 13.
    const int subject = 4 + c.width + 3;
    const std::string last = std::to_string(c.count);
    EXPECT_EQ(rig.Text(kLastRow, 4, c.width + 3),
              last + " " + std::string(1, static_cast<char>(glyph::kCheckMark)) + " ");
    // Just the foreground is compared, because End has put the bar's background on this row.
    EXPECT_EQ(rig.Attr(kLastRow, 4 + c.width + 1) & 0x0F, 14) << "the mark's colour";
    EXPECT_EQ(visit.Subjects(12, subject).back(), "SUBJECT " + last);
    const int shortened = c.width - 3;
    // The authors lose what the numbers gain. At width 6 three columns go, leaving 28: 13 + 31 + 1
    // + 28 + 1 = 74, so the line count starts at column 74 as before. The blank at the end shows
    // that the author does not run into it.
    EXPECT_EQ(rig.Text(kLastRow, subject + 31, 1 + 31 - shortened + 1),
              " " + std::string(static_cast<std::size_t>(31 - shortened), 'W') + " ");
    EXPECT_EQ(rig.Text(kLastRow, 74, 4), "1234");
    // A row near the top: its number right-aligned in the same column.
    rig.Key("Home");
    EXPECT_EQ(rig.Text(kFirstRow, 4, c.width + 1), std::string(c.width - 1, ' ') + "1 ");
    EXPECT_EQ(visit.Subjects(1, subject).front(), "SUBJECT 001");
    // Find goes to the row it names; a click on that row chooses it.
    rig.Keys({"F"});
    rig.Type("SUBJECT 005");
    rig.Key("Enter");
    EXPECT_EQ(visit.handOver.currentEntry, 5);
    // An ASSERT, since front() on an empty vector is undefined.
    ASSERT_EQ(visit.HighlightedRows().size(), 1u);
    const int row = visit.HighlightedRows().front();
    EXPECT_EQ(rig.Text(row, subject, 11), "SUBJECT 005");
    // The click goes one row below the entry found, so entry 6 is chosen and the test sees the
    // mouse at work rather than the bar's own entry.
    rig.Click(subject + 2, row + 1);
    ASSERT_FALSE(rig.Running());
    EXPECT_EQ(visit.handOver.currentEntry, 6);
  }
}

TEST(SnippetListDamaged, OddSizesEmptyAndMissingIndexesAndLongLists) {
  {
    ListVisit visit;
    std::string bytes = IndexBytes(Numbered(2));
    // Two records are 156 bytes, so this adds one stray byte at the end. The count comes from the
    // whole records and the rest is ignored.
    bytes.resize(157);
    visit.rig().WriteFile("PROGS.IDX", bytes);
    visit.Open();
    EXPECT_EQ(visit.handOver.entryCount, 2);
    visit.rig().Keys({"End", "Enter"});
    EXPECT_EQ(visit.handOver.currentEntry, 2);
  }
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    ListVisit visit;
    if (present) visit.rig().WriteFile("PROGS.IDX", "");
    visit.Open();
    EXPECT_EQ(visit.handOver.entryCount, 0);
    // With no entries these keys have nothing to act on. The single Esc below then closes the
    // list, so none of them may leave a prompt open.
    visit.rig().Keys({"Enter", "Down", "S", "1", "F", "Del", "End"});
    ASSERT_TRUE(visit.rig().Running());
    EXPECT_EQ(visit.rig().Text(6, 4, 74), std::string(74, ' '));
    visit.rig().Key("Esc");
    ASSERT_FALSE(visit.rig().Running());
    EXPECT_EQ(visit.handOver.exit, ListExit::Closed);
    // Looking at a list creates no index that was missing and removes none that was empty.
    EXPECT_EQ(visit.rig().Exists("PROGS.IDX"), present);
    EXPECT_FALSE(visit.rig().Exists("PROGS.YEW"));
  }
  {
    // A packet lists every record past 999; the found list of a search at most 999.
    ListVisit visit;
    visit.rig().WriteFile("PROGS.IDX", IndexBytes(Numbered(1005)));
    visit.Open();
    EXPECT_EQ(visit.handOver.entryCount, 1005);
    visit.rig().Key("End");
    EXPECT_EQ(visit.rig().Text(kLastRow, 4, 6), "1005  ");
    // A four-digit number moves the subjects to column 11.
    EXPECT_EQ(visit.Subjects(12, 11).back(), "SUBJECT 1005");
  }
  {
    ListVisit visit;
    std::string found;
    // A found record is the packet's name in eight columns with an index record behind it.
    for (const Snippet& s : Numbered(1005)) found += Padded("PROGS", 8) + RecordOf(s, 1).Encode();
    visit.rig().WriteFile("YEW.FND", found);
    visit.handOver.packetName = "YEW.FND";
    visit.Open();
    // Six of the 1005 records are left out, so the numbers keep to three digits and the subjects
    // to column 10.
    EXPECT_EQ(visit.handOver.entryCount, 999);
    visit.rig().Key("End");
    EXPECT_EQ(visit.rig().Text(kLastRow, 4, 3), "999");
    EXPECT_EQ(visit.Subjects(12).back(), "SUBJECT 999");
  }
}

}  // namespace
}  // namespace quill
