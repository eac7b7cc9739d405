// The PostIt decoder on arbitrary snippet text, and the encoder on arbitrary files.
//
// Input: read as a snippet's text (lines split at line feeds), and read again as a file to
// carry: the bytes up to the first line feed are the file's name (when the name cannot be
// carried, "POSTIT.BIN" is), the first byte after it the data line width, the rest the file.
//
// Properties: on any text, the decoder counts exactly the bytes it gives, one line at a time
// or all at once, and the file details are read without fault; on any file, the snippet made
// of it is marked, names the file and its size, keeps its data lines within their width,
// and decodes to the file byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "library/postit.h"

namespace {

using namespace quill::library;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void DecodeText(std::string_view input) {
  const std::vector<std::string> lines = Lines(input);
  PostItDecoder decoder;
  std::string bytes;
  for (const std::string& line : lines) {
    const int64_t before = decoder.bytesWritten;
    const std::string part = decoder.DecodeLine(line);
    FUZZ_CHECK(decoder.bytesWritten - before == static_cast<int64_t>(part.size()));
    FUZZ_CHECK(part.size() <= line.size());
    bytes += part;
  }
  FUZZ_CHECK(DecodePostIt(lines) == bytes);
  IsPostItSnippet(lines);
  if (const auto details = FindPostItDetails(lines)) FUZZ_CHECK(details->postitSize >= 0);
}

void EncodeFile(std::string_view input) {
  const std::size_t newline = input.find('\n');
  std::string name = "POSTIT.BIN";
  if (newline != std::string_view::npos) {
    if (CanCarryPostItName(input.substr(0, newline))) name = std::string(input.substr(0, newline));
    input.remove_prefix(newline + 1);
  }
  std::size_t lineWidth = 70;
  if (!input.empty()) {
    lineWidth = static_cast<uint8_t>(input[0]);
    input.remove_prefix(1);
  }

  const std::vector<std::string> data = EncodePostItData(input, lineWidth);
  for (const std::string& line : data) FUZZ_CHECK(line.size() <= std::max<std::size_t>(lineWidth, 5));
  FUZZ_CHECK(DecodePostIt(data) == input);

  const std::vector<std::string> snippet = EncodePostIt(input, name);
  FUZZ_CHECK(IsPostItSnippet(snippet));
  const auto details = FindPostItDetails(snippet);
  FUZZ_CHECK(details.has_value());
  FUZZ_CHECK(details->postitName == name);
  FUZZ_CHECK(details->postitSize == static_cast<int64_t>(input.size()));
  FUZZ_CHECK(DecodePostIt(snippet) == input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  DecodeText(input);
  EncodeFile(input);
  return 0;
}
