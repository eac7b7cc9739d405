#include "cli/shell_text.h"

#include "text/cp437.h"

namespace quill::cli {

namespace {

constexpr char kTab = '\t';

void AppendJsonCharacter(std::string& out, char32_t c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  if (c < 0x20) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
    return;
  }
  text::AppendUtf8(out, c);
}

// The next code point of a UTF-8 text, or U+FFFD for a byte that does not start a valid one.
char32_t NextUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(at);
  int extra = 0;
  char32_t c = 0;
  if (first < 0x80) {
    ++at;
    return first;
  }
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
  if (at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  const bool overlong = (extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) ||
                        (extra == 3 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

// A character outside ASCII as ASCII text: spelled out where the screen's one-cell stand-in
// would read as another character ("2" for one half, "B" for sharp s, "8" for infinity).
void AppendAscii(std::string& out, uint8_t code) {
  switch (code) {
    case 0xAB: out += "1/2"; return;
    case 0xAC: out += "1/4"; return;
    case 0xE1: out += "ss"; return;
    case 0xAE: out += "<<"; return;
    case 0xAF: out += ">>"; return;
    case 0xF1: out += "+/-"; return;
    case 0xF2: out += ">="; return;
    case 0xF3: out += "<="; return;
    case 0xFD: out += "^2"; return;
    case 0xEC: case 0xFE: out += '?'; return;
    default: out += text::AsciiStandIn(code); return;
  }
}

}  // namespace

std::string ShellText(std::string_view cp437, TextForm form) {
  if (form == TextForm::Raw) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size());
  for (const char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (ch == kTab || (code >= 32 && code < 127)) {
      out += ch;
    } else if (form == TextForm::Utf8) {
      text::AppendUtf8(out, text::Cp437ToUnicode(code));
    } else {
      AppendAscii(out, code);
    }
  }
  return out;
}

std::optional<std::string> Cp437OfUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = NextUtf8(utf8, at);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const std::optional<uint8_t> code = text::UnicodeToCp437(c);
    if (!code || c == 0xFFFD) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  for (const char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (ch == kTab || (code >= 32 && code < 127)) {
      AppendJsonCharacter(out, static_cast<char32_t>(code));
    } else {
      AppendJsonCharacter(out, text::Cp437ToUnicode(code));
    }
  }
  out += '"';
  return out;
}

std::string JsonStringOfUtf8(std::string_view utf8) {
  std::string out = "\"";
  std::size_t at = 0;
  while (at < utf8.size()) AppendJsonCharacter(out, NextUtf8(utf8, at));
  out += '"';
  return out;
}

std::string JsonObject(std::initializer_list<JsonMember> members) {
  std::string out = "{";
  bool first = true;
  for (const JsonMember& member : members) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += member.name;
    out += "\":";
    out += member.value;
  }
  out += "}\n";
  return out;
}

}  // namespace quill::cli
