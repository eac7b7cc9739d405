// The real host: the program in a terminal (xterm and its kin, VTE, tmux, screen, the Linux
// console), through terminfo, termios and our own input decoder and renderer.
//
// Every change made to the terminal pushes its undo on an exit stack. The stack runs at
// Restore (normal exit, before a restart), on SIGTERM, SIGHUP, SIGINT and SIGQUIT (recorded by
// the handlers, acted on by the host, which then dies of the signal as it would have), and as
// a precomputed string on a crash. Ctrl+Z and an outside SIGTSTP suspend: the terminal is
// restored, the program stops, and on resume the modes come back and the screen is redrawn.
// What libraries write to stderr while the screen is up is held back and shown afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/terminal/input_parser.h"
#include "platform/terminal/renderer.h"

namespace quill::platform {

class TerminalHost final : public Host {
 public:
  // Takes over the terminal on stdin and stdout; nothing and a message in `error` when they
  // are not a terminal or the terminal type is unknown.
  static std::unique_ptr<TerminalHost> Open(std::string& error);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Gives the terminal back as it was: main screen, cursor visible, echo and canonical mode,
  // mouse reporting off, held-back stderr shown. Runs once; later calls do nothing.
  void Restore();

  // False on the Linux console, which reports no mouse to programs.
  bool MouseAvailable() const { return mouseAvailable_; }

  const terminal::Renderer& renderer() const { return *renderer_; }

  double TimeOfDay() override;
  void PollInput(Machine& machine) override;
  void Present(Machine& machine) override;
  void Beep() override;
  void WaitForInput(Machine& machine, double seconds) override;

 private:
  struct Change {
    std::function<void()> undo;
    std::function<void()> redo;  // after a suspend; empty for what is undone only at exit
  };

  TerminalHost() = default;
  // The set-up, step by step; each step pushes the undo of what it changed.
  bool Establish(std::string& error);
  bool LearnTerminal(std::string& error);
  void TakeOver();
  bool OpenSignalPipe(std::string& error);
  void HoldBackStderr();
  bool EnterRawMode(std::string& error);
  void InstallSignalHandlers();
  void EnterScreenModes();

  void Push(std::function<void()> undo, std::function<void()> redo = {});
  void PushOutput(std::string enter, std::string leave);
  void Measure();
  void ReadInput();
  void Deliver(Machine& machine);
  void HandleSignals(Machine* machine);
  void Suspend(Machine* machine);
  void ComeBack(Machine* machine);
  [[noreturn]] void DieOf(int signal);
  static double Monotonic();

  std::vector<Change> exitStack_;
  bool restored_ = false;
  bool mouseAvailable_ = false;
  std::string bell_ = "\a";
  terminal::TerminalTraits traits_;
  std::unique_ptr<terminal::Renderer> renderer_;
  terminal::InputParser parser_;
  double lastByteTime_ = 0;
  std::vector<terminal::InputEvent> events_;
};

}  // namespace quill::platform
