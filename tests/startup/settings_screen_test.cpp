// The settings screen on the virtual host: what it shows, every item's Enter, the moves of the
// highlight, the folders, the help, the text fields, and what leaving writes into the
// program's own file.
#include "startup/settings_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "startup/appended_block.h"
#include "state/error_trap.h"
#include "startup/settings.h"
#include "support/rig.h"
#include "support/state_fields.h"
#include "ui/draw.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using test::Rig;

// Runs SettingsScreen as the rig's program, presses keys, and compares the screen, ProgramState
// and the settings record in the program's own file with what is expected. InstallProgram writes
// that file and loads the settings from it; Visit then applies a test's changes, fills the screen
// with a pattern, takes a snapshot and starts the screen. Changes made by a test's prepare
// function reach only ProgramState, so the record in the file shows them only after a save. The
// screen saves on leaving, so tests read the record after Esc.
constexpr std::string_view kProgramName = "QUILL.EXE";
constexpr uint8_t kHighlighted = 0x5E;  // yellow on magenta
constexpr uint8_t kPlain = 0x17;        // grey on blue
constexpr uint8_t kValue = 0x1F;        // white on blue
// Code page 437 draws bytes 1F and 1E as triangles pointing down and up. The open folder's tab
// carries the first, the closed tabs the second.
const std::string kDown(1, '\x1F');
const std::string kUp(1, '\x1E');

// The program's own file: a short image and a block whose help lines carry their numbers
// and whose reserved settings byte is not 0, so that a save shows in the record.
std::string InstallProgram(Rig& rig) {
  AppendedBlock contents;
  contents.song = std::string(block::kSongSize, 'S');
  for (std::size_t n = 0; n < contents.drivers.size(); ++n) {
    // Each driver is encoded to the size of its own slot, since the slots are listed with a size
    // of their own.
    contents.drivers[n] = *EncodeSoundDriver({"Card", 22050, 8, 2}, block::kDriverSlots[n].size);
  }
  contents.settings.reserved = 9;
  for (int n = 1; n <= block::kHelpLineCount; ++n) {
    contents.helpLines.push_back(n == 226 ? "~Configuration" : "help line " + std::to_string(n));
  }
  std::string problem;
  // When Build fails, value_or gives an empty block instead of reading an empty optional, and the
  // check below reports the problem.
  const std::string file = std::string(2000, '\x7F') + contents.Build(problem).value_or("");
  EXPECT_TRUE(problem.empty()) << problem;
  rig.WriteFile(kProgramName, file);
  fs::permissions(rig.Path(kProgramName), fs::perms(0755));
  rig.machine().programPath = rig.Path(kProgramName).string();
  InstallErrorTrap(rig.machine(), rig.state());
  LoadSettings(rig.console());
  return file;
}

// The record is found by counting back from the end, so the length of the image before the block
// does not matter. The file must hold at least kSettingsFromEnd bytes; with fewer the unsigned
// subtraction wraps and substr throws.
std::string RecordOf(const std::string& file) {
  return file.substr(file.size() - block::kSettingsFromEnd, block::kSettingsSize);
}

// A rig with the program file installed and the settings screen running on a patterned
// screen, so that what is put back can be told from what is not.
struct Visit {
  Rig rig;
  std::string fileBefore;
  std::vector<platform::Cell> screenBefore;
  // It stays empty until the screen returns, and an empty optional equals neither true nor false,
  // so a comparison with false also fails when the screen never came back.
  std::optional<bool> restart;  // the screen must answer either way

  explicit Visit(const std::function<void(Rig&)>& prepare = nullptr) {
    fileBefore = InstallProgram(rig);
    // This runs after the settings are loaded, so loading cannot overwrite the test's values, and
    // before the pattern is drawn, so a change of video mode cannot disturb the snapshot.
    if (prepare) prepare(rig);
    rig.FillPattern();
    screenBefore = rig.Cells();
    // The running program holds this pointer, so a Visit has to stay where it was built; copying
    // or moving it would leave the result in the old object.
    rig.Start([this] { restart = SettingsScreen(rig.console()); });
  }
  // The file is read afresh at each call, so the same test can look at the record before and after
  // leaving.
  std::string Record() const { return RecordOf(rig.ReadFile(kProgramName)); }
  std::string RecordBefore() const { return RecordOf(fileBefore); }
};

