/*
 * Draws a progress bar over one line of standard error and writes the session's complaints there.
 * Step draws nothing off a terminal or in the first half second, then at most about ten times a
 * second. Finish wipes a drawn bar, and the destructor calls it, so none outlives its object.
 */
#include <algorithm>

#include "cli/shell_session.h"

namespace quill::cli {

namespace {

constexpr double kQuietSeconds = 0.5;
constexpr double kRedrawSeconds = 0.1;

}  // namespace

void ShellSession::Complain(std::string_view message) const {
  io.Err("quill: " + std::string(message) + "\n");
}

ProgressBar::ProgressBar(platform::ShellIo& io, std::string label, long total)
    : io_(io),
      label_(std::move(label)),
      total_(std::max(total, 1L)),
      started_(io.Seconds()),
      errIsTerminal_(io.ErrIsTerminal()) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Step(long done, std::string_view what) {
  if (!errIsTerminal_) return;
  const double now = io_.Seconds();
  if (now - started_ < kQuietSeconds) return;
  if (shown_ && now - drawn_ < kRedrawSeconds) return;
  drawn_ = now;
  shown_ = true;
  done = std::clamp(done, 0L, total_);
  const int percent = static_cast<int>(done * 100 / total_);
  std::string tail =
      " " + std::to_string(percent) + "% " + std::to_string(done) + "/" + std::to_string(total_);
  if (!what.empty()) tail += " " + std::string(what);
  // One column stays free so that the cursor does not wrap to the next line.
  const int columns = std::max(io_.ErrColumns(), 40) - 1;
  // The 3 is the blank and two brackets. With 79 columns and 20 characters of text, 56 are left
  // and the bar takes 40.
  const int barWidth =
      std::clamp(columns - static_cast<int>(label_.size() + tail.size()) - 3, 10, 40);
  const int filled = static_cast<int>(static_cast<long>(barWidth) * done / total_);
  std::string line = label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(barWidth - filled), '.') + "]" + tail;
  if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
  // The blanks cover what a longer earlier line left.
  line += std::string(static_cast<std::size_t>(columns) - line.size(), ' ');
  io_.Err("\r" + line);
}

void ProgressBar::Finish() {
  if (!shown_) return;
  shown_ = false;
  const int columns = std::max(io_.ErrColumns(), 40) - 1;
  io_.Err("\r" + std::string(static_cast<std::size_t>(columns), ' ') + "\r");
}

}  // namespace quill::cli
