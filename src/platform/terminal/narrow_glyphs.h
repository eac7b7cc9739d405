// How the codes of code page 437 reach a terminal whose locale is not UTF-8: through the
// terminal's alternate character set for line drawing, with plain ASCII stand-ins for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quill::platform::terminal {

// The VT100 line-drawing character (the key of the terminfo acsc string) that stands for
// `code`, or 0 when there is none: 'q' for the horizontals, 'l' for the upper left corner...
char AcsKeyOf(uint8_t code);

// Per code either an ACS character (sent between smacs and rmacs) or an ASCII one.
struct NarrowGlyph {
  char byte = ' ';
  bool alternate = false;
};
// `acsc` is the terminal's terminfo acsc string (pairs of VT100 key and the terminal's own
// character); empty when the terminal has no alternate character set.
std::array<NarrowGlyph, 256> NarrowGlyphTable(const std::string& acsc);

}  // namespace quill::platform::terminal