TEST(SettingsScreen, OpensOnGlobalWithItsTabsNoticeAndKeyLine) {
  for (const int rows : {25, 43}) {
    Visit visit([rows](Rig& rig) {
      // The video mode and screenRows are separate, so both are set; otherwise the screen's own
      // idea of its height would differ from the display's.
      rig.machine().video.SetMode(rows);
      rig.state().screenRows = rows;
    });
    const Rig& rig = visit.rig;
    const std::string at = "rows " + std::to_string(rows);
    // 18 blanks, 40 characters of notice and 20 blanks fill the 78 columns between the borders,
    // which puts the notice at column 20.
    EXPECT_EQ(
        rig.Text(2, 2, 78),
        std::string(18, ' ') + "NOTICE: All modifications WILL BE SAVED." + std::string(20, ' '))
        << at;
    EXPECT_EQ(rig.Attr(2, 30), 0x0F) << at;
    EXPECT_EQ(rig.Text(rows, 13, 57),
              "\x18\x19\x1A\x1B Select   ENTER Change/Toggle   TAB For Next Folder  ")
        << at;
    EXPECT_EQ(rig.Attr(rows, 13), 0x3F) << at;
    EXPECT_EQ(rig.Attr(rows, 18), 0x30) << at;

    // The open folder's tab stands in row 6, one row higher than the closed ones in row 7.
    EXPECT_EQ(rig.Text(6, 10, 10), kDown + " Global " + kDown) << at;
    EXPECT_EQ(rig.Text(7, 23, 9), kUp + " Sound " + kUp) << at;
    EXPECT_EQ(rig.Text(7, 35, 9), kUp + " Paths " + kUp) << at;
    EXPECT_EQ(rig.Attr(6, 12), 0x2E) << at;  // the hot key G
    EXPECT_EQ(rig.Attr(6, 13), 0x20) << at;
    // The outline that joins the open tab to the box.
    EXPECT_EQ(rig.Text(6, 8, 1) + rig.Text(6, 21, 1), "\xDA\xBF") << at;
    EXPECT_EQ(rig.Text(7, 8, 14), "\xB3" + std::string(12, ' ') + "\xC3") << at;
    EXPECT_EQ(rig.Text(8, 8, 14), "\xB3" + std::string(12, ' ') + "\xC0") << at;
    EXPECT_EQ(rig.Text(7, 33, 1) + rig.Text(7, 45, 1), "\xC2\xBF") << at;
    EXPECT_EQ(rig.Text(8, 33, 1) + rig.Text(8, 45, 1), "\xC1\xC1") << at;
    EXPECT_EQ(rig.Text(20, 8, 2), "\xC0\xC4") << at;

    // The distributed settings, item 1 highlighted.
    const struct {
      // Items 1 to 5 run down the left column and 6 to 10 down the right one, in the order the
      // Down key visits them.
      int row;
      int column;
      std::string text;
    } shown[] = {
        {10, 10, "   Allocate XMS : Minimum"}, {12, 10, "      Use Mouse : Yes"},
        {14, 10, "  Screen Height : " + std::to_string(rows) + " "},
        {16, 10, "   Color Scheme : Default"}, {18, 10, "      Title Bar : Spotlight"},
        {10, 43, "Printer Port : LPT1"},       {12, 43, "Dropdown Menu: Delay   "},
        {14, 43, "BASICS       : Open  "},     {16, 43, "CUSTOM       : Closed"},
        {18, 43, "TUTORIALS    : Open  "},
    };
    for (const auto& s : shown) {
      EXPECT_EQ(rig.Text(s.row, s.column, static_cast<int>(s.text.size())), s.text)
          << at << ", row " << s.row << " column " << s.column;
      EXPECT_EQ(rig.Attr(s.row, s.column), s.row == 10 && s.column == 10 ? kHighlighted : kPlain)
          << at << ", row " << s.row << " column " << s.column;
    }
    // The label "   Allocate XMS : " takes 18 columns from column 10, so its value starts at 28.
    // The highlight covers the label and leaves the value white.
    EXPECT_EQ(rig.Attr(10, 28), kValue) << at;
  }
}

