/*
 * Turns a terminal's raw bytes into key, mouse and suspend events. Feed appends to a buffer;
 * Decode hands the unread rest to DecodeAt, which tries the learned strings first and then picks a
 * decoder by the first byte. Each decoder returns a Step: incomplete, or done with the number of
 * bytes used and perhaps an event. Incomplete input stays buffered until more arrives or the
 * escape delay has passed, when the pending bytes get a shorter reading. The held mouse buttons
 * carry over from one report to the next.
 */
#include "platform/terminal/input_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/cp437.h"

namespace quill::platform::terminal {

namespace {

constexpr char kEscape = '\x1B';
constexpr uint8_t kSuspendByte = 0x1A;  // Ctrl+Z

// WithModifiers looks a key up by `base` and returns one of the other three codes when that
// modifier is held.
struct ModifiedKey {
  uint8_t base, shift, ctrl, alt;
};

// The PC's codes of the grey keys and function keys with Shift, Ctrl and Alt.
constexpr ModifiedKey kModified[] = {
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
    {scan::kF11, 135, 137, 139},
    {scan::kF12, 136, 138, 140},
    {scan::kTab, scan::kTab, 148, 165},
};

KeyStroke Extended(uint8_t scanCode) { return KeyStroke{0, scanCode}; }

// The scan code of the key that carries a shifted symbol on a US keyboard.
uint8_t ScanOfTyped(uint8_t c) {
  // The two strings run in parallel: the symbol at an index of kShifted sits on the key whose
  // unshifted character is at the same index of kPlain, so '!' is looked up as '1'. Both must keep
  // the same length and order.
  static constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";
  static constexpr std::string_view kPlain = "1234567890-=[]\\;',./`";
  const auto at = kShifted.find(static_cast<char>(c));
  if (at != std::string_view::npos) return scan::OfCharacter(static_cast<uint8_t>(kPlain[at]));
  return scan::OfCharacter(c);
}

// Numbers of a CSI parameter string such as "1;5"; an empty field is `empty`.
std::vector<int> Numbers(std::string_view params, int empty) {
  // "1;5" gives {1, 5}, ";5" gives {empty, 5} and an empty string gives {empty}. The result has at
  // least one element, which callers rely on when they read numbers[0] or back().
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (const char c : params) {
    if (c == ';' || c == ':') {
      numbers.push_back(any ? value : empty);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing the int.
      value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    }
  }
  // The last field has no separator after it, so it is stored here.
  numbers.push_back(any ? value : empty);
  return numbers;
}

// Shared by the "ESC [" and "ESC O" forms, which use the same final letters for these keys.
std::optional<uint8_t> CursorKeyOf(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return scan::kF1;
    case 'Q': return static_cast<uint8_t>(scan::kF1 + 1);
    case 'R': return static_cast<uint8_t>(scan::kF1 + 2);
    case 'S': return static_cast<uint8_t>(scan::kF1 + 3);
    default: return std::nullopt;
  }
}

// The keys of "ESC [ n ~".
std::optional<uint8_t> TildeKeyOf(int n) {
  switch (n) {
    case 1:
    case 7: return scan::kHome;
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4:
    case 8: return scan::kEnd;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<uint8_t>(scan::kF1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    // The numbering skips 16, so F6 is 17: kF1 + 5 + 0. F10 is 21: kF1 + 5 + 4.
    case 21: return static_cast<uint8_t>(scan::kF1 + 5 + (n - 17));
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return std::nullopt;
  }
}

}  // namespace

KeyStroke WithModifiers(uint8_t base, int modifiers) {
  // The terminal sends 1 plus a bit mask: 2 is Shift, 3 is Alt, 5 is Ctrl, 6 is Shift and Ctrl. A
  // 0 counts as no modifier. When several are held, Ctrl wins over Alt and Alt over Shift, as the
  // order of the tests below decides.
  const int bits = std::max(modifiers - 1, 0);
  const bool shift = (bits & 1) != 0;
  const bool alt = (bits & 2) != 0 || (bits & 8) != 0;  // Meta counts as Alt
  const bool ctrl = (bits & 4) != 0;
  if (base >= scan::kF1 && base <= scan::kF10) {
    const int offset = base - scan::kF1;
    if (ctrl) return Extended(static_cast<uint8_t>(scan::kCtrlF1 + offset));
    if (alt) return Extended(static_cast<uint8_t>(scan::kAltF1 + offset));
    if (shift) return Extended(static_cast<uint8_t>(scan::kShiftF1 + offset));
    return Extended(base);
  }
  for (const ModifiedKey& key : kModified) {
    if (key.base != base) continue;
    if (ctrl) return Extended(key.ctrl);
    if (alt) return Extended(key.alt);
    if (shift) return Extended(key.shift);
    // Tab is the one key of the table that carries a character when pressed alone.
    if (base == scan::kTab) return KeyStroke{9, scan::kTab};
    return Extended(base);
  }
  // A key in neither group keeps its own scan code, whatever the modifiers.
  return Extended(base);
}

// Pairs a single byte with the scan code of the key that would have typed it. The special cases
// come first because 8, 9, 10 and 13 also lie in the Ctrl+letter range tested after the switch.
KeyStroke KeyOfByte(uint8_t byte) {
  switch (byte) {
    case 0: return KeyStroke{0, 3};  // Ctrl+@
    case 8:
    case 127: return KeyStroke{8, scan::kBackspace};
    case 9: return KeyStroke{9, scan::kTab};
    case 10: return KeyStroke{10, scan::kEnter};  // Ctrl+Enter on the PC
    case 13: return KeyStroke{13, scan::kEnter};
    case 27: return KeyStroke{27, scan::kEsc};
    case 28: return KeyStroke{28, 43};  // Ctrl+backslash
    case 29: return KeyStroke{29, 27};  // Ctrl+]
    case 30: return KeyStroke{30, 7};   // Ctrl+6
    case 31: return KeyStroke{31, 12};  // Ctrl+-
    default: break;
  }
  if (byte >= 1 && byte <= 26) {
    // Ctrl+A is byte 1 and takes the scan code of 'a', Ctrl+C is byte 3 and takes that of 'c'.
    return KeyStroke{byte, scan::OfCharacter(static_cast<uint8_t>('a' + byte - 1))};
  }
  return KeyStroke{byte, ScanOfTyped(byte)};
}

KeyStroke AltOf(KeyStroke key) {
  const uint8_t c = key.character;
  // Without a character it is handled as an extended key; modifier value 3 is 1 plus the Alt bit.
  if (c == 0) return WithModifiers(key.scanCode, 3);
  // The digit row has consecutive codes in keyboard order: '1' is kAlt1, '9' is kAlt1 + 8 and '0'
  // comes last at kAlt1 + 9.
  if (c >= '1' && c <= '9') return Extended(static_cast<uint8_t>(scan::kAlt1 + (c - '1')));
  if (c == '0') return Extended(static_cast<uint8_t>(scan::kAlt1 + 9));
  if (c == '-') return Extended(130);
  if (c == '=') return Extended(131);
  switch (c) {
    case 8: return Extended(scan::kBackspace);
    case 9: return Extended(165);
    case 13: return Extended(scan::kEnter);
    case 27: return Extended(scan::kEsc);
    default: break;
  }
  // The remaining control codes and anything from 127 up have no Alt form here and come back
  // unchanged.
  if (c < 32 || c >= 127) return key;
  // A shifted symbol ends up on its key's own scan code: Alt+! uses the code found for '1',
  // whereas Alt+1 was answered above from the kAlt1 row.
  const uint8_t scanCode = ScanOfTyped(c);
  return scanCode != 0 ? Extended(scanCode) : key;
}

void InputParser::AddKeyString(std::string_view bytes, KeyStroke key) {
  // Only escape sequences: a terminal whose entry names a printable or control byte as a key
  // (kbs is often "^H" or "^?") is decoded right without it.
  if (bytes.size() < 2 || bytes[0] != kEscape) return;
  for (Learned& learned : learned_) {
    // Adding the same bytes again replaces the key, so the last call wins and no string is stored
    // twice.
    if (learned.bytes == bytes) {
      learned.key = key;
      return;
    }
  }
  learned_.push_back(Learned{std::string(bytes), key});
}

void InputParser::Feed(std::string_view bytes) { buffer_.append(bytes); }

void InputParser::Decode(double secondsSinceLastByte, std::vector<InputEvent>& out) {
  const bool timedOut = secondsSinceLastByte >= kEscapeDelay;
  std::size_t at = 0;
  while (at < buffer_.size()) {
    const Step step = DecodeAt(std::string_view(buffer_).substr(at), timedOut);
    // The unfinished bytes stay at the front of the buffer for the next call, which may bring more
    // input or a longer wait.
    if (step.status == Status::Incomplete) break;
    if (step.hasEvent) out.push_back(step.event);
    // At least one byte is used per round, so the loop ends whatever length a step reports.
    at += std::max<std::size_t>(step.length, 1);
  }
  // Erased once after the loop, since the views passed to DecodeAt point into the buffer.
  buffer_.erase(0, at);
}

InputParser::Step InputParser::DecodeAt(std::string_view bytes, bool timedOut) {
  bool prefixOfLearned = false;
  Step learned = MatchLearned(bytes, prefixOfLearned);
  // A longer learned string may still be on its way, even where a shorter one is whole.
  if (prefixOfLearned && !timedOut) return Step{Status::Incomplete};
  // Either no longer string is possible or the wait is over, so the longest whole match is taken.
  if (learned.hasEvent) return learned;

  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == static_cast<uint8_t>(kEscape)) return DecodeEscape(bytes, timedOut);
  // Taken before KeyOfByte sees it, so a plain Ctrl+Z arrives as a suspend request and not as a
  // key.
  if (first == kSuspendByte) {
    Step step{Status::Done, 1, true};
    step.event.type = InputEvent::Type::Suspend;
    return step;
  }
  if (first < 0x80) {
    Step step{Status::Done, 1, true};
    step.event.key = KeyOfByte(first);
    return step;
  }
  return DecodeUtf8(bytes, timedOut);
}

