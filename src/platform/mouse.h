// The mouse driver as the interrupt 33h driver of a text screen keeps it: the position in a
// virtual space of 640 pixels across and 8 pixels per row, snapped to whole cells, with limits
// and a show/hide counter (the pointer is visible while the counter is 0).
//
// The PC driver was asked for the button state; a terminal reports presses and releases. So
// that a press and its release arriving between two polls still make a click, a press is kept
// until a status call has seen it: that call reports the button down, the next one up. A
// release the last status call has not yet shown is likewise shown before a new press.
#pragma once

#include <cstdint>

#include "platform/poll.h"

namespace quill::platform {

struct MouseReading {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;        // pixels
  int y = 0;
  friend bool operator==(const MouseReading&, const MouseReading&) = default;
};

class MouseDriver {
 public:
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;
  static constexpr int kMiddle = 4;
  static constexpr int kCellPixels = 8;

  explicit MouseDriver(PollSite& site) : site_(site) {}

  // Host side.
  void SetInstalled(bool installed) { installed_ = installed; }
  void SetScreenRows(int rows);
  // The pointer is over cell (column, row), 1-based, with these buttons down.
  void HostEvent(int column, int row, int buttons);
  // The wheel turned over cell (column, row): notches < 0 up, > 0 down.
  void HostWheel(int column, int row, int notches);
  bool HasMoved() const { return hasMoved_; }

  // Function 0: -1 when a driver is installed, else 0. Centres the pointer, resets the limits
  // to the whole screen and hides the pointer.
  int Reset();
  void Show();            // function 1
  void Hide();            // function 2
  MouseReading Status();  // function 3
  // The wheel's notches since the last call (negative up, positive down), read at a poll after
  // Status(), which fetches what the host has received. Non-zero counts as something new.
  int TakeWheel();
  void MoveTo(int x, int y);               // function 4
  void SetHorizontalLimits(int a, int b);  // function 7; the smaller is the minimum
  void SetVerticalLimits(int a, int b);    // function 8
  // The limits as the last calls of functions 7 and 8 left them, in pixels.
  struct Limits {
    int minX, maxX, minY, maxY;
  };
  Limits limits() const { return {minX_, maxX_, minY_, maxY_}; }

  bool installed() const { return installed_; }
  bool PointerVisible() const { return installed_ && showCounter_ == 0; }
  // The cell under the pointer, 1-based.
  int column() const { return x_ / kCellPixels + 1; }
  int row() const { return y_ / kCellPixels + 1; }
  int buttons() const { return buttons_; }

 private:
  void Clamp();

  PollSite& site_;
  bool installed_ = false;
  bool hasMoved_ = false;
  int screenRows_ = 25;
  int x_ = 320;
  int y_ = 96;
  int buttons_ = 0;         // as the host last reported them
  int unseenPresses_ = 0;   // pressed since the last status call
  int unseenReleases_ = 0;  // down at the last status call, released since, pressed again
  int reported_ = 0;        // the buttons the last status call returned
  int wheel_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  int showCounter_ = -1;
  MouseReading lastStatus_{-1, -1, -1};
};

}  // namespace quill::platform
