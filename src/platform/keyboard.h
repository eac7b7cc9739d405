// The BIOS keyboard queue: (character, scan code) pairs as the PC keyboard services give them.
// An extended key has character 0 and its scan code; an Alt+letter is 0 and the letter's scan
// code.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/poll.h"

namespace quill::platform {

struct KeyStroke {
  uint8_t character = 0;
  uint8_t scanCode = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The standard PC scan codes of the keys the program and its hosts name.
namespace scan {
inline constexpr uint8_t kEsc = 1;
inline constexpr uint8_t kBackspace = 14;
inline constexpr uint8_t kTab = 15;  // Shift+Tab is (0, kTab)
inline constexpr uint8_t kEnter = 28;
inline constexpr uint8_t kSpace = 57;
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kShiftF1 = 84;  // ..93
inline constexpr uint8_t kCtrlF1 = 94;   // ..103
inline constexpr uint8_t kAltF1 = 104;   // ..113
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlPageDown = 118;
inline constexpr uint8_t kCtrlHome = 119;
inline constexpr uint8_t kAlt1 = 120;  // Alt+1..Alt+9, Alt+0 are 120..129
inline constexpr uint8_t kCtrlPageUp = 132;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
inline constexpr uint8_t kCtrlUp = 141;
inline constexpr uint8_t kCtrlDown = 145;
inline constexpr uint8_t kCtrlInsert = 146;
inline constexpr uint8_t kCtrlDelete = 147;
inline constexpr uint8_t kAltHome = 151;
inline constexpr uint8_t kAltUp = 152;
inline constexpr uint8_t kAltPageUp = 153;
inline constexpr uint8_t kAltLeft = 155;
inline constexpr uint8_t kAltRight = 157;
inline constexpr uint8_t kAltEnd = 159;
inline constexpr uint8_t kAltDown = 160;
inline constexpr uint8_t kAltPageDown = 161;
inline constexpr uint8_t kAltInsert = 162;
inline constexpr uint8_t kAltDelete = 163;

// Scan code of the key that carries a letter or digit on a US keyboard (0 when none).
constexpr uint8_t OfCharacter(uint8_t c) {
  // The rows of the PC keyboard, by scan code.
  constexpr const char* kRows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr uint8_t kFirst[] = {2, 16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; kRows[r][i] != 0; ++i) {
      if (kRows[r][i] == c) return static_cast<uint8_t>(kFirst[r] + i);
    }
  }
  switch (c) {
    case ' ': return kSpace;
    case 13: return kEnter;
    case 27: return kEsc;
    case 9: return kTab;
    case 8: return kBackspace;
    case '-': return 12;
    case '=': return 13;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    default: return 0;
  }
}
}  // namespace scan

class Keyboard {
 public:
  // Room for more than the BIOS's 15 slots, so that text pasted into a field is not lost.
  static constexpr std::size_t kCapacity = 256;

  explicit Keyboard(PollSite& site) : site_(site) {}

  // Host side: queue one key; false when the queue is full and the key is dropped.
  bool Push(KeyStroke key);

  // Program side: the next key, or nothing at once when none waits.
  std::optional<KeyStroke> Read();
  // Program side: whether a key waits, without taking it.
  bool KeyWaiting();

  std::size_t size() const { return queue_.size(); }

  // Program side: a field is taking typed text, so characters the terminal sends are text
  // even where they could be read as Alt and a key (xterm's 8-bit Alt forms).
  void SetTypingText(bool typing) { typingText_ = typing; }
  bool TypingText() const { return typingText_; }

 private:
  PollSite& site_;
  std::deque<KeyStroke> queue_;
  bool typingText_ = false;
};

}  // namespace quill::platform
