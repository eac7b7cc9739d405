// The checks made right after the main screen frame is drawn: extended memory (the program
// cannot run without 512 KB of it), SMARTDrive, EMS and the mouse, each found item marked on
// the status line.
#pragma once

#include "ui/console.h"

namespace quill {

inline constexpr int kLeastXmsKb = 512;

// False when the program must end (no or too little extended memory; the message is shown).
bool RunStartupChecks(ui::Console& console);

// Draws the check mark at `markColumn` of the last row and rewrites `name` at `nameColumn`.
void MarkStatusItem(ui::Console& console, int markColumn, int nameColumn, std::string_view name);

}  // namespace quill
