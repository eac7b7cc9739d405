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

// What the viewer hands back in `navigate`.
inline constexpr int kViewerClosed = 0;
inline constexpr int kViewerNext = -1;
inline constexpr int kViewerPrevious = -2;

// Shows the snippet whose header stands at `positionText` (a decimal field, from 1) in
// `fileName` until the user closes the viewer.
// - kind: a collection packet (".YEW", its topic on row 1) or a custom packet (".CST"); with
//   addExtension non-zero `fileName` is the packet's base name (a found list's entry) and the
//   kind gives its extension.
// - packetIndex: the packet's number in the BASICS list, for its topic on row 1.
// - entryCount, currentEntry: "n of m" in the header layout.
// A packet file that cannot be opened closes the viewer at once with kViewerClosed.
void SourceViewer(ui::Console& console, PacketKind kind, std::string_view fileName,
                  std::string_view positionText, int& navigate, int packetIndex,
                  int addExtension, int entryCount, int currentEntry);

}  // namespace quill
