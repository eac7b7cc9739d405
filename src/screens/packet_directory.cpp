#include "screens/packet_directory.h"

#include <cmath>

#include "screens/folders.h"
#include "startup/main_screen.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/glyphs.h"
#include "ui/input.h"
#include "ui/text.h"

namespace quill {

namespace {

constexpr std::string_view kNoFiles = "No Files";

int ScanFolder(ui::Console& console, std::string_view pattern, NameList& names) {
  int count = 0;
  std::string found = ui::FindFile(console, pattern);
  while (!found.empty() && count < kMaxPackets) {
    names[++count] = found.substr(0, found.find('.'));
    found = ui::FindFile(console, "");
  }
  if (count > 0) {
    ui::SortNames(names, 1, count);
  } else {
    names[1] = std::string(kNoFiles);
  }
  return count;
}

int FolderOfColumn(int column) {
  for (int folder = kBasics; folder <= kTutorials; ++folder) {
    if (kFolders[folder].nameColumn == column) return folder;
  }
  return kBasics;
}

NameList& NamesOf(ProgramState& state, int folder) {
  switch (folder) {
    case kBasics: return state.basicsNames;
    case kCustom: return state.customNames;
    default: return state.tutorialNames;
  }
}

void PrintEntryRow(ui::Console& console, int folder, int row, const std::string& name) {
  console.Color(7, 1);
  if (folder == kTutorials) {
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
    console.Color(1, 3);
    console.PrintAt(b + 1, f.boxLeft, text::Repeat(glyph::kDarkShade, width));
  } else if (b == kListTop) {
    console.Color(1, 0);
    console.PrintAt(b + 1, f.boxLeft, text::Repeat(glyph::kDarkShade, width));
  } else if (b == kFolderBoxTop) {
    console.Color(15, 7);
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
  int folder = state.activeFolder;
  for (int tries = 0; tries < 4; ++tries) {
    folder += direction;
    if (folder > kSpecial) folder = kBasics;
    if (folder < kBasics) folder = kSpecial;
    if (folder <= kTutorials && state.folderOpen[folder]) {
      state.activeFolder = folder;
      return;
    }
  }
}

void DrawPacketStatus(ui::Console& console, int index) {
  ProgramState& state = console.state();
  const int last = console.rows();
  console.Color(8, 7);
  console.PrintAt(last - 4, 6, text::Spaces(69));
  if (state.basicsNames[index] == kNoFiles) return;
  const std::string& line = state.topicNames[state.packetTopic[index]];
  const auto length = static_cast<double>(line.size());
  const auto column = static_cast<int>(text::RoundHalfEven(47.0 - length / 2.0));
  console.PrintAt(last - 4, column, text::Mid(line, 13, 78));
}

}  // namespace

void ScanPacketFolders(ui::Console& console) {
  ProgramState& state = console.state();
  state.basicsCount = ScanFolder(console, "*.YEW", state.basicsNames);
  state.customCount = ScanFolder(console, "*.CST", state.customNames);
  state.tutorialsCount = ScanFolder(console, "*.TUT", state.tutorialNames);
  for (int i = 1; i <= state.basicsCount; ++i) {
    const std::string name = text::TrimRight(state.basicsNames[i]);
    state.packetTopic[i] = kTopicCount;
    for (int topic = 1; topic < kTopicCount; ++topic) {
      if (text::TrimRight(text::Left(state.topicNames[topic], 8)) == name) {
        state.packetTopic[i] = topic;
        break;
      }
    }
  }
}

void RunFolderCommand(ui::Console& console, int folder) {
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
      ui::DrawBox(console, f.boxLeft, kFolderBoxTop, f.boxRight, b, 7, 1, 0, ui::kSingleLine);
      RestoreBelowBox(console, f, b);
      DropPause(console, noted);
    }
    DrawClosedTab(console, folder);
    state.activeFolder = 0;
    for (int other = kBasics; other <= kSpecial; ++other) {
      if (other != folder && state.folderOpen[other]) {
        state.activeFolder = other;
        break;
      }
    }
    return;
  }

  DrawOpenTab(console, folder);
  const NameList& names = NamesOf(state, folder);
  int next = 1;
  for (int b = kFolderBoxTop; b <= last - 6; ++b) {
    ui::DrawBox(console, f.boxLeft, kFolderBoxTop, f.boxRight, b, 7, 1, 0, ui::kSingleLine);
    if (kFolderBoxTop < b && b < last - 6) {
      ui::DrawShadow(console, f.boxLeft, kListTop, f.boxRight, b, 1, ui::kShadowRight);
    }
    if (b > kListTop) {
      PrintEntryRow(console, folder, b - 1, names[next]);
      if (next < kMaxPackets) ++next;
    }
    DropPause(console, noted);
  }
  state.activeFolder = folder;
}

// Stand-in of the directory screen until its full dialogue exists: it draws the highlight and
// the status line, and takes Esc, Tab, Left, Right and the folder keys Alt+B, Alt+C, Alt+T.
void PacketDirectoryScreen(ui::Console& console, NameList& list, int& index, int& row,
                           int column, int& count, int& action) {
  (void)count;
  ProgramState& state = console.state();
  const int last = console.rows();
  const int folder = FolderOfColumn(column);
  action = kActionNone;
  state.currentPacket = text::PadRight(list[index], 8);

  console.Color(15, 4);
  console.PrintAt(row, column, " " + state.currentPacket + " ");
  console.Color(8, 7);
  if (folder == kCustom) {
    console.PrintAt(last - 4, 6,
                    "      Custom Files: May or may not include BASIC related source.    ");
  } else if (folder == kTutorials) {
    console.PrintAt(last - 4, 6,
                    "      Tutorial Files: BASIC related articles and code examples      ");
  } else {
    DrawPacketStatus(console, index);
  }

  auto removeHighlight = [&] {
    console.Color(7, 1);
    console.PrintAt(row, column, " " + state.currentPacket + " ");
  };

  float noted = ui::Timer(console);
  for (;;) {
    if (state.mouseActive) ui::MouseShow(console);
    std::string keyText;
    int buttons = 0;
    for (;;) {
      int mouseColumn = 0;
      int mouseRow = 0;
      if (state.mouseActive) buttons = ui::MouseStatus(console, mouseColumn, mouseRow);
      ui::SweepIfDue(console, noted);
      keyText = ui::ReadKey(console);
      if (!keyText.empty() || (buttons & 3) != 0) break;
    }
    if (state.mouseActive) ui::MouseHide(console);
    int code = 0;
    if ((buttons & 2) != 0) {
      ui::WaitMouseRelease(console);
      code = ui::key::kEsc;
    } else if (keyText.size() == 2) {
      code = ui::KeyCode(keyText);
    } else if (keyText.size() == 1) {
      code = ui::KeyCode(text::UpperCase(keyText));
    }

    switch (code) {
      case ui::key::kAltB:
      case ui::key::kAltC:
      case ui::key::kAltT:
        RunFolderCommand(console, code == ui::key::kAltB   ? kBasics
                                  : code == ui::key::kAltC ? kCustom
                                                           : kTutorials);
        return;
      case ui::key::kRight:
      case ui::key::kTab:
        removeHighlight();
        FocusStep(state, +1);
        return;
      case ui::key::kLeft:
        removeHighlight();
        FocusStep(state, -1);
        return;
      case ui::key::kEsc:
        state.activeFolder = 0;
        return;
      default:
        break;
    }
  }
}

}  // namespace quill
