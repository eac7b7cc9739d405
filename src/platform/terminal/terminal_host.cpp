#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/clipboard.h"
#include "platform/machine.h"
#include "platform/temporary_files.h"

namespace quill::platform {

namespace {

using terminal::InputEvent;

constexpr int kTerminalIn = 0;
constexpr int kTerminalOut = 1;
constexpr int kStderr = 2;

// Signals that end the program (after the terminal is restored), or that it acts on.
constexpr int kRecordedSignals[] = {SIGTERM,  SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1,
                                    SIGUSR2,  SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                                    SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A closed pipe (a printer's filter) or a file-size limit fails the write that met it
// (EPIPE, EFBIG) instead of ending the program.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// What the signal handlers may touch: plain data, set up before the handlers are installed.
int gSignalPipe[2] = {-1, -1};
struct termios gSavedModes;
bool gHaveSavedModes = false;
char gCrashRestore[512];
std::size_t gCrashRestoreLength = 0;
int gRealStderr = -1;
int gHeldStderr = -1;
volatile sig_atomic_t gRestored = 1;
volatile sig_atomic_t gTerminalGone = 0;  // a write found the terminal hung up
TerminalHost* gActive = nullptr;

void WriteAll(int fd, const char* data, std::size_t size) {
  // POSIX does not guarantee to write all bytes requested at once.
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done > 0) {
      data += done;
      size -= static_cast<std::size_t>(done);
    } else if (done < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, 100) > 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        gTerminalGone = 1;
        return;
      }
    } else if (done < 0 && errno == EINTR) {
      continue;
    } else {
      if (fd == kTerminalOut) gTerminalGone = 1;  // EIO: the terminal has hung up
      return;
    }
  }
}

void WriteAll(int fd, std::string_view bytes) { WriteAll(fd, bytes.data(), bytes.size()); }

// Copies what was held back of stderr to the real one and empties the holding file.
// Async-signal-safe.
void ReleaseHeldStderr() {
  if (gHeldStderr < 0 || gRealStderr < 0) return;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(gHeldStderr, buffer, sizeof buffer, offset);
    if (got <= 0) break;
    WriteAll(gRealStderr, buffer, static_cast<std::size_t>(got));
    offset += got;
  }
  if (ftruncate(gHeldStderr, 0) != 0) return;
}

void RecordSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (gSignalPipe[1] >= 0 && write(gSignalPipe[1], &byte, 1) < 0) {
    // The pipe is full: enough signals are already waiting to be seen.
  }
  errno = savedErrno;
}

