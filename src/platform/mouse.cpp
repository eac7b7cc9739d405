#include "platform/mouse.h"

#include <algorithm>

namespace quill::platform {

namespace {
int Snap(int pixels) { return pixels - pixels % MouseDriver::kCellPixels; }
}  // namespace

void MouseDriver::SetScreenRows(int rows) {
  screenRows_ = rows;
  minY_ = 0;
  maxY_ = rows * kCellPixels - 1;
  Clamp();
}

void MouseDriver::HostEvent(int column, int row, int buttons) {
  x_ = (column - 1) * kCellPixels;
  y_ = (row - 1) * kCellPixels;
  const int pressed = buttons & ~buttons_;
  // A button the last status call showed down, released and pressed again since: the next
  // call shows it up once, so the second click is not taken for the first one still held.
  unseenReleases_ |= pressed & reported_;
  unseenPresses_ |= pressed;
  buttons_ = buttons;
  hasMoved_ = true;
  Clamp();
}

void MouseDriver::HostWheel(int column, int row, int notches) {
  x_ = (column - 1) * kCellPixels;
  y_ = (row - 1) * kCellPixels;
  wheel_ += notches;
  hasMoved_ = true;
  Clamp();
}

int MouseDriver::Reset() {
  if (!installed_) return 0;
  minX_ = 0;
  maxX_ = 639;
  minY_ = 0;
  maxY_ = screenRows_ * kCellPixels - 1;
  x_ = Snap(320);
  y_ = Snap(screenRows_ * kCellPixels / 2);
  showCounter_ = -1;
  lastStatus_ = MouseReading{-1, -1, -1};
  wheel_ = 0;
  return -1;
}

void MouseDriver::Show() {
  if (showCounter_ < 0) ++showCounter_;
}

void MouseDriver::Hide() { --showCounter_; }

MouseReading MouseDriver::Status() {
  site_.Pump();
  const int buttons = (buttons_ | unseenPresses_) & ~unseenReleases_;
  unseenPresses_ &= unseenReleases_;  // a press behind a release shown now waits one call
  unseenReleases_ = 0;
  reported_ = buttons;
  const MouseReading reading{installed_ ? buttons : 0, x_, y_};
  // Notches not yet taken are news too: the caller reads them next, before it waits.
  if (reading == lastStatus_ && (wheel_ == 0 || !installed_)) {
    site_.NothingNew(PollKind::Mouse);
  } else {
    lastStatus_ = reading;
    site_.SomethingNew();
  }
  return reading;
}

int MouseDriver::TakeWheel() {
  const int notches = installed_ ? wheel_ : 0;
  wheel_ = 0;
  if (notches != 0) site_.SomethingNew();
  return notches;
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = Snap(x);
  y_ = Snap(y);
  Clamp();
}

void MouseDriver::SetHorizontalLimits(int a, int b) {
  minX_ = std::min(a, b);
  maxX_ = std::max(a, b);
  Clamp();
}

void MouseDriver::SetVerticalLimits(int a, int b) {
  minY_ = std::min(a, b);
  maxY_ = std::max(a, b);
  Clamp();
}

void MouseDriver::Clamp() {
  // A limit names a pixel of a cell; the pointer may stand anywhere in that cell's span.
  x_ = Snap(std::clamp(x_, Snap(minX_), std::max(Snap(minX_), Snap(maxX_))));
  y_ = Snap(std::clamp(y_, Snap(minY_), std::max(Snap(minY_), Snap(maxY_))));
}

}  // namespace quill::platform
