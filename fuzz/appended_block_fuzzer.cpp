// The appended block's pieces on arbitrary bytes: the settings record, a sound-driver
// descriptor, the help source and the driver list, and a block built of pieces cut from the
// input.
//
// Properties: a settings record decodes and encodes to its own bytes; any record applied
// leaves every setting the screens index tables with inside its table, and the settings read
// back from the program's state are a fixed point; a driver that decodes encodes to a driver
// that decodes the same; help sources and driver lists that parse without a problem give
// 385 help lines of 57 bytes and drivers that fit their slots; a block builds exactly when
// every piece fits its place, and each piece then reads back from its place.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "startup/appended_block.h"
#include "startup/settings.h"

namespace {

using namespace quill;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Same(const SoundDriverDescriptor& a, const SoundDriverDescriptor& b) {
  return a.card == b.card && a.rate == b.rate && a.bits == b.bits && a.channels == b.channels;
}

void CheckSettings(std::string_view input) {
  const SettingsRecord record = SettingsRecord::Decode(input);
  std::string bytes(input.substr(0, block::kSettingsSize));
  bytes.resize(block::kSettingsSize, '\0');
  FUZZ_CHECK(record.Encode() == bytes);

  ProgramState state;
  ApplySettingsRecord(record, state);
  const SettingsRecord& applied = state.settings;
  FUZZ_CHECK(state.screenRows == 25 || state.screenRows == 43 || state.screenRows == 50);
  FUZZ_CHECK(applied.colourScheme >= 0 && applied.colourScheme <= 5);
  FUZZ_CHECK(applied.printerPort >= 1 && applied.printerPort <= 3);
  FUZZ_CHECK(applied.defaultExtraction >= 1 && applied.defaultExtraction <= 6);
  for (std::size_t i = 0; i < applied.storedColours.size(); ++i) {
    FUZZ_CHECK(applied.storedColours[i] >= 0 && applied.storedColours[i] <= (i == 1 ? 7 : 15));
  }
  const ReaderColours& c = state.colours;
  for (const int colour : {c.text, c.textBack, c.label, c.notice, c.frameLight, c.frameDark, c.bar}) {
    FUZZ_CHECK(colour >= 0 && colour <= 15);
  }
  FUZZ_CHECK(applied.defaultSong.size() == 13);
  for (int i = 1; i <= 6; ++i) FUZZ_CHECK(applied.extractionPaths[i].size() == 25);

  const SettingsRecord readBack = SettingsRecordOf(state);
  ProgramState again;
  ApplySettingsRecord(readBack, again);
  FUZZ_CHECK(SettingsRecordOf(again).Encode() == readBack.Encode());
}

void CheckDriver(std::string_view input) {
  const auto driver = DecodeSoundDriver(input);
  if (!driver) return;
  for (const block::DriverSlot& slot : block::kDriverSlots) {
    const auto encoded = EncodeSoundDriver(*driver, slot.size);
    if (!encoded) continue;
    FUZZ_CHECK(encoded->size() == slot.size);
    const auto decoded = DecodeSoundDriver(*encoded);
    FUZZ_CHECK(decoded.has_value() && Same(*decoded, *driver));
  }
}

void CheckSources(std::string_view input) {
  const HelpSourceResult help = ParseHelpSource(input, "help.txt");
  for (const std::string& line : help.lines) FUZZ_CHECK(line.size() == block::kHelpLineWidth);
  if (help.problems.empty()) {
    FUZZ_CHECK(help.lines.size() == static_cast<std::size_t>(block::kHelpLineCount));
  }

  const DriverListResult list = ParseDriverList(input, "drivers.txt");
  if (list.problems.empty()) {
    for (std::size_t n = 0; n < list.drivers.size(); ++n) {
      const auto encoded = EncodeSoundDriver(list.drivers[n], block::kDriverSlots[n].size);
      FUZZ_CHECK(encoded.has_value());
      const auto decoded = DecodeSoundDriver(*encoded);
      FUZZ_CHECK(decoded.has_value() && Same(*decoded, list.drivers[n]));
    }
  }
}

// A block of the input as song, its lines as drivers and help lines, its first bytes as
// settings and first-run flag.
void CheckBlock(std::string_view input) {
  const std::vector<std::string_view> lines = Lines(input);
  AppendedBlock pieces;
  pieces.song = std::string(input);
  pieces.firstRunFlag = input.empty() ? 0 : static_cast<uint8_t>(input[0]);
  pieces.settings = SettingsRecord::Decode(input);
  bool fits = pieces.song.size() <= block::kSongSize;
  for (std::size_t n = 0; n < pieces.drivers.size(); ++n) {
    if (n < lines.size()) pieces.drivers[n] = std::string(lines[n]);
    fits = fits && pieces.drivers[n].size() <= block::kDriverSlots[n].size;
  }
  for (int n = 0; n < block::kHelpLineCount; ++n) {
    const std::size_t at = static_cast<std::size_t>(n);
    pieces.helpLines.emplace_back(at < lines.size() ? lines[at] : std::string_view());
    fits = fits && pieces.helpLines.back().size() <= block::kHelpLineWidth;
  }

  std::string problem;
  const auto built = pieces.Build(problem);
  FUZZ_CHECK(built.has_value() == fits);
  if (!built) {
    FUZZ_CHECK(!problem.empty());
    return;
  }
  const std::string& bytes = *built;
  FUZZ_CHECK(bytes.size() == block::kSize);
  auto at = [&](uint64_t fromEnd, std::size_t size) {
    return std::string_view(bytes).substr(static_cast<std::size_t>(block::kSize - fromEnd), size);
  };
  std::string song = pieces.song;
  song.resize(block::kSongSize, '\0');
  FUZZ_CHECK(at(block::kSongFromEnd, block::kSongSize) == song);
  FUZZ_CHECK(static_cast<uint8_t>(at(block::kFirstRunFromEnd, 1)[0]) == pieces.firstRunFlag);
  for (std::size_t n = 0; n < pieces.drivers.size(); ++n) {
    std::string driver = pieces.drivers[n];
    driver.resize(block::kDriverSlots[n].size, '\0');
    FUZZ_CHECK(at(block::kDriverSlots[n].fromEnd, block::kDriverSlots[n].size) == driver);
  }
  FUZZ_CHECK(SettingsRecord::Decode(at(block::kSettingsFromEnd, block::kSettingsSize)).Encode() ==
             pieces.settings.Encode());
  for (int n = 0; n < block::kHelpLineCount; ++n) {
    std::string line = pieces.helpLines[static_cast<std::size_t>(n)];
    line.resize(block::kHelpLineWidth, ' ');
    FUZZ_CHECK(at(block::kHelpFromEnd - static_cast<uint64_t>(n) * block::kHelpLineWidth,
                  block::kHelpLineWidth) == line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckSettings(input);
  CheckDriver(input);
  CheckSources(input);
  CheckBlock(input);
  return 0;
}
