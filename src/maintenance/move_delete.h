// Moving a snippet to another packet and deleting a snippet, as the snippet list starts them
// (Alt+M and Del), with the dialog that asks for the target packet, the byte copy between open
// files, and the rename of the temporary files.
//
// A removal rebuilds the packet through two temporary files of the program's own, made new
// beside the index and the packet file (never over a file of the user's, such as "YEW.TMP"),
// and puts them in place of the index and the packet file by renaming them over the originals,
// as one change of the library (platform/file_change.h): a failure or a kill at any step
// leaves the packet as it was or as it is after the removal, and no snippet is lost or kept
// twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfiles.h"
#include "ui/console.h"

namespace quill::maintenance {

// Asks for the packet a snippet is moved to, in a box in the middle of the screen. `targetName`
// gives the text to start from and receives the name typed, in upper case ("" for Esc or a
// blank field); the same name is returned. a collection packet shows " .YEW", a custom one " .CST",
// a tutorial no extension. The screen is put back as it was.
std::string MoveTargetDialog(ui::Console& console, std::string& targetName, PacketKind kind);

// An open file and the byte offset (from 0) the next read or write of a copy goes to.
struct FileCursor {
  platform::FileHandle handle = 0;
  uint64_t offset = 0;
};

// Copies exactly `end` - `start` bytes from `from`'s offset to `to`'s offset, in pieces of 250
// bytes and one last shorter piece; both offsets move on by the bytes copied. `start` and
// `end` only give the length (nothing is copied when `end` <= `start`). 0, or the error of the
// first failed read or write (a read that ends early is dos_error::kInputPastEnd); failures go
// to the error trap through the file layer.
int CopyByteRange(platform::DosFiles& files, int64_t start, int64_t end, FileCursor& from,
                  FileCursor& to);

// Renames `oldName` to `newName`, both made full paths first, so relative names in the current
// directory work. 0, or the error of the step that failed after printing its message on a line
// of its own at the cursor: "Error in Canonicalizing OldName$", "Error in Canonicalizing
// NewName$" or "Error in Renaming Files" (for example when `newName` exists).
int RenameFile(ui::Console& console, std::string_view oldName, std::string_view newName);

// The full DOS path of a name ("C:\DIR\NAME.EXT", upper case) from the current drive and
// directory. 0, or kBadFileName for a name that is not a DOS name, kDiskNotReady for a drive
// that does not answer.
int CanonicalName(const platform::DosFiles& files, std::string_view name, std::string& full);

// What a removal did, for the snippet list.
struct RemovalOutcome {
  bool removed = false;        // the snippet left the packet: reload the list
  bool packetGone = false;     // it was the packet's only snippet: both files are deleted,
                               // close the list
  bool targetCreated = false;  // a move made a new packet
  // The folder lists were scanned again: the directory's panel of this kind is to be redrawn.
  bool listsRescanned = false;
  // The directory's name list of this kind changed: the list tells the directory to put its
  // selection back on the first entry.
  bool returnMarker = false;
  // Why the snippet stayed where it was ("" when it left, or when nothing was asked): a
  // damaged index, a full disk, a write-protected folder, a target that is not a file.
  std::string refusal;
};

// A removal without a screen: snippet `entry` (1-based, in index order) of `packet` (base
// name) of `kind`, the list holding `entryCount` records; with `target`, moved to the end of
// that packet (created when missing), else deleted. One change of the library
// (platform/file_change.h) under its lock: another copy's change, a read-only file, a target
// that is not a packet name or a full target packet are refused with the reason, and nothing
// is written. The folder lists are not touched.
struct RemovalRequest {
  std::string packet;
  PacketKind kind = PacketKind::Collection;
  int entry = 0;
  int entryCount = 0;
  std::optional<std::string> target;
  // The entry's index record as the list on the screen holds it; when given, its position,
  // subject and author must be those of the record the index holds now.
  std::string shownRecord = {};
};
RemovalOutcome RemoveSnippet(platform::DosFiles& files, const RemovalRequest& request);

// Deletes snippet `entry` (1-based, in index order) of packet `packetName` (base name, blanks
// allowed) of `kind` (a collection or a custom packet). `entryCount` is the number of records
// the list holds; when the index no longer has that many records, or its positions make no
// sense, nothing is done.
// When the packet is gone, the folder lists are scanned again.
RemovalOutcome DeleteSnippet(ui::Console& console, std::string_view packetName, PacketKind kind,
                             int entry, int entryCount, std::string_view shownRecord = {});

// Moves snippet `entry` of `packetName` to the end of packet `targetName` of the same kind
// (created when it does not exist; asking the user first is the caller's part). The target
// equal to the source does nothing. When a packet was created or removed, the folder lists are
// scanned again.
RemovalOutcome MoveSnippet(ui::Console& console, std::string_view packetName, PacketKind kind,
                           int entry, int entryCount, std::string_view targetName,
                           std::string_view shownRecord = {});

}  // namespace quill::maintenance
