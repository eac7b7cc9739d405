// The shell commands' streams for tests: what a command writes to standard output and error,
// kept in two strings, with the terminal, locale and clock a test chooses.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell_io.h"

namespace quill {

class RecordingShell final : public platform::ShellIo {
 public:
  void Out(std::string_view bytes) override { out += bytes; }
  void Err(std::string_view bytes) override { err += bytes; }
  bool OutGood() const override { return true; }
  bool ErrIsTerminal() const override { return terminal; }
  int ErrColumns() const override { return 80; }
  bool LocaleIsUtf8() const override { return utf8; }
  double Seconds() override { return now += secondsPerCall; }

  std::string out;
  std::string err;
  bool terminal = false;
  bool utf8 = true;
  double now = 0.0;
  double secondsPerCall = 0.0;
};

}  // namespace quill
