// The real host: the program in a terminal (xterm and its kin, VTE, tmux, screen, the Linux
// console), through terminfo, termios and our own input decoder and renderer.
//
// Every step of the set-up pushes its undo on an exit stack. The stack runs at Restore (normal
// exit, before a restart), on the ending signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF: recorded by the handlers, acted on by the
// host, which then removes the temporary files and dies of the signal as it would have), and
// as a precomputed string on a crash. A terminal that goes away (a hang-up seen by poll, end
// of input, a read or write that fails with EIO) is taken as SIGHUP. SIGPIPE and SIGXFSZ are
// ignored: a closed pipe or a file-size limit is an ordinary error of the step that met it.
// Ctrl+Z and an outside SIGTSTP suspend: the terminal is restored, the program stops, and on
// resume the modes come back and the screen is redrawn. What libraries write to stderr while
// the screen is up is held back and shown afterwards.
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
#include "platform/terminal/terminal_profile.h"

namespace quill::platform {

class TerminalHost final : public Host {
 public:
  // Takes over the terminal on stdin and stdout; nothing and a one-line message in `error`
  // when they are not a terminal, the terminal type is unknown or the terminal cannot show
  // the screen (then nothing has been written to it).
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
  void CopyToClipboard(std::string_view utf8) override;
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
  // Ends the program as a hang-up does when the terminal has gone away.
  void CheckTerminalPresent();
  void Deliver(Machine& machine);
  void HandleSignals(Machine* machine);
  void Suspend(Machine* machine);
  void ComeBack(Machine* machine);
  [[noreturn]] void DieOf(int signal);
  static double Monotonic();

  std::vector<Change> exitStack_;
  bool restored_ = false;
  bool mouseAvailable_ = false;
  terminal::TerminalProfile profile_;
  std::unique_ptr<terminal::Renderer> renderer_;
  terminal::InputParser parser_;
  double lastByteTime_ = 0;
  bool inputReady_ = false;  // the last poll saw input waiting
  std::vector<terminal::InputEvent> events_;
};

}  // namespace quill::platform
