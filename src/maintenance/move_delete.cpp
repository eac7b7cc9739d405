#include "maintenance/move_delete.h"

#include <array>
#include <optional>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "maintenance/file_steps.h"
#include "maintenance/refusal.h"
#include "platform/dos_names.h"
#include "platform/file_change.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/text_entry.h"

namespace quill::maintenance {

namespace {

using library::SnippetIndexRecord;
using platform::DosFiles;
using platform::FileHandle;
using platform::OpenMode;
namespace dos_error = platform::dos_error;

constexpr std::size_t kPieceSize = 250;
constexpr std::size_t kNameBufferSize = 128;  // a full path and its zero byte

constexpr std::string_view kMovePrompt = "Move snippet to:        ";

// Whether any entry has this name: a file, a folder, a device or a link.
bool Exists(const DosFiles& files, std::string_view name) {
  constexpr int kEveryEntry = platform::dos_attribute::kHidden | platform::dos_attribute::kSystem |
                              platform::dos_attribute::kDirectory;
  platform::FindEntry entry;
  return files.FindAny(name, kEveryEntry, entry) == dos_error::kNone;
}

// The position field of a raw index record.
int64_t PositionOf(const std::string& record) {
  return SnippetIndexRecord::Decode(record).position;
}

// A raw record with its position written as a blank and the digits, the rest byte for byte.
std::string WithPosition(std::string record, int64_t position) {
  record.resize(SnippetIndexRecord::kSize, ' ');
  record.replace(SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth,
                 library::EncodeDecimal(position, SnippetIndexRecord::kPositionWidth, true));
  return record;
}

// Renames `oldName` to `newName`, or, with `overTarget`, puts it in place of `newName` in one
// step, with the messages of RenameFile.
[[nodiscard]] int RenameStep(ui::Console& console, std::string_view oldName,
                             std::string_view newName, bool overTarget) {
  DosFiles& files = console.machine().files;
  std::string oldFull;
  std::string newFull;
  int error = CanonicalName(files, oldName, oldFull);
  if (error != dos_error::kNone) {
    console.Print("Error in Canonicalizing OldName$", true);
    return error;
  }
  error = CanonicalName(files, newName, newFull);
  if (error != dos_error::kNone) {
    console.Print("Error in Canonicalizing NewName$", true);
    return error;
  }
  error = overTarget ? files.Replace(oldFull, newFull) : files.Rename(oldFull, newFull);
  if (error != dos_error::kNone) {
    console.Print("Error in Renaming Files", true);
    return error;
  }
  return dos_error::kNone;
}

// One removal: the packet, its records as the index holds them, and the snippet that goes.
// It is one change of the library (platform/file_change.h): the rebuilt index and packet file
// are written beside the old ones, a moved snippet is appended to its target, and the renames
// are made only once all of it is on the disk.
class Removal {
 public:
  Removal(DosFiles& files, std::string_view packetName, PacketKind kind)
      : files_(files),
        change_(files),
        base_(text::Trim(packetName)),
        kind_(kind),
        packetFile_(library::PacketFileName(base_, kind)),
        indexFile_(library::IndexFileName(base_, kind)) {}

  // Takes the library's lock, reads the index and the packet's size and checks that snippet
  // `entry` can be taken out (and, for a move, that the target can take it).
  bool Prepare(const RemovalRequest& request, const std::optional<std::string>& targetBase);
  // Takes the snippet out; with a target, appends it to that packet first.
  RemovalOutcome Run(const std::optional<std::string>& targetBase);

  const std::string& refusal() const { return refusal_; }

 private:
  struct Range {
    int64_t from;  // 0-based offsets, [from, to)
    int64_t to;
  };

  bool ReadPacket(int entryCount);
  bool CheckEntry(int entry, std::string_view shownRecord);
  bool CheckPositions(int entry);
  bool CheckTarget(const std::string& targetBase);
  [[nodiscard]] int CopyRanges(std::string_view toName, OpenMode mode,
                               const std::vector<Range>& ranges, uint64_t toOffset);
  [[nodiscard]] int AppendToTarget(const std::string& targetBase, const Range& moved);
  bool WriteTemporaries();
  // Notes why the removal did not happen (the first reason counts); false.
  bool Refuse(std::string reason);
  // The same for a failed file operation on `name`; the error is returned.
  int Failed(int error, std::string_view name);

