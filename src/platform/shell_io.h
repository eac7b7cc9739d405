// What the shell commands (quill --list and the others) need of the process they run in: its
// standard output and error, whether standard error is a terminal (for a progress bar), whether
// the locale's character set is UTF-8, and a clock for deciding that work takes long. The
// standard streams are in platform/terminal/shell_streams.h; tests use their own.
#pragma once

#include <string_view>

namespace quill::platform {

class ShellIo {
 public:
  virtual ~ShellIo() = default;
  virtual void Out(std::string_view bytes) = 0;
  virtual void Err(std::string_view bytes) = 0;
  // False when the output could not be written (a closed pipe, a full disk).
  virtual bool OutGood() const = 0;
  virtual bool ErrIsTerminal() const = 0;
  // The width of the terminal standard error is, 80 when it is not known.
  virtual int ErrColumns() const = 0;
  virtual bool LocaleIsUtf8() const = 0;
  // Seconds since some fixed moment, never going back.
  virtual double Seconds() = 0;
};

}  // namespace quill::platform
