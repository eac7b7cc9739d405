#include "maintenance/installer.h"

#include <algorithm>
#include <string>

#include "library/packet_files.h"
#include "maintenance/file_steps.h"
#include "text/glyphs.h"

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

// A packet as it was before the archive touched it, to take it back.
struct PacketBefore {
  std::string packetFile;
  std::string indexFile;
  bool packetExisted = false;
  bool lengthKnown = false;  // nothing is cut back before the length is known
  uint64_t packetLength = 0;
  bool indexExisted = false;
  std::string index;
};

class ArchiveInstaller {
 public:
  ArchiveInstaller(DosFiles& files, library::ArchiveKind kind, const InstallProgress& progress)
      : files_(files), kind_(PacketKindOf(kind)), progress_(progress) {}

  int Run(std::string_view archiveName, std::string_view listName,
          const std::vector<library::ArchivePacket>& packets);

 private:
  int InstallPacket(FileHandle archive, const library::ArchivePacket& packet, int number, int count);
  int AppendText(FileHandle archive, const library::ArchivePacket& packet, PacketBefore& before);
  void TakeBack(const PacketBefore& before, bool indexWritten);
  void TakeBackAll();

  DosFiles& files_;
  PacketKind kind_;
  const InstallProgress& progress_;
  std::vector<PacketBefore> installed_;
};

int ArchiveInstaller::Run(std::string_view archiveName, std::string_view listName,
                          const std::vector<library::ArchivePacket>& packets) {
  int error = dos_error::kNone;
  {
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
  // The archive goes only once all of it is in; while it stays, the packets must be as they
  // were, or its next installation would add them twice. A list left without its archive
  // is harmless: archives are looked for, not lists.
  if (error == dos_error::kNone) error = files_.Kill(archiveName);
  if (error != dos_error::kNone) {
    TakeBackAll();
    return error;
  }
  files_.Kill(listName);
  return dos_error::kNone;
}

int ArchiveInstaller::InstallPacket(FileHandle archive, const library::ArchivePacket& packet, int number,
                                    int count) {
  PacketBefore before;
  before.packetFile = library::PacketFileName(packet.name, kind_);
  before.indexFile = library::IndexFileName(packet.name, kind_);
  before.packetExisted = FileIsThere(files_, before.packetFile);
  before.indexExisted = FileIsThere(files_, before.indexFile);
  if (before.indexExisted) {
    if (const int error = ReadWholeFile(files_, before.indexFile, before.index);
        error != dos_error::kNone)
      return error;
  }

  if (progress_.textStarted) {
    progress_.textStarted(number, count, before.packetFile, packet.textOffset + packet.textLength);
  }
  if (const int error = AppendText(archive, packet, before); error != dos_error::kNone) {
    TakeBack(before, false);
    return error;
  }

  if (progress_.indexStarted) progress_.indexStarted(number, count, before.indexFile);
  std::string block(static_cast<std::size_t>(packet.recordCount * kRecordSize), ' ');
  std::size_t got = 0;
  int error = files_.Read(archive, packet.indexOffset, block.data(), block.size(), got);
  if (error == dos_error::kNone && got < block.size()) error = dos_error::kInputPastEnd;
  if (error == dos_error::kNone) {
    error = ReplaceWholeFile(files_, before.indexFile,
                             InstalledIndex(before.index, block, before.packetLength));
  }
  if (error != dos_error::kNone) {
    TakeBack(before, false);
    return error;
  }
  installed_.push_back(std::move(before));
  return dos_error::kNone;
}

// Appends the packet's text block, read and written kInstallCopySize bytes at a time.
int ArchiveInstaller::AppendText(FileHandle archive, const library::ArchivePacket& packet,
                                 PacketBefore& before) {
  OpenedFiles open(files_);
  FileHandle target = 0;
  int error = open.Open(before.packetFile, OpenMode::Binary, target);
  uint64_t length = 0;
  if (error == dos_error::kNone) error = files_.Length(target, length);
  // The length measured here is the one the records are moved on by; the last of them must
  // keep within the records' ten digits. Nothing else limits a packet.
  before.packetLength = length;
  before.lengthKnown = error == dos_error::kNone;
  if (error == dos_error::kNone &&
      !library::FitsDecimal(static_cast<int64_t>(length + packet.textLength),
                            SnippetIndexRecord::kPositionWidth, false)) {
    error = kPacketTooLarge;
  }
  std::string buffer(kInstallCopySize, '\0');
  for (uint64_t done = 0; error == dos_error::kNone && done < packet.textLength;) {
    const std::size_t size = static_cast<std::size_t>(
        std::min<uint64_t>(kInstallCopySize, packet.textLength - done));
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

void ArchiveInstaller::TakeBack(const PacketBefore& before, bool indexWritten) {
  if (indexWritten) {
    if (before.indexExisted) {
      ReplaceWholeFile(files_, before.indexFile, before.index);
    } else if (FileIsThere(files_, before.indexFile)) {
      files_.Kill(before.indexFile);
    }
  }
  if (before.lengthKnown || !before.packetExisted) {
    CutBack(files_, before.packetFile, before.packetExisted, before.packetLength);
  }
}

void ArchiveInstaller::TakeBackAll() {
  for (auto it = installed_.rbegin(); it != installed_.rend(); ++it) TakeBack(*it, true);
  installed_.clear();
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

}  // namespace quill::maintenance