  DosFiles& files_;
  platform::FileChange change_;
  std::string base_;
  PacketKind kind_;
  std::string packetFile_;
  std::string indexFile_;
  std::vector<std::string> records_;
  int entry_ = 0;
  uint64_t packetSize_ = 0;
  Range moved_{0, 0};           // the snippet's bytes
  bool createdPacket_ = false;  // a move made the target's packet file
  std::string refusal_;
};

bool Removal::Refuse(std::string reason) {
  if (refusal_.empty()) refusal_ = std::move(reason);
  return false;
}

int Removal::Failed(int error, std::string_view name) {
  if (error != dos_error::kNone) Refuse(ReasonOfError(error, name));
  return error;
}

bool Removal::Prepare(const RemovalRequest& request, const std::optional<std::string>& targetBase) {
  if (base_.empty() || (kind_ == PacketKind::Tutorial)) {
    return false;
  }
  if (targetBase && !platform::dos_names::IsValidBaseName(*targetBase)) {
    return Refuse(BadPacketNameReason(*targetBase));
  }
  if (const int error = change_.Lock(); error != dos_error::kNone) {
    return Refuse(error == platform::kHeldByAnotherCopy
                      ? std::string(kLibraryBusyReason)
                      : ReasonOfError(error, platform::kLockFileName));
  }
  // Under the lock, the index is read again: the list on the screen may be older than it.
  if (!ReadPacket(request.entryCount) || !CheckEntry(request.entry, request.shownRecord) ||
      !CheckPositions(request.entry)) {
    return false;
  }
  return !targetBase || CheckTarget(*targetBase);
}

// The entry is the one the list shows: another copy may have changed the packet as much as it
// leaves its count.
bool Removal::CheckEntry(int entry, std::string_view shownRecord) {
  const int count = static_cast<int>(records_.size());
  if (entry < 1 || entry > count)
    return Refuse(indexFile_ + " has changed since the list was read");
  if (shownRecord.empty()) return true;
  const std::string_view now = records_[static_cast<std::size_t>(entry - 1)];
  auto same = [&](std::size_t offset, std::size_t width) {
    return shownRecord.size() >= offset + width &&
           now.substr(offset, width) == shownRecord.substr(offset, width);
  };
  if (!same(SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth) ||
      !same(SnippetIndexRecord::kSubjectOffset, 2 * SnippetIndexRecord::kTextWidth)) {
    return Refuse(indexFile_ + " has changed since the list was read");
  }
  return true;
}

bool Removal::ReadPacket(int entryCount) {
  for (const std::string& name : {packetFile_, indexFile_}) {
    if (IsReadOnly(files_, name)) return Failed(dos_error::kPermissionDenied, name) == 0;
  }
  if (Failed(library::ReadRecords(files_, indexFile_, SnippetIndexRecord::kSize, records_),
             indexFile_) != dos_error::kNone) {
    return false;
  }
  if (static_cast<int>(records_.size()) != entryCount) {
    return Refuse(indexFile_ + " has changed since the list was read");
  }
  OpenedFiles open(files_);
  FileHandle packet = 0;
  return Failed(open.Open(packetFile_, OpenMode::BinaryRead, packet), packetFile_) == 0 &&
         Failed(files_.Length(packet, packetSize_), packetFile_) == 0 &&
         Failed(open.CloseAll(), packetFile_) == 0;
}

// A snippet runs from its position to the next one's, the last one to the end of the file;
// the positions must start at 1 and rise, or the shifted ones would be wrong.
bool Removal::CheckPositions(int entry) {
  const int count = static_cast<int>(records_.size());
  const auto size = static_cast<int64_t>(packetSize_);
  int64_t previous = 0;
  for (const std::string& record : records_) {
    const int64_t position = PositionOf(record);
    if (position <= previous || (previous == 0 && position != 1) || position > size) {
      return Refuse(indexFile_ + " is damaged: its positions do not fit " + packetFile_);
    }
    previous = position;
  }
  const int64_t p = PositionOf(records_[static_cast<std::size_t>(entry - 1)]);
  int64_t q = entry < count ? PositionOf(records_[static_cast<std::size_t>(entry)]) : size + 1;
  if (entry == count) {
    // The last snippet runs to the end of the file only when its own lines do: bytes after
    // them belong to snippets the index has lost, and they stay.
    library::SnippetExtent extent;
    if (Failed(library::MeasureSnippet(files_, packetFile_, p, extent), packetFile_) != 0) {
      return false;
    }
    if (!extent.atFileEnd) {
      if (!extent.complete || count == 1) {
        return Refuse(indexFile_ + " does not list all of " + packetFile_);
      }
      q = extent.end + 1;
    }
  }
  entry_ = entry;
  moved_ = {p - 1, q - 1};
  return true;
}

// The target must take the snippet whole: files it may write, room for one more snippet.
bool Removal::CheckTarget(const std::string& targetBase) {
  const std::string targetPacket = library::PacketFileName(targetBase, kind_);
  const std::string targetIndex = library::IndexFileName(targetBase, kind_);
  for (const std::string& name : {targetPacket, targetIndex}) {
    if (IsReadOnly(files_, name)) return Failed(dos_error::kPermissionDenied, name) == 0;
  }
  if (library::CountRecords(files_, targetIndex, SnippetIndexRecord::kSize) >=
      library::kMaxPacketSnippets) {
    return Refuse(FullPacketReason(targetPacket));
  }
  return true;
}

int Removal::CopyRanges(std::string_view toName, OpenMode mode, const std::vector<Range>& ranges,
                        uint64_t toOffset) {
  OpenedFiles open(files_);
  FileCursor from;
  FileCursor to;
  int error = open.Open(packetFile_, OpenMode::BinaryRead, from.handle);
  if (error == dos_error::kNone) error = open.Open(toName, mode, to.handle);
  to.offset = toOffset;
  for (const Range& range : ranges) {
    if (error != dos_error::kNone) break;
    from.offset = static_cast<uint64_t>(range.from);
    error = CopyByteRange(files_, range.from, range.to, from, to);
  }
  const int closeError = open.CloseAll();
  return error != dos_error::kNone ? error : closeError;
}

// The snippet's bytes at the end of the target packet, then its record at the end of the
// target index; their lengths are in the change's record first, so that a move that does not
// finish is cut back.
int Removal::AppendToTarget(const std::string& targetBase, const Range& moved) {
  const std::string targetPacket = library::PacketFileName(targetBase, kind_);
  const std::string targetIndex = library::IndexFileName(targetBase, kind_);
  createdPacket_ = !Exists(files_, targetPacket);
  if (const int error = change_.WillAppend({targetPacket, targetIndex}); error != 0) {
    return Failed(error, targetPacket);
  }

  uint64_t targetSize = 0;
  uint64_t indexSize = 0;
  {
    OpenedFiles open(files_);
    FileHandle packet = 0;
    FileHandle index = 0;
    int error = Failed(open.Open(targetPacket, OpenMode::Binary, packet), targetPacket);
    if (error == dos_error::kNone) error = Failed(files_.Length(packet, targetSize), targetPacket);
    if (error == dos_error::kNone) {
      error = Failed(open.Open(targetIndex, OpenMode::Binary, index), targetIndex);
    }
    if (error == dos_error::kNone) error = Failed(files_.Length(index, indexSize), targetIndex);
    const int closeError = Failed(open.CloseAll(), targetPacket);
    if (error == dos_error::kNone) error = closeError;
    if (error != dos_error::kNone) return error;
  }

  if (const int error = CopyRanges(targetPacket, OpenMode::Binary, {moved}, targetSize);
      error != dos_error::kNone) {
    return Failed(error, targetPacket);
  }
  const std::string record = WithPosition(records_[static_cast<std::size_t>(entry_ - 1)],
                                          static_cast<int64_t>(targetSize) + 1);
  OpenedFiles open(files_);
  FileHandle index = 0;
  int error = open.Open(targetIndex, OpenMode::Binary, index);
  if (error == dos_error::kNone)
    error = files_.Write(index, indexSize, record.data(), record.size());
  const int closeError = open.CloseAll();
  if (error == dos_error::kNone) error = closeError;
  return Failed(error, targetIndex);
}

// A new index with the records after the snippet moved up by its length, a new packet file
// with every byte of the packet but the snippet's.
bool Removal::WriteTemporaries() {
  const int64_t length = moved_.to - moved_.from;
  std::string index;
  for (int i = 1; i <= static_cast<int>(records_.size()); ++i) {
    const std::string& record = records_[static_cast<std::size_t>(i - 1)];
    if (i < entry_) index += record;
    if (i > entry_) index += WithPosition(record, PositionOf(record) - length);
  }
  std::vector<Range> kept{{0, moved_.from}};
  if (moved_.to < static_cast<int64_t>(packetSize_)) {
    kept.push_back({moved_.to, static_cast<int64_t>(packetSize_)});
  }
  std::string packetTemporary;
  return Failed(change_.NewFileWith(indexFile_, index), indexFile_) == dos_error::kNone &&
         Failed(change_.NewFile(packetFile_, packetTemporary), packetFile_) == dos_error::kNone &&
         Failed(CopyRanges(packetTemporary, OpenMode::Output, kept, 0), packetFile_) ==
             dos_error::kNone;
}

RemovalOutcome Removal::Run(const std::optional<std::string>& targetBase) {
  RemovalOutcome outcome;
  const bool only = records_.size() == 1;
  bool ready = only || WriteTemporaries();
  if (ready && targetBase) {
    const Range whole{0, static_cast<int64_t>(packetSize_)};
    ready = AppendToTarget(*targetBase, only ? whole : moved_) == dos_error::kNone;
  }
  if (ready && only) {
    // The packet's only snippet: both files go, the index first.
    change_.Remove(indexFile_);
    change_.Remove(packetFile_);
  }
  const int error = ready ? change_.Commit() : dos_error::kNone;
  if (!change_.committed()) {
    Failed(error, packetFile_);
    change_.Abandon();
    outcome.refusal = refusal_;
    return outcome;
  }
  outcome.removed = true;
  outcome.packetGone = only;
  outcome.targetCreated = targetBase && createdPacket_;
  return outcome;
}

// After a removal: the directory's list follows the files when a packet came or went.
void RefreshDirectory(ui::Console& console, PacketKind kind, std::string_view packetName,
                      RemovalOutcome& outcome) {
  if (!outcome.targetCreated && !outcome.packetGone) return;
  // A new packet has the folder listed again; a packet that went takes just its own entry
  // with it, so names deleted earlier in the directory stay until the next start.
  if (outcome.targetCreated) {
    library::ScanPacketFolders(console.machine().files, console.state());
  } else {
    library::RemoveFromFolder(console.state(), FolderOfPacketKind(kind), packetName);
  }
  outcome.listsRescanned = true;
  const ProgramState& state = console.state();
  const int remaining = state.folders.Of(FolderOfPacketKind(kind)).count;
  // A removed packet sends the directory back to its first entry when packets of the kind
  // remain; a created one always does.
  outcome.returnMarker = outcome.targetCreated || remaining > 0;
}

}  // namespace

std::string MoveTargetDialog(ui::Console& console, std::string& targetName, PacketKind kind) {
  const int mid = console.rows() / 2;
  const int column = (80 - static_cast<int>(kMovePrompt.size())) / 2;
  ui::RegionBuffer saved;
  ui::SaveRegion(console, column - 4, mid, 61, mid + 3, saved);
  ui::DrawBox(console, column - 2, mid, 61, mid + 2, {ui::kWhite, ui::kCyan});
  ui::DrawShadow(console, column - 2, mid, 61, mid + 2, 8, ui::kShadowLeft);

  std::string prompt(kMovePrompt);
  if (kind == PacketKind::Collection) prompt += " .YEW";
  if (kind == PacketKind::Custom) prompt += " .CST";
  console.Color(ui::kWhite, ui::kCyan);
  console.PrintAt(mid + 1, column, prompt);

  console.Color(ui::kYellow, ui::kBlue);
  console.Locate(mid + 1, column + 17);
  ui::TextEntryField(console, {.maxLength = 8, .width = 8, .idle = ui::EntryIdle::Sweep},
                     targetName);
  targetName = text::UpperCase(targetName);

  ui::RestoreRegion(console, column - 4, mid, 61, mid + 3, saved);
  return targetName;
}

int CopyByteRange(DosFiles& files, int64_t start, int64_t end, FileCursor& from, FileCursor& to) {
  if (end <= start) return dos_error::kNone;
  const auto length = static_cast<uint64_t>(end - start);
  std::array<char, kPieceSize> piece{};
  for (uint64_t done = 0; done < length;) {
    const std::size_t size =
        length - done >= kPieceSize ? kPieceSize : static_cast<std::size_t>(length - done);
    std::size_t got = 0;
    int error = files.Read(from.handle, from.offset, piece.data(), size, got);
    if (error == dos_error::kNone && got < size) error = dos_error::kInputPastEnd;
    if (error != dos_error::kNone) return error;
    error = files.Write(to.handle, to.offset, piece.data(), size);
    if (error != dos_error::kNone) return error;
    from.offset += size;
    to.offset += size;
    done += size;
  }
  return dos_error::kNone;
}

int CanonicalName(const DosFiles& files, std::string_view name, std::string& full) {
  std::string rest = text::UpperCase(text::Trim(name));
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  char drive = files.CurrentDrive();
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest[0];
    rest.erase(0, 2);
  }
  if (drive < 'A' || drive > 'Z') return dos_error::kBadFileName;
  if (!files.DriveReady(drive)) return dos_error::kDiskNotReady;

