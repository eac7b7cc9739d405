#include "maintenance/add_snippet.h"

#include <algorithm>

#include "maintenance/file_steps.h"
#include "platform/dos_names.h"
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

AddOutcome AddSnippetToPacket(platform::DosFiles& files, const SnippetToAdd& request) {
  AddOutcome outcome;
  auto refuse = [&outcome](AddResult result, int error = 0) {
    outcome.result = result;
    outcome.error = error;
    return outcome;
  };

  const std::string base = text::UpperCase(text::Trim(request.packet));
  if (base.empty()) return refuse(AddResult::NoPacketName);
  if (!platform::dos_names::IsValidBaseName(base)) return refuse(AddResult::BadPacketName);
  if (!FileIsThere(files, request.sourceFile)) return refuse(AddResult::SourceMissing);
  std::string source;
  if (const int error = ReadWholeFile(files, request.sourceFile, source);
      error != dos_error::kNone)
    return refuse(AddResult::SourceUnreadable, error);

  const std::string packetFile = library::PacketFileName(base, request.kind);
  const std::string indexFile = library::IndexFileName(base, request.kind);
  const SnippetText text = SnippetTextOf(source);
  if (text.lineCount > kMaxSnippetLines) return refuse(AddResult::TooManyLines);
  if (text.byteCount > kMaxSnippetBytes) return refuse(AddResult::TooLarge);

  const bool packetExisted = FileIsThere(files, packetFile);
  const bool indexExisted = FileIsThere(files, indexFile);
  uint64_t packetLength = 0;
  uint64_t indexLength = 0;
  bool lengthsKnown = false;
  int error = dos_error::kNone;
  {
    OpenedFiles open(files);
    FileHandle packet = 0;
    FileHandle index = 0;
    error = open.Open(packetFile, OpenMode::Binary, packet);
    if (error == dos_error::kNone) error = files.Length(packet, packetLength);
    if (error == dos_error::kNone) error = open.Open(indexFile, OpenMode::Binary, index);
    if (error == dos_error::kNone) error = files.Length(index, indexLength);
    lengthsKnown = error == dos_error::kNone;

    const auto position = static_cast<int64_t>(packetLength) + 1;
    if (lengthsKnown &&
        !library::FitsDecimal(position, SnippetIndexRecord::kPositionWidth, false)) {
      open.CloseAll();
      CutBack(files, indexFile, indexExisted, indexLength);
      CutBack(files, packetFile, packetExisted, packetLength);
      return refuse(AddResult::TooLarge);
    }

    library::SnippetHeader header = request.header;
    header.lineCount = static_cast<int>(text.lineCount);
    header.postitCode = ' ';
    header.byteCount = text.byteCount;
    header.lineCountBlank = false;
    header.byteCountBlank = false;
    if (error == dos_error::kNone) {
      const std::string bytes = header.Encode() + text.bytes;
      error = files.Write(packet, packetLength, bytes.data(), bytes.size());
    }

    SnippetIndexRecord record;
    record.mark = request.markSpecial ? glyph::kSpecialMark : ' ';
    record.position = position;
    record.lineCount = header.lineCount;
    record.postitCode = header.postitCode;
    record.subject = header.subject;
    record.author = header.author;
    if (error == dos_error::kNone) {
      const std::string bytes = record.Encode();
      error = files.Write(index, indexLength, bytes.data(), bytes.size());
    }
    const int closeError = open.CloseAll();
    if (error == dos_error::kNone) error = closeError;
    outcome.position = position;
  }
  if (error != dos_error::kNone) {
    // The index first: it must never name bytes that are not there.
    if (lengthsKnown || !indexExisted) CutBack(files, indexFile, indexExisted, indexLength);
    if (lengthsKnown || !packetExisted) CutBack(files, packetFile, packetExisted, packetLength);
    outcome.position = 0;
    return refuse(AddResult::WriteFailed, error);
  }
  outcome.packetCreated = !packetExisted;
  outcome.lineCount = text.lineCount;
  return outcome;
}

}  // namespace quill::maintenance
