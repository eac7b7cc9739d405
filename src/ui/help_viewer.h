// The help window that F1 opens in every screen: one section of the help text kept at the end
// of the program's own file, in a framed window over the screen, scrolled by keyboard or mouse
// and closed with Esc (or the close button, or the right button), which puts the screen back
// exactly as it was.
#pragma once

#include <string_view>

#include "state/block_layout.h"
#include "ui/console.h"

namespace quill::ui {

// What the window does with the title bar on row 2.
enum class TitleBar {
  Leave,  // left alone, no sweep
  Sweep,  // redrawn with the title bar text (black on black, lit by the sweep)
};

// With TitleBar::Sweep, redraws row 2 with titleBarText, sets sweepLeft to the title's first
// column and keeps the light-bar sweep running between sweepLeft and sweepRight while the
// window is open. The window shows the section's help lines, first up to, not including, end
// (a first line of 0 or less counts as 1), under the section's title. kUnderHelpPage holds the
// screen while the window is open.
void HelpViewer(Console& console, TitleBar titleBar, std::string_view titleBarText,
                const HelpSection& section, int& sweepLeft, int sweepRight);

}  // namespace quill::ui