  // The current directory is taken as DOS shows it; only the given name must be a DOS name.
  std::vector<std::string> parts;
  std::size_t kept = 0;
  if (rest.empty() || rest[0] != '\\') {
    const std::string current = drive == files.CurrentDrive() ? files.CurrentDirectory() : "";
    std::size_t at = current.find('\\');
    while (at != std::string::npos && at + 1 < current.size()) {
      const std::size_t next = current.find('\\', at + 1);
      parts.push_back(current.substr(at + 1, next == std::string::npos ? next : next - at - 1));
      at = next;
    }
    kept = parts.size();
  }
  std::size_t at = 0;
  while (at <= rest.size()) {
    std::size_t next = rest.find('\\', at);
    if (next == std::string::npos) next = rest.size();
    const std::string part = rest.substr(at, next - at);
    at = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return dos_error::kBadFileName;
      parts.pop_back();
      if (parts.size() < kept) kept = parts.size();
      continue;
    }
    if (!DosFiles::IsValidShortName(part)) return dos_error::kBadFileName;
    parts.push_back(part);
  }
  if (parts.size() <= kept) return dos_error::kBadFileName;  // no file name

  full = std::string(1, drive) + ":";
  for (const std::string& part : parts) full += "\\" + part;
  if (full.size() + 1 > kNameBufferSize) return dos_error::kBadFileName;
  return dos_error::kNone;
}