// Finds the longest learned string that `bytes` starts with; a Step without an event means none.
// `prefixOfLearned` is only ever set to true, so the caller must clear it first. It tells that all
// the bytes so far could be the beginning of a longer learned string.
InputParser::Step InputParser::MatchLearned(std::string_view bytes, bool& prefixOfLearned) const {
  Step best;
  for (const Learned& learned : learned_) {
    if (bytes.substr(0, learned.bytes.size()) == learned.bytes) {
      if (learned.bytes.size() > best.length) {
        best = Step{Status::Done, learned.bytes.size(), true};
        best.event.key = learned.key;
      }
    } else if (bytes.size() < learned.bytes.size() &&
               std::string_view(learned.bytes).substr(0, bytes.size()) == bytes) {
      prefixOfLearned = true;
    }
  }
  return best;
}

// Expects `bytes` to start with ESC. A lone ESC may be the key or the start of a sequence, and
// only time tells them apart: before the delay it is incomplete, after it the Esc key.
InputParser::Step InputParser::DecodeEscape(std::string_view bytes, bool timedOut) {
  auto key = [](std::size_t length, KeyStroke k) {
    Step step{Status::Done, length, true};
    step.event.key = k;
    return step;
  };
  const KeyStroke esc = KeyOfByte(27);
  if (bytes.size() == 1) return timedOut ? key(1, esc) : Step{Status::Incomplete};

  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const Step step = second == '[' ? DecodeCsi(bytes) : DecodeSs3(bytes);
    if (step.status == Status::Done) return step;
    if (!timedOut) return step;
    // A sequence that stopped short: "ESC O" alone is Alt+O; anything longer is Esc and
    // then its bytes as typed.
    if (bytes.size() == 2) return key(2, AltOf(KeyOfByte(static_cast<uint8_t>(second))));
    // Only the ESC is used up. After a timeout "ESC [ 1" thus gives Esc, and the next rounds of
    // Decode give '[' and '1'.
    return key(1, esc);
  }
  if (second == kEscape) {
    // ESC ESC [ A is Alt+Up (xterm's metaSendsEscape, tmux, screen); ESC ESC on its own is
    // Esc pressed twice.
    if (bytes.size() == 2) return timedOut ? key(1, esc) : Step{Status::Incomplete};
    // The second ESC is left in place, so that it can begin a sequence of its own.
    if (bytes[2] != '[' && bytes[2] != 'O') return key(1, esc);
    // Decodes from the second ESC on. For "ESC ESC [ A" the inner step is Up with length 3; adding
    // the first ESC makes 4, and AltOf turns the key into Alt+Up.
    Step inner = DecodeEscape(bytes.substr(1), timedOut);
    if (inner.status == Status::Incomplete) return inner;
    if (inner.length == 1) return key(1, esc);  // the inner sequence gave up
    inner.length += 1;
    // Mouse reports and sequences without an event pass through with only their length changed.
    if (inner.hasEvent && inner.event.type == InputEvent::Type::Key) {
      inner.event.key = AltOf(inner.event.key);
    }
    return inner;
  }
  const auto byte = static_cast<uint8_t>(second);
  if (byte >= 0x80) {
    // Alt with a non-ASCII character: the character alone.
    Step step = DecodeUtf8(bytes.substr(1), timedOut);
    // Counts the ESC that was cut off before the call.
    if (step.status == Status::Done) step.length += 1;
    return step;
  }
  return key(2, AltOf(KeyOfByte(byte)));
}

