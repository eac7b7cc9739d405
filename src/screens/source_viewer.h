// The source viewer: one snippet's header and its text in a scrolling window, with comments
// coloured, find, extraction (X), printing (Alt+P), and Next and Previous, which the snippet
// list carries out after the viewer has returned.
//
// The whole text is loaded into the text store first, block by block, behind a progress box;
// scrolling then never touches the disk. The caller's screen is put back when it closes.
#pragma once

#include <string_view>

#include "state/packet_kind.h"
#include "ui/console.h"

namespace quill {

// What the user asked for on leaving the viewer: the list waits (Esc), or moves on to the next
// or the previous snippet and opens it at once (N, P).
enum class Navigate { Stay, Next, Previous };

// How the viewer is given its packet file.
enum class PacketFileForm {
  FileName,  // the file's name as it stands ("PROGS.YEW")
  BaseName,  // a found list's 8-character packet name: the kind's extension is added
};

// Shows the snippet whose header stands at `positionText` (a decimal field, from 1) in
// `fileName` until the user closes the viewer, and returns what the user asked for next.
// - kind: a collection packet (".YEW", its topic on row 1) or a custom packet (".CST"); with
//   PacketFileForm::BaseName the kind gives the extension added to `fileName`.
// - packetIndex: the packet's number in the BASICS list, for its topic on row 1.
// - entryCount, currentEntry: "n of m" in the header layout.
// A packet file that cannot be opened closes the viewer at once with Navigate::Stay.
Navigate SourceViewer(ui::Console& console, PacketKind kind, std::string_view fileName,
                      std::string_view positionText, int packetIndex, PacketFileForm form,
                      int entryCount, int currentEntry);

}  // namespace quill
