// Telling the user that a step on the packets was refused or failed, and why.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace quill::maintenance {

// What a failed file operation means to the user, for a box: "SINK.YEW: the disk is full".
std::string ReasonOfError(int error, std::string_view fileName);

// A box in the middle of the screen, white on red, with `what` ("The snippet was not
// deleted."), the reason below it and "Press any key."; it waits for a key, clears the error
// trap's number and puts the screen back as it was.
void ShowRefusal(ui::Console& console, std::string_view what, std::string_view reason);

}  // namespace quill::maintenance
