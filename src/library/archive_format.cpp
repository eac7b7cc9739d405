/*
 * Parses and writes the list that goes with an archive, and works out from it where each packet's
 * bytes lie. Bytes become lines, lines become entries, and PlanArchive adds up the entries to get
 * offsets, refusing a list whose reading stopped at a problem. Encoding runs the other way, one
 * line at a time. No file is opened here: callers bring the list's bytes and the archive's size.
 */
#include "library/archive_format.h"

#include "library/packet_records.h"
#include "platform/dos_names.h"
#include "text/text.h"

namespace quill::library {

namespace {

constexpr std::size_t kRecordSize = SnippetIndexRecord::kSize;
constexpr char kEndOfFile = '\x1A';

// A number field of a list line: blanks, digits, blanks. False for anything else.
bool ReadNumberField(std::string_view line, std::size_t column, std::size_t width, int64_t& value) {
  // Columns count from 1, so column 15 is offset 14. A line that ends before the column gives an
  // empty field and so a refusal; the test also keeps substr from throwing.
  const std::string field =
      column - 1 < line.size() ? std::string(line.substr(column - 1, width)) : std::string();
  const std::string digits = text::Trim(field);
  if (digits.empty()) return false;
  for (const char c : digits) {
    // A sign is refused as well, so counts and lengths are never negative and PlanArchive can cast
    // them to unsigned.
    if (c < '0' || c > '9') return false;
  }
  value = DecodeDecimal(digits);
  return true;
}

// Lines end at CR LF, a lone CR or a lone LF.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    // Empty lines are kept here so that the line numbers in ReadArchiveList's messages match the
    // file.
    lines.push_back(std::move(line));
    line.clear();
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::string_view ArchiveExtension(ArchiveKind kind) {
  return kind == ArchiveKind::Tutorials ? ".TCD" : ".CDE";
}

std::string_view ListExtension(ArchiveKind kind) {
  return kind == ArchiveKind::Tutorials ? ".TUP" : ".UPD";
}

std::string ArchiveListLine::Encode() const {
  if (!FitsDecimal(recordCount, kCountWidth, false) ||
      !FitsDecimal(textLength, kLengthWidth, false) || name.size() > kNameWidth) {
    return "";
  }
  // The name is filled out to 14 columns so the count starts in column 15; the second fill, to 29,
  // puts the length in column 30.
  std::string line = EncodeText(name, kCountColumn - 1);
  line += EncodeDecimal(recordCount, kCountWidth, false);
  line = EncodeText(line, kLengthColumn - 1);
  line += EncodeDecimal(textLength, kLengthWidth, false);
  return text::TrimRight(line);
}

ArchiveList ReadArchiveList(std::string_view bytes) {
  if (const auto end = bytes.find(kEndOfFile); end != std::string_view::npos) {
    bytes = bytes.substr(0, end);
  }
  ArchiveList list;
  int number = 0;
  for (const std::string& line : SplitLines(bytes)) {
    // Counted before blank lines are passed over.
    ++number;
    if (text::Trim(line).empty()) continue;
    ArchiveListLine entry;
    entry.name = text::UpperCase(text::Trim(text::Left(line, ArchiveListLine::kNameWidth)));
    if (!ReadNumberField(line, ArchiveListLine::kCountColumn, ArchiveListLine::kCountWidth,
                         entry.recordCount) ||
        !ReadNumberField(line, ArchiveListLine::kLengthColumn, ArchiveListLine::kLengthWidth,
                         entry.textLength)) {
      list.problem = "bad number in line " + std::to_string(number);
      // Entries before the bad line stay in the list; `problem` is what marks it unusable.
      return list;
    }
    list.lines.push_back(std::move(entry));
  }
  return list;
}

std::string EncodeArchiveList(const std::vector<ArchiveListLine>& lines) {
  std::string bytes;
  for (const ArchiveListLine& line : lines) bytes += line.Encode() + "\r\n";
  return bytes;
}

std::string PlanArchive(const ArchiveList& list, uint64_t archiveSize,
                        std::vector<ArchivePacket>& packets) {
  packets.clear();
  if (!list.problem.empty()) return list.problem;
  if (list.lines.empty()) return "no packet listed";

  // The sums stay far below overflow: each length has at most 10 digits, each count 3.
  uint64_t textTotal = 0;
  uint64_t indexTotal = 0;
  for (const ArchiveListLine& line : list.lines) {
    if (!platform::dos_names::IsValidBaseName(line.name)) {
      packets.clear();
      return "bad packet name";
    }
    ArchivePacket packet;
    packet.name = line.name;
    packet.textOffset = textTotal;
    packet.textLength = static_cast<uint64_t>(line.textLength);
    packet.recordCount = static_cast<uint64_t>(line.recordCount);
    // Counts from the first index block for now, because the length of all text is not known until
    // the loop ends. With texts of 1000 and 500 bytes and 2 and 3 records of 78 bytes, the offsets
    // are 0 and 156 here and 1500 and 1656 after the last loop.
    packet.indexOffset = indexTotal;
    textTotal += packet.textLength;
    indexTotal += packet.recordCount * kRecordSize;
    packets.push_back(std::move(packet));
  }
  // The first test keeps the subtraction from wrapping below zero. Bytes left over after the last
  // index block are accepted.
  if (textTotal > archiveSize || indexTotal > archiveSize - textTotal) {
    packets.clear();
    return "archive too short";
  }
  for (ArchivePacket& packet : packets) packet.indexOffset += textTotal;
  return "";
}

}  // namespace quill::library