// Tab after tab the open folder's tab comes first and the others follow in turn; the box
// holds only the new folder's items, with item 1 highlighted again.
TEST(SettingsScreen, TabTurnsToTheNextFolder) {
  Visit visit;
  Rig& rig = visit.rig;
  // Two Downs first put the highlight on item 3. After Tab, item 1 in row 10 must be lit and row
  // 14 plain, which shows that the position is not carried over to the next folder.
  rig.Keys({"Down", "Down", "Tab"});
  EXPECT_EQ(rig.Text(6, 10, 9), kDown + " Sound " + kDown);
  EXPECT_EQ(rig.Text(7, 23, 9), kUp + " Paths " + kUp);
  EXPECT_EQ(rig.Text(7, 35, 9), kUp + " Global" + kUp);
  EXPECT_EQ(rig.Text(10, 10, 21), "        Music :   No ");
  EXPECT_EQ(rig.Text(12, 10, 36), "   Sound card :   Sound Blaster 16  ");
  EXPECT_EQ(rig.Text(14, 10, 31), " Default Song :   Internal     ");
  EXPECT_EQ(rig.Text(16, 10, 21), " Use Play list:   No ");
  EXPECT_EQ(rig.Text(17, 14, 36), "If using a play list, edit MUSIC.LST");
  EXPECT_EQ(rig.Attr(17, 14), 0x1B);
  EXPECT_EQ(rig.Attr(10, 10), kHighlighted);
  EXPECT_EQ(rig.Attr(14, 10), kPlain);
  EXPECT_EQ(rig.Text(10, 43, 19), std::string(19, ' '));  // Global's right column is gone
  EXPECT_EQ(rig.Text(7, 8, 14), "\xB3" + std::string(12, ' ') + "\xC3");

  rig.Key("Tab");
  EXPECT_EQ(rig.Text(6, 10, 10), kDown + " Paths  " + kDown);
  EXPECT_EQ(rig.Text(7, 23, 9), kUp + " Global" + kUp);
  EXPECT_EQ(rig.Text(7, 35, 9), kUp + " Sound " + kUp);
  // The label takes 18 columns and the path field 25: the 6 characters of the path and 19 blanks.
  // The "Default" item follows directly at column 53.
  EXPECT_EQ(rig.Text(10, 10, 43), " (QB 4.x) Path :  C:\\QB\\" + std::string(19, ' '));
  EXPECT_EQ(rig.Text(12, 10, 32), " (QBasic) Path :  C:\\DOS\\QBASIC\\");
  EXPECT_EQ(rig.Text(18, 10, 26), "   (ASIC) Path :  C:\\ASIC\\");
  EXPECT_EQ(rig.Text(10, 53, 17), " Default : QB 4.x");
  EXPECT_EQ(rig.Text(17, 14, 36), std::string(36, ' '));  // the hint belongs to Sound

  rig.Key("Tab");
  EXPECT_EQ(rig.Text(6, 10, 10), kDown + " Global " + kDown);
  EXPECT_EQ(rig.Text(10, 10, 25), "   Allocate XMS : Minimum");
  EXPECT_EQ(rig.Attr(10, 10), kHighlighted);

  rig.Key("Esc");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(visit.Record(), visit.RecordBefore());  // moving about changes nothing
}

// Which item a run of keys highlights, folder by folder.
TEST(SettingsScreen, HighlightMoves) {
  struct Place {
    int row;
    int column;
  };
  // Each list is in item order, so index n holds item n + 1. The column is where the label starts,
  // because the label is what carries the highlight.
  const std::vector<Place> global = {{10, 10}, {12, 10}, {14, 10}, {16, 10}, {18, 10},
                                     {10, 43}, {12, 43}, {14, 43}, {16, 43}, {18, 43}};
  const std::vector<Place> sound = {{10, 10}, {12, 10}, {14, 10}, {16, 10}};
  const std::vector<Place> paths = {{10, 10}, {12, 10}, {14, 10}, {16, 10}, {18, 10}, {10, 53}};
  // Up and Down wrap round at the ends. In Global, Left and Right both go 5 items on and wrap past
  // 10, so 7 becomes 12 and then 2. Sound has one column and ignores Right; in Paths, Right goes
  // from item 1 to item 6 but stays put on item 3.
  const struct {
    std::vector<std::string_view> keys;
    const std::vector<Place>* folder;
    int item;
  } cases[] = {
      {{"Up"}, &global, 10},
      {std::vector<std::string_view>(10, "Down"), &global, 1},
      {{"Down", "Down", "Down", "Down", "Right"}, &global, 10},  // 5 -> 10
      {{"Up", "Up", "Up", "Up", "Right"}, &global, 2},           // 7 -> 2
      {{"Up", "Up", "Up", "Up", "Up", "Left"}, &global, 1},      // 6 -> 11 -> 1
      {{"Right"}, &global, 6},
      {{"Down", "Left"}, &global, 7},
      {{"Tab", "Up"}, &sound, 4},
      {{"Tab", "Down", "Right"}, &sound, 2},
      {{"Tab", "Down", "Down", "Down", "Down"}, &sound, 1},
      {{"Tab", "Tab", "Right"}, &paths, 6},
      {{"Tab", "Tab", "Right", "Left"}, &paths, 1},
      {{"Tab", "Tab", "Down", "Down", "Right"}, &paths, 3},
      {{"Tab", "Tab", "Up"}, &paths, 6},
      {{"Tab", "Tab", "Up", "Down"}, &paths, 1},
  };
  for (const auto& c : cases) {
    // A new visit for each case puts the highlight back on item 1 of Global, where the key runs
    // are counted from.
    Visit visit;
    std::string what;
    for (std::string_view key : c.keys) {
      visit.rig.Key(key);
      what += std::string(key) + " ";
    }
    const std::vector<Place>& places = *c.folder;
    // The whole folder is checked, not just the expected item, so a highlight left behind on an
    // old place is caught too.
    for (std::size_t n = 0; n < places.size(); ++n) {
      const bool highlighted = static_cast<int>(n) + 1 == c.item;
      EXPECT_EQ(visit.rig.Attr(places[n].row, places[n].column),
                highlighted ? kHighlighted : kPlain)
          << "after " << what << "item " << n + 1;
    }
  }
}

