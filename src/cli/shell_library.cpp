/*
 * Turns packet names and folders into files of the current directory and reads their indexes,
 * giving back a value or a message for the caller to print. FindPacket settles which kind a typed
 * name means, and the resulting ShellPacket supplies the two file names the index functions work
 * on. An index can be taken in two ways: LoadCheckedIndex holds its records for access by number,
 * while CheckIndex runs through an IndexReader and keeps a count and the first bad entry. Both
 * look for the packet file first, because record positions are judged against its size.
 */
#include "cli/shell_library.h"

#include "library/packet_files.h"
#include "library/topics.h"
#include "platform/dos_names.h"
#include "text/glyphs.h"
#include "text/name_sort.h"
#include "text/text.h"
#include "ui/files.h"

namespace quill::cli {

namespace dos_error = platform::dos_error;
using library::SnippetHeader;
using library::SnippetIndexRecord;

namespace {

// Lets a lookup by exact name also match a file that carries the hidden or system attribute.
constexpr int kAnyFile = platform::dos_attribute::kHidden | platform::dos_attribute::kSystem;

// FindPacket compares these with an upper-cased extension, so they must stay in upper case. The
// switch has no default, which lets a compiler warn about a kind added without a case.
std::string_view PacketExtension(PacketKind kind) {
  switch (kind) {
    case PacketKind::Collection: return "YEW";
    case PacketKind::Custom: return "CST";
    case PacketKind::Tutorial: return "TUT";
  }
  return "YEW";
}

// Every lookup error counts as absence, whatever its cause. The size is written only on success.
bool FileThere(platform::DosFiles& files, std::string_view name, uint64_t* size = nullptr) {
  platform::FindEntry entry;
  if (files.FindAny(name, kAnyFile, entry) != dos_error::kNone) return false;
  if (size != nullptr) *size = entry.size;
  return true;
}

}  // namespace

std::string ShellPacket::PacketFile() const { return library::PacketFileName(base, kind); }
std::string ShellPacket::IndexFile() const { return library::IndexFileName(base, kind); }

std::string_view FolderName(PacketKind kind) {
  switch (kind) {
    case PacketKind::Collection: return "BASICS";
    case PacketKind::Custom: return "CUSTOM";
    case PacketKind::Tutorial: return "TUTORIALS";
  }
  return "BASICS";
}

std::vector<std::string> FolderPackets(platform::DosFiles& files, PacketKind kind) {
  // Entry 0 stays unused, so the sort sees the list as the folders hold it (from 1).
  std::vector<std::string> names(1);
  // By name only: the directory entries' types answer the attribute mask, without a look at
  // every file.
  std::vector<platform::FindEntry> entries;
  const std::string pattern = "*." + std::string(PacketExtension(kind));
  // A failed listing is treated as an empty folder, so the caller gets no error to report.
  if (files.FindNames(pattern, 0, entries) != dos_error::kNone) entries.clear();
  for (const platform::FindEntry& entry : entries) {
    names.push_back(entry.name.substr(0, entry.name.find('.')));
  }
  // With no packets the range is 1 to 0, which is empty.
  text::SortNames(names, 1, static_cast<int>(names.size()) - 1);
  names.erase(names.begin());
  return names;
}

std::string TopicOf(std::string_view base) {
  // The last line of the table is left out of the search because it is the answer for names not
  // found. The name is compared exactly, after the padding of its 8 columns is trimmed.
  for (int topic = 1; topic < kTopicCount; ++topic) {
    const std::string_view line = kTopicLines[static_cast<std::size_t>(topic - 1)];
    if (text::TrimRight(text::Left(line, 8)) == base) return text::Mid(line, 13);
  }
  return text::Mid(kTopicLines[kTopicCount - 1], 13);
}

std::optional<ShellPacket> FindPacket(platform::DosFiles& files, std::string_view name,
                                      std::optional<PacketKind> only, std::string& problem) {
  // Tested before the split at the dot: otherwise "A.B/C" would be reported for its extension
  // "B/C" and not for its name.
  if (name.find_first_of("/\\:") != std::string_view::npos) {
    problem = "'" + std::string(name) + "' is not a packet name (1 to 8 letters or digits)";
    return std::nullopt;
  }
  std::string upper = text::UpperCase(name);
  std::vector<PacketKind> kinds = {PacketKind::Collection, PacketKind::Custom,
                                   PacketKind::Tutorial};
  // The split is at the first dot, so "PROGS.OLD.YEW" has the extension "OLD.YEW" and is refused,
  // as is "PROGS." with an empty one.
  const std::size_t dot = upper.find('.');
  if (dot != std::string::npos) {
    const std::string extension = upper.substr(dot + 1);
    upper.resize(dot);
    kinds.clear();
    for (const PacketKind kind :
         {PacketKind::Collection, PacketKind::Custom, PacketKind::Tutorial}) {
      if (extension == PacketExtension(kind)) kinds.push_back(kind);
    }
    if (kinds.empty()) {
      problem = "'" + std::string(name) + "' is not a packet: packets end in .YEW, .CST or .TUT";
      return std::nullopt;
    }
  }
  if (!platform::dos_names::IsValidBaseName(upper)) {
    problem = "'" + std::string(name) + "' is not a packet name (1 to 8 letters or digits)";
    return std::nullopt;
  }
  // Once one kind is left, a name that several folders hold is no longer ambiguous.
  if (only) std::erase_if(kinds, [&](PacketKind kind) { return kind != *only; });

  std::vector<ShellPacket> found;
  for (const PacketKind kind : kinds) {
    ShellPacket packet{upper, kind};
    if (FileThere(files, packet.PacketFile())) found.push_back(packet);
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    std::string candidates;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      // Three kinds give "PROGS.YEW, PROGS.CST or PROGS.TUT": a comma before the middle name, "or"
      // before the last.
      if (i > 0) candidates += i + 1 == kinds.size() ? " or " : ", ";
      candidates += upper + "." + std::string(PacketExtension(kinds[i]));
    }
    problem = "no packet " + upper + " here (no " + candidates + ")";
  } else {
    problem = upper + " is both " + found[0].PacketFile() + " and " + found[1].PacketFile() +
              "; name it with its extension";
  }
  return std::nullopt;
}

