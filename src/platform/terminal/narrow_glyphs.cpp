#include "platform/terminal/narrow_glyphs.h"

#include "text/cp437.h"

namespace quill::platform::terminal {

// One row a terminal character, with the code page 437 characters drawn by it.
// clang-format off
char AcsKeyOf(uint8_t code) {
  // Double and mixed lines share the key of the single line, because the VT100 set has no others:
  // 0xC4 and 0xCD both give 'q'.
  switch (code) {
    case 0xC4: case 0xCD: return 'q';                       // ─ ═
    case 0xB3: case 0xBA: return 'x';                       // │ ║
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';  // ┌ ╔ ╒ ╓
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';  // ┐ ╗ ╕ ╖
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';  // └ ╚ ╘ ╙
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';  // ┘ ╝ ╛ ╜
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';  // ├ ╠ ╞ ╟
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';  // ┤ ╣ ╡ ╢
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';  // ┬ ╦ ╤ ╥
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';  // ┴ ╩ ╧ ╨
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';  // ┼ ╬ ╫ ╪
    case 0xB0: case 0xB1: return 'a';                       // ░ ▒ checker board
    case 0xB2: case 0xDB: return '0';                       // ▓ █ solid block
    case 0x04: return '`';                                  // ♦
    case 0xF8: return 'f';                                  // °
    case 0xF1: return 'g';                                  // ±
    case 0xF3: return 'y';                                  // ≤
    case 0xF2: return 'z';                                  // ≥
    case 0xE3: return '{';                                  // π
    case 0x9C: return '}';                                  // £
    case 0xF9: case 0xFA: case 0x07: return '~';            // ∙ · • bullet
    case 0x18: case 0x1E: return '-';                       // ↑ ▲
    case 0x19: case 0x1F: return '.';                       // ↓ ▼
    case 0x1B: case 0x11: return ',';                       // ← ◄
    case 0x1A: case 0x10: return '+';                       // → ►
    default: return 0;
  }
}
// clang-format on

std::array<NarrowGlyph, 256> NarrowGlyphTable(const std::string& acsc) {
  // Indexed by VT100 key; 0 means the terminal offers nothing for that key.
  std::array<char, 128> terminalOf{};
  // The bound skips an odd last byte and an empty string. When a key occurs twice, the later pair
  // wins.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto key = static_cast<unsigned char>(acsc[i]);
    // A key of 128 or above would index past the array.
    if (key < 128) terminalOf[key] = acsc[i + 1];
  }
  std::array<NarrowGlyph, 256> table{};
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const char key = AcsKeyOf(c);
    const char mapped = key != 0 ? terminalOf[static_cast<unsigned char>(key)] : 0;
    table[code] =
        mapped != 0 ? NarrowGlyph{mapped, true} : NarrowGlyph{text::AsciiStandIn(c), false};
  }
  return table;
}

}  // namespace quill::platform::terminal
