#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/input_parser.h"

namespace quill::platform::terminal {
namespace {

constexpr double kQuick = 0.0;   // the next byte follows at once
constexpr double kLater = 0.05;  // past the Esc delay

std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "ESC ";
    } else if (b < 32 || b >= 127) {
      out += "\\x" + std::to_string(b) + " ";
    } else {
      out += c;
      out += ' ';
    }
  }
  return out;
}

std::vector<KeyStroke> Keys(std::string_view bytes, double elapsed = kLater,
                            bool typingText = false) {
  InputParser parser;
  parser.SetTypingText(typingText);
  parser.Feed(bytes);
  std::vector<InputEvent> events;
  parser.Decode(elapsed, events);
  std::vector<KeyStroke> keys;
  for (const InputEvent& e : events) {
    if (e.type == InputEvent::Type::Key) keys.push_back(e.key);
  }
  return keys;
}

struct KeyCase {
  const char* terminal;
  std::string bytes;
  KeyStroke key;
};

TEST(TerminalInput, KeySequencesOfTheCommonTerminals) {
  const KeyCase cases[] = {
      // xterm, normal and application cursor modes
      {"xterm", "\x1b[A", {0, scan::kUp}},
      {"xterm", "\x1bOB", {0, scan::kDown}},
      {"xterm", "\x1b[C", {0, scan::kRight}},
      {"xterm", "\x1bOD", {0, scan::kLeft}},
      {"xterm", "\x1b[H", {0, scan::kHome}},
      {"xterm", "\x1bOF", {0, scan::kEnd}},
      {"xterm", "\x1b[5~", {0, scan::kPageUp}},
      {"xterm", "\x1b[6~", {0, scan::kPageDown}},
      {"xterm", "\x1b[2~", {0, scan::kInsert}},
      {"xterm", "\x1b[3~", {0, scan::kDelete}},
      {"xterm", "\x1bOP", {0, 59}},
      {"xterm", "\x1bOQ", {0, 60}},
      {"xterm", "\x1bOR", {0, 61}},
      {"xterm", "\x1bOS", {0, 62}},
      {"xterm", "\x1b[15~", {0, 63}},
      {"xterm", "\x1b[21~", {0, 68}},
      {"xterm", "\x1b[24~", {0, scan::kF12}},
      {"xterm", "\x1b[1;5D", {0, scan::kCtrlLeft}},
      {"xterm", "\x1b[1;5C", {0, scan::kCtrlRight}},
      {"xterm", "\x1b[1;5H", {0, scan::kCtrlHome}},
      {"xterm", "\x1b[1;5F", {0, scan::kCtrlEnd}},
      {"xterm", "\x1b[1;3A", {0, scan::kAltUp}},
      {"xterm", "\x1b[1;3B", {0, scan::kAltDown}},
      {"xterm", "\x1b[1;2P", {0, scan::kShiftF1}},
      {"xterm", "\x1b[15;5~", {0, scan::kCtrlF1 + 4}},
      {"xterm", "\x1b[3;5~", {0, scan::kCtrlDelete}},
      {"xterm", "\x1b[Z", {0, scan::kTab}},
      {"xterm", "\x1bx", {0, 45}},  // Alt+X
      {"xterm", "\x1b" "B", {0, 48}},  // Alt+Shift+B is Alt+B
      {"xterm", "\x1b" "5", {0, scan::kAlt1 + 4}},
      // VTE (GNOME Terminal and friends) sends the xterm forms and keypad Enter
      {"vte", "\x1b[1;5D", {0, scan::kCtrlLeft}},
      {"vte", "\x1bOH", {0, scan::kHome}},
      {"vte", "\x1bOM", {13, scan::kEnter}},
      // tmux-256color
      {"tmux", "\x1b[1~", {0, scan::kHome}},
      {"tmux", "\x1b[4~", {0, scan::kEnd}},
      {"tmux", "\x1b\x1b[A", {0, scan::kAltUp}},
      {"tmux", "\x1b\x1bOB", {0, scan::kAltDown}},
      {"tmux", "\x1b[1;5H", {0, scan::kCtrlHome}},
      // screen-256color
      {"screen", "\x1bOA", {0, scan::kUp}},
      {"screen", "\x1b[1~", {0, scan::kHome}},
      {"screen", "\x1b[4~", {0, scan::kEnd}},
      {"screen", "\x1b[1;5C", {0, scan::kCtrlRight}},
      // the Linux console
      {"linux", "\x1b[[A", {0, 59}},
      {"linux", "\x1b[[B", {0, 60}},
      {"linux", "\x1b[[C", {0, 61}},
      {"linux", "\x1b[[D", {0, 62}},
      {"linux", "\x1b[[E", {0, 63}},
      {"linux", "\x1b[1~", {0, scan::kHome}},
      {"linux", "\x1b[4~", {0, scan::kEnd}},
      // rxvt
      {"rxvt", "\x1b[7~", {0, scan::kHome}},
      {"rxvt", "\x1b[8^", {0, scan::kCtrlEnd}},
      // plain bytes
      {"any", "\r", {13, scan::kEnter}},
      {"any", "\t", {9, scan::kTab}},
      {"any", "\x7f", {8, scan::kBackspace}},
      {"any", "\x08", {8, scan::kBackspace}},
      {"any", "\x03", {3, 46}},  // Ctrl+C is a key, not a signal
      {"any", "\x01", {1, 30}},
      {"any", "a", {'a', 30}},
      {"any", "Q", {'Q', 16}},
      {"any", "!", {'!', 2}},
      {"any", " ", {' ', scan::kSpace}},
  };
  for (const KeyCase& c : cases) {
    const auto keys = Keys(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << c.terminal << ": " << Printable(c.bytes);
    EXPECT_EQ(keys[0], c.key) << c.terminal << ": " << Printable(c.bytes) << " gave ("
                              << int(keys[0].character) << ", " << int(keys[0].scanCode) << ")";
  }
}

TEST(TerminalInput, LoneEscWaitsForTheRestOfASequence) {
  InputParser parser;
  std::vector<InputEvent> events;
  parser.Feed("\x1b");
  parser.Decode(0.010, events);  // might be the start of ESC [ A
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(parser.Waiting());
  parser.Decode(0.030, events);  // nothing came: it is the Esc key
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, (KeyStroke{27, scan::kEsc}));
  EXPECT_FALSE(parser.Waiting());

  // Alt+O and the start of an SS3 key share their first two bytes.
  EXPECT_TRUE(Keys("\x1bO", kQuick).empty());
  EXPECT_EQ(Keys("\x1bO", kLater), (std::vector<KeyStroke>{{0, 24}}));
  // Esc typed twice, and Esc followed by an ordinary key well after it.
  EXPECT_EQ(Keys("\x1b\x1b", kLater),
            (std::vector<KeyStroke>{{27, scan::kEsc}, {27, scan::kEsc}}));
  // A sequence cut short after the delay falls apart into its keys.
  EXPECT_EQ(Keys("\x1b[1;", kLater),
            (std::vector<KeyStroke>{{27, 1}, {'[', 26}, {'1', 2}, {';', 39}}));
}

