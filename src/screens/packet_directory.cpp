#include "screens/packet_directory.h"

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "maintenance/add_dialog.h"
#include "platform/dos_names.h"
#include "screens/folders.h"
#include "screens/main_screen.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/question.h"
#include "ui/screen_input.h"

namespace quill {

namespace {

Folder FolderOfColumn(int column) {
  for (const Folder folder : kPacketFolders) {
    if (kFolders[folder].nameColumn == column) return folder;
  }
  return Folder::Basics;
}


void PrintEntryRow(ui::Console& console, Folder folder, int row, const std::string& name) {
  console.Color(ui::kLightGrey, ui::kBlue);
  if (folder == Folder::Tutorials) {
    console.PrintAt(row, 42, "  " + text::PadRight(name, 11));
  } else {
    console.PrintAt(row, kFolders[folder].nameColumn, " " + text::PadRight(name, 8) + " ");
  }
}

// The restored run under a shrinking box: the desktop, the panel's shadow or its bottom line.
void RestoreBelowBox(ui::Console& console, const FolderGeometry& f, int b) {
  const int last = console.rows();
  const int width = f.boxRight - f.boxLeft + 1 + 2;
  if (b > kListTop && b < last - 6) {
    console.Color(ui::kBlue, ui::kCyan);
    console.PrintAt(b + 1, f.boxLeft, text::Repeat(glyph::kDarkShade, width));
  } else if (b == kListTop) {
    console.Color(ui::kBlue, ui::kBlack);
    console.PrintAt(b + 1, f.boxLeft, text::Repeat(glyph::kDarkShade, width));
  } else if (b == kFolderBoxTop) {
    console.Color(ui::kWhite, ui::kLightGrey);
    console.PrintAt(b + 1, f.boxLeft, text::Repeat(glyph::kHorizontal, width));
  }
}

// The pause after each row of a growing or shrinking box, with the sweep kept running.
void DropPause(ui::Console& console, float& noted) {
  ProgramState& state = console.state();
  if (state.dropDelay == 0.0f) return;
  const float start = ui::Timer(console);
  for (;;) {
    ui::SweepIfDue(console, noted);
    const float elapsed = ui::Timer(console) - start;
    if (elapsed >= state.dropDelay || elapsed < 0.0f) return;
  }
}

void FocusStep(ProgramState& state, int direction) {
  // With no folder focused, a step right comes to BASICS first and a step left to SPECIAL.
  Folder folder = state.activeFolder.value_or(direction > 0 ? Folder::Special : Folder::Basics);
  for (int tries = 0; tries < 4; ++tries) {
    folder = direction > 0 ? NextFolder(folder) : PreviousFolder(folder);
    if (folder != Folder::Special && state.folderOpen[folder]) {
      state.activeFolder = folder;
      return;
    }
  }
}

}  // namespace

void RedrawSavedFolderPanel(ui::Console& console, Folder folder) {
  const ProgramState& state = console.state();
  if (!state.folderOpen[folder]) return;
  const NameList& names = state.folders.Of(folder).names;
  const int count = state.folders.Of(folder).count;

  // The panel rows as the directory draws them: a blank, the 8-character name, a blank.
  const FolderGeometry& geometry = kFolders[folder];
  const uint8_t attribute = ui::Attribute(7, 1);
  const int lastRow = console.rows() - 7;
  int next = 1;
  for (int row = kListTop; row <= lastRow; ++row, ++next) {
    std::string cells = text::Spaces(10);
    if (next <= count || (count == 0 && next == 1)) {
      cells = " " + text::PadRight(names[static_cast<std::size_t>(next)], 8) + " ";
    }
    for (int i = 0; i < 10; ++i) {
      console.video().Put(ui::kSavedDirectoryPage, row, geometry.nameColumn + i,
                          {static_cast<uint8_t>(cells[static_cast<std::size_t>(i)]), attribute});
    }
  }
}

void RunFolderCommand(ui::Console& console, Folder folder) {
  ProgramState& state = console.state();
  const int last = console.rows();
  const FolderGeometry& f = kFolders[folder];
  float noted = ui::Timer(console);

  if (state.folderOpen[folder] && state.activeFolder != folder) {
    state.activeFolder = folder;
    return;
  }
  state.folderOpen[folder] = !state.folderOpen[folder];

  if (!state.folderOpen[folder]) {
    for (int b = last - 6; b >= kFolderBoxTop; --b) {
      ui::DrawBox(console, f.boxLeft, kFolderBoxTop, f.boxRight, b,
                  {.foreground = ui::kLightGrey, .background = ui::kBlue, .filled = false});
      RestoreBelowBox(console, f, b);
      DropPause(console, noted);
    }
    DrawClosedTab(console, folder);
    state.activeFolder = std::nullopt;
    for (const Folder other : kAllFolders) {
      if (other != folder && state.folderOpen[other]) {
        state.activeFolder = other;
        break;
      }
    }
    return;
  }

  DrawOpenTab(console, folder);
  const NameList& names = state.folders.Of(folder).names;
  int next = 1;
  for (int b = kFolderBoxTop; b <= last - 6; ++b) {
    ui::DrawBox(console, f.boxLeft, kFolderBoxTop, f.boxRight, b,
                {.foreground = ui::kLightGrey, .background = ui::kBlue, .filled = false});
    if (kFolderBoxTop < b && b < last - 6) {
      ui::DrawShadow(console, f.boxLeft, kListTop, f.boxRight, b, 1, ui::kShadowRight);
    }
    if (b > kListTop) {
      PrintEntryRow(console, folder, b - 1, names[next++]);
    }
    DropPause(console, noted);
  }
  state.activeFolder = folder;
}

namespace {

// Colours of the folder list and the status line.
constexpr int kRowForeground = 7;
constexpr int kRowBackground = 1;
constexpr int kBarForeground = ui::kWhite;
constexpr int kBarBackground = ui::kRed;
constexpr int kStatusForeground = ui::kDarkGrey;
constexpr int kStatusBackground = ui::kLightGrey;
constexpr int kNumberForeground = ui::kWhite;


// The keys that still act while the folder shows only "No Files".
bool ActsOnEmptyFolder(int code) {
  switch (code) {
    case ui::key::kAltO:
    case ui::key::kF1:
    case ui::key::kHelpKey:
    case ui::key::kF3:
    case ui::key::kRight:
    case ui::key::kLeft:
    case ui::key::kInsert:
    case ui::key::kAltB:
    case ui::key::kAltC:
    case ui::key::kAltT:
    case ui::key::kEsc:
    case ui::key::kTab: return true;
    default: return false;
  }
}

// The folder whose box spans column x, if any.
std::optional<Folder> FolderAtColumn(int x) {
  for (const Folder folder : kPacketFolders) {
    if (kFolders[folder].boxLeft <= x && x <= kFolders[folder].boxRight) return folder;
  }
  return std::nullopt;
}

bool OnAScrollBar(int x) {
  for (const Folder folder : kPacketFolders) {
    if (kFolders[folder].scrollBarColumn == x) return true;
  }
  return false;
}

// What the screen waited for: a key, or the mouse with a button down.
using Input = ui::ScreenInput;

// What a left click came to.
enum class Click { Nothing, Key, Return };

class DirectoryScreen {
 public:
  DirectoryScreen(ui::Console& console, NameList& list, int& index, int& row, int column,
                  int& count)
      : console_(console),
        state_(console.state()),
        list_(list),
        index_(index),
        row_(row),
        column_(column),
        count_(count),
        folder_(FolderOfColumn(column)),
        last_(console.rows()),
        shown_(console.rows() - 14) {}

