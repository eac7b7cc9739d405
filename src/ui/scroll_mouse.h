// What the mouse does on a scroll bar, the same in the viewers and the help window: a button
// held on an arrow or on the track repeats its step, and a press on the thumb drags it.
#pragma once

#include <functional>

#include "ui/console.h"

namespace quill::ui {

// The repeat of the button of the last click that acted. A click acts once when it is pressed;
// held on, it acts again after the first delay (0.18 s), then on the track every 0.18 s and
// elsewhere (an arrow) once a clock tick, until the button comes up.
class ButtonRepeat {
 public:
  // The last input was a click that acted; `track`: on the scroll track.
  void Clicked(bool track) {
    held_ = true;
    track_ = track;
  }
  // The last input was a key, or a click that is done with once acted on.
  void Stop() {
    held_ = false;
    repeating_ = false;
  }
  bool held() const { return held_; }

  // While the button of the last click stays down, waits until its next repeat is due, with
  // `idle` (the title's sweep) running meanwhile; returns at once when nothing is held. A
  // button let go ends the repeat.
  void Wait(Console& console, const std::function<void()>& idle);

 private:
  bool held_ = false;
  bool track_ = false;
  bool repeating_ = false;  // the first delay is over
};

// While the left button stays down after a press on the thumb at row `grabRow`, pages towards
// the pointer so that the row of the thumb that was grabbed follows it, and rests once it is
// there (or the text's end stops it) until the pointer moves again. `thumbTop` gives the
// thumb's top row, `page(1)` and `page(-1)` move a page down and up and say whether anything
// moved; `idle` runs meanwhile.
void DragThumb(Console& console, int grabRow, const std::function<int()>& thumbTop,
               const std::function<bool(int direction)>& page, const std::function<void()>& idle);

}  // namespace quill::ui
