// Monthly archives: the file that carries new collection packets (".CDE") or tutorials (".TCD")
// and its list file (".UPD" / ".TUP"), as the installer reads them and tools/make_archive
// writes them.
//
// The list is one text line per packet: the packet's base name in columns 1-8, its number of
// index records in columns 15-17 and the length of its text block in columns 30-39. The
// archive is every packet's text block, in list order, followed by every packet's index
// records (78 bytes each), in the same order; the position of each record counts from the
// start of its own packet's text block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::library {

enum class ArchiveKind {
  MonthlyPackets,  // NAME.CDE + NAME.UPD, packets NAME.YEW + NAME.IDX
  Tutorials,       // NAME.TCD + NAME.TUP, tutorials NAME.TUT + NAME.TDX
};

std::string_view ArchiveExtension(ArchiveKind kind);  // ".CDE" / ".TCD"
std::string_view ListExtension(ArchiveKind kind);     // ".UPD" / ".TUP"
// One line of a list file.
struct ArchiveListLine {
  static constexpr std::size_t kNameWidth = 8;
  static constexpr std::size_t kCountColumn = 15;  // 1-based, 3 columns
  static constexpr std::size_t kCountWidth = 3;
  static constexpr std::size_t kLengthColumn = 30;  // 1-based, 10 columns
  static constexpr std::size_t kLengthWidth = 10;

  std::string name;  // blanks removed, upper case
  int64_t recordCount = 0;
  int64_t textLength = 0;

  // The line without its CR LF; empty when a value does not fit its columns.
  std::string Encode() const;
};

// What a list file says, or why it cannot be used.
struct ArchiveList {
  std::vector<ArchiveListLine> lines;
  std::string problem;  // "" when every line could be read
};

// Reads the lines of a list file. Lines end with CR LF (a lone CR or LF is taken as well); a
// Ctrl+Z ends the file; lines of blanks only are passed over. A number field that holds
// anything but blanks and digits, or no digit, is a problem.
ArchiveList ReadArchiveList(std::string_view bytes);

// The list file's bytes for these lines, each ended by CR LF.
std::string EncodeArchiveList(const std::vector<ArchiveListLine>& lines);

// Where one packet's data stands in its archive (0-based byte offsets).
struct ArchivePacket {
  std::string name;
  uint64_t textOffset = 0;
  uint64_t textLength = 0;
  uint64_t indexOffset = 0;
  uint64_t recordCount = 0;
};

// Checks a list against the size of its archive before anything is installed: at least one
// packet, every name a packet's base name, every text block and index block inside the
// archive (a packet's name: 1 to 8 characters DOS allows, no extension, drive or path).
// Fills `packets` and gives "", or a short reason for refusing the archive.
std::string PlanArchive(const ArchiveList& list, uint64_t archiveSize,
                        std::vector<ArchivePacket>& packets);

}  // namespace quill::library