  void Run();
  DirectoryAction action() const { return action_; }

 private:
  int ListBottom() const { return last_ - 7; }
  int Top() const { return index_ - row_ + kListTop; }
  bool EmptyFolder() const { return list_[index_] == library::kNoFiles; }

  void Enter();
  void Leave();
  Input WaitForInput();
  Click TranslateClick(const Input& input, int& code);
  // True when the screen is to return.
  bool Act(int code);

  void DrawRow(int row, std::string_view name, bool highlighted);
  void DrawHighlight();
  void RemoveHighlight();
  void DrawEntries(int top, int lastEntry);
  void FinishMove();
  void DrawPacketStatus();

  void MoveDown();
  void MoveUp();
  void ShowPageFrom(int top);
  void MoveHome();
  void MoveEnd();
  void JumpToLetter(char letter);
  void SelectRow(int row);

  void ToggleTotals();
  void DeleteHighlighted();
  void AddSnippet();
  void ShowHelp();
  void Open();

  ui::Console& console_;
  ProgramState& state_;
  NameList& list_;
  int& index_;
  int& row_;
  const int column_;
  int& count_;
  DirectoryAction action_ = DirectoryAction::None;
  const Folder folder_;
  const int last_;
  const int shown_;
  bool totalsShown_ = false;
  bool buttonWasDown_ = false;
  float noted_ = 0.0f;
};

void DirectoryScreen::Run() {
  Enter();
  for (;;) {
    const Input input = WaitForInput();
    if (input.wheel != 0) {
      // The wheel moves the highlight as that many presses of Down or Up would.
      if (EmptyFolder()) continue;
      const int presses = ui::kWheelLines * (input.wheel < 0 ? -input.wheel : input.wheel);
      for (int i = 0; i < presses; ++i) Act(input.wheel > 0 ? ui::key::kDown : ui::key::kUp);
      continue;
    }
    int code = 0;
    if (const std::optional<int> known = ui::CodeOfKeyOrRightClick(console_, input)) {
      code = *known;
    } else {
      const Click click = TranslateClick(input, code);
      if (click == Click::Return) {
        // The click is spent here: the folder that gets the focus must not take the same
        // press for one of its own.
        ui::WaitMouseRelease(console_);
        Leave();
        return;
      }
      if (click == Click::Nothing) continue;
    }
    if (code == 0) continue;
    if (EmptyFolder() && !ActsOnEmptyFolder(code)) continue;
    if (Act(code)) {
      Leave();
      return;
    }
  }
}

void DirectoryScreen::Leave() {
  // Only the folder with the focus shows its bar, however the focus moved on.
  if (state_.activeFolder != folder_ && state_.activeFolder && state_.folderOpen[folder_]) {
    RemoveHighlight();
  }
}

void DirectoryScreen::Enter() {
  action_ = DirectoryAction::None;
  // A selection that no longer fits the list (it was rebuilt meanwhile) starts again at the top.
  const int entries = count_ < 1 ? 1 : count_;
  if (index_ < 1 || index_ > entries || row_ < kListTop || row_ > ListBottom() || Top() < 1) {
    index_ = 1;
    row_ = kListTop;
  }
  DrawHighlight();
  console_.Color(kStatusForeground, kStatusBackground);
  if (folder_ == Folder::Custom) {
    console_.PrintAt(last_ - 4, 6,
                     "      Custom Files: May or may not include BASIC related source.    ");
  } else if (folder_ == Folder::Tutorials) {
    console_.PrintAt(last_ - 4, 6,
                     "      Tutorial Files: BASIC related articles and code examples      ");
  } else {
    DrawPacketStatus();
  }
  noted_ = ui::Timer(console_);
}

Input DirectoryScreen::WaitForInput() {
  // A button still held acts again once the clock has moved on, so that holding the mouse on
  // a scroll arrow repeats about once a tick.
  if (buttonWasDown_) {
    const float start = ui::Timer(console_);
    while (ui::Timer(console_) == start) {
    }
  }
  const Input input = ui::WaitForKeyOrClick(
      console_,
      {.reader = ui::KeyReader::Bios,
       .idle = [this] { ui::SweepIfDue(console_, noted_); },
       .clicked = [](int buttons) { return (buttons & (ui::kLeftButton | ui::kRightButton)) != 0; },
       .wheel = true});
  buttonWasDown_ = (input.buttons & (ui::kLeftButton | ui::kRightButton)) != 0;
  return input;
}

Click DirectoryScreen::TranslateClick(const Input& input, int& code) {
  const int x = input.x;
  const int y = input.y;
  // The status line's F1 and ESC zones, and the scroll arrows of any folder.
  if (y == last_) {
    if (const int key = StatusLineKey(x); key != 0) code = key;
  } else if (OnAScrollBar(x)) {
    if (y == kListTop) code = ui::key::kUp;
    if (y == ListBottom()) code = ui::key::kDown;
  }

  // Another folder's box takes the focus, a closed folder's tab opens it, the focused folder's
  // own tab closes it.
  const std::optional<Folder> f = FolderAtColumn(x);
  if (f && *f != folder_) {
    if (state_.folderOpen[*f] && kTabRow <= y && y <= last_ - 6) {
      state_.activeFolder = *f;
      return Click::Return;
    }
    if (!state_.folderOpen[*f] && y == kTabRow) {
      RunFolderCommand(console_, *f);
      return Click::Return;
    }
  } else if (f && y == kTabRow) {
    RunFolderCommand(console_, *f);
    return Click::Return;
  }
  if (code != 0) return Click::Key;

  // A packet's name opens it.
  const FolderGeometry& g = kFolders[folder_];
  if (kListTop <= y && y <= ListBottom() && g.nameSpanLeft <= x && x <= g.nameSpanRight) {
    if (index_ + y - row_ <= count_) {
      SelectRow(y);
      ui::WaitMouseRelease(console_);
      buttonWasDown_ = false;
      Open();
      return Click::Return;
    }
  }
  return Click::Nothing;
}

bool DirectoryScreen::Act(int code) {
  switch (code) {
    case ui::key::kAltB: RunFolderCommand(console_, Folder::Basics); return true;
    case ui::key::kAltC: RunFolderCommand(console_, Folder::Custom); return true;
    case ui::key::kAltT: RunFolderCommand(console_, Folder::Tutorials); return true;
    case ui::key::kAltO:
    case ui::key::kF3: action_ = DirectoryAction::Settings; return true;
    case ui::key::kAltS:
    case ui::key::kF2:
    case ui::key::kAltG: action_ = DirectoryAction::GroupSearch; return true;
    case ui::key::kF1:
    case ui::key::kHelpKey: ShowHelp(); return false;
    case ui::key::kAltY:
    case ui::key::kF4: ToggleTotals(); return false;
    case ui::key::kDelete: DeleteHighlighted(); return false;
    case ui::key::kDown: MoveDown(); return false;
    case ui::key::kUp: MoveUp(); return false;
    case ui::key::kPageDown: {
      int top = Top() + shown_;
      if (top > count_ - shown_ + 1) top = count_ - shown_ + 1;
      if (top < 1) top = 1;
      ShowPageFrom(top);
      return false;
    }
    case ui::key::kPageUp: {
      int top = Top() - shown_;
      if (top < 1) top = 1;
      ShowPageFrom(top);
      return false;
    }
    case ui::key::kHome: MoveHome(); return false;
    case ui::key::kEnd: MoveEnd(); return false;
    case ui::key::kRight:
    case ui::key::kTab: FocusStep(state_, +1); return true;
    case ui::key::kLeft: FocusStep(state_, -1); return true;
    case ui::key::kInsert: AddSnippet(); return false;
    case ui::key::kEnter: Open(); return true;
    case ui::key::kEsc: state_.activeFolder = std::nullopt; return true;
    default:
      if ('A' <= code && code <= 'Z') JumpToLetter(static_cast<char>(code));
      return false;
  }
}

void DirectoryScreen::DrawRow(int row, std::string_view name, bool highlighted) {
  if (highlighted) {
    console_.Color(kBarForeground, kBarBackground);
  } else {
    console_.Color(kRowForeground, kRowBackground);
  }
  console_.PrintAt(row, column_, " " + text::PadRight(name, 8) + " ");
}

void DirectoryScreen::DrawHighlight() {
  state_.currentPacket = text::PadRight(list_[index_], 8);
  DrawRow(row_, state_.currentPacket, true);
}

void DirectoryScreen::RemoveHighlight() { DrawRow(row_, list_[index_], false); }

// Rows 8 down from entry `top`, up to entry `lastEntry` or the bottom of the list area; entries
// past the end of the list show as blank names.
void DirectoryScreen::DrawEntries(int top, int lastEntry) {
  for (int row = kListTop, entry = top; row <= ListBottom() && entry <= lastEntry; ++row, ++entry) {
    DrawRow(row, entry >= 1 && entry <= count_ ? std::string_view(list_[entry]) : "", false);
  }
}

void DirectoryScreen::FinishMove() {
  DrawHighlight();
  if (folder_ == Folder::Basics) DrawPacketStatus();
}

void DirectoryScreen::DrawPacketStatus() {
  const int statusRow = last_ - 4;
  console_.Color(kStatusForeground, kStatusBackground);
  if (totalsShown_) {
    const std::string name = text::TrimRight(list_[index_]);
    console_.PrintAt(statusRow, 6, text::Spaces(43));
    console_.PrintAt(statusRow, 6, "  Number of snippets for " + name + " is:");
    console_.Foreground(kNumberForeground);
    console_.Print(text::NumberText(
        library::CountSnippets(console_.machine().files, name, PacketKind::Collection)));
    return;
  }
  console_.PrintAt(statusRow, 6, text::Spaces(69));
  if (EmptyFolder()) return;
  const auto entry = static_cast<std::size_t>(index_);
  const int topic = entry < state_.packetTopic.size() ? state_.packetTopic[entry] : kTopicCount;
  const std::string& line =
      state_.topicNames[topic >= 1 && topic <= kTopicCount ? topic : kTopicCount];
  const auto length = static_cast<double>(line.size());
  const auto column = static_cast<int>(text::RoundHalfEven(47.0 - length / 2.0));
  console_.PrintAt(statusRow, column, text::Mid(line, 13, 78));
}

void DirectoryScreen::MoveDown() {
  if (index_ >= count_) return;
  RemoveHighlight();
  ++index_;
  if (row_ == ListBottom()) {
    int up = 1;
    ui::ScrollRegion(console_, up, 1, kListTop, column_, ListBottom(), column_ + 9, kRowForeground,
                     kRowBackground);
  } else {
    ++row_;
  }
  FinishMove();
}

void DirectoryScreen::MoveUp() {
  if (index_ <= 1) return;
  RemoveHighlight();
  --index_;
  if (row_ == kListTop) {
    int down = 0;
    ui::ScrollRegion(console_, down, 1, kListTop, column_, ListBottom(), column_ + 9,
                     kRowForeground, kRowBackground);
  } else {
    --row_;
  }
  FinishMove();
}

// PgDn and PgUp: the page from `top`, the bar on the same screen row.
void DirectoryScreen::ShowPageFrom(int top) {
  RemoveHighlight();
  DrawEntries(top, top + shown_ - 1);
  index_ = top + row_ - kListTop;
  FinishMove();
}

void DirectoryScreen::MoveHome() {
  RemoveHighlight();
  DrawEntries(1, shown_);
  index_ = 1;
  row_ = kListTop;
  FinishMove();
}

void DirectoryScreen::MoveEnd() {
  RemoveHighlight();
  int top = count_ - shown_ + 1;
  if (top < 1) top = 1;
  DrawEntries(top, count_);
  index_ = count_;
  row_ = kListTop + count_ - top;
  FinishMove();
}

void DirectoryScreen::JumpToLetter(char letter) {
  int found = 0;
  for (int i = index_ + 1; i <= count_ && found == 0; ++i) {
    if (!list_[i].empty() && list_[i][0] == letter) found = i;
  }
  for (int i = 1; i <= index_ && found == 0; ++i) {
    if (!list_[i].empty() && list_[i][0] == letter) found = i;
  }
  if (found == 0) return;

  RemoveHighlight();
  const std::string name = text::TrimRight(list_[found]);
  int shownOn = 0;
  for (int row = kListTop; row <= ListBottom() && shownOn == 0; ++row) {
    std::string onScreen;
    for (int c = column_ + 1; c <= column_ + 9; ++c) {
      onScreen += static_cast<char>(console_.video().Get(0, row, c).character);
    }
    if (text::TrimRight(onScreen) == name) shownOn = row;
  }
  if (shownOn != 0) {
    row_ = shownOn;
  } else {
    int up = 1;
    ui::ScrollRegion(console_, up, 0, kListTop, column_, ListBottom(), column_ + 9, kRowForeground,
                     kRowBackground);
    DrawEntries(found, count_);
    row_ = kListTop;
  }
  index_ = found;
  FinishMove();
}

// The bar to screen row `row` of the list area, which holds a packet.
void DirectoryScreen::SelectRow(int row) {
  RemoveHighlight();
  index_ += row - row_;
  row_ = row;
  FinishMove();
}

void DirectoryScreen::ToggleTotals() {
  if (folder_ == Folder::Tutorials) return;
  if (totalsShown_) {
    // In BASICS the topic comes back with the next move of the highlight.
    totalsShown_ = false;
    return;
  }
  const int32_t total = CountFolderSnippets(console_, list_, count_, PacketKindOfFolder(folder_));
  console_.Color(kStatusForeground, kStatusBackground);
  console_.PrintAt(last_ - 4, 49, "Total # of snippets:");
  console_.Foreground(kNumberForeground);
  console_.Print(text::NumberText(total));
  totalsShown_ = true;
  if (folder_ == Folder::Basics) DrawPacketStatus();
}

// The packet's two files go; its name stays listed until the next start of the program.
void DirectoryScreen::DeleteHighlighted() {
  if (folder_ == Folder::Tutorials) return;
  const PacketKind kind = PacketKindOfFolder(folder_);
  const std::string base = text::TrimRight(list_[index_]);
  const std::string packetFile = library::PacketFileName(base, kind);
  if (ui::AskYesNo(console_, "Delete " + packetFile) != 1) return;
  platform::DosFiles& files = console_.machine().files;
  // A packet file that stays (read-only, say) keeps its index, so that its snippets are not
  // lost with a delete that did not happen; the error trap has told the user why.
  const int error = files.Kill(packetFile);
  if (error != platform::dos_error::kNone && error != platform::dos_error::kFileNotFound) return;
  // A missing index has gone to the error trap; the packet is gone all the same.
  static_cast<void>(files.Kill(library::IndexFileName(base, kind)));
}

// The add dialog puts the screen back as it was; a packet it created joins the folder's list,
// shown again from the same top entry, and the highlight is drawn on the same entry number.
void DirectoryScreen::AddSnippet() {
  if (folder_ == Folder::Tutorials) return;
  const maintenance::AddDialogOutcome outcome =
      maintenance::AddSnippetDialog(console_, list_[index_], PacketKindOfFolder(folder_));
  if (outcome.packetCreated) {
    library::ScanPacketFolders(console_.machine().files, console_.state());
    DrawEntries(Top(), Top() + shown_ - 1);
  }
  DrawHighlight();
  if (folder_ == Folder::Basics) DrawPacketStatus();
}

// Title mode 0: the viewer redraws the title bar and keeps its sweep running.
void DirectoryScreen::ShowHelp() {
  int sweepLeft = 2;
  ui::HelpViewer(console_, ui::TitleBar::Sweep, kProgramTitle, kMainHelp, sweepLeft, 79);
}

void DirectoryScreen::Open() {
  state_.currentPacket = text::PadRight(list_[index_], 8);
  state_.openPacketRequested = true;
}

}  // namespace

DirectoryAction PacketDirectoryScreen(ui::Console& console, NameList& list, int& index, int& row,
                                      int column, int& count) {
  DirectoryScreen screen(console, list, index, row, column, count);
  screen.Run();
  return screen.action();
}

int32_t CountFolderSnippets(ui::Console& console, const NameList& list, int count,
                            PacketKind kind) {
  // One listing of the folder's index files gives every packet's size, however many packets
  // the folder holds.
  std::vector<platform::FindEntry> indexes;
  // A folder that cannot be listed counts as empty.
  static_cast<void>(console.machine().files.FindAll(
      library::IndexFileName("*", kind),
      platform::dos_attribute::kHidden | platform::dos_attribute::kSystem, indexes));
  std::unordered_map<std::string, uint64_t> sizes;
  for (const platform::FindEntry& entry : indexes) sizes.emplace(entry.name, entry.size);

  int32_t total = 0;
  for (int i = 1; i <= count; ++i) {
    const std::string indexFile =
        text::UpperCase(library::IndexFileName(text::TrimRight(list[i]), kind));
    const auto found = sizes.find(indexFile);
    const double records = found != sizes.end() ? static_cast<double>(found->second) /
                                                      library::SnippetIndexRecord::kSize
                                                : 0.0;
    // Rounded after each addition, as a whole-number total takes each new share.
    total = static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(total) + records));
  }
  return total;
}
}  // namespace quill
