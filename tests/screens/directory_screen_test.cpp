// The packet directory's dialogue: moving the highlight, letters, the status line and totals,
// delete, open, the keys that hand back to the main loop, the "No Files" folder and the mouse.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "screens/folders.h"
#include "screens/packet_directory.h"
#include "screens/main_screen.h"
#include "startup/startup.h"
#include "library/topics.h"
#include "support/rig.h"
#include "ui/draw.h"
#include "ui/input.h"

namespace quill {
namespace {

using test::Rig;

constexpr uint8_t kBar = 0x4F;      // white on red
constexpr uint8_t kPlainRow = 0x17;  // grey on blue
constexpr int kStatusRow = 21;       // last - 4 on 25 rows

// One visit of the directory screen of `folder`, called directly after the frame and the folder
// box have been drawn the way the main loop leaves them.
class DirectoryVisit {
 public:
  // The names are just kept here and become files in Start, so a test can add index files or
  // install error hooks through rig() before the folder is scanned.
  explicit DirectoryVisit(std::vector<std::string> files, Folder folder = Folder::Basics,
                          std::vector<Folder> alsoOpen = {})
      : files_(std::move(files)), folder_(folder), alsoOpen_(std::move(alsoOpen)) {}

  Rig& rig() { return rig_; }
  ProgramState& state() { return rig_.state(); }

  // Runs the screen inside the rig until it waits for input. The lambda holds `this`, so the visit
  // has to stay alive and in place while the rig runs. A screen that returns or fails before the
  // first key is caught by the assertion at the end.
  void Start() {
    for (const auto& name : files_) rig_.WriteFile(name, "");
    rig_.Start([this] {
      ui::Console& console = rig_.console();
      ProgramState& s = rig_.state();
      s.mouseActive = ui::MouseReset(console) == -1;
      ui::MouseLimit(console, 1, 80, 4, console.rows());
      FillTopicNames(s);
      // The scan fills the name lists and counts handed to the screen below, so it has to come
      // after the files are written and before any folder is opened.
      library::ScanPacketFolders(console.machine().files, console.state());
      DrawMainScreenFrame(console);
      // The other folders are opened first, so the folder under test is the last one opened before
      // its screen runs.
      for (const Folder other : alsoOpen_) RunFolderCommand(console, other);
      RunFolderCommand(console, folder_);
      const FolderGeometry& f = kFolders[folder_];
      ui::DrawBox(console, f.boxLeft, kFolderBoxTop, f.boxRight, console.rows() - 6,
                  {.foreground = ui::kWhite, .background = ui::kBlue, .filled = false});
      ui::DrawScrollBar(console, f.scrollBarColumn, kListTop, console.rows() - 7);
      // The screen works on this object's index and row, so tests can read the highlight after
      // every key. `action` stays empty until the screen returns.
      action = PacketDirectoryScreen(console, Names(), index, row, f.nameColumn, Count());
    });
    ASSERT_TRUE(rig_.Running()) << rig_.failure();
  }

  // Gives the live list in the program state, not a copy, so a test sees what the screen does to
  // it. A folder other than BASICS and CUSTOM gets the TUTORIALS list.
  NameList& Names() {
    ProgramState& s = rig_.state();
    return folder_ == Folder::Basics ? s.folders.basics.names : folder_ == Folder::Custom ? s.folders.custom.names
                                                                   : s.folders.tutorials.names;
  }
  int& Count() {
    ProgramState& s = rig_.state();
    return folder_ == Folder::Basics ? s.folders.basics.count : folder_ == Folder::Custom ? s.folders.custom.count
                                                                   : s.folders.tutorials.count;
  }

  // The list area's rows that show the highlight bar.
  std::vector<int> BarRows() {
    // Searches the whole list area, rows 8 to 18 on a 25-row screen. Comparing the result with a
    // single row therefore also proves that the bar was removed from the row it left.
    std::vector<int> rows;
    const int column = kFolders[folder_].nameColumn;
    for (int r = kListTop; r <= rig_.machine().video.rows() - 7; ++r) {
      if (rig_.Attr(r, column) == kBar) rows.push_back(r);
    }
    return rows;
  }
  // The bar starts at nameColumn and the name one column further right; in BASICS that is column 9
  // for the bar and columns 10 to 17 for the name.
  std::string NameOnRow(int r) { return rig_.Text(r, kFolders[folder_].nameColumn + 1, 8); }

  // Counts from 1, like the name lists. With row it fixes what is on screen: the first entry shown
  // is index - (row - kListTop).
  int index = 1;
  int row = kListTop;
  std::optional<DirectoryAction> action;  // set when the screen returns

 private:
  Rig rig_;
  std::vector<std::string> files_;
  Folder folder_;
  std::vector<Folder> alsoOpen_;
};

// Makes names such as P01.YEW to P15.YEW. The leading zero keeps alphabetical order equal to
// numerical order, so entry n of the sorted list is packet n. The format must take exactly one
// int.
std::vector<std::string> Packets(int count, const char* format = "P%02d.YEW") {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, format, i);
    names.emplace_back(name);
  }
  return names;
}

