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
    case 0xEC:
    case 0xFE: out += '?'; return;
    default: out += text::AsciiStandIn(code); return;
  }
}

}  // namespace

std::string ShellText(std::string_view cp437, TextForm form) {
  // Raw leaves before the loop, so control bytes and line terminators go out unchanged.
  if (form == TextForm::Raw) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size());
  for (const char ch : cp437) {
    // Plain char may be signed; without the cast, codes from 128 up could be negative and miss the
    // tables.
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

std::optional<std::string> Cp437OfUtf8(std::string_view utf8) { return text::Cp437OfUtf8(utf8); }

std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  for (const char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    // The quote and the backslash lie in this range and still get their escapes from the helper.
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
  while (at < utf8.size()) AppendJsonCharacter(out, text::NextUtf8(utf8, at));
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
    // Name and value are copied without escaping, so a value that is text must come from
    // JsonString or JsonStringOfUtf8.
    out += member.name;
    out += "\":";
    out += member.value;
  }
  out += "}\n";
  return out;
}

}  // namespace quill::cli