// Pre: bytes begins with "ESC [".
InputParser::Step InputParser::DecodeCsi(std::string_view bytes) {
  if (bytes.size() < 3) return Step{Status::Incomplete};
  if (bytes[2] == '[') {
    // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
    if (bytes.size() < 4) return Step{Status::Incomplete};
    // Another letter in this place uses up all four bytes without an event, so none of them shows
    // up as typed text.
    Step step{Status::Done, 4};
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      step.hasEvent = true;
      step.event.key = Extended(static_cast<uint8_t>(scan::kF1 + (bytes[3] - 'A')));
    }
    return step;
  }
  if (bytes[2] == '<') return DecodeSgrMouse(bytes);
  if (bytes[2] == 'M') return DecodeX10Mouse(bytes);

  // A control sequence has parameter bytes 0x30..0x3F, then intermediate bytes 0x20..0x2F, then
  // one final byte 0x40..0x7E. Running out of bytes before the final one means the rest is still
  // to come.
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t paramsEnd = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i >= bytes.size()) return Step{Status::Incomplete};
  const char final = bytes[i];
  // The length stops short of the offending byte, so an ESC that cuts into a broken sequence still
  // starts its own.
  if (final < 0x40 || final > 0x7E) return Step{Status::Done, i};  // broken: drop it
  Step step{Status::Done, i + 1};

  const std::string_view params = bytes.substr(2, paramsEnd - 2);
  if (paramsEnd != i || (!params.empty() && (params[0] < '0' || params[0] > ';'))) {
    return step;  // a report of the terminal's (private parameters), not a key
  }
  // Missing fields count as 1, which means no modifier: "ESC [ A" gives {1} and is plain Up, while
  // "ESC [ 1;5 A" gives {1, 5} and is Ctrl+Up.
  const std::vector<int> numbers = Numbers(params, 1);
  const int modifiers = numbers.size() >= 2 ? numbers[1] : 1;

  std::optional<KeyStroke> key;
  if (const auto base = CursorKeyOf(final)) {
    key = WithModifiers(*base, modifiers);
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    // rxvt marks Ctrl with '^', Shift with '$' and both with '@'.
    int m = modifiers;
    // 5 is 1 plus the Ctrl bit, so "ESC [ 3 ^" becomes Ctrl+Delete.
    if (final == '^') m = 5;
    if (final == '$') m = 2;
    if (final == '@') m = 6;
    if (const auto tildeKey = TildeKeyOf(numbers[0])) key = WithModifiers(*tildeKey, m);
  } else if (final == 'Z') {
    // The character is 0 here, which tells it from plain Tab with its character 9.
    key = Extended(scan::kTab);  // Shift+Tab
  }
  if (key) {
    step.hasEvent = true;
    step.event.key = *key;
  }
  // A well-formed sequence that names no known key is used up without an event.
  return step;
}

