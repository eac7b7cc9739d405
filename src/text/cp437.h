// Code page 437, the character set of the PC's text screen, in which every text of the program
// is held: its 256 codes as Unicode glyphs and back, UTF-8, and printable ASCII stand-ins for
// where Unicode cannot go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::text {

// The glyph the PC shows for `code`. 0 shows as a blank; 1..31 and 127 are glyphs too
// (☺ ☻ ♥ ... ⌂), so no byte of a snippet ever reaches the terminal as a control character.
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character; nothing when code page 437 has no form of it.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

// The next character of a UTF-8 text at `at`, which moves past it; U+FFFD for a byte that
// does not start a valid character (an overlong form, a surrogate, a cut-off sequence).
char32_t NextUtf8(std::string_view text, std::size_t& at);

// A UTF-8 text in code page 437; nullopt when it is not valid UTF-8 or holds a character code
// page 437 does not have. Byte 227 (the packets' line terminator, "π") is no place for a
// character either.
std::optional<std::string> Cp437OfUtf8(std::string_view utf8);

// Whether a text is valid UTF-8 with at least one character outside ASCII: the form a source
// file saved by today's editors has, as opposed to ASCII or code page 437 bytes.
bool IsUtf8BeyondAscii(std::string_view text);

// A printable ASCII character that stands for `code` where there is no Unicode: the
// character itself for 32..126, the letter without its accent, '-' '|' '+' for lines, '#' for
// shades and blocks, '?' for what has no sensible stand-in.
char AsciiStandIn(uint8_t code);

}  // namespace quill::text
