// How the library's code page 437 texts go out on a shell's standard output: as UTF-8 in a
// UTF-8 locale (the glyphs the reader's screen shows, so no byte of a snippet reaches a
// terminal as a control character; a tab stays a tab), as ASCII stand-ins in any other
// locale, or as the stored bytes with --raw. JSON is always UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::cli {

enum class TextForm { Utf8, Ascii, Raw };

std::string ShellText(std::string_view cp437, TextForm form);

// A UTF-8 text (typed on the command line) in code page 437; nullopt when it is not valid
// UTF-8 or holds a character code page 437 does not have.
std::optional<std::string> Cp437OfUtf8(std::string_view utf8);

// A JSON string literal, quotes included, of a code page 437 text.
std::string JsonString(std::string_view cp437);
// A JSON string literal of a text that is already UTF-8 (a path from the command line);
// bytes that are not valid UTF-8 come out as U+FFFD.
std::string JsonStringOfUtf8(std::string_view utf8);

// One JSON object on one line from its members, in order: JsonObject({{"a", "1"}}) with each
// value already written as JSON.
struct JsonMember {
  std::string_view name;
  std::string value;
};
std::string JsonObject(std::initializer_list<JsonMember> members);

}  // namespace quill::cli
