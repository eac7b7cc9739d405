// The list file of a monthly archive on arbitrary bytes, and the plan of an archive of
// arbitrary size against it.
//
// Input: 8 bytes of the archive's size, then the list file.
//
// Properties: every line read has a name of at most 8 characters in upper case and numbers
// that fit their columns, and the list written back from them reads the same; a plan that is
// accepted has one packet per line in list order, text blocks back to back from the start,
// index blocks back to back after them, and all of it inside the archive; a refused plan has
// no packets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "library/archive_format.h"

namespace {

using namespace quill::library;

bool Same(const ArchiveListLine& a, const ArchiveListLine& b) {
  return a.name == b.name && a.recordCount == b.recordCount && a.textLength == b.textLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  uint64_t archiveSize = 0;
  if (size >= sizeof archiveSize) {
    std::memcpy(&archiveSize, data, sizeof archiveSize);
    data += sizeof archiveSize;
    size -= sizeof archiveSize;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ArchiveList list = ReadArchiveList(bytes);
  if (list.problem.empty()) {
    for (const ArchiveListLine& line : list.lines) {
      FUZZ_CHECK(line.name.size() <= ArchiveListLine::kNameWidth);
      FUZZ_CHECK(line.name.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
      FUZZ_CHECK(line.recordCount >= 0 && line.recordCount <= 999);
      FUZZ_CHECK(line.textLength >= 0 && line.textLength <= 9'999'999'999);
      FUZZ_CHECK(!line.Encode().empty());
    }
    const ArchiveList again = ReadArchiveList(EncodeArchiveList(list.lines));
    FUZZ_CHECK(again.problem.empty() && again.lines.size() == list.lines.size());
    for (std::size_t i = 0; i < list.lines.size(); ++i) FUZZ_CHECK(Same(again.lines[i], list.lines[i]));
  }

  std::vector<ArchivePacket> packets;
  const std::string refusal = PlanArchive(list, archiveSize, packets);
  if (!refusal.empty()) {
    FUZZ_CHECK(packets.empty());
    return 0;
  }
  FUZZ_CHECK(list.problem.empty() && packets.size() == list.lines.size() && !packets.empty());
  uint64_t text = 0;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    FUZZ_CHECK(packets[i].name == list.lines[i].name);
    FUZZ_CHECK(packets[i].textOffset == text);
    FUZZ_CHECK(packets[i].textLength == static_cast<uint64_t>(list.lines[i].textLength));
    text += packets[i].textLength;
  }
  uint64_t index = text;
  for (const ArchivePacket& packet : packets) {
    FUZZ_CHECK(packet.indexOffset == index);
    index += packet.recordCount * 78;
  }
  FUZZ_CHECK(index <= archiveSize);
  return 0;
}
