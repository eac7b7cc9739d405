#include "platform/keyboard.h"

namespace quill::platform {

namespace scan {
uint8_t OfCharacter(uint8_t c) {
  // The rows of the PC keyboard, by scan code.
  static constexpr const char* kRows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kFirst[] = {2, 16, 30, 44};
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

bool Keyboard::Push(KeyStroke key) {
  if (queue_.size() >= kCapacity) return false;
  queue_.push_back(key);
  return true;
}

std::optional<KeyStroke> Keyboard::Read() {
  site_.Pump();
  if (queue_.empty()) {
    site_.NothingNew(PollKind::Keyboard);
    return std::nullopt;
  }
  KeyStroke key = queue_.front();
  queue_.pop_front();
  site_.SomethingNew();
  return key;
}

bool Keyboard::KeyWaiting() {
  site_.Pump();
  if (queue_.empty()) {
    site_.NothingNew(PollKind::Keyboard);
    return false;
  }
  return true;
}

}  // namespace quill::platform