TEST(TerminalInput, SequencesSplitOverSeveralReads) {
  const std::vector<std::vector<std::string>> pieces = {
      {"\x1b", "[", "1;5", "D"},
      {"\x1b[", "<0;10;5", "M"},
      {"\xc3", "\xa9"},
      {"\x1b[1", "5~"},
  };
  const std::vector<InputEvent::Type> types = {InputEvent::Type::Key, InputEvent::Type::Mouse,
                                               InputEvent::Type::Key, InputEvent::Type::Key};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    InputParser parser;
    std::vector<InputEvent> events;
    std::string all;
    for (const std::string& piece : pieces[i]) {
      all += piece;
      parser.Feed(piece);
      parser.Decode(kQuick, events);
    }
    ASSERT_EQ(events.size(), 1u) << Printable(all);
    EXPECT_EQ(events[0].type, types[i]) << Printable(all);
    EXPECT_FALSE(parser.Waiting()) << Printable(all);
  }
}

TEST(TerminalInput, SgrMousePressDragAndRelease) {
  InputParser parser;
  parser.Feed("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<32;12;6M\x1b[<0;12;6m"
              "\x1b[<2;3;4M\x1b[<2;3;4m");
  std::vector<InputEvent> events;
  parser.Decode(kQuick, events);
  using Kind = MouseReport::Kind;
  const std::vector<MouseReport> expected = {
      {Kind::Press, 10, 5, 1},  {Kind::Motion, 11, 5, 1}, {Kind::Motion, 12, 6, 1},
      {Kind::Release, 12, 6, 0}, {Kind::Press, 3, 4, 2},  {Kind::Release, 3, 4, 0},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].type, InputEvent::Type::Mouse) << i;
    EXPECT_EQ(events[i].mouse, expected[i]) << "report " << i;
  }
}

