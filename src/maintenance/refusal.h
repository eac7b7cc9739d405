// Telling the user that a step on the packets was refused or failed, and why.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace quill::maintenance {

// What a failed file operation means to the user, for a box: "SINK.YEW: Disk full".
std::string ReasonOfError(int error, std::string_view fileName);

// Why a change was refused while another copy of the reader held the library's lock.
inline constexpr std::string_view kLibraryBusyReason =
    "another copy of the reader is changing the library";
// Why a typed packet name was refused: it is a path, has an extension or a character DOS does
// not allow (the add dialog's rule).
std::string BadPacketNameReason(std::string_view typed);
// Why a packet takes no more snippets.
std::string FullPacketReason(std::string_view packetFile);

// A box in the middle of the screen, white on red, with `what` ("The snippet was not
// deleted."), the reason below it and "Press any key."; it waits for a key, clears the error
// trap's number and puts the screen back as it was.
void ShowRefusal(ui::Console& console, std::string_view what, std::string_view reason);

}  // namespace quill::maintenance
