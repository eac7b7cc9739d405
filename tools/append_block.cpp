// append_block: appends the data block to the linked program, so the program finds its song,
// drivers, settings and help text by their distances from the end of its own file.
//
//   append_block PROGRAM BLOCK
//
// Run after every link. A program that already ends with this block (the same song, drivers
// and help text; its flag and settings may have been changed by running it) is left alone,
// so the program always carries exactly one block.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "startup/appended_block.h"

namespace {

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The block without the two pieces that a run of the program changes.
std::string FixedPart(std::string_view block) {
  std::string fixed(block);
  const auto at = [](uint64_t fromEnd) {
    return static_cast<std::size_t>(quill::block::kSize - fromEnd);
  };
  fixed[at(quill::block::kFirstRunFromEnd)] = 0;
  fixed.replace(at(quill::block::kSettingsFromEnd), quill::block::kSettingsSize,
                quill::block::kSettingsSize, '\0');
  return fixed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: append_block PROGRAM BLOCK\n";
    return 2;
  }
  const std::string programPath = argv[1];
  const std::optional<std::string> program = ReadWhole(programPath);
  const std::optional<std::string> block = ReadWhole(argv[2]);
  if (!program || !block) {
    std::cerr << "append_block: cannot read " << (program ? argv[2] : argv[1]) << "\n";
    return 1;
  }
  if (block->size() != quill::block::kSize) {
    std::cerr << "append_block: " << argv[2] << " has " << block->size() << " bytes, not "
              << quill::block::kSize << "\n";
    return 1;
  }
  if (program->size() >= block->size() &&
      FixedPart(std::string_view(*program).substr(program->size() - block->size())) ==
          FixedPart(*block)) {
    return 0;
  }
  // The program with its block goes to a copy that replaces it in one step, so a failure
  // leaves no half-appended program behind.
  const std::string temporary = programPath + ".block-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(program->data(), static_cast<std::streamsize>(program->size()));
    out.write(block->data(), static_cast<std::streamsize>(block->size()));
    if (!out) {
      std::cerr << "append_block: cannot write " << temporary << "\n";
      std::filesystem::remove(temporary);
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::permissions(temporary, std::filesystem::status(programPath).permissions(),
                               error);
  if (!error) std::filesystem::rename(temporary, programPath, error);
  if (error) {
    std::cerr << "append_block: cannot replace " << programPath << ": " << error.message()
              << "\n";
    std::filesystem::remove(temporary, error);
    return 1;
  }
  return 0;
}
