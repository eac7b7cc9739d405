/*
 * Turns the machine's keyboard, mouse and clock into the key texts, 1-based text cells and seconds
 * the screens work with. A keystroke passes through ReadKey as text and through KeyCode as a
 * number, while MouseStatus and MouseMoveTo convert between pixels and cells.
 */
#include "ui/input.h"

#include <cmath>

namespace quill::ui {

namespace {
std::string TextOf(platform::KeyStroke key) {
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  // The braces make a two-character string; one built from a C string would stop at the zero byte.
  // Scan code 72 is turned back into -72 by KeyCode.
  return std::string{'\0', static_cast<char>(key.scanCode)};
}
}  // namespace

std::string ReadKey(Console& console) {
  const auto key = console.machine().keyboard.Read();
  return key ? TextOf(*key) : std::string();
}

std::string ReadKeyDos(Console& console) {
  // Direct console input hands an extended key over in two calls, a zero and then the scan
  // code; put together, that is the same text ReadKey gives.
  return ReadKey(console);
}

void FlushKeys(Console& console) {
  while (!ReadKey(console).empty()) {
  }
}

int KeyCode(std::string_view keyText) {
  if (keyText.empty()) return 0;
  const auto first = static_cast<unsigned char>(keyText[0]);
  if (first != 0) return first;
  if (keyText.size() < 2) return 0;
  return -static_cast<int>(static_cast<unsigned char>(keyText[1]));
}

float Timer(Console& console) { return console.machine().clock.SecondsSinceMidnight(); }

int Pause(Console& console, float seconds) {
  if (seconds == 0.0f) return -1;
  const float start = Timer(console);
  for (;;) {
    const float elapsed = Timer(console) - start;
    // At midnight the clock starts again from 0 and elapsed goes negative; without the second
    // test, a wait begun just before midnight might never end.
    if (elapsed >= seconds || elapsed < 0.0f) return -1;
  }
}

int MouseReset(Console& console) { return console.machine().mouse.Reset(); }

void MouseShow(Console& console) { console.machine().mouse.Show(); }

void MouseHide(Console& console) { console.machine().mouse.Hide(); }

int MouseStatus(Console& console, int& column, int& row) {
  const auto reading = console.machine().mouse.Status();
  column = reading.x / platform::MouseDriver::kCellPixels + 1;
  row = reading.y / platform::MouseDriver::kCellPixels + 1;
  return reading.buttons;
}

int MouseWheel(Console& console) { return console.machine().mouse.TakeWheel(); }

void MouseMoveTo(Console& console, int column, int row) {
  // Aims at the cell's last pixel: column 10 gives 79, in the cell of pixels 72 to 79.
  console.machine().mouse.MoveTo(column * 8 - 1, row * 8 - 1);
}

void MouseLimit(Console& console, int firstColumn, int lastColumn, int firstRow, int lastRow) {
  console.machine().mouse.SetHorizontalLimits(lastColumn * 8 - 1, firstColumn * 8 - 1);
  console.machine().mouse.SetVerticalLimits(firstRow * 8 - 1, lastRow * 8 - 1);
}

MouseArea::MouseArea(Console& console, int firstColumn, int lastColumn, int firstRow, int lastRow)
    : console_(console), active_(console.state().mouseActive) {
  if (!active_) return;
  // The limits must be read before MouseLimit replaces them. The destructor goes by active_ as it
  // was here, so it puts back only limits that were saved, even if mouseActive has changed since.
  saved_ = console.machine().mouse.limits();
  MouseLimit(console, firstColumn, lastColumn, firstRow, lastRow);
}

MouseArea::~MouseArea() {
  if (!active_) return;
  platform::MouseDriver& mouse = console_.machine().mouse;
  mouse.SetHorizontalLimits(saved_.minX, saved_.maxX);
  mouse.SetVerticalLimits(saved_.minY, saved_.maxY);
}

void WaitMouseRelease(Console& console) {
  if (!console.state().mouseActive) return;
  int column = 0;
  int row = 0;
  while (MouseStatus(console, column, row) != 0) {
  }
}

}  // namespace quill::ui