// Pre: bytes begins with "ESC O".
InputParser::Step InputParser::DecodeSs3(std::string_view bytes) {
  std::size_t i = 2;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
  if (i >= bytes.size()) return Step{Status::Incomplete};
  const char final = bytes[i];
  Step step{Status::Done, i + 1};
  const std::vector<int> numbers = Numbers(bytes.substr(2, i - 2), 1);
  // The modifier is the last number, whether the terminal sends "ESC O 5 A" or "ESC O 1;5 A"; with
  // no number at all it is 1.
  const int modifiers = numbers.back();
  std::optional<KeyStroke> key;
  if (const auto base = CursorKeyOf(final)) {
    key = WithModifiers(*base, modifiers);
  } else if (final == 'M') {
    key = KeyOfByte(13);  // the keypad's Enter
  } else if (final >= 'p' && final <= 'y') {
    // The keypad digits run from 'p' for '0' to 'y' for '9'.
    key = KeyOfByte(static_cast<uint8_t>('0' + (final - 'p')));
  } else {
    // Pairs of final letter and typed character, hence the step of two: 'j' gives '*', 'M' is
    // handled above and 'X' gives '='.
    static constexpr std::string_view kKeypad = "j*k+l,m-n.o/X=";
    for (std::size_t k = 0; k + 1 < kKeypad.size(); k += 2) {
      if (kKeypad[k] == final) key = KeyOfByte(static_cast<uint8_t>(kKeypad[k + 1]));
    }
  }
  if (key) {
    step.hasEvent = true;
    step.event.key = *key;
  }
  return step;
}