void RestoreAfterCrash(int signal) {
  temporary_files::RemoveAll();
  if (!gRestored) {
    gRestored = 1;
    WriteAll(kTerminalOut, gCrashRestore, gCrashRestoreLength);
    if (gHaveSavedModes) tcsetattr(kTerminalIn, TCSADRAIN, &gSavedModes);
    if (gRealStderr >= 0) {
      dup2(gRealStderr, kStderr);
      ReleaseHeldStderr();
    }
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::Open(std::string& error) {
  if (gActive != nullptr) {
    error = "the terminal is already in use";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(new TerminalHost());
  if (!host->Establish(error)) {
    host->Restore();
    return nullptr;
  }
  return host;
}

TerminalHost::~TerminalHost() { Restore(); }

void TerminalHost::Push(std::function<void()> undo, std::function<void()> redo) {
  exitStack_.push_back(Change{std::move(undo), std::move(redo)});
}

void TerminalHost::PushOutput(std::string enter, std::string leave) {
  if (enter.empty() && leave.empty()) return;
  WriteAll(kTerminalOut, enter);
  Push([leave] { WriteAll(kTerminalOut, leave); }, [enter] { WriteAll(kTerminalOut, enter); });
  // The crash handler undoes in the same order as the stack: the newest change first.
  const std::size_t room = sizeof gCrashRestore - gCrashRestoreLength;
  if (leave.size() <= room) {
    std::memmove(gCrashRestore + leave.size(), gCrashRestore, gCrashRestoreLength);
    std::memcpy(gCrashRestore, leave.data(), leave.size());
    gCrashRestoreLength += leave.size();
  }
}

bool TerminalHost::Establish(std::string& error) {
  if (!LearnTerminal(error)) return false;
  TakeOver();
  if (!OpenSignalPipe(error)) return false;
  HoldBackStderr();
  if (!EnterRawMode(error)) return false;
  InstallSignalHandlers();
  EnterScreenModes();
  Measure();
  return true;
}

// Reads what the terminal is and can do; a terminal that cannot show the screen is refused
// here, before anything is sent to it.
bool TerminalHost::LearnTerminal(std::string& error) {
  if (!isatty(kTerminalIn) || !isatty(kTerminalOut)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == 0) {
    error = "the terminal type is not set (TERM)";
    return false;
  }
  if (!terminal::LoadTerminalProfile(type, kTerminalOut, profile_, error)) return false;
  const char* codeset = nl_langinfo(CODESET);
  profile_.traits.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  mouseAvailable_ = profile_.mouse;
  for (const terminal::KeyString& learned : profile_.keys) {
    parser_.AddKeyString(learned.bytes, learned.key);
  }
  renderer_ = std::make_unique<terminal::Renderer>(
      profile_.traits, [](std::string_view bytes) { WriteAll(kTerminalOut, bytes); });
  return true;
}

// From here on the exit stack is this host's, and an exit() of anyone's runs it.
void TerminalHost::TakeOver() {
  gActive = this;
  gRestored = 0;
  gTerminalGone = 0;
  gCrashRestoreLength = 0;
  static bool exitHook = false;
  if (!exitHook) {
    exitHook = true;
    std::atexit([] {
      if (gActive != nullptr) gActive->Restore();
    });
  }
}

// The self-pipe through which the signal handlers report.
bool TerminalHost::OpenSignalPipe(std::string& error) {
  if (pipe(gSignalPipe) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  for (const int fd : gSignalPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  Push([] {
    close(gSignalPipe[0]);
    close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
  });
  return true;
}

// What libraries print to stderr waits in a file until the screen is gone.
void TerminalHost::HoldBackStderr() {
  FILE* held = std::tmpfile();
  if (held == nullptr) return;
  gHeldStderr = fcntl(fileno(held), F_DUPFD_CLOEXEC, 3);
  std::fclose(held);
  gRealStderr = fcntl(kStderr, F_DUPFD_CLOEXEC, 3);
  if (gHeldStderr < 0 || gRealStderr < 0) return;
  Push([] {
    close(gHeldStderr);
    close(gRealStderr);
    gHeldStderr = gRealStderr = -1;
  });
  std::fflush(stderr);
  dup2(gHeldStderr, kStderr);
  Push(
      [] {
        std::fflush(stderr);
        dup2(gRealStderr, kStderr);
        ReleaseHeldStderr();
      },
      [] {
        std::fflush(stderr);
        dup2(gHeldStderr, kStderr);
      });
}

// Raw modes: no echo, no line editing, no signals from keys (Ctrl+C is key 3 and Ctrl+Z is
// ours), no flow control, Enter as 13.
bool TerminalHost::EnterRawMode(std::string& error) {
  if (tcgetattr(kTerminalIn, &gSavedModes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  gHaveSavedModes = true;
  struct termios raw = gSavedModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  auto enterRaw = [raw] { tcsetattr(kTerminalIn, TCSADRAIN, &raw); };
  enterRaw();
  Push([] { tcsetattr(kTerminalIn, TCSADRAIN, &gSavedModes); }, enterRaw);
  return true;
}

// Every handler only records; the ignored signals become errors of the call that met them.
void TerminalHost::InstallSignalHandlers() {
  auto install = [this](int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
    Push([signal, previous] { sigaction(signal, &previous, nullptr); });
  };
  for (const int signal : kRecordedSignals) install(signal, RecordSignal, SA_RESTART);
  for (const int signal : kCrashSignals)
    install(signal, RestoreAfterCrash, SA_RESETHAND | SA_NODEFER);
  for (const int signal : kIgnoredSignals) install(signal, SIG_IGN, 0);
}

// The alternate screen, the line-drawing set, the keypad, the hidden cursor, the mouse, Alt
// as an ESC prefix; each sent now and undone at exit and around a suspend.
void TerminalHost::EnterScreenModes() {
  for (terminal::ModeChange& mode : terminal::ScreenModes(profile_)) {
    PushOutput(std::move(mode.enter), std::move(mode.leave));
  }
}

void TerminalHost::Restore() {
  if (restored_) return;
  restored_ = true;
  gRestored = 1;
  while (!exitStack_.empty()) {
    Change change = std::move(exitStack_.back());
    exitStack_.pop_back();
    if (change.undo) change.undo();
  }
  gHaveSavedModes = false;
  if (gActive == this) gActive = nullptr;
}

void TerminalHost::Measure() {
  winsize size{};
  int columns = 0;
  int rows = 0;
  if (ioctl(kTerminalOut, TIOCGWINSZ, &size) == 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  if (columns <= 0) columns = profile_.columns;
  if (rows <= 0) rows = profile_.rows;
  renderer_->Resize(columns, rows);
}

double TerminalHost::Monotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double TerminalHost::TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + std::min(local.tm_sec, 59) +
                         static_cast<double>(now.tv_nsec) / 1e9;
  return std::clamp(seconds, 0.0, 86399.999);
}

void TerminalHost::ReadInput() {
  if (restored_) return;
  // With VMIN 0 a read that finds nothing returns 0 as the end of input does; after a poll
  // that saw input waiting, 0 is the end of input: the terminal has gone away.
  const bool expectInput = std::exchange(inputReady_, false);
  char buffer[4096];
  for (bool first = true;; first = false) {
    const ssize_t got = read(kTerminalIn, buffer, sizeof buffer);
    if (got > 0) {
      parser_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
      lastByteTime_ = Monotonic();
      if (static_cast<std::size_t>(got) < sizeof buffer) return;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if ((got < 0 && errno == EIO) || (got == 0 && first && expectInput)) {
      DieOf(SIGHUP);
    } else {
      return;
    }
  }
}

void TerminalHost::CheckTerminalPresent() {
  if (gTerminalGone && !restored_) DieOf(SIGHUP);
}

void TerminalHost::Deliver(Machine& machine) {
  events_.clear();
  // xterm's 8-bit Alt forms are Alt commands except while a field takes typed text.
  parser_.SetTypingText(machine.keyboard.TypingText());
  parser_.Decode(Monotonic() - lastByteTime_, events_);
  for (const InputEvent& event : events_) {
    switch (event.type) {
      case InputEvent::Type::Key: machine.keyboard.Push(event.key); break;
      case InputEvent::Type::Mouse: {
        if (!mouseAvailable_) break;
        const int column = std::clamp(event.mouse.column - renderer_->columnOffset(), 1,
                                      static_cast<int>(Video::kColumns));
        const int row =
            std::clamp(event.mouse.row - renderer_->rowOffset(), 1, machine.video.rows());
        if (event.mouse.kind == terminal::MouseReport::Kind::Wheel) {
          machine.mouse.HostWheel(column, row, event.mouse.wheel);
        } else {
          machine.mouse.HostEvent(column, row, event.mouse.buttons);
        }
        break;
      }
      case InputEvent::Type::Suspend: Suspend(&machine); break;
    }
  }
}

void TerminalHost::HandleSignals(Machine* machine) {
  if (gSignalPipe[0] < 0) return;
  unsigned char signals[64];
  for (;;) {
    const ssize_t got = read(gSignalPipe[0], signals, sizeof signals);
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) {
      const int signal = signals[i];
      switch (signal) {
        case SIGWINCH:
          Measure();
          if (machine != nullptr) machine->video.DamageAll();
          break;
        case SIGTSTP: Suspend(machine); break;
        case SIGCONT:
          // Stopped from outside (SIGSTOP): whoever ran meanwhile may have changed the modes.
          ComeBack(machine);
          break;
        default: DieOf(signal);
      }
    }
  }
}

void TerminalHost::Suspend(Machine* machine) {
  if (restored_) return;
  for (auto it = exitStack_.rbegin(); it != exitStack_.rend(); ++it) {
    if (it->redo) it->undo();
  }
  gRestored = 1;
  raise(SIGSTOP);
  ComeBack(machine);
}

void TerminalHost::ComeBack(Machine* machine) {
  if (restored_) return;
  for (const Change& change : exitStack_) {
    if (change.redo) change.redo();
  }
  gRestored = 0;
  Measure();
  renderer_->Forget();
  if (machine != nullptr) machine->video.DamageAll();
}

void TerminalHost::DieOf(int signal) {
  temporary_files::RemoveAll();
  Restore();
  ::signal(signal, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void TerminalHost::PollInput(Machine& machine) {
  HandleSignals(&machine);
  CheckTerminalPresent();
  ReadInput();
  Deliver(machine);
}

void TerminalHost::Present(Machine& machine) {
  HandleSignals(&machine);
  if (restored_) return;
  renderer_->Present(machine.video, machine.mouse);
  CheckTerminalPresent();
}

void TerminalHost::Beep() {
  if (restored_) return;
  WriteAll(kTerminalOut, profile_.bell);
  CheckTerminalPresent();
}

void TerminalHost::CopyToClipboard(std::string_view utf8) {
  if (restored_) return;
  WriteAll(kTerminalOut, ClipboardEscape(utf8));
  CheckTerminalPresent();
}

void TerminalHost::WaitForInput(Machine& machine, double seconds) {
  if (restored_) return;
  double timeout = seconds;
  if (parser_.Waiting()) {
    // An Esc on its own becomes a key when the rest of its sequence does not follow.
    const double left = terminal::InputParser::kEscapeDelay - (Monotonic() - lastByteTime_);
    timeout = std::min(timeout, std::max(left, 0.001));
  }
  pollfd watched[2] = {{kTerminalIn, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
  const int milliseconds = static_cast<int>(std::ceil(std::max(timeout, 0.0) * 1000.0));
  const int ready = poll(watched, 2, milliseconds);
  // A hung-up terminal reports POLLHUP, often with POLLIN and nothing to read: that is the
  // end, whatever else is set.
  if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) DieOf(SIGHUP);
  inputReady_ = ready > 0 && (watched[0].revents & POLLIN) != 0;
  (void)machine;
}

}  // namespace quill::platform
