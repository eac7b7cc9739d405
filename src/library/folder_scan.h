// The folder scan: the packet, custom and tutorial files of the current directory listed into
// the program's name lists, as start-up and every change of the packet files need them.
#pragma once

#include <string_view>

#include "platform/dosfiles.h"
#include "state/program_state.h"

namespace quill::library {

// The one entry of a folder list that has no files.
inline constexpr std::string_view kNoFiles = "No Files";

// Lists "*.YEW", "*.CST" and "*.TUT" of the current directory into the three name lists
// (every matching file, sorted; "No Files" when there are none) and gives every BASICS packet
// its topic. Only the directory is read: no packet or index is opened.
void ScanPacketFolders(platform::DosFiles& files, ProgramState& state);

// Takes the entry of packet `base` out of folder `folder`'s list, the names after it moving
// up one place ("No Files" when none is left), and gives every BASICS packet its topic
// again. Names of packets deleted earlier in the directory stay listed. False when the
// list holds no such name.
bool RemoveFromFolder(ProgramState& state, Folder folder, std::string_view base);

// Every BASICS packet's topic from its name (the unclassified topic for a name no topic
// line has).
void AssignTopics(ProgramState& state);

}  // namespace quill::library
