/*
 * Turns the text of source files into snippets and appends them to a packet file and its index as
 * one change. Text is first converted to its stored form and measured, so a bad packet name or an
 * oversized source is refused before the lock is taken. Under the lock the packet is checked, the
 * coming appends are recorded, and the sources are written in turn before a single commit. Failure
 * travels two ways, as a DOS error code and as the result in the shared outcome, and either one
 * abandons the whole change.
 */
#include "maintenance/add_snippet.h"

#include <algorithm>
#include <optional>

#include "maintenance/file_steps.h"
#include "platform/dos_names.h"
#include "platform/file_change.h"
#include "text/cp437.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace quill::maintenance {

namespace {

using library::SnippetIndexRecord;
using platform::FileHandle;
using platform::OpenMode;
namespace dos_error = platform::dos_error;

}  // namespace

// For "A", CR LF, "B" the lines are A and B: four stored bytes, two lines, and a byte count of 4 +
// 2 = 6, the size of the same text with CR LF after both lines.
SnippetText SnippetTextOf(std::string_view source) {
  SnippetText text;
  for (const std::string& line : library::SplitSourceLines(source)) {
    text.bytes += line;
    text.bytes += glyph::kTerminator;
    // A byte 227 inside a line cannot be told from a stored line end, so it adds one to the count,
    // and through it one more byte to the byte count below.
    text.lineCount += 1 + std::count(line.begin(), line.end(), glyph::kTerminator);
  }
  // Every stored line comes out with two bytes of line end in place of its terminator.
  text.byteCount = static_cast<int64_t>(text.bytes.size()) + text.lineCount;
  return text;
}

namespace {

// The header and the index record of the new snippet at `position`.
library::SnippetHeader HeaderOf(const SnippetToAdd& request, const SnippetText& text) {
  // The counts and their blank flags are overwritten, so whatever the caller left in them does not
  // reach the file. The narrowing to int loses nothing because CheckText has already held
  // lineCount to kMaxSnippetLines.
  library::SnippetHeader header = request.header;
  header.lineCount = static_cast<int>(text.lineCount);
  header.postitCode = ' ';
  header.byteCount = text.byteCount;
  header.lineCountBlank = false;
  header.byteCountBlank = false;
  return header;
}

// Fields kept in both files are copied from the finished header, not from the request, so that the
// index and the packet agree. The mark is the exception: it comes from the request.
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
bool CheckName(const SnippetToAdd& request, AddOutcome& outcome) {
  const std::string base = text::UpperCase(text::Trim(request.packet));
  // The checks read Added as "no objection yet", so they need an outcome that has not been refused
  // already. A name made of blanks trims to nothing and counts as missing, not as bad.
  if (base.empty()) outcome.result = AddResult::NoPacketName;
  else if (!platform::dos_names::IsValidBaseName(base)) outcome.result = AddResult::BadPacketName;
  return outcome.result == AddResult::Added;
}

// Both limits are inclusive: 9999 lines pass and 10000 do not. A source over both limits is
// reported as TooManyLines.
bool CheckText(std::string_view name, const SnippetText& text, AddOutcome& outcome) {
  if (text.lineCount > kMaxSnippetLines) outcome.result = AddResult::TooManyLines;
  else if (text.byteCount > kMaxSnippetBytes) outcome.result = AddResult::TooLarge;
  if (outcome.result != AddResult::Added) outcome.file = std::string(name);
  return outcome.result == AddResult::Added;
}

// Under the lock: files that may be written, room for one more snippet. The file a failure
// is about goes into `outcome.file`.
bool CheckPacket(platform::DosFiles& files, std::string_view packetFile, std::string_view indexFile,
                 int adding, AddOutcome& outcome) {
  for (const std::string_view name : {packetFile, indexFile}) {
    if (IsReadOnly(files, name)) {
      outcome.result = AddResult::WriteFailed;
      outcome.error = dos_error::kPermissionDenied;
      outcome.file = std::string(name);
      return false;
    }
  }
  // Room is tested for the whole batch at once; the total may reach the maximum but not pass it.
  if (library::CountRecords(files, indexFile, SnippetIndexRecord::kSize) + adding >
      library::kMaxPacketSnippets) {
    outcome.result = AddResult::PacketFull;
    outcome.file = std::string(packetFile);
    return false;
  }
  return true;
}

// The header and text at the end of the packet file, then the record at the end of the index.
[[nodiscard]] int AppendBoth(platform::DosFiles& files, const SnippetToAdd& request,
                             const library::SnippetHeader& fields, const SnippetText& text,
                             std::string_view packetFile, std::string_view indexFile,
                             AddOutcome& outcome) {
  OpenedFiles open(files);
  FileHandle packet = 0;
  FileHandle index = 0;
  uint64_t packetLength = 0;
  uint64_t indexLength = 0;
  // The file name is set ahead of each step, so a step that fails leaves the right name behind.
  outcome.file = std::string(packetFile);
  int error = open.Open(packetFile, OpenMode::Binary, packet);
  if (error == dos_error::kNone) error = files.Length(packet, packetLength);
  if (error == dos_error::kNone) {
    outcome.file = std::string(indexFile);
    error = open.Open(indexFile, OpenMode::Binary, index);
  }
  if (error == dos_error::kNone) error = files.Length(index, indexLength);
  if (error != dos_error::kNone) return error;

  // Positions count from 1: in an empty packet the header is at 1, after 500 bytes it is at 501.
  const auto position = static_cast<int64_t>(packetLength) + 1;
  // A position too wide for its index field stops this source before it writes anything, though
  // earlier sources of the batch may already be appended. No DOS call failed, so the return value
  // is kNone and the caller has to look at outcome.result as well.
  if (!library::FitsDecimal(position, SnippetIndexRecord::kPositionWidth, false)) {
    outcome.result = AddResult::TooLarge;
    return dos_error::kNone;
  }
  SnippetToAdd withFields = request;
  withFields.header = fields;
  const library::SnippetHeader header = HeaderOf(withFields, text);
  const std::string bytes = header.Encode() + text.bytes;
  outcome.file = std::string(packetFile);
  // The text goes first, so that the index does not gain a record for a header that is not yet
  // written.
  error = files.Write(packet, packetLength, bytes.data(), bytes.size());
  if (error == dos_error::kNone) {
    outcome.file = std::string(indexFile);
    const std::string record = RecordOf(request, header, position);
    error = files.Write(index, indexLength, record.data(), record.size());
  }
  // The explicit close lets an error at closing reach the caller; an earlier write error takes
  // precedence over it.
  const int closeError = open.CloseAll();
  outcome.position = position;
  return error != dos_error::kNone ? error : closeError;
}

}  // namespace

