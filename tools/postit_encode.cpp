// postit_encode: turns any file into the text of a PostIt snippet, the BASIC program that the
// reader's extraction decodes back into the same bytes (and that writes them when run).
//
//   postit_encode FILE [NAME]
//
// The snippet's lines go to standard output, one per line; NAME (default: FILE's own name in
// upper case) is the name the file gets when it is decoded. The header fields that the packet
// gives the snippet follow on standard error: postitCode, postitName, postitSize, lineCount
// and byteCount.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "library/postit.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: postit_encode FILE [NAME]\n";
    return 2;
  }
  const std::filesystem::path file = argv[1];
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "postit_encode: " << file.generic_string() << ": cannot be read\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::string name = argc == 3 ? argv[2] : file.filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (!quill::library::CanCarryPostItName(name)) {
    std::cerr << "postit_encode: \"" << name
              << "\" cannot be carried: give a DOS name of up to 12 characters, without quotes or \"Z&\", not ending in U\n";
    return 1;
  }

  const auto lines = quill::library::EncodePostIt(bytes, name);
  std::size_t byteCount = 0;
  for (const auto& line : lines) {
    std::cout << line << '\n';
    byteCount += line.size() + 2;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "postit_encode: the snippet could not be written\n";
    return 1;
  }
  std::cerr << "postitCode: 0 (byte zero)\n"
            << "postitName: " << name << '\n'
            << "postitSize: " << bytes.size() << '\n'
            << "lineCount:  " << lines.size() << '\n'
            << "byteCount:  " << byteCount << '\n';
  return 0;
}