// Brings a name to the eight columns read by NameOnRow. An empty name becomes eight blanks, which
// is how the case tables describe a row with no packet; a longer name would be cut.
std::string Padded(std::string name) {
  name.resize(8, ' ');
  return name;
}

// index and row are the highlight expected after the keys. The last two names pin down the scroll
// position, which the highlight's own row does not show.
struct MoveCase {
  const char* what;
  int packets;
  std::vector<std::string_view> keys;
  int index;
  int row;
  std::string onFirstRow;  // row 8
  std::string onLastRow;   // row last-7
};

// Worked example for the PgDn case: two Downs put entry 3 on row 10 with P01 on top. A full page
// further would run past entry 15, so the list stops with P05 to P15 showing. The bar stays on row
// 10, which now holds entry 5 + 2 = 7. In the scrolling case, ten Downs reach row 18 and the
// eleventh moves the list, leaving P02 on top.
TEST(DirectoryMoves, HighlightIndexRowAndListArea) {
  // 11 rows show at once on 25 rows.
  const MoveCase cases[] = {
      {"Up on the first does nothing", 15, {"Up"}, 1, 8, "P01", "P11"},
      {"Down on the last does nothing", 3, {"End", "Down"}, 3, 10, "P01", ""},
      {"End on a short list does not scroll", 3, {"End"}, 3, 10, "P01", ""},
      {"End on a long list", 15, {"End"}, 15, 18, "P05", "P15"},
      {"Down past the bottom scrolls", 15,
       {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"},
       12, 18, "P02", "P12"},
      {"Up past the top scrolls back", 15,
       {"End", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}, 4, 8, "P04",
       "P14"},
      {"PgDn near the end shows the last full page", 15, {"Down", "Down", "PgDn"}, 7, 10,
       "P05", "P15"},
      {"PgDn then PgUp", 15, {"Down", "Down", "PgDn", "PgUp"}, 3, 10, "P01", "P11"},
      {"PgDn on a short list keeps the page", 3, {"Down", "PgDn"}, 2, 9, "P01", ""},
      {"Home after End", 15, {"End", "Home"}, 1, 8, "P01", "P11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryVisit visit(Packets(c.packets));
    visit.Start();
    for (auto key : c.keys) visit.rig().Key(key);
    ASSERT_TRUE(visit.rig().Running());
    EXPECT_EQ(visit.index, c.index);
    EXPECT_EQ(visit.row, c.row);
    EXPECT_EQ(visit.BarRows(), std::vector<int>{c.row});
    // Rebuilds the name from the index, with the zero that Packets puts before a single digit, so
    // the text under the bar is checked against the number the screen reports.
    EXPECT_EQ(visit.NameOnRow(c.row), Padded("P" + std::string(c.index < 10 ? "0" : "") +
                                             std::to_string(c.index)));
    EXPECT_EQ(visit.NameOnRow(8), Padded(c.onFirstRow));
    EXPECT_EQ(visit.NameOnRow(18), Padded(c.onLastRow));
    // The current packet follows the highlight on every move, not just on opening, and is kept
    // padded to eight characters.
    EXPECT_EQ(visit.state().currentPacket, visit.NameOnRow(c.row));
  }
}

// The list takes rows 8 to 36 here. End puts P40 on row 36 with P12 on top. PgUp would go above
// the first entry, so the page stops at P01 to P29 with the bar still on row 36. Down then scrolls
// by one, and PgDn stops at the last full page, P12 to P40.
TEST(DirectoryMoves, TallScreenThroughTheWholeProgram) {
  // 43 rows show 29 packets; the main loop hands the highlight back on every call (Tab with one
  // folder open returns and comes straight back).
  Rig rig;
  for (const auto& name : Packets(40)) rig.WriteFile(name, "");
  StartOptions options;
  options.forcedRows = 43;
  // With TUTORIALS closed, Tab has no other folder to go to and returns to this one.
  options.adjustSettings = [](ProgramState& s) { s.settings.tutorialsOpenAtStart = 0; };
  rig.Start([&rig, options] { RunProgram(rig.machine(), rig.state(), "", options); });
  rig.Advance(4.0);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  rig.Keys({"End", "Tab", "PgUp", "Tab"});
  EXPECT_EQ(rig.Text(8, 10, 8), "P01     ");
  EXPECT_EQ(rig.Text(36, 10, 8), "P29     ");
  EXPECT_EQ(rig.Attr(36, 9), kBar);
  EXPECT_EQ(rig.state().currentPacket, "P29     ");
  rig.Keys({"Down", "PgDn"});
  EXPECT_EQ(rig.Text(8, 10, 8), "P12     ");
  EXPECT_EQ(rig.Text(36, 10, 8), "P40     ");
  EXPECT_EQ(rig.Attr(36, 9), kBar);
  // The row above the bar has to be plain again, or the old highlight was left behind by the
  // scrolling.
  EXPECT_EQ(rig.Attr(35, 9), kPlainRow);
}

// belowFound tells a list that was redrawn from the match apart from one where just the bar moved.
struct LetterCase {
  const char* what;
  std::vector<std::string_view> keys;
  int index;
  int row;
  std::string onFirstRow;
  std::string belowFound;  // the row under the bar
};

// In sorted order BASIC is entry 13, DOS 14 and DOT 15. The search begins after the highlight and
// wraps round. A match already on screen just takes the bar, while one off screen becomes the top
// row, even if that leaves blank rows under it: "D" from entry 1 shows DOS on row 8, DOT on row 9
// and nothing below.
TEST(DirectoryMoves, LettersFindTheNextNameWithWrapAround) {
  // A01..A12 and BASIC, DOS, DOT: 15 packets, 11 on screen.
  std::vector<std::string> files = Packets(12, "A%02d.YEW");
  for (const char* name : {"BASIC.YEW", "DOS.YEW", "DOT.YEW"}) files.emplace_back(name);
  const LetterCase cases[] = {
      {"no packet starts with the letter", {"Z"}, 1, 8, "A01", "A02"},
      {"the next match on screen", {"A"}, 2, 9, "A01", "A03"},
      {"a lower-case letter", {"a", "a"}, 3, 10, "A01", "A04"},
      {"off screen: the list starts again from the match", {"D"}, 14, 8, "DOS", "DOT"},
      {"the next match after the highlight", {"D", "D"}, 15, 9, "DOS", ""},
      {"wraps to the first match before the highlight", {"D", "D", "D"}, 14, 8, "DOS", "DOT"},
      {"wraps from the last packet to the top", {"End", "A"}, 1, 8, "A01", "A02"},
      {"only one match: it stays", {"B", "B"}, 13, 8, "BASIC", "DOS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryVisit visit(files);
    visit.Start();
    for (auto key : c.keys) visit.rig().Key(key);
    EXPECT_EQ(visit.index, c.index);
    EXPECT_EQ(visit.row, c.row);
    EXPECT_EQ(visit.BarRows(), std::vector<int>{c.row});
    EXPECT_EQ(visit.NameOnRow(8), Padded(c.onFirstRow));
    EXPECT_EQ(visit.NameOnRow(c.row + 1), Padded(c.belowFound));
  }
}

// The first step has no key, so it checks the line as drawn on entry. ZEBRA stands for a packet
// without a known topic.
TEST(DirectoryStatus, TopicOfTheHighlightedPacketFollowsMoves) {
  DirectoryVisit visit({"AI.YEW", "GRAPHICS.YEW", "ZEBRA.YEW"});
  visit.Start();
  Rig& rig = visit.rig();
  const struct {
    const char* key;
    const char* topic;
  } steps[] = {
      {nullptr, "Artificial Intelligence Routines"},
      {"Down", "Graphic Routines (General all purpose)"},
      {"Down", "Packet has not been classified"},
      {"Home", "Artificial Intelligence Routines"},
  };
  for (const auto& step : steps) {
    if (step.key) rig.Key(step.key);
    SCOPED_TRACE(step.topic);
    const std::string line = rig.RowText(kStatusRow);
    EXPECT_NE(line.find(step.topic), std::string::npos) << line;
    // A second "Routines" would be the rest of an earlier topic that was not wiped. When the word
    // is missing, npos + 1 wraps to 0 and the search simply covers the whole line again, so the
    // unclassified packet needs no special case.
    EXPECT_EQ(line.find("Routines", line.find("Routines") + 1), std::string::npos);
    EXPECT_EQ(rig.Attr(kStatusRow, 40), 0x78);
  }
}

// An index file of the given number of records. The count is worked out from the file size at 78
// bytes a record, so blanks will do as content.
std::string Records(int count) { return std::string(static_cast<size_t>(count) * 78, ' '); }

// The left part follows the highlight, and the total, 3 + 2 = 5, stays the same on every packet. A
// packet without an index counts as 0.
TEST(DirectoryStatus, TotalsShowThePacketCountAndTheFolderTotal) {
  DirectoryVisit visit({"AI.YEW", "DOS.YEW", "ZEBRA.YEW"});
  visit.rig().WriteFile("AI.IDX", Records(3));
  visit.rig().WriteFile("DOS.IDX", Records(2));  // ZEBRA has no index
  visit.Start();
  Rig& rig = visit.rig();

  rig.Key("Alt+Y");
  EXPECT_EQ(rig.Text(kStatusRow, 6, 43),
            "  Number of snippets for AI is: 3          ");
  EXPECT_EQ(rig.Text(kStatusRow, 49, 24), "Total # of snippets: 5  ");
  // The text starts in column 6 and the count is its 33rd character, hence column 38. The total
  // likewise stands 21 columns after column 49, at 70. A packet name of another length moves the
  // first of these.
  EXPECT_EQ(rig.Attr(kStatusRow, 38), 0x7F);  // the count in white
  EXPECT_EQ(rig.Attr(kStatusRow, 70), 0x7F);  // the total in white
  EXPECT_EQ(rig.Attr(kStatusRow, 49), 0x78);

  rig.Key("Down");
  EXPECT_EQ(rig.Text(kStatusRow, 6, 35), "  Number of snippets for DOS is: 2 ");
  rig.Key("Down");
  EXPECT_EQ(rig.Text(kStatusRow, 6, 37), "  Number of snippets for ZEBRA is: 0 ");
  EXPECT_EQ(rig.Text(kStatusRow, 49, 23), "Total # of snippets: 5 ");

  // Off again (F4 is the same key): the topic comes back with the next move.
  rig.Key("F4");
  rig.Key("Up");
  const std::string line = rig.RowText(kStatusRow);
  EXPECT_EQ(line.find("Total"), std::string::npos) << line;
  EXPECT_EQ(line.find("Number of"), std::string::npos) << line;
  EXPECT_NE(line.find("DOS Related Routines"), std::string::npos) << line;
}

// CUSTOM counts its .CDX files, so the nine records in YOURS.IDX must stay out and the total is 4,
// not 13.
TEST(DirectoryStatus, TotalsInCustomAndNoneInTutorials) {
  {
    DirectoryVisit visit({"MINE.CST", "YOURS.CST"}, Folder::Custom);
    visit.rig().WriteFile("MINE.CDX", Records(4));
    visit.rig().WriteFile("YOURS.IDX", Records(9));  // the wrong kind of index
    visit.Start();
    visit.rig().Key("Alt+Y");
    EXPECT_EQ(visit.rig().Text(kStatusRow, 49, 23), "Total # of snippets: 4 ");
    // The custom notice stays on the left.
    EXPECT_EQ(visit.rig().Text(kStatusRow, 12, 13), "Custom Files:");
  }
  {
    DirectoryVisit visit({"QBTUTOR.TUT"}, Folder::Tutorials);
    visit.rig().WriteFile("QBTUTOR.TDX", Records(4));
    visit.Start();
    const std::string before = visit.rig().RowText(kStatusRow);
    // An odd number of presses: if the switch worked in TUTORIALS it would end up on, and the line
    // would differ.
    visit.rig().Keys({"Alt+Y", "F4", "Alt+Y"});
    EXPECT_EQ(visit.rig().RowText(kStatusRow), before);
  }
}

// The running sum is rounded to a whole number after each file, with halves going to the even
// neighbour. Adding everything first would give 39 + 39 bytes = 1 record instead of 0. In the last
// case 80 bytes are about 1.03 records, so the sum goes to 1, then 2.03 and so to 2.
TEST(DirectoryStatus, FolderTotalIsRoundedAfterEachAddition) {
  // Sizes in bytes of each packet's index; "-" for none.
  const struct {
    std::vector<int> sizes;
    int total;
  } cases[] = {
      {{}, 0},
      {{78, 156, -1}, 3},
      {{39}, 0},        // half a record rounds to the even 0
      {{117}, 2},       // 1.5 rounds to 2
      {{78, 39}, 2},    // 1 + 0.5 = 1.5 rounds to 2, more than 1 + round(0.5)
      {{39, 39}, 0},    // 0.5 -> 0, then 0.5 -> 0
      {{80, 80}, 2},
  };
  for (const auto& c : cases) {
    // A new rig for each case, because the PK1, PK2 names are used again and an index from an
    // earlier case would be counted.
    Rig rig;
    NameList names{};
    int count = 0;
    for (int size : c.sizes) {
      // Raised before use because the list counts from 1; slot 0 stays empty.
      ++count;
      names[count] = "PK" + std::to_string(count);
      // A size of -1 leaves the packet in the list without an index file.
      if (size >= 0) rig.WriteFile(names[count] + ".IDX", std::string(size_t(size), ' '));
    }
    std::string shown;
    for (int size : c.sizes) shown += std::to_string(size) + " ";
    EXPECT_EQ(CountFolderSnippets(rig.console(), names, count, PacketKind::Collection),
              c.total)
        << shown;
  }
}

// Both answers are tried in both folders. After "Y" the files are gone, but the list in memory is
// not scanned again, so the entry, the count of 2 and the row on screen are still there.
TEST(DirectoryDelete, YesRemovesBothFilesAndKeepsTheName) {
  const struct {
    Folder folder;
    const char* packet;
    const char* index;
    const char* prompt;
  } folders[] = {
      {Folder::Basics, "AI.YEW", "AI.IDX", "Delete AI.YEW"},
      {Folder::Custom, "AI.CST", "AI.CDX", "Delete AI.CST"},
  };
  for (const auto& f : folders) {
    for (const char* answer : {"N", "Y"}) {
      SCOPED_TRACE(std::string(f.packet) + " " + answer);
      // Skipping the two letters of "AI" leaves the extension, so the second packet is DOS.YEW or
      // DOS.CST to suit the folder.
      DirectoryVisit visit({f.packet, std::string("DOS") + (f.packet + 2)}, f.folder);
      visit.rig().WriteFile(f.index, Records(1));
      visit.Start();
      const std::string before = visit.rig().RowText(kListTop);
      visit.rig().Key("Del");
      // The prompt is looked for on every row, so the test does not depend on where the question
      // box is placed.
      bool asked = false;
      for (int r = 1; r <= 25; ++r) {
        if (visit.rig().RowText(r).find(f.prompt) != std::string::npos) asked = true;
      }
      EXPECT_TRUE(asked);
      visit.rig().Key(answer);
      const bool kept = answer[0] == 'N';
      EXPECT_EQ(visit.rig().Exists(f.packet), kept);
      EXPECT_EQ(visit.rig().Exists(f.index), kept);
      // The list, the count and the screen stay as they were.
      EXPECT_EQ(visit.rig().RowText(kListTop), before);
      EXPECT_EQ(visit.Count(), 2);
      EXPECT_EQ(visit.Names()[1], "AI");
      EXPECT_TRUE(visit.rig().Running());
    }
  }
  // Nothing happens in TUTORIALS.
  DirectoryVisit visit({"QBTUTOR.TUT"}, Folder::Tutorials);
  visit.Start();
  const std::string before = visit.rig().RowText(12);
  // No question is asked here, so "Y" reaches the list as an ordinary letter. No packet starts
  // with it, and nothing moves.
  visit.rig().Keys({"Del", "Y"});
  EXPECT_TRUE(visit.rig().Exists("QBTUTOR.TUT"));
  EXPECT_EQ(visit.rig().RowText(12), before);
}

// The packet is deleted before its index. With no AI.IDX on disk the second delete reports 53, by
// which time the packet is already gone, and the screen carries on.
TEST(DirectoryDelete, AMissingIndexGoesToTheErrorTrapAndThePacketStillGoes) {
  DirectoryVisit visit({"AI.YEW"});
  // Copies file errors into the program state, where the test can read them. It refers to `visit`,
  // which owns the rig and so lives as long as the sink is needed.
  visit.rig().machine().files.SetErrorSink(
      [&visit](int error) { visit.state().errorCode = error; });
  visit.Start();
  visit.rig().Keys({"Del", "Y"});
  EXPECT_FALSE(visit.rig().Exists("AI.YEW"));
  EXPECT_EQ(visit.state().errorCode, 53);
  EXPECT_TRUE(visit.rig().Running());
}

TEST(DirectoryDelete, APacketFileThatWillNotGoKeepsItsIndex) {
  DirectoryVisit visit({"AI.YEW"});
  visit.rig().WriteFile("AI.IDX", Records(1));
  visit.rig().machine().files.SetErrorSink(
      [&visit](int error) { visit.state().errorCode = error; });
  // Refuses just the delete of AI.YEW. A delete of the index would succeed if it were tried, so
  // finding AI.IDX still there proves that the screen gave up after the first failure.
  visit.rig().machine().files.SetFaultInjector([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Kill && name == "AI.YEW"
               ? platform::dos_error::kPermissionDenied
               : platform::dos_error::kNone;
  });
  visit.Start();
  visit.rig().Keys({"Del", "Y"});
  EXPECT_TRUE(visit.rig().Exists("AI.YEW"));
  EXPECT_TRUE(visit.rig().Exists("AI.IDX"));
  EXPECT_EQ(visit.state().errorCode, platform::dos_error::kPermissionDenied);
  EXPECT_TRUE(visit.rig().Running());
}

// `opened` is separate from `action` because Enter and Esc both return None: the caller tells them
// apart by openPacketRequested and by whether a folder still has the focus.
struct ReturnCase {
  const char* key;
  DirectoryAction action;
  bool opened;
  bool focusKept;  // otherwise no folder has the focus
};

TEST(DirectoryKeys, KeysThatHandBackToTheMainLoop) {
  const ReturnCase cases[] = {
      {"Alt+O", DirectoryAction::Settings, false, true}, {"F3", DirectoryAction::Settings, false, true},
      {"Alt+S", DirectoryAction::GroupSearch, false, true}, {"F2", DirectoryAction::GroupSearch, false, true},
      {"Alt+G", DirectoryAction::GroupSearch, false, true}, {"Enter", DirectoryAction::None, true, true},
      {"Esc", DirectoryAction::None, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    DirectoryVisit visit({"AI.YEW", "DOS.YEW"});
    visit.Start();
    // Set by hand, so that Esc clearing the focus cannot be confused with a focus that was never
    // there.
    visit.state().activeFolder = Folder::Basics;
    // Moving down first shows that the highlight, entry 2 on row 9, is still in the caller's
    // variables after the return, ready for the next call.
    visit.rig().Keys({"Down", c.key});
    EXPECT_FALSE(visit.rig().Running());
    EXPECT_EQ(visit.action, c.action);
    EXPECT_EQ(visit.state().openPacketRequested, c.opened);
    if (c.opened) {
      EXPECT_EQ(visit.state().currentPacket, "DOS     ");
    }
    EXPECT_EQ(visit.state().activeFolder,
              c.focusKept ? std::optional(Folder::Basics) : std::nullopt);
    EXPECT_EQ(visit.index, 2);
    EXPECT_EQ(visit.row, 9);
  }
}

// With packets listed, Enter, Alt+S and F2 return to the main loop; on an empty folder they are
// ignored, as there is no packet to work on. Settings, folder changes and Esc still return.
TEST(DirectoryKeys, NoFilesTakesOnlyTheFolderAndScreenKeys) {
  const struct {
    const char* key;
    bool returns;
  } cases[] = {
      {"Enter", false}, {"Del", false}, {"Alt+S", false}, {"F2", false}, {"Down", false},
      {"End", false},   {"A", false},   {"Alt+Y", false}, {"Alt+O", true},
      {"F3", true},     {"Tab", true},  {"Right", true},  {"Left", true}, {"Esc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    DirectoryVisit visit({});
    visit.Start();
    const std::string status = visit.rig().RowText(kStatusRow);
    visit.rig().Key(c.key);
    EXPECT_EQ(!visit.rig().Running(), c.returns);
    EXPECT_FALSE(visit.state().openPacketRequested);
    EXPECT_EQ(visit.NameOnRow(8), "No Files");
    if (!c.returns) {
      // Compared just when the screen keeps running. This is what shows that Alt+Y does not switch
      // on the totals in an empty folder.
      EXPECT_EQ(visit.rig().RowText(kStatusRow), status);
    }
  }
}

// Insert opens the add dialog (PERSONAL proposed on "No Files"); a packet it creates joins the
// list, which is shown again, and the highlight is drawn on the same entry number.
TEST(DirectoryKeys, InsertAddsASnippetAndANewPacketJoinsTheList) {
  // `proposed` is the packet the dialog offers: the highlighted one, still padded to eight
  // characters, or PERSONAL when there is none. rowsAfter lists the names from row 8 down.
  struct Case {
    std::vector<std::string> files;
    Folder folder;
    std::string proposed;
    std::vector<std::string> rowsAfter;
  };
  const std::vector<Case> cases = {
      {{}, Folder::Custom, "Add to: PERSONAL.CST", {"PERSONAL", "        "}},
      {{"MINE.YEW", "ZED.YEW"}, Folder::Basics, "Add to: MINE    .YEW", {"MINE    ", "NEW     ", "ZED     "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    DirectoryVisit visit(c.files, c.folder);
    visit.Start();
    Rig& rig = visit.rig();
    // The source file named in the dialog's first value below. It has to exist by the time the
    // dialog reads it.
    rig.WriteFile("PROG.BAS", "CLS\r\n");
    rig.Key("Ins");
    EXPECT_EQ(rig.Text(6, 19, 20), c.proposed);
    // The CUSTOM case accepts the proposed packet. This one goes up to the packet field and names
    // another, so that NEW has to be sorted in between MINE and ZED rather than added at the end.
    if (c.folder == Folder::Basics) {
      rig.Key("Up");
      rig.Keys({"Enter", "Esc", "Enter"});
      rig.Type("new");
      rig.Key("Enter");
      rig.Key("Down");
    }
    for (const char* value : {"PROG.BAS", "SUBJECT", "AUTHOR"}) {
      rig.Keys({"Enter", "Esc", "Enter"});
      rig.Type(value);
      rig.Keys({"Enter", "Down"});
    }
    rig.Key("A");
    rig.Advance(0.3);
    ASSERT_TRUE(rig.Running());
    for (std::size_t i = 0; i < c.rowsAfter.size(); ++i) {
      EXPECT_EQ(visit.NameOnRow(8 + static_cast<int>(i)), c.rowsAfter[i]) << i;
    }
    EXPECT_EQ(visit.BarRows(), std::vector<int>{8});
    // Cancel leaves the screen as it was.
    const std::vector<platform::Cell> listed = rig.Cells();
    rig.Key("Ins");
    rig.Key("Esc");
    rig.Advance(0.3);
    // Compares whole cells, colours as well as characters, so a leftover shadow or a lost
    // highlight would also fail.
    EXPECT_TRUE(rig.Cells() == listed);
  }
}

TEST(DirectoryKeys, HelpOpensOverTheScreenFromF1QuestionMarkAndTheStatusLine) {
  for (const std::string_view how : {"F1", "?", "F1 zone of the last row"}) {
    SCOPED_TRACE(how);
    DirectoryVisit visit({"AI.YEW", "DOS.YEW"});
    visit.Start();
    Rig& rig = visit.rig();
    const std::string listRow = rig.RowText(9);
    // The two key names have at most two characters. The longer text is a description, not a key,
    // and selects the click on the last row.
    if (how.size() > 2) {
      rig.Click(5, 25);
    } else {
      rig.Key(how);
    }
    rig.Advance(0.2);
    EXPECT_NE(rig.RowText(4).find("HELP: YEW Lantern Reader v1.5"), std::string::npos);
    rig.Key("Esc");
    rig.Advance(0.2);
    // The help window is gone and the directory still waits for keys.
    EXPECT_TRUE(rig.Running());
    EXPECT_EQ(rig.RowText(9), listRow);
    // A working Down key proves that the directory has the keyboard back after the help window.
    rig.Key("Down");
    EXPECT_EQ(visit.index, 2);
  }
}

// The packets stand on rows 8, 9 and 10. The clickable span is columns 9 to 18, one column more on
// each side than the eight letters of the name, so the cases test both edges and a point just
// outside.
TEST(DirectoryMouse, ClickOnANameOpensItAndBelowTheListDoesNothing) {
  const struct {
    int column;
    int row;
    bool opens;
    const char* packet;
  } cases[] = {
      {9, 10, true, "ZEBRA   "},  // first column of the name span
      {18, 9, true, "DOS     "},  // last column
      {12, 11, false, ""},        // below the last packet
      {20, 9, false, ""},         // outside the span
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    DirectoryVisit visit({"AI.YEW", "DOS.YEW", "ZEBRA.YEW"});
    visit.Start();
    visit.rig().Mouse(c.column, c.row, 1);
    // The packet opens only once the button is up.
    EXPECT_TRUE(visit.rig().Running());
    // The release is what completes the click, and the screen needs a little time to notice it
    // before the result is checked.
    visit.rig().Mouse(c.column, c.row, 0);
    visit.rig().Advance(0.2);
    EXPECT_EQ(!visit.rig().Running(), c.opens);
    EXPECT_EQ(visit.state().openPacketRequested, c.opens);
    if (c.opens) {
      EXPECT_EQ(visit.state().currentPacket, c.packet);
      EXPECT_EQ(visit.row, c.row);
      EXPECT_EQ(visit.BarRows(), std::vector<int>{c.row});
    } else {
      EXPECT_EQ(visit.BarRows(), std::vector<int>{8});
    }
  }
}

// The arrows are in column 19, on the first and last rows of the list.
TEST(DirectoryMouse, ScrollArrowsActAsUpAndDownAndRepeatWhileHeld) {
  DirectoryVisit visit(Packets(15));
  visit.Start();
  Rig& rig = visit.rig();
  rig.Click(19, 18);
  rig.Advance(0.1);
  EXPECT_EQ(visit.index, 2);
  rig.Click(19, 8);
  rig.Advance(0.1);
  EXPECT_EQ(visit.index, 1);
  // Held on the down arrow it goes on about once a tick.
  rig.Mouse(19, 18, 1);
  // At about 18 timer ticks a second, half a second gives some 9 steps from entry 1, so the
  // highlight should be near entry 10. The bounds leave room for the exact moment of the polls,
  // and 15 packets are enough that the end of the list does not stop it.
  rig.Advance(0.5);
  rig.Mouse(19, 18, 0);
  rig.Advance(0.2);
  const int held = visit.index;
  EXPECT_GE(held, 8);
  EXPECT_LE(held, 12);
  // A further second without the button shows that the repeat ended with the release.
  rig.Advance(1.0);
  EXPECT_EQ(visit.index, held);
  EXPECT_TRUE(rig.Running());
}

// Followed through: 1 + 3 = 4, then two notches to 10 on row 17, then three notches to 19. That is
// past the bottom, so the list scrolls until P19 is on row 18. One notch back gives 16, and nine
// more would pass the top, so the highlight stops at 1. Column 40 lies outside the BASICS list:
// the wheel works wherever the pointer is.
TEST(DirectoryMouse, TheWheelMovesTheHighlightThreeRowsANotch) {
  DirectoryVisit visit(Packets(30));
  visit.Start();
  Rig& rig = visit.rig();
  rig.Wheel(40, 12, 1);
  EXPECT_EQ(visit.index, 4);
  EXPECT_EQ(visit.BarRows(), std::vector<int>{11});
  rig.Wheel(40, 12, 2);  // two notches at one poll
  EXPECT_EQ(visit.index, 10);
  rig.Wheel(12, 9, 3);  // scrolls the list at its foot
  EXPECT_EQ(visit.index, 19);
  EXPECT_EQ(visit.BarRows(), std::vector<int>{18});
  EXPECT_EQ(visit.NameOnRow(18), "P19     ");
  rig.Wheel(40, 12, -1);
  EXPECT_EQ(visit.index, 16);
  rig.Wheel(40, 12, -9);  // no further than the first
  EXPECT_EQ(visit.index, 1);
  EXPECT_EQ(visit.BarRows(), std::vector<int>{8});
  EXPECT_TRUE(rig.Running());
}

// Each of these clicks ends the screen with None, so the outcome is read from the focus and from
// whether CUSTOM is open. TUTORIALS is open from the start, which is why it takes the focus when
// BASICS is closed by its own tab.
TEST(DirectoryMouse, StatusLineZonesRightButtonTabsAndOtherFolders) {
  const struct {
    const char* what;
    int column;
    int row;
    int buttons;
    std::optional<Folder> activeFolder;
    bool customOpen;
  } cases[] = {
      {"ESC zone of the last row", 75, 25, 1, std::nullopt, false},
      {"right button anywhere", 40, 12, 2, std::nullopt, false},
      {"another open folder's box", 45, 12, 1, Folder::Tutorials, false},
      {"another open folder's scroll arrow moves only the focus", 55, 8, 1, Folder::Tutorials, false},
      {"a closed folder's tab opens it", 26, 6, 1, Folder::Custom, true},
      {"the focused folder's own tab closes it", 12, 6, 1, Folder::Tutorials, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryVisit visit(Packets(15), Folder::Basics, {Folder::Tutorials});
    visit.rig().WriteFile("QBTUTOR.TUT", "");
    visit.rig().WriteFile("MINE.CST", "");
    visit.Start();
    // Puts the highlight on entry 2, so the check at the end shows that the click did not move it.
    visit.rig().Key("Down");
    visit.rig().Click(c.column, c.row, c.buttons);
    visit.rig().Advance(2.0);
    EXPECT_FALSE(visit.rig().Running());
    EXPECT_EQ(visit.state().activeFolder, c.activeFolder);
    EXPECT_EQ(visit.state().folderOpen[Folder::Custom], c.customOpen);
    EXPECT_EQ(visit.index, 2);
    EXPECT_EQ(visit.action, DirectoryAction::None);
  }
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// The whole program with BASICS, CUSTOM and TUTORIALS open and BASICS focused.
void StartWithThreeFolders(Rig& rig) {
  for (const auto& name : Packets(3)) rig.WriteFile(name, "");
  rig.WriteFile("MINE.CST", "");
  rig.WriteFile("QBTUTOR.TUT", "");
  StartOptions options;
  // Sets the opening state of both folders and the mouse explicitly, so the tests do not rest on
  // the default settings.
  options.adjustSettings = [](ProgramState& s) {
    s.settings.customOpenAtStart = 1;
    s.settings.tutorialsOpenAtStart = 1;
    s.settings.useMouse = 1;
  };
  rig.Start([&rig, options] { RunProgram(rig.machine(), rig.state(), "", options); });
  rig.Advance(4.0);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  rig.Key("Home");
}

// The folders whose first list row shows the highlight bar.
std::vector<Folder> FoldersWithABar(Rig& rig) {
  // All rows from 8 to 18 are searched and a folder is added once for each row with the bar. A bar
  // left behind in a folder that lost the focus, or a second one in the same folder, therefore
  // makes the result longer than one entry.
  std::vector<Folder> folders;
  for (const Folder folder : kPacketFolders) {
    for (int r = kListTop; r <= 18; ++r) {
      if (rig.Attr(r, kFolders[folder].nameColumn + 1) == kBar) folders.push_back(folder);
    }
  }
  return folders;
}

TEST(DirectoryFocus, AClickIntoAnUnfocusedFolderOnlyMovesTheFocus) {
  // The slow variant still has the button down when the newly focused folder begins to run. That
  // same press must not be taken again as a click on the packet, which would open it.
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "press and release at one poll" : "press, then release 0.1 s later");
    Rig rig;
    StartWithThreeFolders(rig);
    ASSERT_EQ(rig.state().activeFolder, Folder::Basics);
    // On TUTORIALS' packet, and then on CUSTOM's.
    for (const auto& [column, folder] : {std::pair{46, Folder::Tutorials}, std::pair{28, Folder::Custom}}) {
      if (quick) {
        rig.QuickClick(column, kListTop);
      } else {
        rig.Mouse(column, kListTop, 1);
        rig.Advance(0.1);  // as long as a finger takes
        rig.Mouse(column, kListTop, 0);
      }
      rig.Advance(0.5);
      EXPECT_EQ(rig.state().activeFolder, folder);
      EXPECT_FALSE(rig.state().openPacketRequested);
      EXPECT_EQ(FoldersWithABar(rig), std::vector<Folder>{folder});
    }
    // A second click, now on the focused folder's packet, opens it.
    rig.QuickClick(28, kListTop);
    rig.Advance(0.5);
    EXPECT_EQ(rig.state().currentPacket, "MINE    ");
    // Row 4 names the index that belongs to the opened packet, which shows that the packet was
    // really opened and not just highlighted.
    EXPECT_NE(rig.RowText(4).find("MINE.CDX"), std::string::npos) << rig.RowText(4);
  }
}

// The folders follow each other as BASICS, CUSTOM, TUTORIALS: Tab goes one to the right, and Left
// from BASICS wraps round to TUTORIALS. A folder's Alt key moves the focus to it when it is open
// but not focused, and closes it when it is. That is why the second Alt+C in the last case gives
// the focus back to BASICS.
TEST(DirectoryFocus, EveryChangeOfFocusTakesTheBarAlong) {
  const struct {
    const char* what;
    std::vector<std::string_view> keys;
    Folder focused;
  } cases[] = {
      {"Alt+C from TUTORIALS", {"Alt+T", "Alt+C"}, Folder::Custom},
      {"Alt+B from CUSTOM", {"Alt+C", "Alt+B"}, Folder::Basics},
      {"Alt+T from BASICS", {"Alt+T"}, Folder::Tutorials},
      {"Tab", {"Tab"}, Folder::Custom},
      {"Left", {"Left"}, Folder::Tutorials},
      {"closing CUSTOM gives BASICS the focus", {"Alt+C", "Alt+C"}, Folder::Basics},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    StartWithThreeFolders(rig);
    for (const std::string_view key : c.keys) rig.Key(key);
    rig.Advance(2.0);
    EXPECT_EQ(rig.state().activeFolder, c.focused);
    EXPECT_EQ(FoldersWithABar(rig), std::vector<Folder>{c.focused});
  }
}

}  // namespace
}  // namespace quill
