// Code page 437, the character set of the PC's text screen, in which every text of the program
// is held: its 256 codes as Unicode glyphs and back, UTF-8, and printable ASCII stand-ins for
// where Unicode cannot go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quill::text {

// The glyph the PC shows for `code`. 0 shows as a blank; 1..31 and 127 are glyphs too
// (☺ ☻ ♥ ... ⌂), so no byte of a snippet ever reaches the terminal as a control character.
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character; nothing when code page 437 has no form of it.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

// A printable ASCII character that stands for `code` where there is no Unicode: the
// character itself for 32..126, the letter without its accent, '-' '|' '+' for lines, '#' for
// shades and blocks, '?' for what has no sensible stand-in.
char AsciiStandIn(uint8_t code);

}  // namespace quill::text
