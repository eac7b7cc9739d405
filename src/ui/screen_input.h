// The wait every screen's dialogue is built on: until a key is pressed or a mouse button goes
// down, with the screen's sweep kept running meanwhile.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/console.h"

namespace quill::ui {

// What ended the wait: a key (empty for a click), and the mouse's buttons word and cell as
// they were last read.
struct ScreenInput {
  std::string key;
  int buttons = 0;
  int x = 0;
  int y = 0;
  int wheel = 0;  // notches the wheel turned (negative up), when the wait takes the wheel
};

// How far one notch of the wheel moves a list's highlight.
inline constexpr int kWheelLines = 3;

// Which keyboard call the screen reads keys with (ReadKey or ReadKeyDos).
enum class KeyReader { Bios, Dos };

struct InputWait {
  KeyReader reader = KeyReader::Dos;
  // Run on every round of the wait: the screen's step of the light-bar sweep.
  std::function<void()> idle;
  // Whether a buttons word ends the wait; a screen without one is ended by keys only.
  std::function<bool(int buttons)> clicked;
  // The idle step comes before the mouse is read in each round, as the snippet list has
  // always had it; else after it.
  bool idleBeforeMouse = false;
  // Whether a turn of the wheel ends the wait (ScreenInput::wheel).
  bool wheel = false;
};

// Shows the pointer (when mouseActive), then round after round reads the mouse and runs the
// idle step (in the order asked for) and reads the keyboard, until a key comes or `clicked`
// accepts the buttons; hides the pointer again.
ScreenInput WaitForKeyOrClick(Console& console, const InputWait& wait);

// The first half of turning an input into a key code, the same in every screen: a key gives its
// code (a..z as A..Z), the right button gives Esc once it has been let go. A left click gives
// nullopt: the screen looks at where it fell.
std::optional<int> CodeOfKeyOrRightClick(Console& console, const ScreenInput& input);

// Whether exactly one of the left and right buttons is down (other bits ignored).
bool OneMainButton(int buttons);

}  // namespace quill::ui