int RenameFile(ui::Console& console, std::string_view oldName, std::string_view newName) {
  return RenameStep(console, oldName, newName, false);
}

RemovalOutcome RemoveSnippet(DosFiles& files, const RemovalRequest& request) {
  std::optional<std::string> target;
  if (request.target) {
    target = text::UpperCase(text::Trim(*request.target));
    if (target->empty() || *target == text::UpperCase(text::Trim(request.packet))) return {};
  }
  Removal removal(files, request.packet, request.kind);
  if (!removal.Prepare(request, target)) {
    return {.refusal = removal.refusal()};
  }
  return removal.Run(target);
}

RemovalOutcome DeleteSnippet(ui::Console& console, std::string_view packetName, PacketKind kind,
                             int entry, int entryCount, std::string_view shownRecord) {
  RemovalOutcome outcome = RemoveSnippet(
      console.machine().files,
      {std::string(packetName), kind, entry, entryCount, std::nullopt, std::string(shownRecord)});
  RefreshDirectory(console, kind, packetName, outcome);
  return outcome;
}

RemovalOutcome MoveSnippet(ui::Console& console, std::string_view packetName, PacketKind kind,
                           int entry, int entryCount, std::string_view targetName,
                           std::string_view shownRecord) {
  RemovalOutcome outcome =
      RemoveSnippet(console.machine().files, {std::string(packetName), kind, entry, entryCount,
                                              std::string(targetName), std::string(shownRecord)});
  RefreshDirectory(console, kind, packetName, outcome);
  return outcome;
}

}  // namespace quill::maintenance
