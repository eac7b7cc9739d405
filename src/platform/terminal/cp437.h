// Code page 437, the character set of the PC's text screen, and how its 256 codes reach a
// terminal: as Unicode glyphs in a UTF-8 locale, and otherwise through the terminal's
// alternate character set for line drawing, with plain ASCII stand-ins for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quill::platform::terminal {

// The glyph the PC shows for `code`. 0 shows as a blank; 1..31 and 127 are glyphs too
// (☺ ☻ ♥ ... ⌂), so no byte of a snippet ever reaches the terminal as a control character.
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character; nothing when code page 437 has no form of it.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

// The VT100 line-drawing character (the key of the terminfo acsc string) that stands for
// `code`, or 0 when there is none: 'q' for the horizontals, 'l' for the upper left corner...
char AcsKeyOf(uint8_t code);

// A printable ASCII character that stands for `code` on a terminal without Unicode: the
// character itself for 32..126, the letter without its accent, '-' '|' '+' for lines, '#' for
// shades and blocks, '?' for what has no sensible stand-in.
char AsciiStandIn(uint8_t code);

// How codes reach a terminal whose locale is not UTF-8: per code either an ACS character
// (sent between smacs and rmacs) or an ASCII one.
struct NarrowGlyph {
  char byte = ' ';
  bool alternate = false;
};
// `acsc` is the terminal's terminfo acsc string (pairs of VT100 key and the terminal's own
// character); empty when the terminal has no alternate character set.
std::array<NarrowGlyph, 256> NarrowGlyphTable(const std::string& acsc);

}  // namespace quill::platform::terminal
