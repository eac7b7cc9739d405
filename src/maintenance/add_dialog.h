// The dialog that adds a source file of the user's to a packet as a new snippet (Insert in
// BASICS or CUSTOM): the packet, the file, the snippet's catalogue fields, Browse for the
// file's size, Add, Cancel and Help.
#pragma once

#include <string_view>

#include "state/packet_kind.h"
#include "ui/console.h"

namespace quill::maintenance {

struct AddDialogOutcome {
  bool added = false;
  // The snippet made a new packet: the folder's list of packets is out of date.
  bool packetCreated = false;
};

// Runs the dialog over the screen, which it puts back as it was when it closes. `packetName`
// is the packet highlighted in the folder ("No Files" for an empty folder, which proposes
// "PERSONAL"); `kind` is PacketKind::Collection or PacketKind::Custom.
AddDialogOutcome AddSnippetDialog(ui::Console& console, std::string_view packetName,
                                  PacketKind kind);

}  // namespace quill::maintenance
