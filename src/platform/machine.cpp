#include "platform/machine.h"

#include <cmath>

namespace quill::platform {

namespace {
// A work loop that never waits still shows its progress this often.
constexpr double kWorkPresentInterval = 0.04;
}  // namespace

Machine::Machine(Host& host) : keyboard(*this), mouse(*this), clock(host, *this), host_(host) {
  files.SetActivityHook([this] { SomethingNew(); });
  printer.SetActivityHook([this] { SomethingNew(); });
}

void Machine::Present() {
  host_.Present(*this);
  lastPresent_ = host_.TimeOfDay();
}

void Machine::Pump() { host_.PollInput(*this); }

void Machine::NothingNew(PollKind kind) {
  // A loop that draws is working (an animation that only draws runs at drawing speed); one
  // that has drawn nothing since its last poll waits.
  if (const uint64_t changes = video.Changes(); changes != changesAtPoll_) {
    changesAtPoll_ = changes;
    SomethingNew();
    return;
  }
  const unsigned bit = 1u << static_cast<unsigned>(kind);
  if ((idleKinds_ & bit) != 0) {
    // While the program waits, the user or another copy may change the library: no listing of
    // a directory is kept across the wait.
    files.ForgetListings();
    Present();
    host_.WaitForInput(*this, clock.SecondsToNextTick());
    idleKinds_ = 0;
  }
  idleKinds_ |= bit;
}

void Machine::SomethingNew() {
  idleKinds_ = 0;
  const double now = host_.TimeOfDay();
  if (lastPresent_ < 0 || std::fabs(now - lastPresent_) >= kWorkPresentInterval) Present();
}

}  // namespace quill::platform
