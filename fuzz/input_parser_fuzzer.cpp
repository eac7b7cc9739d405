// The terminal input parser on arbitrary bytes from the terminal.
//
// Input: a flags byte; when its bit 1 is set, a length byte and that many bytes of a key
// string the terminal's entry teaches (after an Esc); then the bytes the terminal sends.
// Bit 0 teaches the key strings of a typical xterm entry; bit 7 has the parser take typed
// text (high characters as text, not as xterm's 8-bit Alt); bits 2..6 choose how the bytes
// are split into reads.
//
// Properties: however the bytes are split into reads, the events are the same as when they
// arrive at once; every event comes from at least one byte; nothing waits after a decode
// past the Esc delay; bytes without Esc or high bytes are one event each; held buttons are
// only the three buttons' bits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/terminal/input_parser.h"

namespace {

using quill::platform::KeyStroke;
using quill::platform::terminal::InputEvent;
using quill::platform::terminal::InputParser;

constexpr double kWithinDelay = 0.0;
constexpr double kPastDelay = 1.0;

void TeachXterm(InputParser& parser) {
  const struct {
    const char* bytes;
    KeyStroke key;
  } kStrings[] = {
      {"\x1BOP", {0, 59}},      {"\x1BOQ", {0, 60}},       {"\x1B[15~", {0, 63}},
      {"\x1B[1;2P", {0, 84}},   {"\x1BOA", {0, 72}},       {"\x1BOB", {0, 80}},
      {"\x1BOH", {0, 71}},      {"\x1BOF", {0, 79}},       {"\x1B[3~", {0, 83}},
      {"\x1B[3;2~", {0, 83}},   {"\x1B[Z", {0, 15}},       {"\x1B[2~", {0, 82}},
      {"\x1B[5~", {0, 73}},     {"\x1B[6~", {0, 81}},      {"\x1B[1;5D", {0, 115}},
  };
  for (const auto& s : kStrings) parser.AddKeyString(s.bytes, s.key);
}

void CheckEvents(const std::vector<InputEvent>& events, std::size_t bytesFed) {
  FUZZ_CHECK(events.size() <= bytesFed);
  for (const InputEvent& event : events) {
    if (event.type == InputEvent::Type::Mouse) {
      FUZZ_CHECK(event.mouse.buttons >= 0 && event.mouse.buttons <= 7);
    }
  }
}

// The events of `bytes` fed in reads of the lengths `next` gives (0: all that is left),
// decoded after each read with `secondsBetweenReads`, and once more past the delay at the end.
template <typename NextLength>
std::vector<InputEvent> Run(InputParser parser, std::string_view bytes, NextLength next,
                            double secondsBetweenReads) {
  std::vector<InputEvent> events;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t length = next();
    if (length == 0 || length > bytes.size() - at) length = bytes.size() - at;
    parser.Feed(bytes.substr(at, length));
    at += length;
    parser.Decode(secondsBetweenReads, events);
    CheckEvents(events, at);
    if (secondsBetweenReads >= InputParser::kEscapeDelay) FUZZ_CHECK(!parser.Waiting());
  }
  parser.Decode(kPastDelay, events);
  FUZZ_CHECK(!parser.Waiting());
  CheckEvents(events, bytes.size());
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const auto flags = static_cast<uint8_t>(input[0]);
  input.remove_prefix(1);

  InputParser parser;
  if ((flags & 1) != 0) TeachXterm(parser);
  parser.SetTypingText((flags & 0x80) != 0);
  if ((flags & 2) != 0 && !input.empty()) {
    const std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(input[0]) % 8, input.size() - 1);
    parser.AddKeyString("\x1B" + std::string(input.substr(1, length)), KeyStroke{0, 133});
    input.remove_prefix(1 + length);
  }

  const std::vector<InputEvent> whole = Run(parser, input, [] { return std::size_t{0}; }, kWithinDelay);

  uint32_t state = (flags >> 2) & 0x1F;
  auto splits = [&state] {
    state = state * 1103515245u + 12345u;
    return std::size_t{1} + (state >> 16) % 8;
  };
  FUZZ_CHECK(Run(parser, input, splits, kWithinDelay) == whole);
  FUZZ_CHECK(Run(parser, input, [] { return std::size_t{1}; }, kWithinDelay) == whole);
  state = (flags >> 2) & 0x1F;
  Run(parser, input, splits, kPastDelay);

  const bool plain = input.find('\x1B') == std::string_view::npos &&
                     std::all_of(input.begin(), input.end(),
                                 [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  if (plain) FUZZ_CHECK(whole.size() == input.size());
  return 0;
}