TEST(TerminalInput, WheelNotchesInBothReportForms) {
  const auto x10 = [](int code, int column, int row) {
    return std::string("\x1b[M") + char(32 + code) + char(32 + column) + char(32 + row);
  };
  struct Case {
    std::string bytes;
    int wheel;  // 0: no wheel report
  };
  const std::vector<Case> cases = {
      {"\x1b[<64;3;4M", -1},  {"\x1b[<65;3;4M", 1},
      {"\x1b[<68;3;4M", -1},  {"\x1b[<73;3;4M", 1},   // with Shift, with Alt
      {"\x1b[<81;3;4M", 1},   {"\x1b[<93;3;4M", 1},   // with Ctrl, with all three
      {"\x1b[<66;3;4M", 0},   {"\x1b[<67;3;4M", 0},   // tilted sideways
      {"\x1b[<64;3;4m", 0},   {"\x1b[<128;3;4M", 0},  // no wheel releases; button 8
      {x10(64, 3, 4), -1},     {x10(65, 3, 4), 1},
      {x10(64 + 16, 3, 4), -1}, {x10(66, 3, 4), 0},
  };
  for (const Case& c : cases) {
    InputParser parser;
    parser.Feed(c.bytes + "a");
    std::vector<InputEvent> events;
    parser.Decode(kQuick, events);
    ASSERT_EQ(events.size(), c.wheel != 0 ? 2u : 1u) << Printable(c.bytes);
    EXPECT_EQ(events.back().key, (KeyStroke{'a', 30})) << Printable(c.bytes);
    if (c.wheel != 0) {
      EXPECT_EQ(events[0].type, InputEvent::Type::Mouse);
      EXPECT_EQ(events[0].mouse, (MouseReport{MouseReport::Kind::Wheel, 3, 4, 0, c.wheel}))
          << Printable(c.bytes);
    }
  }
  // A notch while a button is held leaves the button held.
  InputParser parser;
  parser.Feed("\x1b[<0;10;5M\x1b[<65;10;6M\x1b[<0;10;6m");
  std::vector<InputEvent> events;
  parser.Decode(kQuick, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].mouse, (MouseReport{MouseReport::Kind::Wheel, 10, 6, 1, 1}));
  EXPECT_EQ(events[2].mouse, (MouseReport{MouseReport::Kind::Release, 10, 6, 0}));
}

TEST(TerminalInput, OldX10MouseReports) {
  InputParser parser;
  // Press of the left button at (10, 5), then the release, which names no button.
  parser.Feed(std::string("\x1b[M") + char(32 + 0) + char(32 + 10) + char(32 + 5) + "\x1b[M" +
              char(32 + 3) + char(32 + 10) + char(32 + 5));
  std::vector<InputEvent> events;
  parser.Decode(kQuick, events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].mouse, (MouseReport{MouseReport::Kind::Press, 10, 5, 1}));
  EXPECT_EQ(events[1].mouse, (MouseReport{MouseReport::Kind::Release, 10, 5, 0}));
}

TEST(TerminalInput, TypedTextInUtf8BecomesCodePage437) {
  constexpr bool kTyping = true;
  // é is 130, ü 129, ½ 171, ░ 176; the euro sign has no code-page-437 form and is dropped.
  EXPECT_EQ(Keys("\xc3\xa9" "\xe2\x82\xac" "\xc3\xbc" "\xc2\xbd" "\xe2\x96\x91" "z", kLater,
                 kTyping),
            (std::vector<KeyStroke>{{130, 0}, {129, 0}, {171, 0}, {176, 0}, {'z', 44}}));
  // A broken sequence loses only its own bytes.
  EXPECT_EQ(Keys("\xa9" "a" "\xc3" "b", kLater, kTyping),
            (std::vector<KeyStroke>{{'a', 30}, {'b', 48}}));
  // Box drawing and other characters above U+00FF are text whether or not a field is open.
  EXPECT_EQ(Keys("\xe2\x96\x91"), (std::vector<KeyStroke>{{176, 0}}));
}

