// How the polled services tell the machine what a poll found, so that a screen's busy poll
// loop costs no CPU: a loop that comes round with nothing new blocks until input or the next
// clock tick.
#pragma once

namespace quill::platform {

enum class PollKind { Keyboard, Mouse, Clock };

class PollSite {
 public:
  virtual ~PollSite() = default;
  // Fetch what the host has received; called at the start of every poll.
  virtual void Pump() = 0;
  virtual void NothingNew(PollKind kind) = 0;
  virtual void SomethingNew() = 0;
};

}  // namespace quill::platform
