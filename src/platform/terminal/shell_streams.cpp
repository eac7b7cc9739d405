/*
 * Collects standard output in memory and writes it in large pieces, while standard error goes out
 * at once. Out, Err and the destructor all reach descriptor 1 through Flush, which records the
 * first failure in good_; from then on output is dropped.
 */
#include "platform/terminal/shell_streams.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "text/cp437.h"

namespace quill::platform::terminal {

namespace {

constexpr std::size_t kHoldLimit = 64 * 1024;

// A write may take only part of the bytes, so the rest is tried again; an interrupted call is
// repeated.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

ShellStreams::ShellStreams() = default;

ShellStreams::~ShellStreams() { Flush(); }

void ShellStreams::Out(std::string_view bytes) {
  if (!good_) return;
  held_.append(bytes);
  if (held_.size() >= kHoldLimit) Flush();
}

void ShellStreams::Err(std::string_view bytes) {
  Flush();
  WriteAll(2, bytes);
}

bool ShellStreams::Flush() {
  if (good_ && !held_.empty()) good_ = WriteAll(1, held_);
  // Emptied after a failure too, so nothing is sent twice.
  held_.clear();
  return good_;
}

bool ShellStreams::ErrIsTerminal() const { return ::isatty(2) == 1; }

// Falls back to 80 when standard error is no terminal or reports a width of 0.
int ShellStreams::ErrColumns() const {
  winsize size{};
  if (::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool ShellStreams::LocaleIsUtf8() const {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

double ShellStreams::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void WriteLinesToStderr(const std::vector<std::string>& cp437Lines) {
  std::string utf8;
  for (const std::string& line : cp437Lines) {
    // The cast keeps codes from 0x80 up from turning negative where char is signed.
    for (const char c : line) text::AppendUtf8(utf8, text::Cp437ToUnicode(static_cast<uint8_t>(c)));
    utf8 += '\n';
  }
  WriteAll(2, utf8);
}

}  // namespace quill::platform::terminal
