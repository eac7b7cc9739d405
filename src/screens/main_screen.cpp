/*
 * Paints the fixed picture of the main screen and then lets the boxes of the open folders drop
 * down over it. The frame must be on the console before the animation runs, since the animation
 * adds only boxes, shadows and names. The frame gives every folder a closed tab, and the animation
 * leaves the tabs alone, so open ones need a separate call. Which boxes grow, and where the
 * light-bar sweep stands, comes from the shared program state.
 */
#include "screens/main_screen.h"

#include <array>
#include <cmath>

#include "screens/folders.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill {

void DrawTitle(ui::Console& console) {
  console.Color(ui::kBlack, ui::kBlack);
  console.PrintAt(2, 2, kProgramTitle);
}

// Sits at the same column and row as the closed tab, so drawing one replaces the other; the
// folder's open flag is not touched.
void DrawOpenTab(ui::Console& console, Folder folder) {
  const FolderGeometry& f = kFolders[folder];
  ui::DrawButton(console, ui::kFlatTab, f.tabColumn, kTabRow, f.openLabel, f.tabTextColour,
                 kTabBackground, kTabHotColour, kTabShadowForeground, kTabShadowBackground, -1);
}

void DrawClosedTab(ui::Console& console, Folder folder) {
  const FolderGeometry& f = kFolders[folder];
  ui::DrawButton(console, ui::kRaisedButton, f.tabColumn, kTabRow, f.closedLabel, f.tabTextColour,
                 kTabBackground, kTabHotColour, kTabShadowForeground, kTabShadowBackground, -1);
}

int StatusLineKey(int x) {
  // Both ends of a zone count: column 9 gives F1, column 10 gives 0, column 71 gives Esc.
  for (const StatusZone& zone : kStatusZones) {
    if (zone.first <= x && x <= zone.last) return zone.code;
  }
  return 0;
}

void DrawMainScreenFrame(ui::Console& console) {
  const int last = console.rows();
  ui::DrawBox(console, 1, 1, 80, 3,
              {.foreground = ui::kBlack,
               .background = ui::kBlack,
               .line = ui::BoxLine::kDouble,
               .filled = false});
  DrawTitle(console);

  console.Locate(last, kHelpZone.first);
  console.Color(ui::kWhite, ui::kCyan);
  console.Print(" F1 ");
  console.Color(ui::kBlack, ui::kCyan);
  console.Print("Help ");
  console.Color(ui::kYellow, ui::kCyan);
  console.Print(std::string(1, glyph::kVertical) + "  ");
  console.Color(ui::kBlack, ui::kCyan);
  console.Print("( ) XMS  ( ) EMS  ( ) SMARTDrive  ( ) Mouse  ( ) Music! ");
  console.Color(ui::kYellow, ui::kCyan);
  // The texts so far fill columns 1 to 68, so the last blank here lands on column 71, where the
  // exit zone starts.
  console.Print(" " + std::string(1, glyph::kVertical) + " ");
  console.Locate(last, kExitZone.first + 1);  // after the zone's leading blank
  console.Color(ui::kWhite, ui::kCyan);
  console.Print("ESC");
  console.Color(ui::kBlack, ui::kCyan);
  console.Print(" Exit ");

  // The desktop is printed from row 3, column 3; it does not fit there, so it starts at
  // column 1 of row 4 and fills every row down to the status line.
  console.Locate(3, 3);
  console.Color(ui::kBlue, ui::kCyan);
  console.Print(text::Repeat(glyph::kDarkShade, (last - 4) * 80));

  // The panel and status box must follow the desktop, which would overwrite them, and the tabs
  // must follow the panel they lie on.
  ui::DrawBox(console, 5, 5, 75, 8, {ui::kWhite, ui::kLightGrey});
  ui::DrawShadow(console, 5, 5, 75, 8, 1, ui::kShadowRight);
  for (const Folder folder : kAllFolders) DrawClosedTab(console, folder);
  ui::DrawBox(console, 5, last - 5, 75, last - 3, {ui::kWhite, ui::kLightGrey});
  ui::DrawShadow(console, 5, last - 5, 75, last - 3, 1, ui::kShadowRight);
}

void RunOpeningAnimation(ui::Console& console) {
  ProgramState& state = console.state();
  const int last = console.rows();
  std::array<int, 4> counter = {0, 1, 1, 1};
  float noted = ui::Timer(console);
  if (state.mouseActive) ui::MouseShow(console);

  // r is the bottom edge of the boxes; on 25 rows it runs from 7 to 19, just above the status box.
  for (int r = kFolderBoxTop; r <= last - 6; ++r) {
    if (state.mouseActive) ui::MouseHide(console);
    for (const Folder folder : kAllFolders) {
      if (!state.folderOpen[folder]) continue;
      const FolderGeometry& f = kFolders[folder];
      ui::DrawBox(console, f.boxLeft, kFolderBoxTop, f.boxRight, r,
                  {.foreground = ui::kLightGrey, .background = ui::kBlue, .filled = false});
    }
    if (kFolderBoxTop < r && r < last - 6) {
      for (const Folder folder : kAllFolders) {
        if (!state.folderOpen[folder]) continue;
        const FolderGeometry& f = kFolders[folder];
        ui::DrawShadow(console, f.boxLeft, kListTop, f.boxRight, r, 1, ui::kShadowRight);
      }
    }
    const float now = ui::Timer(console);
    // The absolute difference keeps the sweep going when the timer jumps back to a smaller value.
    if (std::abs(now - noted) > 0.01f) {
      ui::SweepStep(console, state.sweep.column, state.sweep.row, state.sweep.step, 2, 79);
      noted = now;
    }
    if (r > kListTop) {
      console.Color(ui::kLightGrey, ui::kBlue);
      for (const Folder folder : kPacketFolders) {
        if (!state.folderOpen[folder]) continue;
        // Names count from 1 and appear one row above the bottom edge, over its previous line: r =
        // 9 puts name 1 on row 8. The packet count is not consulted, so the list must reach entry
        // last - 14.
        const std::string& name = state.folders.Of(folder).names[counter[Index(folder)]++];
        if (folder == Folder::Tutorials) {
          console.PrintAt(r - 1, 42, "  " + text::PadRight(name, 11));
        } else {
          console.PrintAt(r - 1, kFolders[folder].nameColumn, " " + text::PadRight(name, 8) + " ");
        }
      }
    }
    if (state.mouseActive) ui::MouseShow(console);
    if (state.settings.dropdownDelay == 1) ui::Pause(console, state.dropDelay);
  }
}

}  // namespace quill
