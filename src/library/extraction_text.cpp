/*
 * Builds the text of an extracted snippet and reads a snippet's lines out of its packet.
 * ReadSnippetLines walks the file in blocks and cuts at the terminator byte; ExtractedText then
 * joins such lines behind the header comment, changing terminators into CR LF. The functions share
 * no state, and the packet file is open only while ReadSnippetLines runs.
 */
#include "library/extraction_text.h"

#include "text/text.h"

namespace quill::library {

namespace dos_error = platform::dos_error;

namespace {

constexpr char kLineTerminator = static_cast<char>(227);
constexpr std::size_t kReadBlock = 64 * 1024;

}  // namespace

std::vector<std::string> ExtractionHeaderLines(const SnippetHeader& header,
                                               std::string_view packetFileName) {
  const std::string rule = "'" + text::Repeat('=', 75);
  // A comma marks the field as a list of keys. Both labels are 11 characters wide, so the columns
  // stay in line.
  const std::string originLabel =
      header.origin.find(',') != std::string::npos ? "'    Keys: " : "'  Origin: ";
  return {
      rule,
      "' Subject: " + text::PadRight(header.subject, 31) +
          "   Date: " + text::PadRight(header.date, 23),
      "'  Author: " + text::PadRight(header.author, 31) +
          "   Code: " + text::PadRight(header.codeOf, 23),
      originLabel + text::PadRight(header.origin, 31) + " Packet: " + std::string(packetFileName),
      rule,
  };
}

std::string BareFileName(std::string_view name) {
  // "C:\SRC\A.BAS" gives "A.BAS"; a name that ends in a separator gives an empty string.
  const auto cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  return text::Trim(name);
}

std::string ExtractedText(const SnippetHeader& header, const std::vector<std::string>& lines,
                          std::string_view packetFileName) {
  std::string bytes;
  for (const std::string& line : ExtractionHeaderLines(header, packetFileName)) {
    bytes += line;
    bytes += "\r\n";
  }
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

int ReadSnippetLines(platform::DosFiles& files, std::string_view packetFileName, int64_t position,
                     int lineCount, std::vector<std::string>& lines, bool& complete,
                     int64_t textStart) {
  lines.clear();
  // Asking for no lines counts as complete, and the file is not even opened.
  complete = lineCount <= 0;
  if (lineCount <= 0) return dos_error::kNone;
  platform::FileHandle handle = 0;
  if (const int error = files.Open(packetFileName, platform::OpenMode::BinaryRead, handle);
      error != dos_error::kNone) {
    return error;
  }
  uint64_t length = 0;
  int error = files.Length(handle, length);
  const int64_t start = position - 1 + textStart;
  std::string pending;
  bool anyPending = false;
  std::string block(kReadBlock, ' ');
  // A start before the file's first byte is moved to the end, so nothing is read and `complete`
  // comes out false without a file error.
  uint64_t at = start >= 0 ? static_cast<uint64_t>(start) : length;
  while (error == dos_error::kNone && at < length && static_cast<int>(lines.size()) < lineCount) {
    std::size_t got = 0;
    error = files.Read(handle, at, block.data(), block.size(), got);
    if (error != dos_error::kNone || got == 0) break;
    at += got;
    std::string_view bytes(block.data(), got);
    while (!bytes.empty() && static_cast<int>(lines.size()) < lineCount) {
      const std::size_t end = bytes.find(kLineTerminator);
      if (end == std::string_view::npos) {
        // The line runs on into the next block, so its first part waits in `pending` until the
        // terminator turns up.
        pending.append(bytes);
        anyPending = true;
        break;
      }
      pending.append(bytes.substr(0, end));
      lines.push_back(std::move(pending));
      pending.clear();
      anyPending = false;
      bytes.remove_prefix(end + 1);
    }
  }
  files.CloseQuietly(handle);
  // Decided before the unfinished tail is added: with 3 lines asked for and only 2 terminators
  // found, the tail may make a third line, but the text is still reported incomplete. A text that
  // ends on a terminator gets no extra empty line.
  complete = static_cast<int>(lines.size()) == lineCount;
  if (!complete && anyPending) lines.push_back(std::move(pending));
  return error;
}

}  // namespace quill::library