InputParser::Step InputParser::Mouse(MouseReport::Kind kind, int button, int column, int row,
                                     std::size_t length) {
  // Indexed by the protocol's button number, where 1 is the middle button and 2 the right one; the
  // values are the bits used in heldButtons_.
  static constexpr std::array<int, 4> kBit = {1, 4, 2, 0};  // left, middle, right, none
  const int bit = kBit[static_cast<std::size_t>(button & 3)];
  if (kind == MouseReport::Kind::Release) {
    // A release that names no button clears them all, since any of them may have gone up.
    // Otherwise only the named bit goes: with left and right held (3), releasing left leaves 2.
    heldButtons_ = bit != 0 ? (heldButtons_ & ~bit) : 0;
  } else {
    // Motion sets its button's bit too, so a drag counts as held even if its press was not seen.
    // Motion without a button adds 0.
    heldButtons_ |= bit;
  }
  Step step{Status::Done, length, true};
  step.event.type = InputEvent::Type::Mouse;
  step.event.mouse = MouseReport{kind, column, row, heldButtons_};
  return step;
}

// Buttons 4 and 5 are the wheel turned up and down (6 and 7, a wheel tilted sideways, are
// dropped); Shift, Alt and Ctrl (4, 8, 16) held with it change nothing.
InputParser::Step InputParser::Wheel(int code, int column, int row, std::size_t length) {
  Step step{Status::Done, length};
  const int button = code & 3;
  // Bit 32 marks motion, which is no wheel notch. Code 64 has low bits 0 and becomes -1 (up), 65
  // becomes 1 (down).
  if ((code & 32) != 0 || button > 1) return step;
  step.hasEvent = true;
  step.event.type = InputEvent::Type::Mouse;
  step.event.mouse =
      MouseReport{MouseReport::Kind::Wheel, column, row, heldButtons_, button == 0 ? -1 : 1};
  return step;
}

