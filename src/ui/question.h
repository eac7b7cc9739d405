// The yes/no question box, and the notice pattern the screens use for their short messages.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace quill::ui {

// Asks `prompt` followed by " (Y/N)?" in a box in the middle of the screen; 1 for Y, 0 for N.
// Every other key is ignored. The screen is put back as it was.
int AskYesNo(Console& console, std::string_view prompt);

}  // namespace quill::ui
