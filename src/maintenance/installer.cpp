#include "maintenance/installer.h"

#include <algorithm>
#include <map>
#include <string>

#include "library/packet_files.h"
#include "maintenance/file_steps.h"
#include "platform/file_change.h"
#include "text/glyphs.h"
#include "text/name_sort.h"

namespace quill::maintenance {

namespace {

using library::SnippetIndexRecord;
using platform::DosFiles;
using platform::FileHandle;
using platform::OpenMode;
namespace dos_error = platform::dos_error;

constexpr std::size_t kRecordSize = SnippetIndexRecord::kSize;

// The folder kind of the packets an archive carries.
PacketKind PacketKindOf(library::ArchiveKind kind) {
  return kind == library::ArchiveKind::Tutorials ? PacketKind::Tutorial : PacketKind::Collection;
}

class ArchiveInstaller {
 public:
  ArchiveInstaller(DosFiles& files, library::ArchiveKind kind, const InstallProgress& progress)
      : files_(files), change_(files), kind_(PacketKindOf(kind)), progress_(progress) {}

  [[nodiscard]] int Run(std::string_view archiveName, std::string_view listName,
                        const std::vector<library::ArchivePacket>& packets);

 private:
  [[nodiscard]] int Prepare(const std::vector<library::ArchivePacket>& packets);
  [[nodiscard]] int InstallPacket(FileHandle archive, const library::ArchivePacket& packet,
                                  int number, int count);
  [[nodiscard]] int AppendText(FileHandle archive, const library::ArchivePacket& packet,
                               const std::string& packetFile, uint64_t& length);

  DosFiles& files_;
  platform::FileChange change_;
  PacketKind kind_;
  const InstallProgress& progress_;
  // Each index as the installation leaves it, written beside the old one at the end (an
  // archive may name a packet twice).
  std::map<std::string, std::string> indexes_;
};

// The lock, the files the archive may change, and the record of the packet files' lengths.
int ArchiveInstaller::Prepare(const std::vector<library::ArchivePacket>& packets) {
  if (const int error = change_.Lock(); error != dos_error::kNone) return error;
  std::vector<std::string> packetFiles;
  for (const library::ArchivePacket& packet : packets) {
    const std::string packetFile = library::PacketFileName(packet.name, kind_);
    const std::string indexFile = library::IndexFileName(packet.name, kind_);
    if (IsReadOnly(files_, packetFile) || IsReadOnly(files_, indexFile)) {
      return dos_error::kPermissionDenied;
    }
    if (std::find(packetFiles.begin(), packetFiles.end(), packetFile) == packetFiles.end()) {
      packetFiles.push_back(packetFile);
    }
  }
  return change_.WillAppend(packetFiles);
}

// One change of the library for the whole archive: the text blocks are appended to the packet
// files once their lengths are recorded, each index is written anew beside the old one, and
// the renames and the deletion of the archive and its list come last, together. A kill before
// them takes the whole archive back at the next start (the archive stays, to be installed
// again); a kill after them finishes the installation: it is never made twice.
int ArchiveInstaller::Run(std::string_view archiveName, std::string_view listName,
                          const std::vector<library::ArchivePacket>& packets) {
  int error = Prepare(packets);
  if (error == dos_error::kNone) {
    OpenedFiles open(files_);
    FileHandle archive = 0;
    error = open.Open(archiveName, OpenMode::BinaryRead, archive);
    const int count = static_cast<int>(packets.size());
    for (int i = 0; i < count && error == dos_error::kNone; ++i) {
      error = InstallPacket(archive, packets[static_cast<std::size_t>(i)], i + 1, count);
    }
    const int closeError = open.CloseAll();
    if (error == dos_error::kNone) error = closeError;
  }
  for (const auto& [indexFile, bytes] : indexes_) {
    if (error == dos_error::kNone) error = change_.NewFileWith(indexFile, bytes);
  }
  if (error == dos_error::kNone) {
    change_.Remove(archiveName);
    // A list left without its archive would be harmless (archives are looked for, not lists),
    // but it goes with it.
    if (FileIsThere(files_, listName)) change_.Remove(listName);
    error = change_.Commit();
  }
  if (!change_.committed()) {
    change_.Abandon();
    return error == dos_error::kNone ? dos_error::kDeviceIoError : error;
  }
  return dos_error::kNone;
}

int ArchiveInstaller::InstallPacket(FileHandle archive, const library::ArchivePacket& packet,
                                    int number, int count) {
  const std::string packetFile = library::PacketFileName(packet.name, kind_);
  const std::string indexFile = library::IndexFileName(packet.name, kind_);
  if (indexes_.count(indexFile) == 0) {
    std::string existing;
    if (FileIsThere(files_, indexFile)) {
      if (const int error = ReadWholeFile(files_, indexFile, existing); error != dos_error::kNone) {
        return error;
      }
    }
    indexes_[indexFile] = std::move(existing);
  }

  if (progress_.textStarted) {
    progress_.textStarted(number, count, packetFile, packet.textOffset + packet.textLength);
  }
  uint64_t length = 0;
  if (const int error = AppendText(archive, packet, packetFile, length);
      error != dos_error::kNone) {
    return error;
  }

  if (progress_.indexStarted) progress_.indexStarted(number, count, indexFile);
  std::string block(static_cast<std::size_t>(packet.recordCount * kRecordSize), ' ');
  std::size_t got = 0;
  int error = files_.Read(archive, packet.indexOffset, block.data(), block.size(), got);
  if (error == dos_error::kNone && got < block.size()) error = dos_error::kInputPastEnd;
  if (error != dos_error::kNone) return error;
  indexes_[indexFile] = InstalledIndex(indexes_[indexFile], block, length);
  return dos_error::kNone;
}

// Appends the packet's text block, read and written kInstallCopySize bytes at a time;
// `length` is the packet file's length before it.
int ArchiveInstaller::AppendText(FileHandle archive, const library::ArchivePacket& packet,
                                 const std::string& packetFile, uint64_t& length) {
  OpenedFiles open(files_);
  FileHandle target = 0;
  int error = open.Open(packetFile, OpenMode::Binary, target);
  if (error == dos_error::kNone) error = files_.Length(target, length);
  // The length measured here is the one the records are moved on by; the last of them must
  // keep within the records' ten digits. Nothing else limits a packet.
  if (error == dos_error::kNone &&
      !library::FitsDecimal(static_cast<int64_t>(length + packet.textLength),
                            SnippetIndexRecord::kPositionWidth, false)) {
    error = kPacketTooLarge;
  }
  std::string buffer(kInstallCopySize, '\0');
  for (uint64_t done = 0; error == dos_error::kNone && done < packet.textLength;) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<uint64_t>(kInstallCopySize, packet.textLength - done));
    std::size_t got = 0;
    error = files_.Read(archive, packet.textOffset + done, buffer.data(), size, got);
    if (error == dos_error::kNone && got < size) error = dos_error::kInputPastEnd;
    if (error == dos_error::kNone) error = files_.Write(target, length + done, buffer.data(), size);
    done += size;
    if (error == dos_error::kNone && progress_.working) progress_.working();
  }
  const int closeError = open.CloseAll();
  return error != dos_error::kNone ? error : closeError;
}

}  // namespace