// xterm without metaSendsEscape sends Alt+key as the key with its eighth bit set: the byte
// itself in an 8-bit locale, that byte as a UTF-8 character in a UTF-8 one.
TEST(TerminalInput, XtermEightBitAltFormsOfTheScreensAltCommands) {
  struct AltCase {
    char letter;
    uint8_t scanCode;
  };
  // The Alt commands the screens act on: B C T O S G Y (directory), F S P (viewer),
  // F S M (snippet list), P (extraction field), X.
  const AltCase cases[] = {{'b', 48}, {'c', 46}, {'t', 20}, {'o', 24}, {'s', 31}, {'g', 34},
                           {'y', 21}, {'f', 33}, {'p', 25}, {'m', 50}, {'x', 45}};
  for (const AltCase& c : cases) {
    for (const char letter : {c.letter, static_cast<char>(c.letter - 'a' + 'A')}) {
      const auto high = static_cast<uint8_t>(static_cast<uint8_t>(letter) | 0x80);
      std::string utf8;
      utf8 += static_cast<char>(0xC0 | (high >> 6));
      utf8 += static_cast<char>(0x80 | (high & 0x3F));
      const std::string forms[] = {std::string("\x1b") + letter,
                                   std::string(1, static_cast<char>(high)), utf8};
      for (const std::string& bytes : forms) {
        EXPECT_EQ(Keys(bytes), (std::vector<KeyStroke>{{0, c.scanCode}})) << Printable(bytes);
        if (bytes[0] == '\x1b') continue;
        // The 8-bit forms several in a row, and followed at once by a key.
        EXPECT_EQ(Keys(bytes + bytes + "a", kQuick),
                  (std::vector<KeyStroke>{{0, c.scanCode}, {0, c.scanCode}, {'a', 30}}))
            << Printable(bytes);
      }
    }
  }
  // Digits and the other keys the eighth bit can carry.
  EXPECT_EQ(Keys("\xb1"), (std::vector<KeyStroke>{{0, scan::kAlt1}}));
  EXPECT_EQ(Keys("\xc2\xb0"), (std::vector<KeyStroke>{{0, scan::kAlt1 + 9}}));
  EXPECT_EQ(Keys("\xad"), (std::vector<KeyStroke>{{0, 130}}));  // Alt+-
  // A raw lead byte waits for the rest of a UTF-8 character until the Esc delay.
  EXPECT_TRUE(Keys("\xe3", kQuick).empty());
  EXPECT_EQ(Keys("\xe3", kLater), (std::vector<KeyStroke>{{0, 46}}));
}

TEST(TerminalInput, EightBitFormsAreTextWhileAFieldTakesTypedText) {
  constexpr bool kTyping = true;
  // é as UTF-8 and as the Latin-1 byte: code page 437's 130, not Alt+I.
  EXPECT_EQ(Keys("\xc3\xa9", kLater, kTyping), (std::vector<KeyStroke>{{130, 0}}));
  EXPECT_EQ(Keys("\xe9", kLater, kTyping), (std::vector<KeyStroke>{{130, 0}}));
  EXPECT_EQ(Keys("\xc3\xa9"), (std::vector<KeyStroke>{{0, 23}}));
  // The ESC-prefixed form stays Alt in a field (Alt+P switches the extraction field).
  EXPECT_EQ(Keys("\x1bp", kLater, kTyping), (std::vector<KeyStroke>{{0, 25}}));
}

TEST(TerminalInput, SuspendKeyAndLearnedKeyStrings) {
  InputParser parser;
  // A terminal whose entry has its own string for F1 and a Ctrl+Left of its own.
  parser.AddKeyString("\x1b[11~", KeyStroke{0, 59});
  parser.AddKeyString("\x1bOd", KeyStroke{0, scan::kCtrlLeft});
  parser.Feed("\x1a\x1b[11~\x1bOd");
  std::vector<InputEvent> events;
  parser.Decode(kQuick, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, InputEvent::Type::Suspend);
  EXPECT_EQ(events[1].key, (KeyStroke{0, 59}));
  EXPECT_EQ(events[2].key, (KeyStroke{0, scan::kCtrlLeft}));
}

// An entry may name one key string that starts with another; the longer one decodes as
// itself whether it arrives in one read or split where the shorter one ends.
TEST(TerminalInput, LearnedKeyStringSplitWhereAShorterOneEnds) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "in one read");
    InputParser parser;
    parser.AddKeyString("\x1bOQ", KeyStroke{0, 60});
    parser.AddKeyString("\x1bOQ2", KeyStroke{0, 85});
    std::vector<InputEvent> events;
    if (split) {
      parser.Feed("\x1bOQ");
      parser.Decode(kQuick, events);
      EXPECT_TRUE(events.empty());
      EXPECT_TRUE(parser.Waiting());
    }
    parser.Feed(split ? "2\x1bOQ" : "\x1bOQ2\x1bOQ");
    parser.Decode(kQuick, events);
    parser.Decode(kLater, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key, (KeyStroke{0, 85}));
    EXPECT_EQ(events[1].key, (KeyStroke{0, 60}));
  }
}

}  // namespace
}  // namespace quill::platform::terminal