// Where an item is reached from the opening (Tabs, then Downs) and where its value shows.
struct ItemAt {
  int tabs;
  int downs;
  int row;
  int valueColumn;
};
// The number of Downs is the item's number less one: kDefaultDialect is two Tabs and five Downs
// away, item 6 of Paths. Screen Height's value starts at 27 instead of 28 because its field has a
// leading blank, as in " 43 ".
constexpr ItemAt kAllocateXms{0, 0, 10, 28}, kUseMouse{0, 1, 12, 28}, kScreenHeight{0, 2, 14, 27},
    kColorScheme{0, 3, 16, 28}, kTitleBar{0, 4, 18, 28}, kPrinterPort{0, 5, 10, 58},
    kDropdownMenu{0, 6, 12, 58}, kBasicsOpen{0, 7, 14, 58}, kCustomOpen{0, 8, 16, 58},
    kTutorialsOpen{0, 9, 18, 58}, kMusic{1, 0, 10, 28}, kSoundCard{1, 1, 12, 28},
    kDefaultDialect{2, 5, 10, 64};

// Enter on each item: the value in ProgramState, the value shown, the byte that leaving writes
// into the record, and whether the program must start again.
TEST(SettingsScreen, EnterOnEveryItem) {
  const struct {
    ItemAt item;
    StateField field;
    // These are the values in ProgramState, which for the screen height are the rows themselves,
    // 25, 43 or 50. The record holds 0, 1 or 2 for them instead, hence the separate stored value.
    int before;
    // The cycles differ in where they restart: the colour scheme goes from 5 to 0, the printer
    // port from 3 to 1 and the dialect from 6 to 1. A sound card outside the known range, such as
    // 200, also becomes 1.
    int after;
    std::string shown;
    std::size_t offset;
    uint8_t stored;
    // In these cases only the XMS amount and the screen height call for a restart; the other
    // changes end the screen directly.
    bool restart;
  } cases[] = {
      {kAllocateXms, &Setting<&SettingsRecord::xmsAllocateMaximum>, 0, 1, "Maximum", 1, 1, true},
      {kAllocateXms, &Setting<&SettingsRecord::xmsAllocateMaximum>, 1, 0, "Minimum", 1, 0, true},
      {kUseMouse, &Setting<&SettingsRecord::useMouse>, 1, 0, "No ", 2, 0, false},
      {kUseMouse, &Setting<&SettingsRecord::useMouse>, 0, 1, "Yes", 2, 1, false},
      {kScreenHeight, &Whole<&ProgramState::screenRows>, 25, 43, " 43 ", 0, 1, true},
      {kScreenHeight, &Whole<&ProgramState::screenRows>, 43, 50, " 50 ", 0, 2, true},
      {kScreenHeight, &Whole<&ProgramState::screenRows>, 50, 25, " 25 ", 0, 0, true},
      {kColorScheme, &Setting<&SettingsRecord::colourScheme>, 0, 1, "Winter ", 8, 1, false},
      {kColorScheme, &Setting<&SettingsRecord::colourScheme>, 3, 4, "Fire   ", 8, 4, false},
      {kColorScheme, &Setting<&SettingsRecord::colourScheme>, 5, 0, "Default", 8, 0, false},
      {kTitleBar, &Setting<&SettingsRecord::titleBarStyle>, 1, 0, "Default  ", 7, 0, false},
      {kTitleBar, &Setting<&SettingsRecord::titleBarStyle>, 0, 1, "Spotlight", 7, 1, false},
      {kTitleBar, &Setting<&SettingsRecord::titleBarStyle>, 2, 1, "Spotlight", 7, 1, false},
      {kPrinterPort, &Setting<&SettingsRecord::printerPort>, 1, 2, "LPT2", 9, 2, false},
      {kPrinterPort, &Setting<&SettingsRecord::printerPort>, 2, 3, "LPT3", 9, 3, false},
      {kPrinterPort, &Setting<&SettingsRecord::printerPort>, 3, 1, "LPT1", 9, 1, false},
      {kDropdownMenu, &Setting<&SettingsRecord::dropdownDelay>, 1, 0, "No delay", 3, 0, false},
      {kDropdownMenu, &Setting<&SettingsRecord::dropdownDelay>, 0, 1, "Delay   ", 3, 1, false},
      {kBasicsOpen, &Setting<&SettingsRecord::basicsOpenAtStart>, 1, 0, "Closed", 4, 0, false},
      {kCustomOpen, &Setting<&SettingsRecord::customOpenAtStart>, 0, 1, "Open  ", 5, 1, false},
      {kTutorialsOpen, &Setting<&SettingsRecord::tutorialsOpenAtStart>, 1, 0, "Closed", 6, 0, false},
      {kMusic, &Setting<&SettingsRecord::musicOn>, 0, 1, "Yes", 10, 1, false},
      {kMusic, &Setting<&SettingsRecord::musicOn>, 1, 0, "No ", 10, 0, false},
      {kSoundCard, &Setting<&SettingsRecord::soundCard>, 3, 4, "Sound Blaster 2.0 ", 11, 4, false},
      {kSoundCard, &Setting<&SettingsRecord::soundCard>, 6, 7, "Not available     ", 11, 7, false},
      {kSoundCard, &Setting<&SettingsRecord::soundCard>, 7, 1, "Sound Blaster Pro ", 11, 1, false},
      {kSoundCard, &Setting<&SettingsRecord::soundCard>, 200, 1, "Sound Blaster Pro ", 11, 1, false},
      {kDefaultDialect, &Setting<&SettingsRecord::defaultExtraction>, 2, 3, "QBasic", 26, 3, false},
      {kDefaultDialect, &Setting<&SettingsRecord::defaultExtraction>, 5, 6, "ASIC  ", 26, 6, false},
      {kDefaultDialect, &Setting<&SettingsRecord::defaultExtraction>, 6, 1, "None  ", 26, 1, false},
  };
  for (const auto& c : cases) {
    // The starting value goes into ProgramState alone, so the file still holds the distributed one
    // when Enter is pressed.
    Visit visit([&](Rig& rig) { c.field(rig.state()) = c.before; });
    Rig& rig = visit.rig;
    // The Tabs have to come before the Downs, because turning to another folder puts the highlight
    // back on item 1.
    for (int i = 0; i < c.item.tabs; ++i) rig.Key("Tab");
    for (int i = 0; i < c.item.downs; ++i) rig.Key("Down");
    const std::string what = "folder " + std::to_string(c.item.tabs + 1) + " item " +
                             std::to_string(c.item.downs + 1) + " from " +
                             std::to_string(c.before);
    rig.Key("Enter");
    EXPECT_EQ(c.field(rig.state()), c.after) << what;
    EXPECT_EQ(rig.Text(c.item.row, c.item.valueColumn, static_cast<int>(c.shown.size())),
              c.shown)
        << what;
    EXPECT_EQ(rig.Attr(c.item.row, c.item.valueColumn), kValue) << what;
    // Enter changes ProgramState and the screen only; the file must stay untouched until Esc.
    EXPECT_EQ(visit.Record(), visit.RecordBefore()) << what << ": saved before leaving";

    rig.Key("Esc");
    if (c.restart) {
      EXPECT_TRUE(rig.Running()) << what << ": the restart box waits for a key";
      rig.Key("x");
    }
    EXPECT_FALSE(rig.Running()) << what;
    EXPECT_EQ(visit.restart, c.restart) << what;
    const std::string record = visit.Record();
    // The cast to uint8_t keeps a byte above 127 from turning negative where char is signed, and
    // int makes a failure print a number instead of a character.
    EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(record[c.offset])), c.stored) << what;
    // The reserved byte was installed as 9 and a save writes 0. The check above cannot show a save
    // by itself: turning the mouse from 0 to 1 stores the 1 that the file already held.
    EXPECT_EQ(record[25], '\0') << what << ": the record was written";
  }
}