// Numbers count from 1 and the vector from 0. A number outside the index gives false, so callers
// need no range test of their own.
bool CheckedIndex::InsidePacket(int number) const {
  if (number < 1 || number > static_cast<int>(records.size())) return false;
  return PositionInsidePacket(records[static_cast<std::size_t>(number - 1)].position, packetSize,
                              kind);
}

// After a failed open the count stays 0 and the error is kept, so Next returns false at once and
// the destructor closes nothing.
IndexReader::IndexReader(platform::DosFiles& files, const std::string& name) : files_(files) {
  uint64_t size = 0;
  error_ = files_.OpenIfThere(name, platform::OpenMode::BinaryRead, handle_, &size);
  if (error_ != dos_error::kNone) return;
  open_ = true;
  size_ = size;
  count_ = size / SnippetIndexRecord::kSize;
  // Doubling the remainder compares it with half a record without fractions. With 78-byte records,
  // 118 bytes leave 40, and 80 > 78 makes 2 records. An exact half goes to the even count: 117
  // bytes (1 and a half) give 2, and 195 bytes (2 and a half) also give 2.
  const uint64_t twiceRest = 2 * (size % SnippetIndexRecord::kSize);
  if (twiceRest > SnippetIndexRecord::kSize ||
      (twiceRest == SnippetIndexRecord::kSize && count_ % 2 != 0)) {
    ++count_;
  }
}

IndexReader::~IndexReader() {
  if (open_) files_.CloseQuietly(handle_);
}

