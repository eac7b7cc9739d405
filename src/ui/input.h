// Keys, the mouse and time as the screens read them.
//
// A key text is "" (no key waiting), one character (an ordinary key) or two (a zero byte and
// the scan code of an extended key). A key code is the character code, or minus the scan code
// of an extended key: Enter 13, Esc 27, Up -72.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace quill::ui {

namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kShiftTab = -15;
inline constexpr int kAltT = -20;
inline constexpr int kAltY = -21;
inline constexpr int kAltO = -24;
inline constexpr int kAltP = -25;
inline constexpr int kAltS = -31;
inline constexpr int kAltF = -33;
inline constexpr int kAltG = -34;
inline constexpr int kAltX = -45;
inline constexpr int kAltC = -46;
inline constexpr int kAltB = -48;
inline constexpr int kAltM = -50;
inline constexpr int kF1 = -59;
// '?', which opens a screen's help as F1 does wherever it is not a key of the screen's own.
inline constexpr int kHelpKey = '?';
inline constexpr int kF2 = -60;
inline constexpr int kF3 = -61;
inline constexpr int kF4 = -62;
inline constexpr int kHome = -71;
inline constexpr int kUp = -72;
inline constexpr int kPageUp = -73;
inline constexpr int kLeft = -75;
inline constexpr int kRight = -77;
inline constexpr int kEnd = -79;
inline constexpr int kDown = -80;
inline constexpr int kPageDown = -81;
inline constexpr int kInsert = -82;
inline constexpr int kDelete = -83;
inline constexpr int kCtrlLeft = -115;
inline constexpr int kCtrlRight = -116;
inline constexpr int kCtrlEnd = -117;
inline constexpr int kCtrlHome = -119;
inline constexpr int kAltUp = -152;
inline constexpr int kAltDown = -160;
}  // namespace key

// The next waiting key's text, or "" at once.
std::string ReadKey(Console& console);
// The same, as DOS direct console input gives it.
std::string ReadKeyDos(Console& console);
// Reads keys until none waits.
void FlushKeys(Console& console);
int KeyCode(std::string_view keyText);

// Seconds since midnight on the BIOS clock (BASIC's TIMER).
float Timer(Console& console);
// Waits `seconds` on the clock; returns at once for 0 and at midnight. Returns -1.
int Pause(Console& console, float seconds);

// The bits of MouseStatus's buttons word.
inline constexpr int kLeftButton = platform::MouseDriver::kLeft;
inline constexpr int kRightButton = platform::MouseDriver::kRight;

// The mouse driver calls. Callers test mouseActive first, as the screens always have.
int MouseReset(Console& console);
void MouseShow(Console& console);
void MouseHide(Console& console);
// The buttons word and the pointer's cell.
int MouseStatus(Console& console, int& column, int& row);
// The wheel's notches since the last call (negative up, positive down); read after
// MouseStatus at the same poll.
int MouseWheel(Console& console);
void MouseMoveTo(Console& console, int column, int row);
void MouseLimit(Console& console, int firstColumn, int lastColumn, int firstRow, int lastRow);
// The pointer kept to a screen's columns and rows while the screen runs; the limits the caller
// had come back when it ends. Nothing happens while the mouse is not active.
class MouseArea {
 public:
  MouseArea(Console& console, int firstColumn, int lastColumn, int firstRow, int lastRow);
  ~MouseArea();
  MouseArea(const MouseArea&) = delete;
  MouseArea& operator=(const MouseArea&) = delete;

 private:
  Console& console_;
  bool active_;
  platform::MouseDriver::Limits saved_{};
};
// When mouseActive, reads the mouse until no button is down.
void WaitMouseRelease(Console& console);

}  // namespace quill::ui
