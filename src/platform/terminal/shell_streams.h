// The shell commands' standard output and error: buffered writes to file descriptors 1 and 2,
// flushed at the end and before every write to standard error, so messages and output keep
// their order in a terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/shell_io.h"

namespace quill::platform::terminal {

class ShellStreams final : public ShellIo {
 public:
  ShellStreams();
  ~ShellStreams() override;
  ShellStreams(const ShellStreams&) = delete;
  ShellStreams& operator=(const ShellStreams&) = delete;

  void Out(std::string_view bytes) override;
  void Err(std::string_view bytes) override;
  bool OutGood() const override { return good_; }
  bool ErrIsTerminal() const override;
  int ErrColumns() const override;
  bool LocaleIsUtf8() const override;
  double Seconds() override;

  // Writes what is held back; false when standard output failed.
  bool Flush();

 private:
  std::string held_;
  bool good_ = true;
};

// Writes code page 437 lines to standard error as UTF-8, one per line: what the reader ended
// on, once its screen has given the terminal back.
void WriteLinesToStderr(const std::vector<std::string>& cp437Lines);

}  // namespace quill::platform::terminal
