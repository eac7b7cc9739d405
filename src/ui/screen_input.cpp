/*
 * Polls the mouse and keyboard until one of them has something for the screen, then helps turn
 * that into a key code. WaitForKeyOrClick returns the raw reading, in which CodeOfKeyOrRightClick
 * lets a key take precedence over a button.
 */
#include "ui/screen_input.h"

#include "ui/input.h"

namespace quill::ui {

ScreenInput WaitForKeyOrClick(Console& console, const InputWait& wait) {
  const bool mouse = console.state().mouseActive;
  if (mouse) MouseShow(console);
  ScreenInput input;
  for (;;) {
    if (wait.idleBeforeMouse && wait.idle) wait.idle();
    if (mouse) input.buttons = MouseStatus(console, input.x, input.y);
    if (mouse && wait.wheel) {
      input.wheel = MouseWheel(console);
      if (input.wheel != 0) {
        // Cleared so that the caller does not also see a click. The keyboard is not read in this
        // round, so a waiting key is left for the next call.
        input.buttons = 0;
        break;
      }
    }
    if (!wait.idleBeforeMouse && wait.idle) wait.idle();
    input.key = wait.reader == KeyReader::Dos ? ReadKeyDos(console) : ReadKey(console);
    if (!input.key.empty()) break;
    if (wait.clicked && wait.clicked(input.buttons)) break;
  }
  if (mouse) MouseHide(console);
  return input;
}

std::optional<int> CodeOfKeyOrRightClick(Console& console, const ScreenInput& input) {
  if (!input.key.empty()) {
    const int code = KeyCode(input.key);
    return 'a' <= code && code <= 'z' ? code - 'a' + 'A' : code;
  }
  if ((input.buttons & kRightButton) != 0) {
    WaitMouseRelease(console);
    return key::kEsc;
  }
  return std::nullopt;
}

bool OneMainButton(int buttons) {
  // With both buttons down, pressed equals neither single bit and the result is false.
  const int pressed = buttons & (kLeftButton | kRightButton);
  return pressed == kLeftButton || pressed == kRightButton;
}

}  // namespace quill::ui
