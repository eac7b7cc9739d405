// Keys, the mouse and time as the screens read them.
//
// A key text is "" (no key waiting), one character (an ordinary key) or two (a zero byte and
// the scan code of an extended key). A key code is the character code, or minus the scan code
// of an extended key: Enter 13, Esc 27, Up -72.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "ui/console.h"

namespace quill::ui {

namespace key {
namespace scan = platform::scan;
// An extended key's code: minus its scan code.
constexpr int Extended(uint8_t scanCode) { return -static_cast<int>(scanCode); }
// Alt with a letter: minus the scan code of the letter's key.
constexpr int Alt(char letter) { return Extended(scan::OfCharacter(static_cast<uint8_t>(letter))); }

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kShiftTab = Extended(scan::kTab);
inline constexpr int kAltT = Alt('T');
inline constexpr int kAltY = Alt('Y');
inline constexpr int kAltO = Alt('O');
inline constexpr int kAltP = Alt('P');
inline constexpr int kAltS = Alt('S');
inline constexpr int kAltF = Alt('F');
inline constexpr int kAltG = Alt('G');
inline constexpr int kAltX = Alt('X');
inline constexpr int kAltC = Alt('C');
inline constexpr int kAltB = Alt('B');
inline constexpr int kAltM = Alt('M');
inline constexpr int kF1 = Extended(scan::kF1);
// '?', which opens a screen's help as F1 does wherever it is not a key of the screen's own.
inline constexpr int kHelpKey = '?';
inline constexpr int kF2 = Extended(scan::kF1 + 1);
inline constexpr int kF3 = Extended(scan::kF1 + 2);
inline constexpr int kF4 = Extended(scan::kF1 + 3);
inline constexpr int kHome = Extended(scan::kHome);
inline constexpr int kUp = Extended(scan::kUp);
inline constexpr int kPageUp = Extended(scan::kPageUp);
inline constexpr int kLeft = Extended(scan::kLeft);
inline constexpr int kRight = Extended(scan::kRight);
inline constexpr int kEnd = Extended(scan::kEnd);
inline constexpr int kDown = Extended(scan::kDown);
inline constexpr int kPageDown = Extended(scan::kPageDown);
inline constexpr int kInsert = Extended(scan::kInsert);
inline constexpr int kDelete = Extended(scan::kDelete);
inline constexpr int kCtrlLeft = Extended(scan::kCtrlLeft);
inline constexpr int kCtrlRight = Extended(scan::kCtrlRight);
inline constexpr int kCtrlEnd = Extended(scan::kCtrlEnd);
inline constexpr int kCtrlHome = Extended(scan::kCtrlHome);
inline constexpr int kAltUp = Extended(scan::kAltUp);
inline constexpr int kAltDown = Extended(scan::kAltDown);
inline constexpr int kCtrlInsert = Extended(scan::kCtrlInsert);  // a viewer's copy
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