// Switching the setting off stops the mouse, and switching it on starts it only when a driver is
// there. Without one the setting still changes but the mouse stays inactive.
TEST(SettingsScreen, UseMouseSwitchesTheMouseAtOnce) {
  const struct {
    int useMouse;
    bool driver;
    bool activeAfter;
  } cases[] = {{1, true, false}, {0, true, true}, {0, false, false}};
  for (const auto& c : cases) {
    Visit visit([&](Rig& rig) {
      rig.state().settings.useMouse = c.useMouse;
      // The mouse starts out active only if it is both wanted and present, so the state agrees
      // with the setting before Enter flips it.
      rig.state().mouseActive = c.useMouse == 1 && c.driver;
      rig.machine().mouse.SetInstalled(c.driver);
    });
    visit.rig.Keys({"Down", "Enter"});
    EXPECT_EQ(visit.rig.state().mouseActive, c.activeAfter)
        << "Use Mouse " << c.useMouse << (c.driver ? " with" : " without") << " a driver";
  }
}

TEST(SettingsScreen, EscWithoutChangesWritesNothingAndPutsTheScreenBack) {
  Visit visit;
  Rig& rig = visit.rig;
  // Equal contents alone would not reveal a file rewritten with the same bytes, so the time of the
  // last write is compared as well.
  const fs::file_time_type written = fs::last_write_time(rig.Path(kProgramName));
  rig.Keys({"Down", "Right", "Tab", "Down", "Tab", "Left", "Esc"});
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(visit.restart, false);
  EXPECT_EQ(rig.ReadFile(kProgramName), visit.fileBefore);
  EXPECT_EQ(fs::last_write_time(rig.Path(kProgramName)), written);
  EXPECT_EQ(rig.Cells(), visit.screenBefore);
}

