#include "startup/settings_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "startup/appended_block.h"
#include "startup/settings.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/text_entry.h"

namespace quill {

namespace {

constexpr int kGlobal = 1;
constexpr int kSound = 2;
constexpr int kPaths = 3;

// The folder box and the panel of tabs above it.
constexpr int kBoxLeft = 8;
constexpr int kBoxTop = 8;
constexpr int kBoxRight = 72;
constexpr int kBoxBottom = 20;
constexpr int kPanelLeft = 5;
constexpr int kPanelTop = 5;
constexpr int kPanelRight = 75;
constexpr int kOpenTabRow = 6;
constexpr int kOtherTabRow = 7;
constexpr std::array<int, 3> kTabColumns = {8, 21, 33};

// The box that asks for the restart, and the one that reports a failed save.
constexpr int kNoticeLeft = 5;
constexpr int kNoticeTop = 10;
constexpr int kNoticeRight = 75;
constexpr int kNoticeBottom = 14;


using enum ui::Colour;


struct ItemPlace {
  std::string_view label;
  int row;
  int column;
  int valueColumn;
};

constexpr std::array<ItemPlace, 10> kGlobalItems = {{
    {"   Allocate XMS : ", 10, 10, 28},
    {"      Use Mouse : ", 12, 10, 28},
    {"  Screen Height :", 14, 10, 27},
    {"   Color Scheme : ", 16, 10, 28},
    {"      Title Bar : ", 18, 10, 28},
    {"Printer Port : ", 10, 43, 58},
    {"Dropdown Menu: ", 12, 43, 58},
    {"BASICS       : ", 14, 43, 58},
    {"CUSTOM       : ", 16, 43, 58},
    {"TUTORIALS    : ", 18, 43, 58},
}};

constexpr std::array<ItemPlace, 4> kSoundItems = {{
    {"        Music : ", 10, 10, 28},
    {"   Sound card : ", 12, 10, 28},
    {" Default Song : ", 14, 10, 28},
    {" Use Play list: ", 16, 10, 28},
}};

constexpr std::array<ItemPlace, 6> kPathItems = {{
    {" (QB 4.x) Path : ", 10, 10, 28},
    {" (QBasic) Path : ", 12, 10, 28},
    {"    (PDS) Path : ", 14, 10, 28},
    {"     (PB) Path : ", 16, 10, 28},
    {"   (ASIC) Path : ", 18, 10, 28},
    {" Default : ", 10, 53, 64},
}};

// Global items.
constexpr int kAllocateXms = 1;
constexpr int kUseMouse = 2;
constexpr int kScreenHeight = 3;
constexpr int kColorScheme = 4;
constexpr int kTitleBar = 5;
constexpr int kPrinterPort = 6;
constexpr int kDropdownMenu = 7;
constexpr int kBasicsOpen = 8;
constexpr int kCustomOpen = 9;
constexpr int kTutorialsOpen = 10;
// Sound items.
constexpr int kMusic = 1;
constexpr int kSoundCard = 2;
constexpr int kDefaultSong = 3;
constexpr int kPlayList = 4;
// Paths items 1..5 edit extractionPaths 2..6; item 6 is the default dialect.
constexpr int kDefaultDialect = 6;

constexpr std::size_t kSongWidth = 13;
constexpr int kSongMaxLength = 12;
constexpr int kPathWidth = 25;

constexpr std::array<std::string_view, 7> kSoundCardNames = {
    "Not available     ", "Sound Blaster Pro ", "Pro Audio Spectrum", "Sound Blaster 16  ",
    "Sound Blaster 2.0 ", "Sound Blaster 1.0 ", "Gravis Ultrasound ",
};
constexpr std::array<std::string_view, 7> kDialectNames = {
    "None  ", "None  ", "QB 4.x", "QBasic", "PDS   ", "PB    ", "ASIC  ",
};

int ItemCount(int folder) {
  switch (folder) {
    case kGlobal: return static_cast<int>(kGlobalItems.size());
    case kSound: return static_cast<int>(kSoundItems.size());
    default: return static_cast<int>(kPathItems.size());
  }
}

const ItemPlace& PlaceOf(int folder, int item) {
  const auto at = static_cast<std::size_t>(item - 1);
  switch (folder) {
    case kGlobal: return kGlobalItems[at];
    case kSound: return kSoundItems[at];
    default: return kPathItems[at];
  }
}

int Toggled(int value) { return value != 0 ? 0 : 1; }

// The label of a tab: "~▼ ~Global ~▼" for the open folder, "~▲ ~Sound ~▲" for the others.
std::string TabLabel(char triangle, std::string_view name) {
  return std::string("~") + triangle + " ~" + std::string(name) + "~" + triangle;
}

class SettingsDialog {
 public:
  explicit SettingsDialog(ui::Console& console) : console_(console), state_(console.state()) {}

