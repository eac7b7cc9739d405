// The main screen: the title bar, the panel with the four folder tabs, the desktop, the status
// box and the status line; and the opening animation of the folder boxes.
#pragma once

#include <string_view>

#include "state/packet_kind.h"
#include "ui/console.h"
#include "ui/input.h"

namespace quill {

inline constexpr std::string_view kProgramTitle = "The Yewbough (YEW) Lantern Reader Version 1.5";

// The two items of the status line that a click answers, by column: " F1 Help " and, from
// the blank before it, " ESC Exit ". The frame draws them there; the directory and the
// snippet list translate a click on the last row with StatusLineKey.
struct StatusZone {
  int first;
  int last;
  int code;  // the key a click on it stands for
};
inline constexpr StatusZone kStatusZones[] = {{1, 9, ui::key::kF1}, {71, 80, ui::key::kEsc}};
inline constexpr const StatusZone& kHelpZone = kStatusZones[0];
inline constexpr const StatusZone& kExitZone = kStatusZones[1];
// The key of a click at column `x` of the status line; 0 off both items.
int StatusLineKey(int x);

void DrawMainScreenFrame(ui::Console& console);
// Row 2, column 2, black on black: only the light-bar sweep shows it.
void DrawTitle(ui::Console& console);
// The tab of an open folder (flat) and of a closed one (raised).
void DrawOpenTab(ui::Console& console, Folder folder);
void DrawClosedTab(ui::Console& console, Folder folder);
// The boxes of the open folders grow row by row, their first names appearing as they go.
void RunOpeningAnimation(ui::Console& console);

}  // namespace quill
