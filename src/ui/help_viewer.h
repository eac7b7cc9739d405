// The help window that F1 opens in every screen: one section of the help text kept at the end
// of the program's own file, in a framed window over the screen, scrolled by keyboard or mouse
// and closed with Esc (or the close button, or the right button), which puts the screen back
// exactly as it was.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace quill::ui {

// titleMode 1 leaves the title bar alone; any other value redraws row 2 with titleBarText
// (black on black, lit by the sweep), sets sweepLeft to the title's first column and keeps the
// light-bar sweep running between sweepLeft and sweepRight while the window is open.
// The window shows help lines firstLine up to, not including, endLine (a firstLine of 0 or
// less counts as 1). Page 3 holds the screen while the window is open.
void HelpViewer(Console& console, int titleMode, std::string_view titleBarText,
                std::string_view helpTitle, int firstLine, int endLine, int& sweepLeft,
                int sweepRight);

}  // namespace quill::ui