// The view points into the reader's own storage and may change with the next call, so a caller
// that keeps a record must copy it.
bool IndexReader::Next(std::string_view& record) {
  if (error_ != dos_error::kNone || next_ >= count_) return false;
  const uint64_t offset = next_ * SnippetIndexRecord::kSize;
  // Reads again unless the whole record is in the buffer; the first call does so because nothing
  // is filled yet. A short last record also comes here: in a 118-byte index, record 2 starts at 78
  // and would end at 156, so its 40 bytes are read again from 78.
  if (offset < bufferFrom_ || offset + SnippetIndexRecord::kSize > bufferFrom_ + filled_) {
    // The buffer holds a whole number of records, so a full read never splits one. The maximum
    // keeps the unsigned subtraction from wrapping and asks for at least one byte.
    const auto wanted = static_cast<std::size_t>(
        std::min<uint64_t>(buffer_.size(), std::max(size_, offset + 1) - offset));
    error_ = files_.Read(handle_, offset, buffer_.data(), wanted, filled_);
    if (error_ != dos_error::kNone) return false;
    bufferFrom_ = offset;
    // No error is set, so the caller sees an ordinary end, and count() drops to the records
    // already handed out.
    if (filled_ == 0) {
      count_ = next_;  // the index was cut short while it was read
      return false;
    }
  }
  const auto at = static_cast<std::size_t>(offset - bufferFrom_);
  if (filled_ - at >= SnippetIndexRecord::kSize) {
    record = std::string_view(buffer_.data() + at, SnippetIndexRecord::kSize);
  } else {
    // The padded copy lives in a member because the returned view must outlast this call.
    record_.assign(buffer_.data() + at, filled_ - at);
    record_.resize(SnippetIndexRecord::kSize, ' ');
    record = record_;
  }
  ++next_;
  return true;
}

std::optional<IndexCheck> CheckIndex(platform::DosFiles& files, const ShellPacket& packet,
                                     std::string& problem) {
  const std::string indexFile = packet.IndexFile();
  const std::string packetFile = packet.PacketFile();
  IndexCheck check;
  if (!FileThere(files, packetFile, &check.packetSize)) {
    problem = packetFile + ": no such file";
    return std::nullopt;
  }
  IndexReader reader(files, indexFile);
  // Only a missing index gets its own message here. After any other open error the loop below does
  // not run, and the test behind it reports the error.
  if (reader.error() == dos_error::kFileNotFound) {
    problem = indexFile + ": missing: " + packetFile + " has no index";
    return std::nullopt;
  }
  std::string_view record;
  while (reader.Next(record)) {
    ++check.count;
    // Later positions are not judged, but the loop goes on so that the count covers the whole
    // index.
    if (check.firstOutside != 0) continue;
    const int64_t position = library::DecodeDecimal(
        record.substr(SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth));
    if (!PositionInsidePacket(position, check.packetSize, packet.kind)) {
      // The count was raised just before, so it is this record's number from 1.
      check.firstOutside = static_cast<int>(check.count);
    }
  }
  if (reader.error() != dos_error::kNone) {
    problem = indexFile + ": " + FileErrorText(reader.error());
    return std::nullopt;
  }
  return check;
}

// Positions are not judged here: the size and kind stored with the records let InsidePacket do
// that for one snippet, so a single bad entry does not fail the load.
std::optional<CheckedIndex> LoadCheckedIndex(platform::DosFiles& files, const ShellPacket& packet,
                                             std::string& problem) {
  const std::string indexFile = packet.IndexFile();
  const std::string packetFile = packet.PacketFile();
  CheckedIndex index;
  index.kind = packet.kind;
  if (!FileThere(files, packetFile, &index.packetSize)) {
    problem = packetFile + ": no such file";
    return std::nullopt;
  }
  if (!FileThere(files, indexFile)) {
    problem = indexFile + ": missing: " + packetFile + " has no index";
    return std::nullopt;
  }
  if (const int error = library::ReadIndexRecords(files, indexFile, index.records);
      error != dos_error::kNone) {
    problem = indexFile + ": " + FileErrorText(error);
    return std::nullopt;
  }
  return index;
}

std::string OutsideMessage(const ShellPacket& packet, int number) {
  return packet.IndexFile() + ": damaged index: entry " + std::to_string(number) +
         " points outside " + packet.PacketFile();
}

// Any character other than the two marks gives "none", so an unexpected byte in a record still
// prints as a word.
std::string MarkWord(char mark) {
  if (mark == glyph::kCheckMark) return "new";
  if (mark == glyph::kSpecialMark) return "special";
  return "none";
}

std::string FileErrorText(int error) {
  switch (error) {
    case dos_error::kFileNotFound: return "no such file";
    case dos_error::kPathNotFound: return "no such directory";
    case dos_error::kPermissionDenied: return "permission denied";
    case dos_error::kInputPastEnd: return "the file ends too soon";
    case dos_error::kDiskFull: return "Disk full";
    case dos_error::kDeviceIoError: return "input/output error";
    case dos_error::kBadFileName: return "bad file name";
    // An error without wording of its own still shows its number.
    default: return "file error " + std::to_string(error);
  }
}

}  // namespace quill::cli
