// What the terminal host learns of a terminal from its terminfo entry: the strings it sends to
// set the terminal up and back, the traits the renderer draws with, the key strings the input
// parser learns, and whether the terminal can show the reader's screen at all.
//
// Capability strings are kept without their padding marks ("$<2>", "$<5*/>"): the terminals
// this program runs on need no delays, and a mark sent as text shows on the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/renderer.h"

namespace quill::platform::terminal {

// A capability string as tputs sends it on a terminal that needs no delays: every padding
// mark "$<" digits [ "." digit ] [ "*" ] [ "/" ] ">" removed, anything else kept as it is.
std::string StripPadding(std::string_view capability);

struct KeyString {
  std::string bytes;
  KeyStroke key;
};

struct TerminalProfile {
  std::string type;
  TerminalTraits traits;
  std::string enterScreen;  // smcup, the alternate screen
  std::string leaveScreen;  // rmcup
  std::string keypadOn;     // smkx
  std::string keypadOff;    // rmkx
  std::string enableAcs;    // enacs: makes the line-drawing set reachable by smacs
  std::string plain;        // sgr0
  std::string bell = "\a";
  bool mouse = false;  // whether to ask for mouse reports
  int columns = 80;    // the entry's own size, for when the terminal does not say
  int rows = 25;
  std::vector<KeyString> keys;
};

// Reads the terminfo entry of `type` (the terminal on `fd`; -1 for none). False and a
// one-line reason in `error` when the type is unknown or the terminal cannot show the screen
// (no cursor addressing, a printing terminal); then nothing has been sent to it.
bool LoadTerminalProfile(const std::string& type, int fd, TerminalProfile& profile,
                         std::string& error);

// One change to the terminal's modes and what gives it back.
struct ModeChange {
  std::string enter;
  std::string leave;
};

// xterm: Alt and Meta send ESC and the key instead of the key with its eighth bit set.
inline constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036h\x1b[?1039h";
inline constexpr std::string_view kAltSendsEscapeOff = "\x1b[?1039l\x1b[?1036l";
inline constexpr std::string_view kMouseOn = "\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l";

// The modes the host sets at start, in order, each with its undo: the alternate screen, the
// line-drawing set enabled (once, before the screen draws anything), the keypad, the hidden
// cursor, mouse reporting, Alt as an ESC prefix, and the plain rendition left at exit.
std::vector<ModeChange> ScreenModes(const TerminalProfile& profile);

// What gives back `enableAcs`: each character set it designated is designated ASCII again,
// after the ordinary set is shifted in.
std::string UndoEnableAcs(const TerminalProfile& profile);

}  // namespace quill::platform::terminal
