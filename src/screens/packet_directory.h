// The packet directory, the program's home screen: the screen that runs the focused folder's
// dialogue and tells the main loop what the user wants next.
#pragma once

#include <cstdint>

#include "state/program_state.h"
#include "ui/console.h"

namespace quill {

// What the user asked for besides opening a packet (which sets openPacketRequested).
enum class DirectoryAction { None, GroupSearch, Settings };

// Runs the dialogue of the focused folder whose name column is `column` until the user opens
// a packet, asks for another screen, moves the focus or quits.
DirectoryAction PacketDirectoryScreen(ui::Console& console, NameList& list, int& index, int& row,
                                      int column, int& count);

// The snippets of all packets of a folder: the sizes of their index files (".IDX" for
// collection packets, ".CDX" for custom ones) over 78, rounded after each addition; a missing
// index adds 0.
int32_t CountFolderSnippets(ui::Console& console, const NameList& list, int count, PacketKind kind);

// Redraws the open BASICS or CUSTOM panel of `folder` in ui::kSavedDirectoryPage from the
// folder's name list, from its first entry (after a move or delete changed the packets).
void RedrawSavedFolderPanel(ui::Console& console, Folder folder);

// Grows or shrinks folder `folder`'s box (the folder command of Alt+B, Alt+C, Alt+T).
void RunFolderCommand(ui::Console& console, Folder folder);

}  // namespace quill
