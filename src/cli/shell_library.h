// The snippet library as the shell commands see it: the packets of each folder, a packet named
// on the command line, and its index checked before anything is printed or written, so that a
// damaged file gives one clear message naming it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/packet_files.h"
#include "library/packet_records.h"
#include "platform/dosfiles.h"
#include "state/packet_kind.h"

namespace quill::cli {

struct ShellPacket {
  std::string base;  // upper case, as the folders list it
  PacketKind kind = PacketKind::Collection;

  std::string PacketFile() const;  // "PROGS.YEW"
  std::string IndexFile() const;   // "PROGS.IDX"
};

// "BASICS", "CUSTOM" or "TUTORIALS".
std::string_view FolderName(PacketKind kind);

// The packets of one folder of the current directory, in the order the folders list them.
std::vector<std::string> FolderPackets(platform::DosFiles& files, PacketKind kind);

// The topic of a collection packet as the folders show it ("Packet has not been classified"
// for a name the topic table does not hold).
std::string TopicOf(std::string_view base);

// A packet named on the command line: "PROGS", "progs" or "PROGS.YEW" (the extension picks
// the folder). Without an extension the name is looked for in BASICS, CUSTOM and TUTORIALS;
// `only` keeps to one kind. nullopt and a message when there is no such packet, the name is
// not a packet name, or it names packets of two folders.
std::optional<ShellPacket> FindPacket(platform::DosFiles& files, std::string_view name,
                                      std::optional<PacketKind> only, std::string& problem);

// A packet's index as the reader reads it: its size divided by 78 and rounded, a short last
// record read blank-padded. nullopt and a message naming the file when the packet file or its
// index is missing or cannot be read. A record whose position lies outside the packet file
// fails only that snippet's text (InsidePacket).
struct CheckedIndex {
  std::vector<library::SnippetIndexRecord> records;
  uint64_t packetSize = 0;
  PacketKind kind = PacketKind::Collection;

  // Whether snippet `number` (from 1)'s header, an article's first byte, lies inside the
  // packet file.
  bool InsidePacket(int number) const;
};
std::optional<CheckedIndex> LoadCheckedIndex(platform::DosFiles& files, const ShellPacket& packet,
                                             std::string& problem);

// The records of one packet's index read one after another, a buffer at a time, so that the
// memory a long index takes does not grow with it. As LoadCheckedIndex reads them: a last
// record cut short counts when at least half of it is there (halves to even), padded.
class IndexReader {
 public:
  IndexReader(platform::DosFiles& files, const std::string& name);
  ~IndexReader();
  IndexReader(const IndexReader&) = delete;
  IndexReader& operator=(const IndexReader&) = delete;

  // The records the index holds.
  uint64_t count() const { return count_; }
  // The error that stopped the reading (opening, measuring or reading the index), if any.
  int error() const { return error_; }
  // The next record, 78 bytes, or false at the end (or where the index cannot be read
  // further).
  bool Next(std::string_view& record);

 private:
  platform::DosFiles& files_;
  platform::FileHandle handle_ = 0;
  bool open_ = false;
  int error_ = platform::dos_error::kNone;
  uint64_t size_ = 0;  // of the index file, as it was opened
  uint64_t count_ = 0;
  uint64_t next_ = 0;
  uint64_t bufferFrom_ = 0;  // the file offset of the buffer's first byte
  std::size_t filled_ = 0;
  std::string record_;
  // Filled by each read before its bytes are used: left uninitialised, as a reader is made for
  // every packet a command goes through.
  std::array<char, 840 * library::SnippetIndexRecord::kSize> buffer_;
};

// What a packet's index says without holding it: its number of records and the first record
// whose position lies outside the packet file (0 when none does). nullopt and the message of
// LoadCheckedIndex when the packet file or its index is missing or cannot be read.
struct IndexCheck {
  int64_t count = 0;
  int firstOutside = 0;
  uint64_t packetSize = 0;
};
std::optional<IndexCheck> CheckIndex(platform::DosFiles& files, const ShellPacket& packet,
                                     std::string& problem);

using library::PositionInsidePacket;

// "AI.IDX: damaged index: entry 2 points outside AI.YEW".
std::string OutsideMessage(const ShellPacket& packet, int number);

// A snippet's mark as a word: "new", "special" or "none".
std::string MarkWord(char mark);

// What a file error number means, for a message.
std::string FileErrorText(int error);

}  // namespace quill::cli