// Enter marks the visit as changed even when the value comes back to what it was; the whole
// written part of the record is then stored, and the colour scheme applies at once.
TEST(SettingsScreen, EscAfterAChangeSavesTheRecord) {
  Visit visit;
  Rig& rig = visit.rig;
  // Four Downs reach Title Bar, where two Enters go from 1 to 0 and back to 1. Up then reaches
  // Color Scheme, where Enter goes from 0 to 1. Byte 7 therefore ends as it was and byte 8 becomes
  // 1.
  rig.Keys({"Down", "Down", "Down", "Down", "Enter", "Enter", "Up", "Enter", "Esc"});
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(visit.restart, false);
  EXPECT_EQ(rig.Cells(), visit.screenBefore);

  std::string expected = visit.RecordBefore();
  expected[8] = 1;      // Color Scheme: Winter
  expected[25] = '\0';  // the reserved byte is written as 0
  EXPECT_EQ(visit.Record(), expected);
  const std::string file = rig.ReadFile(kProgramName);
  const std::size_t recordAt = file.size() - block::kSettingsFromEnd;
  // The bytes before and after the record are compared separately, since a save may change nothing
  // else in the program's file.
  EXPECT_EQ(file.substr(0, recordAt), visit.fileBefore.substr(0, recordAt));
  EXPECT_EQ(file.substr(recordAt + block::kSettingsSize),
            visit.fileBefore.substr(recordAt + block::kSettingsSize));

  // The expected colours come from applying scheme 1 to a fresh state, so the test holds no colour
  // numbers that would need changing along with the palette.
  ProgramState winter;
  ui::ApplyColourScheme(winter, 1);
  EXPECT_EQ(rig.state().colours.textBack, winter.colours.textBack);
  EXPECT_EQ(rig.state().colours.text, winter.colours.text);
}

TEST(SettingsScreen, ScreenHeightAsksForTheRestartAfterSaving) {
  Visit visit;
  Rig& rig = visit.rig;
  rig.Keys({"Down", "Down", "Enter"});
  EXPECT_EQ(rig.Text(14, 27, 4), " 43 ");
  EXPECT_EQ(rig.state().screenRows, 43);
  rig.Key("Esc");
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(visit.Record()[0], '\1');  // saved before the box is drawn
  EXPECT_EQ(rig.Text(11, 8, 65),
            "The modifications require The YEW Lantern Reader to be restarted.");
  EXPECT_EQ(rig.Text(13, 15, 48), "Press any key to restart The YEW Lantern Reader.");
  EXPECT_EQ(rig.Attr(11, 8), 0x2F);
  // The box spans rows 10 to 14 and columns 5 to 75. Its shadow falls one row below, in row 15,
  // and to the right, in columns 76 and 77.
  EXPECT_EQ(rig.Text(10, 5, 2), "\xDA\xC4");
  EXPECT_EQ(rig.Text(14, 75, 1), "\xD9");
  EXPECT_EQ(rig.Attr(15, 77), 0x08);  // the shadow
  EXPECT_EQ(rig.Attr(12, 76), 0x08);

  const std::vector<platform::Cell> box = rig.Cells();
  rig.Key("Enter");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(visit.restart, true);
  EXPECT_EQ(rig.Cells(), box);  // the box stays up while the program starts again
}

