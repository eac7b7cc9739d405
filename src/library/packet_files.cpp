/*
 * Reads, measures and extends packet files and the index files that go with them. A packet holds
 * headers followed by text; its index holds fixed-size records whose positions count from 1, while
 * file offsets count from 0, so the two are converted wherever they meet. Appending puts the
 * snippet at the end of the packet and then a record for it at the end of the index;
 * AppendSourceFile prepares a source file and hands it to that same path. Each operation opens its
 * own files through OpenedFile, so an early return leaves none open.
 */
#include "library/packet_files.h"

#include <algorithm>

#include "text/glyphs.h"
#include "text/text.h"

namespace quill::library {

using platform::DosFiles;
using platform::FileHandle;
using platform::OpenMode;
namespace dos_error = platform::dos_error;

namespace {

// A file opened for one operation, closed when the operation is done with it.
class OpenedFile {
 public:
  // A failed open is kept in error_, not thrown, so callers must test error() before they use the
  // handle.
  OpenedFile(DosFiles& files, std::string_view name, OpenMode mode) : files_(files) {
    error_ = files.Open(name, mode, handle_);
    open_ = error_ == dos_error::kNone;
  }
  // Closed on the way out of an operation that failed or only read: nothing more to report.
  ~OpenedFile() { static_cast<void>(Close()); }
  // A copy would close the same handle a second time.
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  int error() const { return error_; }
  FileHandle handle() const { return handle_; }

  [[nodiscard]] int Close() {
    if (!open_) return dos_error::kNone;
    // Cleared before the close, so the destructor does not try again even when this close fails.
    // Operations that report success call Close themselves, because the destructor drops the
    // error.
    open_ = false;
    return files_.Close(handle_);
  }

