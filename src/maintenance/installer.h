// Putting the packets of one archive into the packet files of the directory.
//
// Packet by packet, the text block is appended to the packet file (created when missing), and
// the packet's new index is written to a temporary file beside the old one: the old records
// with their "new" marks cleared (the user's special marks stay), then the packet's records,
// marked new and moved on by the length the packet file had before the append. A packet
// without an index gets the records as they came. The archive is one change of the library
// (platform/file_change.h): only when every packet is in are the indexes renamed over the old
// ones and the archive and its list deleted, together. If any step fails, or the program is
// killed before those renames, every packet of the archive is taken back to the bytes it had
// (at the next start, after a kill), the archive and its list stay, and no temporary file is
// left; a kill after them is finished at the next start, so an archive is never installed
// twice. Another copy's change of the library (platform::kHeldByAnotherCopy) and a read-only
// packet file or index (70) install nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/archive_format.h"
#include "platform/dosfiles.h"

namespace quill::maintenance {

// The text is copied in pieces of this many bytes, read and written this many at a time.
inline constexpr std::size_t kInstallCopySize = 32000;

// What the screen hears while an archive goes in. Each call follows file work, so a screen may
// read the clock in it.
struct InstallProgress {
  // Before a packet's text block is copied: its number from 1, the number of packets, the
  // packet file's name and the archive offset (from 0) where the block ends.
  std::function<void(int number, int count, std::string_view packetFile, uint64_t blockEnd)>
      textStarted;
  // Before a packet's index records are written.
  std::function<void(int number, int count, std::string_view indexFile)> indexStarted;
  // After each part of a text copy.
  std::function<void()> working;
};

// The archives of `kind` ("*.CDE" or "*.TCD") waiting in the current directory, in the order
// the start installs them.
std::vector<std::string> WaitingArchives(platform::DosFiles& files, library::ArchiveKind kind);

// What InstallArchive gives when a packet file would grow past what the ten-digit positions of
// its index records can reach; nothing is installed then.
inline constexpr int kPacketTooLarge = -1;

// Installs `packets` (library::PlanArchive) from archive `archiveName`, then deletes it and
// `listName`. 0, or the error number of the step that failed; then nothing of the archive is
// installed.
int InstallArchive(platform::DosFiles& files, library::ArchiveKind kind,
                   std::string_view archiveName, std::string_view listName,
                   const std::vector<library::ArchivePacket>& packets,
                   const InstallProgress& progress);

// The index an installation leaves: `existing` with its marks other than "»" made blanks, then
// `block`'s whole records, each marked "√" with its position moved on by `packetLength`
// (written with a leading blank). An empty `existing` gives `block` unchanged.
std::string InstalledIndex(std::string_view existing, std::string_view block,
                           uint64_t packetLength);

}  // namespace quill::maintenance