  void Run();
  bool restartNeeded() const { return restartNeeded_; }

 private:
  void Open();
  void DrawTabs();
  void DrawTabOutline();
  void DrawItems();
  std::string ValueText(int item) const;
  std::string WaitForKey();

  void NextFolder();
  void MoveAcross();
  void Change();
  void ChangeGlobal();
  void ChangeSound();
  void ChangePaths();
  // Runs a text field on the highlighted item's value; false when the user left it with Esc.
  bool EditField(int maxLength, int width, std::string& text);
  void ShowHelp();
  void Leave();
  void ReportFailedSave();

  ui::Console& console_;
  ProgramState& state_;
  int folder_ = kGlobal;
  int item_ = 1;
  bool changed_ = false;
  bool restartNeeded_ = false;
  int playList_ = 0;  // the "Use Play list" choice, for this visit only
};

void SettingsDialog::Run() {
  Open();
  for (;;) {
    const int code = ui::KeyCode(WaitForKey());
    switch (code) {
      case ui::key::kEsc: Leave(); return;
      case ui::key::kEnter:
        changed_ = true;
        Change();
        DrawItems();
        break;
      case ui::key::kF1:
      case ui::key::kHelpKey: ShowHelp(); break;
      case ui::key::kTab: NextFolder(); break;
      case ui::key::kDown:
        ++item_;
        DrawItems();
        break;
      case ui::key::kUp:
        --item_;
        DrawItems();
        break;
      case ui::key::kLeft:
      case ui::key::kRight:
        MoveAcross();
        DrawItems();
        break;
      default: break;
    }
  }
}

void SettingsDialog::Open() {
  ui::CopyPage(console_, ui::kVisiblePage, ui::kUnderScreenPage);
  ui::DrawBox(console_, kPanelLeft, kPanelTop, kPanelRight, kBoxTop, {kWhite, kLightGrey});
  console_.Color(kWhite, kBlack);
  console_.PrintAt(
      2, 2, text::Spaces(18) + "NOTICE: All modifications WILL BE SAVED." + text::Spaces(20));

  const int last = console_.rows();
  console_.Color(kWhite, kCyan);
  console_.PrintAt(
      last, 13,
      std::string{glyph::kUpArrow, glyph::kDownArrow, glyph::kRightArrow, glyph::kLeftArrow});
  console_.Foreground(kBlack);
  console_.Print(" Select  ");
  console_.Foreground(kWhite);
  console_.Print(" ENTER ");
  console_.Foreground(kBlack);
  console_.Print("Change/Toggle   ");
  console_.Foreground(kWhite);
  console_.Print("TAB ");
  console_.Foreground(kBlack);
  console_.Print("For Next Folder  ");

  DrawTabs();
  ui::DrawShadow(console_, kBoxLeft, kBoxTop, kBoxRight, 18, 1, ui::kShadowRight);
  ui::DrawShadow(console_, kBoxLeft, 19, kBoxRight, kBoxBottom, kDarkGrey, ui::kShadowRight);
  ui::DrawBox(console_, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, {kWhite, kBlue});
  DrawTabOutline();

  folder_ = kGlobal;
  item_ = 1;
  changed_ = false;
  DrawItems();
  ui::FlushKeys(console_);
}

// The open folder's tab first, the other two after it in the turn order.
void SettingsDialog::DrawTabs() {
  static constexpr std::array<std::string_view, 4> kOpenNames = {"", "Global ", "Sound ",
                                                                 "Paths  "};
  static constexpr std::array<std::string_view, 4> kOtherNames = {"", "Global", "Sound ", "Paths "};
  for (std::size_t n = 0; n < kTabColumns.size(); ++n) {
    const auto folder = static_cast<std::size_t>((folder_ - 1 + static_cast<int>(n)) % 3 + 1);
    const bool open = n == 0;
    const std::string label = open ? TabLabel(glyph::kDownTriangle, kOpenNames[folder])
                                   : TabLabel(glyph::kUpTriangle, kOtherNames[folder]);
    ui::DrawButton(console_, ui::kFlatTab, kTabColumns[n], open ? kOpenTabRow : kOtherTabRow, label,
                   kBlack, kGreen, kYellow, kBlack, kLightGrey, -1);
  }
}

// The lines that join the open tab to the box and run round the two tabs behind it.
void SettingsDialog::DrawTabOutline() {
  console_.Color(kWhite, kBlue);
  console_.PrintAt(kBoxTop, kBoxLeft, glyph::kVertical + text::Spaces(13));
  console_.PrintAt(kOtherTabRow, kBoxLeft,
                   glyph::kVertical + text::Spaces(12) + std::string(1, glyph::kTeeRight));
  console_.PrintAt(kOpenTabRow, kBoxLeft, std::string(1, glyph::kTopLeft));
  console_.PrintAt(kOpenTabRow, 21, std::string(1, glyph::kTopRight));
  console_.PrintAt(kBoxTop, 21, std::string(1, glyph::kBottomLeft));
  console_.PrintAt(kBoxTop, 33, std::string(1, glyph::kTeeUp));
  console_.PrintAt(kOtherTabRow, 33, std::string(1, glyph::kTeeDown));
  console_.PrintAt(kOtherTabRow, 45, std::string(1, glyph::kTopRight));
  console_.PrintAt(kBoxTop, 45, std::string(1, glyph::kTeeUp));
}

void SettingsDialog::DrawItems() {
  const int count = ItemCount(folder_);
  if (item_ < 1) item_ = count;
  if (item_ > count) item_ = 1;
  for (int item = 1; item <= count; ++item) {
    const ItemPlace& place = PlaceOf(folder_, item);
    if (item == item_) {
      console_.Color(kYellow, kMagenta);
    } else {
      console_.Color(kLightGrey, kBlue);
    }
    console_.PrintAt(place.row, place.column, place.label);
    console_.Color(kWhite, kBlue);
    console_.PrintAt(place.row, place.valueColumn, ValueText(item));
  }
  if (folder_ == kSound) {
    console_.Color(kLightCyan, kBlue);
    console_.PrintAt(17, 14, "If using a play list, edit MUSIC.LST");
  }
}

std::string SettingsDialog::ValueText(int item) const {
  const ProgramState& s = state_;
  const auto openOrClosed = [](int flag) { return flag != 0 ? "Open  " : "Closed"; };
  const auto yesOrNo = [](bool yes) { return yes ? "Yes" : "No "; };
  if (folder_ == kGlobal) {
    switch (item) {
      case kAllocateXms: return s.settings.xmsAllocateMaximum != 0 ? "Maximum" : "Minimum";
      case kUseMouse: return yesOrNo(s.settings.useMouse != 0);
      case kScreenHeight: return text::NumberText(s.screenRows);
      case kColorScheme: return std::string(ui::ColourSchemeName(s.settings.colourScheme));
      case kTitleBar: return s.settings.titleBarStyle == 1 ? "Spotlight" : "Default  ";
      case kPrinterPort: {
        const bool known = s.settings.printerPort >= 1 && s.settings.printerPort <= 3;
        return "LPT" + std::to_string(known ? s.settings.printerPort : 1);
      }
      case kDropdownMenu: return s.settings.dropdownDelay != 0 ? "Delay   " : "No delay";
      case kBasicsOpen: return openOrClosed(s.settings.basicsOpenAtStart);
      case kCustomOpen: return openOrClosed(s.settings.customOpenAtStart);
      default: return openOrClosed(s.settings.tutorialsOpenAtStart);
    }
  }
  if (folder_ == kSound) {
    switch (item) {
      case kMusic: return yesOrNo(s.settings.musicOn == 1);
      case kSoundCard: {
        const bool known =
            s.settings.soundCard >= 1 && s.settings.soundCard <= block::kSoundCardCount;
        return std::string(
            kSoundCardNames[known ? static_cast<std::size_t>(s.settings.soundCard) : 0]);
      }
      case kDefaultSong: {
        const std::string song =
            text::PadRight(s.settings.defaultSong, static_cast<int>(kSongWidth));
        return text::TrimRight(song).empty() ? "Internal     " : song;
      }
      default: return yesOrNo(playList_ == 1);
    }
  }
  if (item == kDefaultDialect) {
    const bool known = s.settings.defaultExtraction >= 1 && s.settings.defaultExtraction <= 6;
    return std::string(
        kDialectNames[known ? static_cast<std::size_t>(s.settings.defaultExtraction) : 0]);
  }
  return text::PadRight(s.settings.extractionPaths[static_cast<std::size_t>(item + 1)], kPathWidth);
}

std::string SettingsDialog::WaitForKey() {
  std::string keyText;
  while (keyText.empty()) keyText = ui::ReadKey(console_);
  return keyText;
}

void SettingsDialog::NextFolder() {
  folder_ = folder_ % 3 + 1;
  item_ = 1;
  DrawTabs();
  ui::DrawBox(console_, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, {kWhite, kBlue});
  DrawTabOutline();
  DrawItems();
}

// Left and Right go between the two columns of Global (item 6 goes on to 11, which the
// drawing turns into 1) and between the paths' first item and the default dialect.
void SettingsDialog::MoveAcross() {
  if (folder_ == kGlobal) {
    item_ = item_ + 5 <= 11 ? item_ + 5 : item_ - 5;
  } else if (folder_ == kPaths) {
    if (item_ == 1) {
      item_ = kDefaultDialect;
    } else if (item_ == kDefaultDialect) {
      item_ = 1;
    }
  }
}

void SettingsDialog::Change() {
  switch (folder_) {
    case kGlobal: ChangeGlobal(); break;
    case kSound: ChangeSound(); break;
    default: ChangePaths(); break;
  }
}

void SettingsDialog::ChangeGlobal() {
  ProgramState& s = state_;
  switch (item_) {
    case kAllocateXms:
      s.settings.xmsAllocateMaximum = Toggled(s.settings.xmsAllocateMaximum);
      restartNeeded_ = true;
      break;
    case kUseMouse:
      s.settings.useMouse = Toggled(s.settings.useMouse);
      // The mouse is only used where a driver is there to answer.
      s.mouseActive = s.settings.useMouse != 0 && console_.machine().mouse.installed();
      break;
    case kScreenHeight:
      s.screenRows = s.screenRows == 25 ? 43 : (s.screenRows == 43 ? 50 : 25);
      restartNeeded_ = true;
      break;
    case kColorScheme:
      s.settings.colourScheme = s.settings.colourScheme >= 0 && s.settings.colourScheme < 5
                                    ? s.settings.colourScheme + 1
                                    : 0;
      break;
    case kTitleBar: s.settings.titleBarStyle = s.settings.titleBarStyle == 1 ? 0 : 1; break;
    case kPrinterPort:
      s.settings.printerPort = s.settings.printerPort >= 1 && s.settings.printerPort < 3
                                   ? s.settings.printerPort + 1
                                   : 1;
      break;
    case kDropdownMenu: s.settings.dropdownDelay = Toggled(s.settings.dropdownDelay); break;
    case kBasicsOpen: s.settings.basicsOpenAtStart = Toggled(s.settings.basicsOpenAtStart); break;
    case kCustomOpen: s.settings.customOpenAtStart = Toggled(s.settings.customOpenAtStart); break;
    default: s.settings.tutorialsOpenAtStart = Toggled(s.settings.tutorialsOpenAtStart); break;
  }
}

void SettingsDialog::ChangeSound() {
  ProgramState& s = state_;
  switch (item_) {
    case kMusic: s.settings.musicOn = s.settings.musicOn == 1 ? 0 : 1; break;
    case kSoundCard:
      s.settings.soundCard = s.settings.soundCard >= 1 && s.settings.soundCard < block::kNoSoundCard
                                 ? s.settings.soundCard + 1
                                 : 1;
      break;
    case kDefaultSong: {
      // An empty name selects the built-in song.
      std::string song = text::TrimRight(s.settings.defaultSong);
      if (EditField(kSongMaxLength, static_cast<int>(kSongWidth), song)) {
        s.settings.defaultSong = text::PadRight(song, static_cast<int>(kSongWidth));
      }
      break;
    }
    default: playList_ = playList_ == 1 ? 0 : 1; break;
  }
}

void SettingsDialog::ChangePaths() {
  ProgramState& s = state_;
  if (item_ == kDefaultDialect) {
    s.settings.defaultExtraction =
        s.settings.defaultExtraction >= 1 && s.settings.defaultExtraction < 6
            ? s.settings.defaultExtraction + 1
            : 1;
    return;
  }
  std::string& path = s.settings.extractionPaths[static_cast<std::size_t>(item_ + 1)];
  std::string typed = text::TrimRight(path);
  // Esc keeps the path the user had; it is not replaced by the root "\".
  if (!EditField(kPathWidth, kPathWidth, typed)) return;
  typed = text::TrimRight(typed);
  // The file name follows the path: a separator goes between unless the user typed one, DOS's
  // or Unix's.
  if (static_cast<int>(typed.size()) < kPathWidth &&
      (typed.empty() || (typed.back() != '\\' && typed.back() != '/'))) {
    typed += '\\';
  }
  path = text::PadRight(typed, kPathWidth);
}

bool SettingsDialog::EditField(int maxLength, int width, std::string& text) {
  const ItemPlace& place = PlaceOf(folder_, item_);
  console_.Locate(place.row, place.valueColumn);
  console_.Color(kWhite, kMagenta);
  bool endedByEsc = false;
  ui::TextEntryField(console_, {.maxLength = maxLength, .width = width}, text, &endedByEsc);
  return !endedByEsc;
}

// Title mode 1: row 2 keeps the notice, and no sweep runs over it.
void SettingsDialog::ShowHelp() {
  int sweepLeft = 2;
  ui::HelpViewer(console_, ui::TitleBar::Leave, "", kConfigurationHelp, sweepLeft, 79);
}

void SettingsDialog::Leave() {
  if (changed_) {
    if (SaveSettings(console_) != 0) ReportFailedSave();
  }
  if (restartNeeded_) {
    ui::DrawBox(console_, kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom, {kWhite, kGreen});
    ui::DrawShadow(console_, kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom, kDarkGrey,
                   ui::kShadowRight);
    console_.Color(kWhite, kGreen);
    console_.PrintAt(11, 8, "The modifications require The YEW Lantern Reader to be restarted.");
    console_.PrintAt(13, 15, "Press any key to restart The YEW Lantern Reader.");
    WaitForKey();
    return;
  }
  ui::CopyPage(console_, ui::kUnderScreenPage, ui::kVisiblePage);
}

// The user is told when the settings did not reach the program's file, so that a change that
// will be gone at the next start is not taken for saved.
void SettingsDialog::ReportFailedSave() {
  ui::DrawBox(console_, kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom, {kWhite, kRed});
  ui::DrawShadow(console_, kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom, kDarkGrey,
                 ui::kShadowRight);
  console_.Color(kWhite, kRed);
  console_.PrintAt(11, 8, "The settings could not be saved:");
  console_.PrintAt(12, 8, text::Trim(state_.errorMessage));
  console_.PrintAt(13, 8, "Press any key.");
  WaitForKey();
}

}  // namespace

bool SettingsScreen(ui::Console& console) {
  SettingsDialog dialog(console);
  dialog.Run();
  return dialog.restartNeeded();
}

}  // namespace quill
