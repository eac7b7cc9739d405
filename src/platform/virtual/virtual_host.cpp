/*
 * Plays scripted keys and mouse events to a program and keeps a virtual clock. Undriven, a wait
 * with nothing queued just moves the clock on; driven, the test and program threads alternate
 * through one turn flag: Resume gives the turn to the program and blocks until WaitForInput or
 * ProgramEnded gives it back. The mutex guards the clock, the event queue and the hand-over state.
 */
#include "platform/virtual/virtual_host.h"

#include <cmath>

#include "platform/machine.h"

namespace quill::platform {

namespace {
// An undriven program that waits this many ticks in a row without input is waiting for
// input its test never scripted.
constexpr uint64_t kUndrivenIdleLimit = 200000;
}  // namespace

VirtualHost::VirtualHost() = default;

void VirtualHost::SetTimeOfDay(double seconds) {
  std::lock_guard lock(mutex_);
  // Keeps the day and replaces the time within it: at 90000, which is in the second day, setting
  // 60 gives 86460.
  now_ = std::floor(now_ / 86400.0) * 86400.0 + seconds;
}

double VirtualHost::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualHost::QueueKey(KeyStroke key) {
  std::lock_guard lock(mutex_);
  pending_.push_back(key);
}

void VirtualHost::QueueMouse(int column, int row, int buttons) {
  std::lock_guard lock(mutex_);
  pending_.push_back(MouseEvent{column, row, buttons});
}

void VirtualHost::QueueQuickClick(int column, int row, int buttons) {
  std::lock_guard lock(mutex_);
  pending_.push_back(MouseEvent{column, row, buttons, true});
}

void VirtualHost::QueueWheel(int column, int row, int notches) {
  std::lock_guard lock(mutex_);
  pending_.push_back(WheelEvent{column, row, notches});
}

bool VirtualHost::InputPending() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty();
}

double VirtualHost::TimeOfDay() {
  std::lock_guard lock(mutex_);
  return std::fmod(now_, 86400.0);
}

void VirtualHost::PollInput(Machine& machine) {
  std::unique_lock lock(mutex_);
  // One mouse event per poll, so that a press and its release are seen as two readings;
  // keys go into the queue as far as it has room.
  while (!pending_.empty()) {
    // A copy, because the pointers taken into it are still used after the queue's front is popped.
    Event event = pending_.front();
    if (auto* key = std::get_if<KeyStroke>(&event)) {
      // A full keyboard queue leaves the key at the front, so it and everything behind it keep
      // their order until a later poll.
      if (!machine.keyboard.Push(*key)) break;
      pending_.pop_front();
      idleWaits_ = 0;
    } else if (auto* wheel = std::get_if<WheelEvent>(&event)) {
      pending_.pop_front();
      idleWaits_ = 0;
      machine.mouse.HostWheel(wheel->column, wheel->row, wheel->notches);
      break;
    } else {
      const auto mouse = std::get<MouseEvent>(event);
      pending_.pop_front();
      idleWaits_ = 0;
      machine.mouse.HostEvent(mouse.column, mouse.row, mouse.buttons);
      if (mouse.releasedAtOnce) machine.mouse.HostEvent(mouse.column, mouse.row, 0);
      break;
    }
  }
}

void VirtualHost::Present(Machine&) {
  std::lock_guard lock(mutex_);
  ++presents_;
}

void VirtualHost::WaitForInput(Machine&, double seconds) {
  std::unique_lock lock(mutex_);
  ++waits_;
  if (!driven_) {
    if (!pending_.empty()) return;
    // Counts waits in a row; PollInput sets it back to zero whenever it delivers an event.
    if (++idleWaits_ > kUndrivenIdleLimit)
      throw std::runtime_error("the program waits for input that the test never gives");
    now_ += seconds;
    return;
  }
  if (!pending_.empty()) return;
  waiting_ = true;
  wakeTime_ = now_ + seconds;
  turn_ = Turn::Test;
  turnChanged_.notify_all();
  // The condition is tested again on every wake-up, so a spurious one cannot let the program run
  // on during the test's turn.
  turnChanged_.wait(lock, [this] { return turn_ == Turn::Program; });
  waiting_ = false;
  if (abandoned_) throw ProgramAbandoned{};
}

void VirtualHost::SetDriven(bool driven) {
  std::lock_guard lock(mutex_);
  driven_ = driven;
  ended_ = false;
  abandoned_ = false;
  turn_ = driven ? Turn::Program : Turn::Test;
}

bool VirtualHost::Resume() {
  std::unique_lock lock(mutex_);
  if (ended_) return false;
  turn_ = Turn::Program;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [this] { return turn_ == Turn::Test; });
  return !ended_;
}

void VirtualHost::ProgramEnded() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  waiting_ = false;
  turn_ = Turn::Test;
  turnChanged_.notify_all();
}

void VirtualHost::Abandon() {
  std::unique_lock lock(mutex_);
  if (ended_) return;
  abandoned_ = true;
  turn_ = Turn::Program;
  turnChanged_.notify_all();
  // Waits for the end itself, not for the turn: the thrown ProgramAbandoned has to unwind the
  // program's thread as far as a call to ProgramEnded, or this blocks for good.
  turnChanged_.wait(lock, [this] { return ended_; });
}

bool VirtualHost::ProgramWaiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

double VirtualHost::WakeTime() const {
  std::lock_guard lock(mutex_);
  return wakeTime_;
}

void VirtualHost::AdvanceTo(double now) {
  std::lock_guard lock(mutex_);
  if (now > now_) now_ = now;
}

void VirtualHost::CopyToClipboard(std::string_view utf8) {
  clipboard_ = std::string(utf8);
  ++clipboardCopies_;
}

}  // namespace quill::platform