TEST(SettingsScreen, F1ShowsTheConfigurationHelp) {
  Visit visit;
  Rig& rig = visit.rig;
  // With the highlight moved to item 2, the later comparison of the whole screen also proves that
  // closing the help keeps the place in the folder.
  rig.Key("Down");
  const std::vector<platform::Cell> settings = rig.Cells();
  rig.Key("F1");
  bool titleShown = false;
  bool sectionShown = false;
  bool otherSectionShown = false;
  // The rows are searched one after another, so the test does not depend on where in the help box
  // a line stands.
  for (int row = 1; row <= 25; ++row) {
    const std::string text = rig.RowText(row);
    titleShown = titleShown || text.find("[ HELP: Configuration ]") != std::string::npos;
    sectionShown = sectionShown || text.find("help line 227 ") != std::string::npos;
    otherSectionShown = otherSectionShown || text.find("help line 225 ") != std::string::npos;
  }
  EXPECT_TRUE(titleShown);
  EXPECT_TRUE(sectionShown);
  EXPECT_FALSE(otherSectionShown);
  EXPECT_EQ(rig.Text(2, 20, 40), "NOTICE: All modifications WILL BE SAVED.");
  rig.Key("Esc");
  rig.Advance(0.2);
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(rig.Cells(), settings);
  rig.Key("Esc");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(rig.ReadFile(kProgramName), visit.fileBefore);  // help is no change
}

// The song name's field: what is typed becomes the name, blanked it selects the built-in
// song, and Esc keeps the name there was.
TEST(SettingsScreen, DefaultSongField) {
  const struct {
    std::string before;
    // Enter and Esc are names of keys. Other strings are typed character by character, with \b
    // standing for Backspace.
    std::vector<std::string> keys;
    std::string stored;
    std::string shown;
  } cases[] = {
      {"", {"TUNE.GDM", "Enter"}, "TUNE.GDM     ", "TUNE.GDM     "},
      {"OLD.GDM", {"\b\b\b\b\b\b\b", "Enter"}, std::string(13, ' '), "Internal     "},
      {"OLD", {"X", "Enter"}, "OLDX         ", "OLDX         "},
      {"", {"ABCDEFGHIJKL", "Enter"}, "ABCDEFGHIJKL ", "ABCDEFGHIJKL "},
      {"OLD.GDM", {"\b\b\bXYZ", "Esc"}, "OLD.GDM      ", "OLD.GDM      "},
  };
  for (const auto& c : cases) {
    // The setting is 13 characters wide and padded with blanks. The names in the table are
    // shorter; one longer than 13 would make the unsigned count wrap.
    const std::string padded = c.before + std::string(13 - c.before.size(), ' ');
    Visit visit([&](Rig& rig) { rig.state().settings.defaultSong = padded; });
    Rig& rig = visit.rig;
    rig.Keys({"Tab", "Down", "Down", "Enter"});
    EXPECT_TRUE(rig.Cursor().visible) << c.before;
    EXPECT_EQ(rig.Attr(14, 28), 0x5F) << c.before << ": the field is white on magenta";
    for (const std::string& key : c.keys) {
      if (key == "Enter" || key == "Esc") {
        rig.Key(key);
      } else {
        for (char ch : key) ch == '\b' ? rig.Key("Backspace") : rig.Type(std::string(1, ch));
      }
    }
    EXPECT_EQ(rig.state().settings.defaultSong, c.stored) << c.before;
    // Stored and shown text differ in one case: a blank name is kept as 13 blanks but displayed as
    // "Internal".
    EXPECT_EQ(rig.Text(14, 28, 13), c.shown) << c.before;
    EXPECT_EQ(rig.Attr(14, 28), kValue) << c.before;
    EXPECT_FALSE(rig.Cursor().visible) << c.before;
    rig.Key("Esc");
    // The name was in the file's record at no time before the visit, so finding OLD.GDM there
    // after the Esc case shows that opening the field already counts as a change and leads to a
    // save.
    EXPECT_EQ(visit.Record().substr(12, 13), c.stored) << c.before;
  }
}