// Pre: bytes begins with "ESC [ <".
InputParser::Step InputParser::DecodeSgrMouse(std::string_view bytes) {
  std::size_t i = 3;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
  if (i >= bytes.size()) return Step{Status::Incomplete};
  const char final = bytes[i];
  // The unexpected byte is not counted in the length and is decoded afresh in the next round.
  if (final != 'M' && final != 'm') return Step{Status::Done, i};
  const std::vector<int> numbers = Numbers(bytes.substr(3, i - 3), 0);
  // Exactly code, column and row are needed: "ESC [ < 0;10;5 M" is a left press at column 10, row
  // 5. Anything else is dropped whole.
  if (numbers.size() != 3) return Step{Status::Done, i + 1};
  const int code = numbers[0];
  if ((code & 128) != 0) return Step{Status::Done, i + 1};  // buttons 8 and up
  if ((code & 64) != 0) {
    // A wheel notch has no release; a report ending in 'm' for it is not one.
    if (final == 'm') return Step{Status::Done, i + 1};
    return Wheel(code, numbers[1], numbers[2], i + 1);
  }
  MouseReport::Kind kind = MouseReport::Kind::Press;
  // The final letter decides before the motion bit does, so a report ending in 'm' is a release
  // even with 32 set.
  if (final == 'm') {
    kind = MouseReport::Kind::Release;
  } else if ((code & 32) != 0) {
    kind = MouseReport::Kind::Motion;
  }
  return Mouse(kind, code & 3, numbers[1], numbers[2], i + 1);
}

// Pre: bytes begins with "ESC [ M": three bytes follow, each the value plus 32.
InputParser::Step InputParser::DecodeX10Mouse(std::string_view bytes) {
  if (bytes.size() < 6) return Step{Status::Incomplete};
  // The cast matters where char is signed: a byte above 127 would otherwise give a negative
  // coordinate.
  const int code = static_cast<uint8_t>(bytes[3]) - 32;
  const int column = static_cast<uint8_t>(bytes[4]) - 32;
  const int row = static_cast<uint8_t>(bytes[5]) - 32;
  if (code < 0 || (code & 128) != 0) return Step{Status::Done, 6};
  if ((code & 64) != 0) return Wheel(code, column, row, 6);
  MouseReport::Kind kind = MouseReport::Kind::Press;
  // Motion is tested before release because moving with no button held also has 3 in its low bits:
  // code 35 is 32 + 3 and must not count as a release.
  if ((code & 32) != 0) {
    kind = MouseReport::Kind::Motion;
  } else if ((code & 3) == 3) {
    kind = MouseReport::Kind::Release;  // the old form does not say which button
  }
  return Mouse(kind, code & 3, column, row, 6);
}

std::optional<KeyStroke> InputParser::EightBitAlt(char32_t character) const {
  // Some terminals send Alt as the eighth bit. Taking 0x80 off gives the key: 0xE1 becomes 0x61,
  // so Alt+a. While typingText_ is set this reading is off, and the same value can stand for its
  // accented letter.
  if (typingText_ || character < 0xA1 || character > 0xFF) return std::nullopt;
  return AltOf(KeyOfByte(static_cast<uint8_t>(character - 0x80)));
}

InputParser::Step InputParser::DecodeRawByte(uint8_t byte) const {
  Step step{Status::Done, 1};
  if (const auto alt = EightBitAlt(byte)) {
    step.hasEvent = true;
    step.event.key = *alt;
  } else if (const auto code = text::UnicodeToCp437(byte); code && byte >= 0xA0) {
    step.hasEvent = true;  // Latin-1, the 8-bit locales' common ground
    step.event.key = KeyStroke{*code, 0};
  }
  return step;
}

InputParser::Step InputParser::DecodeUtf8(std::string_view bytes, bool timedOut) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  std::size_t length = 0;
  char32_t value = 0;
  // 0xC0, 0xC1 and anything above 0xF4 cannot start valid UTF-8, so they are treated as raw bytes,
  // as are stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return DecodeRawByte(lead);  // not a lead byte
  }
  for (std::size_t k = 1; k < length; ++k) {
    // After the delay only the lead byte is taken as a raw byte; what follows it is decoded
    // separately.
    if (k >= bytes.size()) return timedOut ? DecodeRawByte(lead) : Step{Status::Incomplete};
    const auto next = static_cast<uint8_t>(bytes[k]);
    if ((next & 0xC0) != 0x80) return DecodeRawByte(lead);
    // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 =
    // 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  Step step{Status::Done, length};
  if (const auto alt = EightBitAlt(value)) {
    step.hasEvent = true;
    step.event.key = *alt;
  } else if (const auto code = text::UnicodeToCp437(value); code && value >= 0x80) {
    step.hasEvent = true;
    step.event.key = KeyStroke{*code, 0};
  }
  return step;
}

}  // namespace quill::platform::terminal
