/*
 * Paces what a held mouse button does, by polling the button and the clock in loops that call the
 * caller's idle function between polls. ButtonRepeat::Wait moves nothing itself: it returns when
 * the next step is due, or clears the held state once the button is up. DragThumb does its own
 * paging and asks for the thumb's row again after each page, since paging moves it.
 */
#include "ui/scroll_mouse.h"

#include <cmath>

#include "ui/input.h"

namespace quill::ui {
namespace {

constexpr float kRepeatDelay = 0.18f;

}  // namespace

void ButtonRepeat::Wait(Console& console, const std::function<void()>& idle) {
  if (!held_ || !console.state().mouseActive) return;
  const bool everyTick = repeating_ && !track_;
  const float start = Timer(console);
  for (;;) {
    int x = 0;
    int y = 0;
    if ((MouseStatus(console, x, y) & (kLeftButton | kRightButton)) == 0) {
      Stop();
      return;
    }
    const float now = Timer(console);
    if (everyTick ? now != start : std::fabs(now - start) >= kRepeatDelay) {
      repeating_ = true;
      return;
    }
    idle();
  }
}

void DragThumb(Console& console, int grabRow, const std::function<int()>& thumbTop,
               const std::function<bool(int direction)>& page, const std::function<void()>& idle) {
  const bool mouse = console.state().mouseActive;
  const int offset = grabRow - thumbTop();
  int target = grabRow;
  int direction = 0;
  if (mouse) MouseShow(console);
  for (;;) {
    int x = 0;
    int y = 0;
    if ((MouseStatus(console, x, y) & kLeftButton) == 0) break;
    if (y != target) {
      target = y;
      const int grabbed = thumbTop() + offset;
      direction = (target > grabbed) - (target < grabbed);
    }
    if (direction != 0) {
      if (mouse) MouseHide(console);
      const bool moved = page(direction);
      if (mouse) MouseShow(console);
      const int grabbed = thumbTop() + offset;
      // A page may carry the grabbed row past the pointer; resting there too keeps the thumb from
      // paging back and forth around it.
      if (!moved || (direction > 0 && grabbed >= target) || (direction < 0 && grabbed <= target))
        direction = 0;
    }
    idle();
  }
  if (mouse) MouseHide(console);
}

}  // namespace quill::ui