// A path field: a backslash is added to a path that ends in no separator (DOS's or Unix's)
// and has room for it; Esc keeps the path as it was.
TEST(SettingsScreen, PathFields) {
  // This path fills the 25 characters of the field, so there is no room for a backslash and it
  // must be stored just as typed.
  const std::string full25 = "C:\\A23456789012345678901X";
  ASSERT_EQ(full25.size(), 25u);
  const struct {
    int item;
    std::string before;
    // Typing goes on at the end of the path already there: \NEW after C:\PB gives C:\PB\NEW, and
    // Enter adds the backslash. An empty path becomes a single backslash.
    std::string typed;
    std::string endKey;
    std::string stored;
  } cases[] = {
      {1, "", "C:\\SRC", "Enter", "C:\\SRC\\"},
      {2, "", "D:\\BAS\\", "Enter", "D:\\BAS\\"},
      {2, "", "/srv/out/", "Enter", "/srv/out/"},
      {3, "", "/srv/out", "Enter", "/srv/out\\"},
      {4, "", "~/QB//", "Enter", "~/QB//"},
      {3, "", full25, "Enter", full25},
      {4, "C:\\PB", "\\NEW", "Enter", "C:\\PB\\NEW\\"},
      {5, "", "", "Enter", "\\"},
      {1, "C:\\KEEP\\", "\b\b\b\bOTHER", "Esc", "C:\\KEEP\\"},
  };
  // Entry 0 is a filler, so that the item's number, from 1 to 5, can be used as the index.
  const int rows[] = {0, 10, 12, 14, 16, 18};
  for (const auto& c : cases) {
    // The paths are indexed by dialect, as the Default item counts them: item 2, QBasic, uses
    // entry 3 and item 5, ASIC, entry 6. Dialect 1 is None and has no path item on the screen.
    const auto path = static_cast<std::size_t>(c.item + 1);
    Visit visit([&](Rig& rig) {
      rig.state().settings.extractionPaths[path] = c.before + std::string(25 - c.before.size(), ' ');
    });
    Rig& rig = visit.rig;
    rig.Keys({"Tab", "Tab"});
    // Item 1 is highlighted on arrival, so item n needs n - 1 Downs.
    for (int i = 1; i < c.item; ++i) rig.Key("Down");
    rig.Key("Enter");
    const std::string what = "item " + std::to_string(c.item) + " typed " + c.typed;
    EXPECT_EQ(rig.Attr(rows[c.item], 28), 0x5F) << what;
    for (char ch : c.typed) ch == '\b' ? rig.Key("Backspace") : rig.Type(std::string(1, ch));
    rig.Key(c.endKey);
    const std::string stored = c.stored + std::string(25 - c.stored.size(), ' ');
    EXPECT_EQ(rig.state().settings.extractionPaths[path], stored) << what;
    EXPECT_EQ(rig.Text(rows[c.item], 28, 25), stored) << what;
    rig.Key("Esc");
    EXPECT_FALSE(rig.Running()) << what;
    // The paths lie one after another from byte 27, 25 bytes each, starting with entry 1. Item 1
    // uses entry 2, at 27 + 25 = 52; item 5 uses entry 6, at 27 + 125 = 152.
    EXPECT_EQ(visit.Record().substr(27 + 25 * (path - 1), 25), stored) << what;
  }
}

// The play-list choice lives for one visit and never reaches the record.
TEST(SettingsScreen, PlayListChoiceIsForThisVisitOnly) {
  Visit visit;
  Rig& rig = visit.rig;
  // Up from item 1 wraps round to item 4, the play list.
  rig.Keys({"Tab", "Up", "Enter"});
  EXPECT_EQ(rig.Text(16, 28, 3), "Yes");
  rig.Key("Esc");
  std::string expected = visit.RecordBefore();
  // Enter counts as a change, so the record is written and its reserved byte cleared, but no other
  // byte may differ.
  expected[25] = '\0';
  EXPECT_EQ(visit.Record(), expected);

  // The second visit runs on the same rig and state, so a choice kept anywhere in them would show
  // up as "Yes" here.
  rig.Start([&] { SettingsScreen(rig.console()); });
  rig.Key("Tab");
  EXPECT_EQ(rig.Text(16, 28, 3), "No ");
  rig.Key("Esc");
}

// A save that does not reach the program's file is reported, and the file stays as it was.
TEST(SettingsScreen, FailedSaveIsReported) {
  Visit visit([](Rig& rig) {
    rig.machine().files.SetFaultInjector([](platform::FileOp op, std::string_view) {
      // Only the replacing of a file fails, so the save gets as far as that step and the old
      // program file must survive it whole.
      return op == platform::FileOp::Replace ? 70 : 0;
    });
  });
  Rig& rig = visit.rig;
  rig.Keys({"Down", "Down", "Down", "Enter", "Esc"});
  // The message waits for a key before the screen below it is put back and the visit ends.
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(rig.Text(11, 8, 32), "The settings could not be saved:");
  EXPECT_EQ(rig.Text(12, 8, 23), "Disk is write protected");
  rig.Key("Enter");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(visit.restart, false);
  EXPECT_EQ(rig.ReadFile(kProgramName), visit.fileBefore);
  EXPECT_EQ(rig.Cells(), visit.screenBefore);
}

}  // namespace
}  // namespace quill
