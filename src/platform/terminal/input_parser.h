// The decoder of what a terminal sends: keys as the PC's BIOS (character, scan code) pairs,
// mouse reports (the wheel as a report of its own), and the suspend key.
//
// Bytes are fed in as they arrive and stay in the parser until they form something whole, so a
// sequence split over two reads decodes as one. Whether a lone Esc is the Esc key or the start
// of a sequence still on its way is decided by the time since the last byte, which the caller
// passes in: a sequence that is still incomplete after kEscapeDelay is taken as keys.
//
// xterm, unless told to send Alt as an ESC prefix, sends Alt+key as the key with its eighth
// bit set: the raw byte (0xE3 for Alt+C) in an 8-bit locale, its UTF-8 form ("ã", C3 A3) in a
// UTF-8 one. Both are decoded as Alt and the key, except while the program takes typed text
// (SetTypingText), when they are the characters they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace quill::platform::terminal {

struct MouseReport {
  enum class Kind { Press, Release, Motion, Wheel };
  Kind kind = Kind::Motion;
  int column = 1;  // terminal cell, 1-based
  int row = 1;
  int buttons = 0;  // held after this report: bit 0 left, bit 1 right, bit 2 middle
  int wheel = 0;    // a Wheel report's notches: -1 up (away from the user), 1 down
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct InputEvent {
  enum class Type { Key, Mouse, Suspend };
  Type type = Type::Key;
  KeyStroke key;
  MouseReport mouse;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class InputParser {
 public:
  // About the time between two bytes of one sequence on a slow line; a human does not type
  // Esc and the next key that fast.
  static constexpr double kEscapeDelay = 0.025;

  InputParser() = default;

  // Teaches the parser a key string of the terminal's own (from its terminfo entry). A string
  // it learns wins over the built-in decoding of the same bytes.
  void AddKeyString(std::string_view bytes, KeyStroke key);

  void Feed(std::string_view bytes);

  // Whether characters U+00A1..U+00FF and raw bytes 0xA1..0xFF are text (true) or xterm's
  // 8-bit Alt forms (false, the start).
  void SetTypingText(bool typing) { typingText_ = typing; }

  // Decodes what it can into `out`. `secondsSinceLastByte` decides over an incomplete sequence
  // at the end: it waits while less than kEscapeDelay has passed.
  void Decode(double secondsSinceLastByte, std::vector<InputEvent>& out);

  // Whether bytes wait for the rest of their sequence.
  bool Waiting() const { return !buffer_.empty(); }

 private:
  enum class Status { Done, Incomplete };
  struct Step {
    Step() = default;
    Step(Status s, std::size_t n = 0, bool e = false) : status(s), length(n), hasEvent(e) {}
    Status status = Status::Done;
    std::size_t length = 0;
    bool hasEvent = false;
    InputEvent event;
  };

  Step DecodeAt(std::string_view bytes, bool timedOut);
  Step DecodeEscape(std::string_view bytes, bool timedOut);
  Step DecodeCsi(std::string_view bytes);
  Step DecodeSs3(std::string_view bytes);
  Step DecodeSgrMouse(std::string_view bytes);
  Step DecodeX10Mouse(std::string_view bytes);
  Step DecodeUtf8(std::string_view bytes, bool timedOut);
  // A byte of 0x80 or above that is not part of a UTF-8 character: Latin-1 text, or Alt.
  Step DecodeRawByte(uint8_t byte) const;
  // A character the terminal sent with the eighth bit of an ASCII key: Alt and that key.
  std::optional<KeyStroke> EightBitAlt(char32_t character) const;
  Step MatchLearned(std::string_view bytes, bool& prefixOfLearned) const;
  Step Mouse(MouseReport::Kind kind, int button, int column, int row, std::size_t length);
  Step Wheel(int code, int column, int row, std::size_t length);

  struct Learned {
    std::string bytes;
    KeyStroke key;
  };
  std::vector<Learned> learned_;
  std::string buffer_;
  int heldButtons_ = 0;
  bool typingText_ = false;
};

// The PC's key for a cursor or function key with the xterm modifier number m (1 + shift 1 +
// alt 2 + ctrl 4); `base` is the plain key's scan code (kUp, kF1, ...).
KeyStroke WithModifiers(uint8_t base, int modifiers);

// The PC's key for a typed byte 0..127 (control characters as Ctrl+letter, 127 as Backspace).
KeyStroke KeyOfByte(uint8_t byte);

// The PC's Alt form of a key: Alt+letter is (0, the letter's scan code).
KeyStroke AltOf(KeyStroke key);

}  // namespace quill::platform::terminal