std::string InstalledIndex(std::string_view existing, std::string_view block,
                           uint64_t packetLength) {
  std::string index(existing);
  const std::string_view records = block.substr(0, block.size() / kRecordSize * kRecordSize);
  if (existing.empty()) return std::string(records);

  // Last installation's "new" marks go; the user's special marks stay.
  for (std::size_t offset = 0; offset < index.size(); offset += kRecordSize) {
    if (index[offset] != glyph::kSpecialMark) index[offset] = ' ';
  }
  for (std::size_t offset = 0; offset < records.size(); offset += kRecordSize) {
    std::string record(records.substr(offset, kRecordSize));
    record[SnippetIndexRecord::kMarkOffset] = glyph::kCheckMark;
    const int64_t moved =
        library::DecodeDecimal(std::string_view(record).substr(
            SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth)) +
        static_cast<int64_t>(packetLength);
    const bool blank = library::FitsDecimal(moved, SnippetIndexRecord::kPositionWidth, true);
    record.replace(SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth,
                   library::EncodeDecimal(moved, SnippetIndexRecord::kPositionWidth, blank));
    index += record;
  }
  return index;
}

int InstallArchive(DosFiles& files, library::ArchiveKind kind, std::string_view archiveName,
                   std::string_view listName, const std::vector<library::ArchivePacket>& packets,
                   const InstallProgress& progress) {
  return ArchiveInstaller(files, kind, progress).Run(archiveName, listName, packets);
}

std::vector<std::string> WaitingArchives(platform::DosFiles& files, library::ArchiveKind kind) {
  std::vector<std::string> names{""};  // entries from 1, as the name sort takes them
  platform::FindEntry entry;
  const std::string pattern = "*" + std::string(library::ArchiveExtension(kind));
  for (int found = files.FindFirst(pattern, 0, entry); found == dos_error::kNone;
       found = files.FindNext(entry)) {
    names.push_back(entry.name);
  }
  const int count = static_cast<int>(names.size()) - 1;
  if (count >= 2) text::SortNames(names, 1, count);
  names.erase(names.begin());
  return names;
}

}  // namespace quill::maintenance
