#include "maintenance/add_snippet.h"

#include <algorithm>

#include "maintenance/file_steps.h"
#include "platform/dos_names.h"
#include "platform/file_change.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace quill::maintenance {

namespace {

using library::SnippetIndexRecord;
using platform::FileHandle;
using platform::OpenMode;
namespace dos_error = platform::dos_error;

}  // namespace

SnippetText SnippetTextOf(std::string_view source) {
  SnippetText text;
  for (const std::string& line : library::SplitSourceLines(source)) {
    text.bytes += line;
    text.bytes += glyph::kTerminator;
    text.lineCount += 1 + std::count(line.begin(), line.end(), glyph::kTerminator);
  }
  // Every stored line comes out with two bytes of line end in place of its terminator.
  text.byteCount = static_cast<int64_t>(text.bytes.size()) + text.lineCount;
  return text;
}

namespace {

// The header and the index record of the new snippet at `position`.
library::SnippetHeader HeaderOf(const SnippetToAdd& request, const SnippetText& text) {
  library::SnippetHeader header = request.header;
  header.lineCount = static_cast<int>(text.lineCount);
  header.postitCode = ' ';
  header.byteCount = text.byteCount;
  header.lineCountBlank = false;
  header.byteCountBlank = false;
  return header;
}

std::string RecordOf(const SnippetToAdd& request, const library::SnippetHeader& header,
                     int64_t position) {
  SnippetIndexRecord record;
  record.mark = request.markSpecial ? glyph::kSpecialMark : ' ';
  record.position = position;
  record.lineCount = header.lineCount;
  record.postitCode = header.postitCode;
  record.subject = header.subject;
  record.author = header.author;
  return record.Encode();
}

// The checks that need no lock: the packet's name, the source file and its size.
bool CheckRequest(platform::DosFiles& files, const SnippetToAdd& request, AddOutcome& outcome,
                  SnippetText& text) {
  auto refuse = [&outcome](AddResult result, int error = 0) {
    outcome.result = result;
    outcome.error = error;
    return false;
  };
  const std::string base = text::UpperCase(text::Trim(request.packet));
  if (base.empty()) return refuse(AddResult::NoPacketName);
  if (!platform::dos_names::IsValidBaseName(base)) return refuse(AddResult::BadPacketName);
  if (!FileIsThere(files, request.sourceFile)) return refuse(AddResult::SourceMissing);
  std::string source;
  if (const int error = ReadWholeFile(files, request.sourceFile, source);
      error != dos_error::kNone) {
    return refuse(AddResult::SourceUnreadable, error);
  }
  text = SnippetTextOf(source);
  if (text.lineCount > kMaxSnippetLines) return refuse(AddResult::TooManyLines);
  if (text.byteCount > kMaxSnippetBytes) return refuse(AddResult::TooLarge);
  return true;
}

// Under the lock: files that may be written, room for one more snippet. The file a failure
// is about goes into `outcome.file`.
bool CheckPacket(platform::DosFiles& files, std::string_view packetFile,
                 std::string_view indexFile, AddOutcome& outcome) {
  for (const std::string_view name : {packetFile, indexFile}) {
    if (IsReadOnly(files, name)) {
      outcome.result = AddResult::WriteFailed;
      outcome.error = dos_error::kPermissionDenied;
      outcome.file = std::string(name);
      return false;
    }
  }
  if (library::CountRecords(files, indexFile, SnippetIndexRecord::kSize) >=
      library::kMaxPacketSnippets) {
    outcome.result = AddResult::PacketFull;
    outcome.file = std::string(packetFile);
    return false;
  }
  return true;
}

// The header and text at the end of the packet file, then the record at the end of the index.
int AppendBoth(platform::DosFiles& files, const SnippetToAdd& request, const SnippetText& text,
               std::string_view packetFile, std::string_view indexFile, AddOutcome& outcome) {
  OpenedFiles open(files);
  FileHandle packet = 0;
  FileHandle index = 0;
  uint64_t packetLength = 0;
  uint64_t indexLength = 0;
  outcome.file = std::string(packetFile);
  int error = open.Open(packetFile, OpenMode::Binary, packet);
  if (error == dos_error::kNone) error = files.Length(packet, packetLength);
  if (error == dos_error::kNone) {
    outcome.file = std::string(indexFile);
    error = open.Open(indexFile, OpenMode::Binary, index);
  }
  if (error == dos_error::kNone) error = files.Length(index, indexLength);
  if (error != dos_error::kNone) return error;

  const auto position = static_cast<int64_t>(packetLength) + 1;
  if (!library::FitsDecimal(position, SnippetIndexRecord::kPositionWidth, false)) {
    outcome.result = AddResult::TooLarge;
    return dos_error::kNone;
  }
  const library::SnippetHeader header = HeaderOf(request, text);
  const std::string bytes = header.Encode() + text.bytes;
  outcome.file = std::string(packetFile);
  error = files.Write(packet, packetLength, bytes.data(), bytes.size());
  if (error == dos_error::kNone) {
    outcome.file = std::string(indexFile);
    const std::string record = RecordOf(request, header, position);
    error = files.Write(index, indexLength, record.data(), record.size());
  }
  const int closeError = open.CloseAll();
  outcome.position = position;
  return error != dos_error::kNone ? error : closeError;
}

}  // namespace

AddOutcome AddSnippetToPacket(platform::DosFiles& files, const SnippetToAdd& request) {
  AddOutcome outcome;
  SnippetText text;
  if (!CheckRequest(files, request, outcome, text)) return outcome;

  const std::string base = text::UpperCase(text::Trim(request.packet));
  const std::string packetFile = library::PacketFileName(base, request.kind);
  const std::string indexFile = library::IndexFileName(base, request.kind);
  // One change of the library: the lengths are recorded before the appends, so that an add
  // that does not finish, or is killed, is cut back whole at once or at the next start.
  platform::FileChange change(files);
  if (const int error = change.Lock(); error != dos_error::kNone) {
    outcome.result = error == platform::kHeldByAnotherCopy ? AddResult::LibraryBusy
                                                           : AddResult::WriteFailed;
    outcome.error = error;
    outcome.file = platform::kLockFileName;
    return outcome;
  }
  if (!CheckPacket(files, packetFile, indexFile, outcome)) return outcome;
  const bool packetExisted = FileIsThere(files, packetFile);
  int error = change.WillAppend({packetFile, indexFile});
  if (error != dos_error::kNone) outcome.file = platform::kChangeRecordName;
  if (error == dos_error::kNone) error = AppendBoth(files, request, text, packetFile, indexFile, outcome);
  if (error == dos_error::kNone && outcome.result == AddResult::Added) {
    outcome.file = packetFile;
    error = change.Commit();
  }
  if (error != dos_error::kNone || outcome.result != AddResult::Added) {
    change.Abandon();
    if (error != dos_error::kNone) {
      outcome.result = AddResult::WriteFailed;
      outcome.error = error;
    }
    outcome.position = 0;
    return outcome;
  }
  outcome.file.clear();
  outcome.packetCreated = !packetExisted;
  outcome.lineCount = text.lineCount;
  return outcome;
}

}  // namespace quill::maintenance