 private:
  DosFiles& files_;
  FileHandle handle_ = 0;
  int error_ = dos_error::kNone;
  bool open_ = false;
};

// Whether a file is there, asked without the error trap hearing of a missing one. The names
// here are the program's own packet and list names, never patterns.
bool FileIsThere(const DosFiles& files, std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  platform::FindEntry entry;
  // Hidden and system files are asked for too, so that one of them is not taken for missing.
  return files.FindAny(name, platform::dos_attribute::kHidden | platform::dos_attribute::kSystem,
                       entry) == dos_error::kNone;
}

// Rounded to the nearest whole number, halves to the even neighbour.
int RoundedCount(uint64_t size, std::size_t recordSize) {
  // With 78-byte records, 195 bytes are two and a half records and give 2, while 273 bytes are
  // three and a half and give 4. The rest is doubled to compare it with half a record without
  // fractions.
  uint64_t count = size / recordSize;
  const uint64_t twiceRest = 2 * (size % recordSize);
  if (twiceRest > recordSize || (twiceRest == recordSize && count % 2 != 0)) ++count;
  // Capped so that a huge file cannot overflow the int.
  return static_cast<int>(std::min<uint64_t>(count, static_cast<uint64_t>(INT32_MAX)));
}

[[nodiscard]] int ReadAll(DosFiles& files, FileHandle handle, std::string& bytes) {
  uint64_t length = 0;
  if (const int error = files.Length(handle, length); error != dos_error::kNone) return error;
  bytes.assign(static_cast<std::size_t>(length), ' ');
  std::size_t got = 0;
  if (const int error = files.Read(handle, 0, bytes.data(), bytes.size(), got);
      error != dos_error::kNone)
    return error;
  // A short read leaves only the bytes that really came, not the blanks the buffer was filled
  // with.
  bytes.resize(got);
  return dos_error::kNone;
}

}  // namespace

std::string PacketFileName(std::string_view base, PacketKind kind) {
  // Must stay in step with IndexFileName: a packet and its index are found by the same base and
  // kind. The base is used as given, without trimming.
  const char* extension = kind == PacketKind::Custom     ? ".CST"
                          : kind == PacketKind::Tutorial ? ".TUT"
                                                         : ".YEW";
  return std::string(base) + extension;
}

std::string IndexFileName(std::string_view base, PacketKind kind) {
  const char* extension = kind == PacketKind::Custom     ? ".CDX"
                          : kind == PacketKind::Tutorial ? ".TDX"
                                                         : ".IDX";
  return std::string(base) + extension;
}

bool PositionInsidePacket(int64_t position, uint64_t packetSize, PacketKind kind) {
  // A tutorial position needs just one byte to point at, any other a whole header. With a 165-byte
  // header, position 1 fits a 165-byte packet and position 2 does not.
  const uint64_t needed = kind == PacketKind::Tutorial ? 1 : SnippetHeader::kSize;
  return position >= 1 && static_cast<uint64_t>(position) - 1 + needed <= packetSize;
}

int CountRecords(DosFiles& files, std::string_view fileName, std::size_t recordSize) {
  // A missing file, a failed open and a failed length all count as 0, so the caller cannot tell
  // them from an empty file.
  if (recordSize == 0 || !FileIsThere(files, fileName)) return 0;
  OpenedFile file(files, fileName, OpenMode::BinaryRead);
  if (file.error() != dos_error::kNone) return 0;
  uint64_t length = 0;
  if (files.Length(file.handle(), length) != dos_error::kNone) return 0;
  return RoundedCount(length, recordSize);
}

int CountSnippets(DosFiles& files, std::string_view base, PacketKind kind) {
  return CountRecords(files, IndexFileName(base, kind), SnippetIndexRecord::kSize);
}

int CountFoundRecords(DosFiles& files) {
  return CountRecords(files, kFoundListName, FoundRecord::kSize);
}

int ReadRecords(DosFiles& files, std::string_view fileName, std::size_t recordSize,
                std::vector<std::string>& records) {
  records.clear();
  // A missing file is no error: it gives an empty list. A file that is there but cannot be opened
  // or read does give its error.
  if (recordSize == 0 || !FileIsThere(files, fileName)) return dos_error::kNone;
  OpenedFile file(files, fileName, OpenMode::BinaryRead);
  if (file.error() != dos_error::kNone) return file.error();
  std::string bytes;
  if (const int error = ReadAll(files, file.handle(), bytes); error != dos_error::kNone)
    return error;
  // Rounding can go past the end of the bytes: 136 bytes in records of 78 give 2, the second made
  // of 58 bytes and filled out. A rest of less than half a record is dropped.
  const int count = RoundedCount(bytes.size(), recordSize);
  records.reserve(static_cast<std::size_t>(count));
  for (std::size_t offset = 0; records.size() < static_cast<std::size_t>(count);
       offset += recordSize) {
    // The view runs to the end of the file; EncodeText brings it to one record's width.
    records.push_back(EncodeText(
        offset < bytes.size() ? std::string_view(bytes).substr(offset) : std::string_view(),
        recordSize));
  }
  return file.Close();
}

int ReadIndexRecords(DosFiles& files, std::string_view indexFileName,
                     std::vector<SnippetIndexRecord>& records) {
  std::vector<std::string> raw;
  // After a failed read `raw` is empty and so is the result; when only the close failed, the
  // records are complete and the error is still returned.
  const int error = ReadRecords(files, indexFileName, SnippetIndexRecord::kSize, raw);
  records.clear();
  records.reserve(raw.size());
  for (const std::string& bytes : raw) records.push_back(SnippetIndexRecord::Decode(bytes));
  return error;
}

int ReadFoundRecords(DosFiles& files, std::vector<FoundRecord>& records) {
  std::vector<std::string> raw;
  const int error = ReadRecords(files, kFoundListName, FoundRecord::kSize, raw);
  records.clear();
  records.reserve(raw.size());
  for (const std::string& bytes : raw) records.push_back(FoundRecord::Decode(bytes));
  return error;
}

int ReadHeader(DosFiles& files, std::string_view packetFileName, int64_t position,
               SnippetHeader& header) {
  OpenedFile file(files, packetFileName, OpenMode::BinaryRead);
  if (file.error() != dos_error::kNone) return file.error();
  uint64_t length = 0;
  if (const int error = files.Length(file.handle(), length); error != dos_error::kNone)
    return error;
  std::string bytes;
  // A position outside the file skips the read and leaves `bytes` empty, which ends in the
  // past-end error below.
  if (position >= 1 && static_cast<uint64_t>(position) <= length) {
    bytes.assign(SnippetHeader::kSize, ' ');
    std::size_t got = 0;
    if (const int error = files.Read(file.handle(), static_cast<uint64_t>(position - 1),
                                     bytes.data(), bytes.size(), got);
        error != dos_error::kNone)
      return error;
    bytes.resize(got);
  }
  // Decoded even from too few bytes, because MeasureSnippet accepts the past-end error and goes on
  // with whatever counts the header gave.
  header = SnippetHeader::Decode(bytes);
  const int closed = file.Close();
  // A short header outranks an error from the close.
  if (bytes.size() < SnippetHeader::kSize) return dos_error::kInputPastEnd;
  return closed;
}

int64_t TextLimitOf(const SnippetHeader& header) {
  const int64_t bytes = std::max<int64_t>(header.byteCount, 0);
  const int64_t lines = std::max(header.lineCount, 0);
  // Room for the text, one terminator for each line and one byte more: 1000 bytes in 40 lines give
  // 1041, unless the least limit is higher. Negative counts from a damaged header are taken as 0.
  // MeasureSnippet uses this to stop its search when terminators are missing.
  return std::max(bytes + lines + 1, kLeastTextLimit);
}

int MeasureSnippet(DosFiles& files, std::string_view packetFileName, int64_t position,
                   SnippetExtent& extent) {
  extent = {};
  SnippetHeader header;
  // A header cut off by the end of the file can still be measured; other errors end the work.
  if (const int error = ReadHeader(files, packetFileName, position, header);
      error != dos_error::kNone && error != dos_error::kInputPastEnd) {
    return error;
  }
  OpenedFile file(files, packetFileName, OpenMode::BinaryRead);
  if (file.error() != dos_error::kNone) return file.error();
  uint64_t length = 0;
  if (const int error = files.Length(file.handle(), length); error != dos_error::kNone)
    return error;
  const auto size = static_cast<int64_t>(length);
  // Held to the file's size, so a header that reaches past the end leaves no text to search.
  const int64_t textStart =
      std::min(position - 1 + static_cast<int64_t>(SnippetHeader::kSize), size);
  const int64_t stop = std::min(size, textStart + TextLimitOf(header));
  int lines = 0;
  int64_t at = textStart;
  std::string block(4096, '\0');
  while (lines < header.lineCount && at < stop) {
    const auto want = static_cast<std::size_t>(std::min<int64_t>(stop - at, 4096));
    std::size_t got = 0;
    if (const int error =
            files.Read(file.handle(), static_cast<uint64_t>(at), block.data(), want, got);
        error != dos_error::kNone)
      return error;
    if (got == 0) break;
    std::size_t i = 0;
    // Stops right after the last terminator wanted, even in mid-block. `at` then moves by the
    // bytes looked at, not the bytes read, and so stands on the first byte after the snippet.
    for (; i < got && lines < header.lineCount; ++i) {
      if (block[i] == glyph::kTerminator) ++lines;
    }
    at += static_cast<int64_t>(i);
  }
  // A line count of 0 is complete at once and ends where the text starts. With terminators
  // missing, the end is the limit or the end of the file, whichever comes first.
  extent.complete = lines >= header.lineCount;
  extent.end = extent.complete ? at : stop;
  extent.atFileEnd = extent.end >= size;
  return file.Close();
}

std::vector<std::string> SplitSourceLines(std::string_view bytes) {
  // A Ctrl+Z as the very last byte is the end mark DOS editors leave; one with text after it
  // is a byte of the text like any other.
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // The LF of a CR LF pair is skipped so that it does not make an empty line of its own.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A line end at the very end adds no line, but an empty file still gives one empty line, so the
  // result is never empty.
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

int AppendSnippet(DosFiles& files, std::string_view base, PacketKind kind, SnippetHeader header,
                  const std::vector<std::string>& lines, bool markSpecial, int64_t* position) {
  // The text as it stands in the packet; a 227 inside a source line ends a line there too.
  std::string text;
  int64_t lineCount = 0;
  for (const std::string& line : lines) {
    text += line;
    text += glyph::kTerminator;
    // The count must equal the terminators written, since readers find the end of the text by
    // counting them. A line with one 227 inside counts as 2.
    lineCount += 1 + std::count(line.begin(), line.end(), glyph::kTerminator);
  }
  // Checked before a file is opened, so a snippet refused here touches neither the packet nor the
  // index.
  if (!FitsDecimal(lineCount, SnippetHeader::kLineCountWidth, false) ||
      !FitsDecimal(header.byteCount, SnippetHeader::kByteCountWidth, false))
    return kSnippetTooLong;

  OpenedFile packet(files, PacketFileName(base, kind), OpenMode::Binary);
  if (packet.error() != dos_error::kNone) return packet.error();
  // Both files are open before the first write, so an index that cannot be opened leaves the
  // packet as it was.
  OpenedFile index(files, IndexFileName(base, kind), OpenMode::Binary);
  if (index.error() != dos_error::kNone) return index.error();

  uint64_t packetLength = 0;
  if (const int error = files.Length(packet.handle(), packetLength); error != dos_error::kNone)
    return error;
  // The snippet begins right behind the present last byte; in an empty packet that is position 1.
  const auto headerPosition = static_cast<int64_t>(packetLength) + 1;
  if (!FitsDecimal(headerPosition, SnippetIndexRecord::kPositionWidth, false))
    return kSnippetTooLong;

  // The caller's line count is replaced by the one just made, and the blank flags are cleared. The
  // header came by value, so the caller's own stays as it was.
  header.lineCount = static_cast<int>(lineCount);
  header.lineCountBlank = false;
  header.byteCountBlank = false;
  const std::string bytes = header.Encode() + text;
  // Text goes in before its index record, so no record is written for text that failed to go in.
  if (const int error = files.Write(packet.handle(), packetLength, bytes.data(), bytes.size());
      error != dos_error::kNone)
    return error;

  SnippetIndexRecord record;
  record.mark = markSpecial ? glyph::kSpecialMark : ' ';
  record.position = headerPosition;
  record.lineCount = header.lineCount;
  record.postitCode = header.postitCode;
  record.subject = header.subject;
  record.author = header.author;
  uint64_t indexLength = 0;
  if (const int error = files.Length(index.handle(), indexLength); error != dos_error::kNone)
    return error;
  const std::string recordBytes = record.Encode();
  if (const int error =
          files.Write(index.handle(), indexLength, recordBytes.data(), recordBytes.size());
      error != dos_error::kNone)
    return error;

  // Set once both writes are done but before the closes, so the caller has it even when a close
  // reports an error.
  if (position != nullptr) *position = headerPosition;
  const int packetClosed = packet.Close();
  const int indexClosed = index.Close();
  // Both files are closed before either result is looked at; the packet's error comes first.
  return packetClosed != dos_error::kNone ? packetClosed : indexClosed;
}

int AppendSourceFile(DosFiles& files, std::string_view base, PacketKind kind, SnippetHeader header,
                     std::string_view sourceFileName, bool markSpecial, int64_t* position) {
  std::string source;
  {
    // The inner block ends the use of the source file before the packet and index are opened.
    OpenedFile file(files, sourceFileName, OpenMode::BinaryRead);
    if (file.error() != dos_error::kNone) return file.error();
    if (const int error = ReadAll(files, file.handle(), source); error != dos_error::kNone)
      return error;
    if (const int error = file.Close(); error != dos_error::kNone) return error;
  }
  // The size of the source file, with its line ends and any closing Ctrl+Z, not of the text as
  // stored: "A" and "B" each ended by CR LF count 6 bytes but take 4 in the packet.
  header.byteCount = static_cast<int64_t>(source.size());
  return AppendSnippet(files, base, kind, std::move(header), SplitSourceLines(source), markSpecial,
                       position);
}

int InstallIndexRecords(DosFiles& files, std::string_view base, PacketKind kind,
                        std::string_view block) {
  constexpr std::size_t kRecord = SnippetIndexRecord::kSize;
  // A broken record at the end is cut off: 200 bytes keep two records of 78, which is 156 bytes.
  block = block.substr(0, block.size() / kRecord * kRecord);

  // The length the packet has now is what new positions are moved by, so this must run before the
  // new text is added to the packet. A packet that does not exist yet counts as 0.
  uint64_t packetLength = 0;
  if (const std::string packetName = PacketFileName(base, kind); FileIsThere(files, packetName)) {
    OpenedFile packet(files, packetName, OpenMode::BinaryRead);
    if (packet.error() != dos_error::kNone) return packet.error();
    if (const int error = files.Length(packet.handle(), packetLength); error != dos_error::kNone)
      return error;
  }

  OpenedFile index(files, IndexFileName(base, kind), OpenMode::Binary);
  if (index.error() != dos_error::kNone) return index.error();
  std::string existing;
  if (const int error = ReadAll(files, index.handle(), existing); error != dos_error::kNone)
    return error;

  std::string added(block);
  // When the index is empty, the block goes in as it came, with marks and positions unchanged.
  if (!existing.empty()) {
    // Last installation's "new" marks go; the user's special marks stay.
    for (std::size_t offset = 0; offset < existing.size(); offset += kRecord) {
      // The mark is a record's first byte, and that byte alone is rewritten; the rest of the
      // record and the length of the index stay the same.
      const char mark = existing[offset];
      if (mark == ' ' || mark == glyph::kSpecialMark) continue;
      const char blank = ' ';
      if (const int error = files.Write(index.handle(), offset, &blank, 1);
          error != dos_error::kNone)
        return error;
    }
    for (std::size_t offset = 0; offset < added.size(); offset += kRecord) {
      added[offset] = glyph::kCheckMark;
      const std::size_t field = offset + SnippetIndexRecord::kPositionOffset;
      // In a packet of 5000 bytes, a record at position 1 of the new text moves to 5001.
      const int64_t moved =
          DecodeDecimal(std::string_view(added).substr(field, SnippetIndexRecord::kPositionWidth)) +
          static_cast<int64_t>(packetLength);
      // The same flag goes to the fit test and to the encoding, so a position too wide for the one
      // form is written in the other.
      const bool blank = FitsDecimal(moved, SnippetIndexRecord::kPositionWidth, true);
      added.replace(field, SnippetIndexRecord::kPositionWidth,
                    EncodeDecimal(moved, SnippetIndexRecord::kPositionWidth, blank));
    }
  }
  if (!added.empty()) {
    // `existing` still gives the end of the index, because clearing marks changed no length.
    if (const int error = files.Write(index.handle(), existing.size(), added.data(), added.size());
        error != dos_error::kNone)
      return error;
  }
  return index.Close();
}

}  // namespace quill::library
