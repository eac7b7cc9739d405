// The test host: scripted keys and mouse events, a clock that moves only when the test says,
// and a screen that is read back instead of shown.
//
// Used on its own, a program that waits with nothing scripted sees time pass to its next tick
// (so a Pause ends), and a program that waits for input that never comes is stopped with an
// error. Driven by the test rig, the program runs on a thread of its own and every wait hands
// control back to the test, which delivers input or lets time pass and hands it back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace quill::platform {

class Machine;

// Thrown inside the program's thread when a test ends while the program still waits.
struct ProgramAbandoned {};

class VirtualHost final : public Host {
 public:
  VirtualHost();

  // --- Test side ---
  void SetTimeOfDay(double seconds);  // 0 <= seconds < 86400
  double Now() const;                 // virtual seconds since the start of the first day
  void QueueKey(KeyStroke key);
  void QueueMouse(int column, int row, int buttons);
  // A press and its release that reach the program at one poll, as a quick click or a
  // touchpad tap comes from a terminal.
  void QueueQuickClick(int column, int row, int buttons);
  // The wheel turned `notches` over the cell: negative up, positive down.
  void QueueWheel(int column, int row, int notches);
  bool InputPending() const;
  // What the program last put on the clipboard, and how many times it did.
  const std::string& clipboard() const { return clipboard_; }
  int clipboardCopies() const { return clipboardCopies_; }
  uint64_t presents() const { return presents_; }
  uint64_t waits() const { return waits_; }

  // The rig's hand-over. While driven, WaitForInput blocks the program's thread.
  void SetDriven(bool driven);
  // Called by the rig on the test thread: lets the program run until it waits again or ends.
  // Returns false when the program has ended.
  bool Resume();
  // Runs on the program's thread when the program ends (normally or not).
  void ProgramEnded();
  // Makes a waiting program's thread unwind (ProgramAbandoned), for the rig's destructor.
  void Abandon();
  bool ProgramWaiting() const;
  // When the waiting program wants to be woken (virtual seconds, absolute).
  double WakeTime() const;
  void AdvanceTo(double now);

  // --- Host ---
  double TimeOfDay() override;
  void PollInput(Machine& machine) override;
  void Present(Machine& machine) override;
  void WaitForInput(Machine& machine, double seconds) override;
  void CopyToClipboard(std::string_view utf8) override;

 private:
  struct MouseEvent {
    int column, row, buttons;
    bool releasedAtOnce = false;
  };
  struct WheelEvent {
    int column, row, notches;
  };
  using Event = std::variant<KeyStroke, MouseEvent, WheelEvent>;

  std::string clipboard_;
  int clipboardCopies_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable turnChanged_;
  enum class Turn { Test, Program } turn_ = Turn::Test;
  bool driven_ = false;
  bool ended_ = false;
  bool abandoned_ = false;
  bool waiting_ = false;
  double wakeTime_ = 0;
  double now_ = 12 * 3600.0;
  std::deque<Event> pending_;
  uint64_t presents_ = 0;
  uint64_t waits_ = 0;
  uint64_t idleWaits_ = 0;
};

}  // namespace quill::platform
