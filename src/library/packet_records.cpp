/*
 * Turns index records, snippet headers and found-list records into fixed-width bytes and back.
 * Each Decode first pads its input to the full record size, so that the fixed offsets used after
 * it exist, then cuts out the text and decimal fields. Each Encode appends the same fields in the
 * same order without separators, so their widths must add up to kSize. A found record is the
 * packet name followed by a whole index record.
 */
#include "library/packet_records.h"

#include "text/text.h"

namespace quill::library {

namespace {

constexpr int64_t kDecimalLimit = 1'000'000'000'000'000;  // no field holds more digits

// `offset` must not lie past the end of `bytes`, or substr throws; the Decode methods see to this
// by padding first.
std::string Field(std::string_view bytes, std::size_t offset, std::size_t width) {
  return std::string(bytes.substr(offset, width));
}

std::string TextField(std::string_view bytes, std::size_t offset, std::size_t width) {
  return text::TrimRight(bytes.substr(offset, width));
}

std::string Padded(std::string_view bytes, std::size_t size) {
  std::string padded(bytes.substr(0, size));
  padded.resize(size, ' ');
  return padded;
}

}  // namespace

std::string EncodeText(std::string_view value, std::size_t width) { return Padded(value, width); }

std::string EncodeDecimal(int64_t value, std::size_t width, bool leadingBlank) {
  return Padded((leadingBlank ? " " : "") + std::to_string(value), width);
}

// The blank takes a byte of the field: 1000 with a blank needs five, so in a four-byte line count
// it would be cut to " 100" and read back as 100.
bool FitsDecimal(int64_t value, std::size_t width, bool leadingBlank) {
  return std::to_string(value).size() + (leadingBlank ? 1 : 0) <= width;
}

int64_t DecodeDecimal(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    // Stopping here keeps the value below 10^16, so a long run of digits cannot overflow int64_t.
    if (value >= kDecimalLimit) break;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

// Just one blank directly before a digit counts. Two blanks and then 12 still decode to 12 but
// give false here, so Encode writes that number left-aligned.
bool HasLeadingBlank(std::string_view field) {
  return field.size() >= 2 && field[0] == ' ' && field[1] >= '0' && field[1] <= '9';
}

// The widths are 1 + 10 + 4 + 1 + 31 + 31 = 78.
std::string SnippetIndexRecord::Encode() const {
  std::string bytes;
  bytes.reserve(kSize);
  bytes += mark;
  bytes += EncodeDecimal(position, kPositionWidth, positionBlank);
  bytes += EncodeDecimal(lineCount, kLineCountWidth, lineCountBlank);
  bytes += postitCode;
  bytes += EncodeText(subject, kTextWidth);
  bytes += EncodeText(author, kTextWidth);
  return bytes;
}

SnippetIndexRecord SnippetIndexRecord::Decode(std::string_view raw) {
  const std::string bytes = Padded(raw, kSize);
  SnippetIndexRecord record;
  record.mark = bytes[0];
  const std::string positionField = Field(bytes, kPositionOffset, kPositionWidth);
  record.position = DecodeDecimal(positionField);
  record.positionBlank = HasLeadingBlank(positionField);
  const std::string lineCountField = Field(bytes, 11, kLineCountWidth);
  // Four digits give at most 9999, so the cast loses nothing.
  record.lineCount = static_cast<int>(DecodeDecimal(lineCountField));
  record.lineCountBlank = HasLeadingBlank(lineCountField);
  record.postitCode = bytes[15];
  record.subject = TextField(bytes, 16, kTextWidth);
  record.author = TextField(bytes, 47, kTextWidth);
  return record;
}

// The fields start at 0, 31, 62, 93, 116, 139, 143, 144 and 153 and end at 165; changing one width
// moves every offset after it in Decode.
std::string SnippetHeader::Encode() const {
  std::string bytes;
  bytes.reserve(kSize);
  bytes += EncodeText(author, kTextWidth);
  bytes += EncodeText(subject, kTextWidth);
  bytes += EncodeText(origin, kTextWidth);
  bytes += EncodeText(date, kDateWidth);
  bytes += EncodeText(codeOf, kDateWidth);
  bytes += EncodeDecimal(lineCount, kLineCountWidth, lineCountBlank);
  bytes += postitCode;
  bytes += EncodeDecimal(byteCount, kByteCountWidth, byteCountBlank);
  bytes += EncodeText(extractName, kExtractNameWidth);
  return bytes;
}

SnippetHeader SnippetHeader::Decode(std::string_view raw) {
  const std::string bytes = Padded(raw, kSize);
  SnippetHeader header;
  header.author = TextField(bytes, 0, kTextWidth);
  header.subject = TextField(bytes, 31, kTextWidth);
  header.origin = TextField(bytes, 62, kTextWidth);
  header.date = TextField(bytes, 93, kDateWidth);
  header.codeOf = TextField(bytes, 116, kDateWidth);
  const std::string lineCountField = Field(bytes, kLineCountOffset, kLineCountWidth);
  header.lineCount = static_cast<int>(DecodeDecimal(lineCountField));
  header.lineCountBlank = HasLeadingBlank(lineCountField);
  header.postitCode = bytes[143];
  const std::string byteCountField = Field(bytes, 144, kByteCountWidth);
  header.byteCount = DecodeDecimal(byteCountField);
  header.byteCountBlank = HasLeadingBlank(byteCountField);
  header.extractName = TextField(bytes, 153, kExtractNameWidth);
  return header;
}

std::string FoundRecord::Encode() const {
  return EncodeText(packet, kPacketWidth) + record.Encode();
}

FoundRecord FoundRecord::Decode(std::string_view raw) {
  const std::string bytes = Padded(raw, kSize);
  FoundRecord found;
  found.packet = TextField(bytes, 0, kPacketWidth);
  // The view points into the local `bytes`, which outlives the call; the inner Decode copies what
  // it keeps.
  found.record = SnippetIndexRecord::Decode(std::string_view(bytes).substr(kPacketWidth));
  return found;
}

}  // namespace quill::library
