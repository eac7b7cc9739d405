// The settings screen: the settings kept in the program's own file, in the three folders
// "Global", "Sound" and "Paths", changed one item at a time by keyboard. Every change is made
// in ProgramState at once; leaving after any change writes the settings back to the file.
#pragma once

#include "ui/console.h"

namespace quill {

// Runs the screen until Esc. True when the memory allocation or the screen height was changed
// and the program must start again (the screen then leaves its restart box on display after a
// key); false when the screen under it was put back as it was.
bool SettingsScreen(ui::Console& console);

}  // namespace quill
