// build_block: builds the data block that the build appends to the program: the built-in song,
// the first-run flag (0, so a fresh program shows its settings screen once), the six sound
// drivers, the distributed settings record and the 385 help lines.
//
//   build_block HELP_TEXT DRIVER_LIST OUTPUT [SONG]
//
// HELP_TEXT is the help source (data/help.txt: one help line per line, "@section" markers,
// see startup/appended_block.h); it is UTF-8, and every character must exist in code page
// 437, which the help window shows. DRIVER_LIST is data/drivers.txt. SONG, when given, is a
// GDM module for the song slot; without it the slot stays zeros. Any problem fails the build
// with the file and line it was found on, and no output is written.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp437.h"
#include "startup/appended_block.h"

namespace {

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-8 to code page 437, line by line; a byte sequence that is not UTF-8 or a character the
// code page lacks is a problem of its line.
std::string ToCp437(std::string_view utf8, std::string_view name,
                    std::vector<std::string>& problems) {
  std::string out;
  std::size_t line = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      if (lead == '\n') ++line;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    char32_t character = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      character = (character << 6) | (next & 0x3Fu);
    }
    const std::optional<uint8_t> code =
        valid ? quill::text::UnicodeToCp437(character) : std::nullopt;
    if (!code) {
      problems.push_back(std::string(name) + ":" + std::to_string(line) +
                         ": a character that code page 437 does not have");
      out += '?';
    } else {
      out += static_cast<char>(*code);
    }
    i += valid ? length : 1;
  }
  return out;
}

int Fail(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) std::cerr << "build_block: " << problem << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: build_block HELP_TEXT DRIVER_LIST OUTPUT [SONG]\n";
    return 2;
  }
  const std::string helpPath = argv[1];
  const std::string driverPath = argv[2];
  const std::string outputPath = argv[3];

  std::vector<std::string> problems;
  const std::optional<std::string> helpSource = ReadWhole(helpPath);
  const std::optional<std::string> driverSource = ReadWhole(driverPath);
  if (!helpSource) problems.push_back(helpPath + ": cannot be read");
  if (!driverSource) problems.push_back(driverPath + ": cannot be read");
  std::optional<std::string> song;
  if (argc == 5) {
    song = ReadWhole(argv[4]);
    if (!song) problems.push_back(std::string(argv[4]) + ": cannot be read");
  }
  if (!problems.empty()) return Fail(problems);

  quill::AppendedBlock contents;
  const std::string help = ToCp437(*helpSource, helpPath, problems);
  quill::HelpSourceResult helpLines = quill::ParseHelpSource(help, helpPath);
  problems.insert(problems.end(), helpLines.problems.begin(), helpLines.problems.end());
  contents.helpLines = std::move(helpLines.lines);

  const quill::DriverListResult drivers = quill::ParseDriverList(*driverSource, driverPath);
  problems.insert(problems.end(), drivers.problems.begin(), drivers.problems.end());
  if (!problems.empty()) return Fail(problems);

  for (std::size_t n = 0; n < drivers.drivers.size(); ++n) {
    contents.drivers[n] =
        *quill::EncodeSoundDriver(drivers.drivers[n], quill::block::kDriverSlots[n].size);
  }
  if (song) contents.song = *song;

  std::string problem;
  const std::optional<std::string> bytes = contents.Build(problem);
  if (!bytes) return Fail({problem});

  const std::string temporary = outputPath + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!out) return Fail({temporary + ": cannot be written"});
  }
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    return Fail({outputPath + ": cannot be written"});
  }
  return 0;
}
