/*
 * Translates between code page 437 bytes, Unicode and UTF-8. One glyph table serves both
 * directions: Cp437ToUnicode indexes it, and UnicodeToCp437 searches a sorted copy, then a short
 * list of aliases. Cp437OfUtf8 and IsUtf8BeyondAscii step through their input with NextUtf8, which
 * moves the position on by at least one byte a call, so their loops end. AsciiStandIn works apart
 * from these.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quill::text {

namespace {

// The table is laid out eight glyphs a row, as code page 437 charts show it.
// clang-format off
constexpr std::array<char16_t, 256> kGlyphs = {
    // 0x00: blank, then the glyphs of the control codes
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20..0x7E: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0: shades and lines
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: Greek and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Typed characters that have a code-page-437 home besides the glyph of the table.
constexpr std::pair<char32_t, uint8_t> kTypedAliases[] = {
    {0x03B2, 0xE1},  // β is drawn as ß
    {0x2211, 0xE4},  // the summation sign as Σ
    {0x03A9, 0xEA},  // Ω
    {0x2126, 0xEA},  // the ohm sign as Ω
    {0x00F8, 0xED},  // ø as φ
    {0x2205, 0xED},  // ∅ as φ
    {0x2208, 0xEE},  // ∈ as ε
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kGlyphs[code]; }

std::optional<uint8_t> UnicodeToCp437(char32_t character) {
  static const auto reverse = [] {
    std::array<std::pair<char32_t, uint8_t>, 255> table{};
    // Code 0 is left out: its blank is the space's.
    for (int code = 1; code < 256; ++code) {
      // Shifted down by one so the 255 entries leave no gap; an unfilled slot would hold {0, 0}
      // and let U+0000 be found.
      table[code - 1] = {kGlyphs[code], static_cast<uint8_t>(code)};
    }
    // The search needs ascending characters, and code order does not give them: code 1 is U+263A,
    // code 32 is U+0020.
    std::sort(table.begin(), table.end());
    return table;
  }();
  // Pairs compare by character, then by code. Code 0 is below every stored code, so {U+00E9, 0}
  // lands on {U+00E9, 0x82} and not past it.
  const auto it =
      std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{character, 0});
  if (it != reverse.end() && it->first == character) return it->second;
  for (const auto& [alias, code] : kTypedAliases) {
    if (alias == character) return code;
  }
  // Control characters end here too: U+0009 finds nothing, because code 9 is listed under its
  // glyph, U+25CB.
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `at` must be inside the text on entry, as the first byte is read before any length check.
char32_t NextUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(at);
  int extra = 0;
  char32_t c = 0;
  if (first < 0x80) {
    ++at;
    return first;
  }
  // The leading one bits give the length. Bytes 80..BF, which can only continue a sequence, and
  // F8..FF match none of the three patterns.
  if ((first & 0xE0) == 0xC0) {
    extra = 1;
    c = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    extra = 2;
    c = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    extra = 3;
    c = first & 0x07;
  } else {
    ++at;
    return 0xFFFD;
  }
  // The last byte needed is at `at` + extra: in a text of 5 bytes, a three-byte form starting at 3
  // would need index 5.
  if (at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = byte(at + static_cast<std::size_t>(i));
    // Only the first byte is passed, so the one that broke the sequence is read afresh: C3 41
    // gives U+FFFD, then 'A'.
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  // A value that fits a shorter form is refused: C1 81 decodes to 0x41, which is 'A' and belongs
  // in one byte.
  const bool overlong =
      (extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

std::optional<std::string> Cp437OfUtf8(std::string_view utf8) {
  constexpr uint8_t kTerminator = 227;
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = NextUtf8(utf8, at);
    // ASCII bypasses the lookup, which has no entry for control characters; otherwise a tab or
    // line break would make the whole text fail.
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const std::optional<uint8_t> code = UnicodeToCp437(c);
    if (!code || c == 0xFFFD || *code == kTerminator) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

bool IsUtf8BeyondAscii(std::string_view text) {
  // A character beyond ASCII does not settle the answer at once: in C3 A9 FF the first two bytes
  // set this, and the stray FF still gives false. An empty text gives false.
  bool beyond = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = NextUtf8(text, at);
    // U+FFFD itself is three bytes; a bad byte gives it for one.
    if (c == 0xFFFD && at - start != 3) return false;
    beyond = beyond || c >= 0x80;
  }
  return beyond;
}

char AsciiStandIn(uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  static constexpr const char* kHigh =
      // 0x80..0xAF: the letters without their accents, signs by their nearest ASCII; one half,
      // one quarter, sharp s and infinity, which one character would show as another, as '?'
      "CueaaaaceeeiiiAA"
      "EaAooouuyOUcLYPf"
      "aiounNao?--?"
      "?!<>"
      // 0xB0..0xDF: shades, lines, corners, blocks
      "###|++++++|+++++"
      "++++-++++++++-++"
      "+++++++++++#_||-"
      // 0xE0..0xFF
      "a?GpSsutFTOd?fen"
      "=+><()/~o..Vn2# ";
  if (code >= 0x80) return kHigh[code - 0x80];
  // Only 0..31 and 127 get this far. Arrows and triangles keep their direction, and codes not
  // listed, such as line feed, become '*', so no control byte is returned.
  switch (code) {
    case 0x00: return ' ';
    case 0x01:
    case 0x02:
    case 0x09:
    case 0x0F: return 'o';
    case 0x18:
    case 0x1E: return '^';
    case 0x19:
    case 0x1F: return 'v';
    case 0x1A:
    case 0x10: return '>';
    case 0x1B:
    case 0x11: return '<';
    case 0x12:
    case 0x17: return '|';
    case 0x1D: return '-';
    case 0x13: return '!';
    case 0x14: return 'P';
    case 0x15: return 'S';
    case 0x16: return '_';
    case 0x1C: return 'L';
    case 0x7F: return '^';
    default: return '*';
  }
}

}  // namespace quill::text
