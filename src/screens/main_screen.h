// The main screen: the title bar, the panel with the four folder tabs, the desktop, the status
// box and the status line; and the opening animation of the folder boxes.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace quill {

inline constexpr std::string_view kProgramTitle = "The Yewbough (YEW) Lantern Reader Version 1.5";

void DrawMainScreenFrame(ui::Console& console);
// Row 2, column 2, black on black: only the light-bar sweep shows it.
void DrawTitle(ui::Console& console);
// The tab of an open folder (flat) and of a closed one (raised).
void DrawOpenTab(ui::Console& console, int folder);
void DrawClosedTab(ui::Console& console, int folder);
// The boxes of the open folders grow row by row, their first names appearing as they go.
void RunOpeningAnimation(ui::Console& console);

}  // namespace quill