StoredSource StoredSourceOf(std::string_view source) {
  if (!text::IsUtf8BeyondAscii(source)) return {std::string(source), SourceForm::Bytes};
  // A byte order mark has no place in code page 437 and means nothing to a BASIC.
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  const std::string_view utf8 =
      source.starts_with(kUtf8Mark) ? source.substr(kUtf8Mark.size()) : source;
  // Conversion is all or nothing. The UTF-8 pair C3 A9 (é) becomes the single byte 82 hex, but one
  // character without a place sends the whole source to the last return, which keeps the original
  // bytes, byte order mark included.
  if (std::optional<std::string> cp437 = text::Cp437OfUtf8(utf8)) {
    return {std::move(*cp437), SourceForm::FromUtf8};
  }
  return {std::string(source), SourceForm::Utf8AsBytes};
}

AddOutcome AddSnippetToPacket(platform::DosFiles& files, const SnippetToAdd& request) {
  AddOutcome outcome;
  // AddSourcesToPacket repeats this check; making it here as well reports a bad name before the
  // source file is looked for or read.
  if (!CheckName(request, outcome)) return outcome;
  if (!FileIsThere(files, request.sourceFile)) {
    outcome.result = AddResult::SourceMissing;
    return outcome;
  }
  std::string source;
  if (const int error = ReadWholeFile(files, request.sourceFile, source);
      error != dos_error::kNone) {
    outcome.result = AddResult::SourceUnreadable;
    outcome.error = error;
    return outcome;
  }
  std::vector<SourceForm> forms;
  // This replaces the whole outcome, so the form has to be filled in afterwards. The list stays
  // empty if the name is refused.
  outcome = AddSourcesToPacket(files, request,
                               {{request.sourceFile, std::move(source), request.header}}, &forms);
  if (!forms.empty()) outcome.form = forms.front();
  return outcome;
}

AddOutcome AddSourcesToPacket(platform::DosFiles& files, const SnippetToAdd& request,
                              const std::vector<SourceToAdd>& sources,
                              std::vector<SourceForm>* forms) {
  AddOutcome outcome;
  if (!CheckName(request, outcome)) return outcome;
  // texts[i] belongs to sources[i], and the append loop relies on that order. Measuring them all
  // first means that an oversized last source stops the batch with nothing written.
  std::vector<SnippetText> texts;
  for (const SourceToAdd& source : sources) {
    const StoredSource stored = StoredSourceOf(source.bytes);
    if (forms != nullptr) forms->push_back(stored.form);
    texts.push_back(SnippetTextOf(stored.bytes));
    if (!CheckText(source.name, texts.back(), outcome)) return outcome;
  }

  const std::string base = text::UpperCase(text::Trim(request.packet));
  const std::string packetFile = library::PacketFileName(base, request.kind);
  const std::string indexFile = library::IndexFileName(base, request.kind);
  // One change of the library: the lengths are recorded before the appends, so that an add
  // that does not finish, or is killed, is cut back whole at once or at the next start.
  platform::FileChange change(files);
  if (const int error = change.Lock(); error != dos_error::kNone) {
    outcome.result =
        error == platform::kHeldByAnotherCopy ? AddResult::LibraryBusy : AddResult::WriteFailed;
    outcome.error = error;
    outcome.file = platform::kLockFileName;
    return outcome;
  }
  if (!CheckPacket(files, packetFile, indexFile, static_cast<int>(sources.size()), outcome)) {
    return outcome;
  }
  // This has to be asked before the appends, after which the packet file is there in either case.
  const bool packetExisted = FileIsThere(files, packetFile);
  int error = change.WillAppend({packetFile, indexFile});
  if (error != dos_error::kNone) outcome.file = platform::kChangeRecordName;
  for (std::size_t i = 0;
       i < sources.size() && error == dos_error::kNone && outcome.result == AddResult::Added; ++i) {
    error = AppendBoth(files, request, sources[i].header, texts[i], packetFile, indexFile, outcome);
    // AppendBoth leaves the name of a library file here; a refusal should name the source that did
    // not fit.
    if (outcome.result != AddResult::Added) outcome.file = sources[i].name;
  }
  if (error == dos_error::kNone && outcome.result == AddResult::Added) {
    outcome.file = packetFile;
    error = change.Commit();
  }
  // A DOS error outranks a refusal and becomes WriteFailed. The position is cleared because
  // AppendBoth may have set it for a snippet that is now cut back.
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
  // For a batch this is the count of the last source, matching the position, which each append
  // overwrites.
  outcome.lineCount = texts.empty() ? 0 : texts.back().lineCount;
  return outcome;
}

}  // namespace quill::maintenance
