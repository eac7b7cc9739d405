/*
 * Shows one section of fixed-width help lines, read line by line from the tail of the program's
 * own file, in a scrolling window. Run works out the file offsets, saves the screen page and
 * draws, then loops: wait for input, turn it into a key code, act on it, refresh the thumb. Mouse
 * presses become key codes too, except a drag of the thumb, which calls Act itself. The scroll
 * position is bottom_, from which both the text and the thumb are worked out. Close copies the
 * saved page back and closes the file.
 */
#include "ui/help_viewer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dosfiles.h"
#include "platform/mouse.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/screen_input.h"
#include "ui/scroll_mouse.h"

namespace quill::ui {

namespace {

// The help text is the last part of the program's own file.
constexpr int64_t kHelpTextSize = static_cast<int64_t>(block::kHelpFromEnd);
constexpr int kLineWidth = static_cast<int>(block::kHelpLineWidth);
constexpr std::size_t kMaxSectionLines = 200;
constexpr char kHeadingMarker = '~';

constexpr int kTitleRow = 2;
constexpr float kPressedButtonPause = 0.1f;

using enum Colour;


// The window on a screen of `last` rows.
struct HelpGeometry {
  explicit HelpGeometry(int screenRows) : last(screenRows) {}
  int last;
  int left = 10;
  int right = 70;
  int top = 4;
  int bottom() const { return last - 5; }
  int textTop = 5;
  int textBottom() const { return last - 6; }
  int textColumn = 12;
  // The scrolled area takes in the blank columns either side of the text.
  int scrollLeft = 11;
  int scrollRight = 69;
  // Has to equal textBottom() - textTop + 1: on 25 rows the text takes rows 5 to 19, which is 15
  // lines.
  int visible() const { return last - 10; }
  int barColumn = 70;
  int upRow = 5;
  int downRow() const { return last - 6; }
  int trackTop = 6;
  int trackBottom() const { return last - 7; }
  // Counts the rows trackTop to trackBottom() inclusive: on 25 rows, 6 to 18 give 13.
  int trackLength() const { return last - 12; }
  int closeRow = 4;
  int closeColumn = 12;  // "[", the square at closeColumn + 1, "]"
};

class HelpWindow {
 public:
  HelpWindow(Console& console, TitleBar titleBar, int& sweepLeft, int sweepRight)
      : console_(console),
        files_(console.machine().files),
        geometry_(console.rows()),
        sweeps_(titleBar == TitleBar::Sweep),
        mouse_(console.state().mouseActive),
        sweepLeft_(sweepLeft),
        sweepRight_(sweepRight) {}

  void Run(std::string_view titleBarText, std::string_view helpTitle, int firstLine, int endLine);

 private:
  void OpenHelpText(int firstLine, int endLine);
  void RedrawTitleBar(std::string_view titleBarText);
  void DrawWindow(std::string_view helpTitle);
  void DrawFirstPage();
  void DrawThumb();

  std::string WaitForInput();
  void Sweep();
  void ReadMouse();
  int TranslateMouse(int code);
  void DragThumb(int row);

  void Act(int code);
  void ScrollText(bool up);
  void PrintPage(int startLine);
  void PrintLine(int line, int row);
  std::string ReadLine(int line);
  void UpdateThumb();
  void Close();

  Console& console_;
  platform::DosFiles& files_;
  const HelpGeometry geometry_;
  const bool sweeps_;
  const bool mouse_;
  // Refers to the caller's variable: the column RedrawTitleBar stores here is still there after
  // the window has closed.
  int& sweepLeft_;
  const int sweepRight_;

  platform::FileHandle file_ = 0;
  bool fileOpen_ = false;
  int64_t fileLength_ = 0;
  std::array<int64_t, kMaxSectionLines> linePositions_{};  // 0-based file offsets
  // Entries filled in linePositions_. This can exceed total_, because the table runs on past the
  // section's end.
  int storedLines_ = 0;

  int total_ = 0;
  int bottom_ = 0;
  int thumbLength_ = 1;
  int thumbTop_ = 6;
  int thumbBottom_ = 6;
  int thumbStep_ = 0;  // K of the last thumb update

  int buttons_ = 0;
  int mouseColumn_ = 0;
  int mouseRow_ = 0;
  int wheel_ = 0;  // notches the wheel turned since the last input was taken
  // Set by TranslateMouse for a press on the track beside the thumb, and cleared before the next
  // input is awaited, so it describes the current press only.
  bool trackClick_ = false;
  ButtonRepeat repeat_;
  float lastSweep_ = 0.0f;
};

void HelpWindow::Run(std::string_view titleBarText, std::string_view helpTitle, int firstLine,
                     int endLine) {
  // A button still held from the calling screen would otherwise count as the first press in this
  // window.
  WaitMouseRelease(console_);
  OpenHelpText(firstLine, endLine);
  if (sweeps_) RedrawTitleBar(titleBarText);
  // The copy comes after the title bar is redrawn, so closing keeps the new title, and before the
  // window is drawn, so nothing of the window gets into it.
  CopyPage(console_, kVisiblePage, kUnderHelpPage);
  DrawWindow(helpTitle);
  DrawFirstPage();
  DrawThumb();

  const MouseArea area(console_, geometry_.left, geometry_.right, geometry_.top,
                       geometry_.bottom());
  for (;;) {
    if (mouse_) MouseShow(console_);
    repeat_.Wait(console_, [this] { Sweep(); });
    trackClick_ = false;
    const std::string keyText = WaitForInput();
    if (mouse_) MouseHide(console_);
    // One notch counts as kWheelLines arrow presses: wheel_ at -2 with 3 lines a notch scrolls up
    // six. The wheel goes first, so a key read in the same poll is not acted on.
    if (wheel_ != 0) {
      repeat_.Stop();
      for (int i = 0; i < std::abs(wheel_) * kWheelLines; ++i)
        Act(wheel_ > 0 ? key::kDown : key::kUp);
      wheel_ = 0;
      UpdateThumb();
      continue;
    }

    // TranslateMouse gives 0 for a press on nothing useful and for a thumb drag it has already
    // carried out. Act ignores 0, and the repeat is stopped.
    const int code = keyText.empty() ? TranslateMouse(0) : KeyCode(keyText);
    if (keyText.empty() && code != 0) {
      repeat_.Clicked(trackClick_);
    } else {
      repeat_.Stop();
    }
    if (code == key::kEsc) break;
    Act(code);
    UpdateThumb();
  }
  Close();
}

void HelpWindow::OpenHelpText(int firstLine, int endLine) {
  const int first = std::max(firstLine, 1);
  uint64_t length = 0;
  if (files_.Open(OwnProgramPath(console_), platform::OpenMode::BinaryRead, file_) ==
      platform::dos_error::kNone) {
    fileOpen_ = true;
    if (files_.Length(file_, length) == platform::dos_error::kNone) {
      fileLength_ = static_cast<int64_t>(length);
    }
  }
  // Lines are records of kLineWidth bytes counted back from the end of the file. If the file did
  // not open, fileLength_ is 0 and the positions are negative; the window still opens, and
  // ReadLine gives blank lines.
  int64_t position = fileLength_ - kHelpTextSize + int64_t{kLineWidth} * (first - 1);
  while (position < fileLength_ && storedLines_ < static_cast<int>(kMaxSectionLines)) {
    linePositions_[static_cast<std::size_t>(storedLines_++)] = position;
    position += kLineWidth;
  }
  // A section reaching past the end of the file, or past the table, ends where they do.
  total_ = std::clamp(endLine - first, 0, storedLines_);
}

void HelpWindow::RedrawTitleBar(std::string_view titleBarText) {
  const auto length = static_cast<double>(titleBarText.size());
  // Centres the text about column 41: 20 characters start at column 31.
  const int column = static_cast<int>(text::RoundHalfEven(41.0 - length / 2.0));
  console_.Color(kBlack, kBlack);
  console_.PrintAt(kTitleRow, 2, text::Spaces(77));
  console_.PrintAt(kTitleRow, column, titleBarText);
  sweepLeft_ = column;
}

void HelpWindow::DrawWindow(std::string_view helpTitle) {
  const HelpGeometry& g = geometry_;
  DrawBox(console_, g.left, g.top, g.right, g.bottom(), {kWhite, kCyan, BoxLine::kDouble});

  const auto length = static_cast<double>(helpTitle.size());
  // The title sits between "[ " and " ]", hence the extra 3: an 11-character title puts the
  // bracket at column 34 and the title at 36.
  const int titleColumn = static_cast<int>(text::RoundHalfEven(41.0 - (length + 3.0) / 2.0));
  console_.Color(kWhite, kCyan);
  console_.PrintAt(g.top, titleColumn, "[ ");
  console_.Foreground(kYellow);
  console_.Print(helpTitle);
  console_.Foreground(kWhite);
  console_.Print(" ]");

  console_.PrintAt(g.closeRow, g.closeColumn, "[");
  console_.Foreground(kLightGreen);
  console_.Print(std::string(1, glyph::kCloseMark));
  console_.Foreground(kWhite);
  console_.Print("]");

  console_.Color(kBlack, kLightGrey);
  console_.PrintAt(g.upRow, g.barColumn, std::string(1, glyph::kUpArrow));
  console_.PrintAt(g.downRow(), g.barColumn, std::string(1, glyph::kDownArrow));
  console_.Color(kLightGrey, kDarkGrey);
  for (int row = g.trackTop; row <= g.trackBottom(); ++row) {
    console_.PrintAt(row, g.barColumn, std::string(1, glyph::kDarkShade));
  }
  DrawShadow(console_, g.left, g.top, g.right, g.bottom(), kDarkGrey, kShadowRight);
}

void HelpWindow::DrawFirstPage() {
  int shown = 0;
  for (int w = 1; w <= geometry_.visible() && w <= total_; ++w) {
    PrintLine(w, geometry_.textTop + w - 1);
    shown = w;
  }
  // A section shorter than the window leaves bottom_ at total_, which keeps the Down key from
  // scrolling.
  bottom_ = shown;
}

void HelpWindow::DrawThumb() {
  const HelpGeometry& g = geometry_;
  // A section longer than the window measures the thumb against one row more than the
  // window shows.
  const int measured = total_ <= g.visible() ? total_ : g.last - 9;
  // The product is taken before the integer division, so the fraction is not lost. On 25 rows with
  // 40 lines, 16 * 13 / 40 + 1 makes 6 rows. A section that fits gets 14, one more than the track
  // holds, which is why the loop and thumbBottom_ are also bounded by trackBottom().
  thumbLength_ = total_ > 0 ? measured * g.trackLength() / total_ + 1 : g.trackLength() + 1;
  console_.Foreground(kWhite);
  for (int row = g.trackTop; row <= g.trackTop + thumbLength_ - 1 && row <= g.trackBottom();
       ++row) {
    console_.PrintAt(row, g.barColumn, std::string(1, glyph::kFullBlock));
  }
  thumbTop_ = g.trackTop;
  thumbBottom_ = std::min(g.trackTop + thumbLength_ - 1, g.trackBottom());
}

// The poll: a key, or the left or right button down; the sweep runs meanwhile.
std::string HelpWindow::WaitForInput() {
  for (;;) {
    std::string keyText = ReadKey(console_);
    Sweep();
    ReadMouse();
    // With no active mouse, buttons_ and wheel_ stay 0, and only a key ends the loop.
    const bool pressed = (buttons_ & (kLeftButton | kRightButton)) != 0;
    if (!keyText.empty() || pressed || wheel_ != 0) return keyText;
  }
}

void HelpWindow::Sweep() {
  if (sweeps_) SweepIfDue(console_, lastSweep_, sweepLeft_, sweepRight_);
}

void HelpWindow::ReadMouse() {
  if (!mouse_) return;
  buttons_ = MouseStatus(console_, mouseColumn_, mouseRow_);
  wheel_ += MouseWheel(console_);
}

// The key a press of the mouse stands for; `code` when it stands for none.
int HelpWindow::TranslateMouse(int code) {
  const HelpGeometry& g = geometry_;
  const int x = mouseColumn_;
  const int y = mouseRow_;
  if ((buttons_ & kLeftButton) != 0) {
    if (y == g.closeRow && x == g.closeColumn + 1) code = key::kEsc;
    if (x == g.barColumn) {
      if (y == g.upRow) code = key::kUp;
      if (y == g.downRow()) code = key::kDown;
      // The thumb is tested before the track, since it lies on the track's rows; the branch below
      // then sees only presses above or below it. An empty section has nothing to drag, and the
      // page key it gets instead does nothing in Act.
      if (y >= thumbTop_ && y <= thumbBottom_ && total_ > 0) {
        DragThumb(y);
      } else if (y >= g.trackTop && y <= g.trackBottom()) {
        code = y > thumbBottom_ ? key::kPageDown : key::kPageUp;
        trackClick_ = true;
      }
    }
  }
  // Tested last, so the right button closes the window whatever the left one pointed at.
  if ((buttons_ & kRightButton) != 0) code = key::kEsc;
  return code;
}

void HelpWindow::Act(int code) {
  const int visible = geometry_.visible();
  switch (code) {
    case key::kDown:
      // One line is scrolled and only the row that came free is printed. bottom_ moves first,
      // because the new line's number is taken from it.
      if (bottom_ < total_) {
        ScrollText(true);
        ++bottom_;
        PrintLine(bottom_, geometry_.textBottom());
      }
      break;
    case key::kUp:
      if (bottom_ > visible) {
        ScrollText(false);
        --bottom_;
        PrintLine(bottom_ - visible + 1, geometry_.textTop);
      }
      break;
    case key::kPageDown:
    case key::kEnd:
      // A section shorter than the window cannot page: with 10 lines and 15 visible rows, the
      // subtraction below would make bottom_ -5.
      if (total_ < visible) break;
      if (code == key::kEnd) bottom_ = total_;
      // Here bottom_ stands for the line before the page to print, and PrintPage sets it to the
      // last line shown. With 40 lines and 15 visible, Page Down from 30 is held at 25 and shows
      // 26 to 40, so the last page stays full.
      if (bottom_ >= total_ - visible) bottom_ = total_ - visible;
      PrintPage(bottom_ + 1);
      break;
    case key::kPageUp:
    case key::kHome:
      if (total_ < visible) break;
      if (code == key::kHome) bottom_ = 1;
      if (bottom_ < 2 * visible) bottom_ = 2 * visible;
      bottom_ -= 2 * visible;
      PrintPage(bottom_ + 1);
      break;
    default: break;
  }
}

void HelpWindow::ScrollText(bool up) {
  const HelpGeometry& g = geometry_;
  int direction = up ? 1 : 0;
  ScrollRegion(console_, direction, 1, g.textTop, g.scrollLeft, g.textBottom(), g.scrollRight,
               kWhite, kCyan);
}

void HelpWindow::PrintPage(int startLine) {
  int line = startLine;
  for (int row = geometry_.textTop; row <= geometry_.textBottom(); ++row, ++line) {
    PrintLine(line, row);
  }
  bottom_ = line - 1;
}

// A heading is shown without its marker, in white; other lines in black. The heading's row
// ends in a blank, so that no last character of the line shown there before stays behind.
void HelpWindow::PrintLine(int line, int row) {
  const std::string text = ReadLine(line);
  if (text.find(kHeadingMarker) != std::string::npos) {
    console_.Color(kWhite, kCyan);
    // The marker is looked for anywhere in the line, but it is the first character that is
    // dropped, so a heading in the help text must begin with its marker.
    console_.PrintAt(row, geometry_.textColumn, text::Right(text, kLineWidth - 1) + ' ');
  } else {
    console_.Color(kBlack, kCyan);
    console_.PrintAt(row, geometry_.textColumn, text);
  }
}

// Line `line` of the section; bytes the file does not have read as blanks.
std::string HelpWindow::ReadLine(int line) {
  std::string text(kLineWidth, ' ');
  if (!fileOpen_ || line < 1 || line > storedLines_) return text;
  const int64_t position = linePositions_[static_cast<std::size_t>(line - 1)];
  // The read is clipped to the file. For a position of -10, from is 0 and the bytes go in at index
  // 10, leaving the first ten characters blank.
  const int64_t from = std::max<int64_t>(position, 0);
  const int64_t to = std::min<int64_t>(position + kLineWidth, fileLength_);
  if (to <= from) return text;
  std::size_t got = 0;
  // A read that fails has gone to the error trap; what did not come stays blank.
  static_cast<void>(files_.Read(file_, static_cast<uint64_t>(from), text.data() + (from - position),
                                static_cast<std::size_t>(to - from), got));
  return text;
}

void HelpWindow::UpdateThumb() {
  const HelpGeometry& g = geometry_;
  // Using bottom_ - 1 keeps the step below trackLength(): on 25 rows with 40 lines, bottom_ 40
  // gives 39 * 13 / 40 = 12, which is row 18, the track's last. Nothing is repainted while the
  // step stays the same.
  const int step = total_ > 0 ? (bottom_ - 1) * g.trackLength() / total_ : 0;
  if (step == thumbStep_) return;
  thumbStep_ = step;
  console_.Color(kLightGrey, kDarkGrey);
  for (int row = g.trackTop; row <= g.trackBottom(); ++row) {
    console_.PrintAt(row, g.barColumn, std::string(1, glyph::kDarkShade));
  }
  console_.Foreground(kWhite);
  const int lowest = step + g.trackTop;
  int row = lowest;
  for (; row > lowest - thumbLength_ && row >= g.trackTop; --row) {
    console_.PrintAt(row, g.barColumn, std::string(1, glyph::kFullBlock));
  }
  // The thumb is painted upwards from its lowest row and cut off at the track's top; the loop ends
  // one row above the last block painted.
  thumbTop_ = row + 1;
  thumbBottom_ = lowest;
}

// A press on the thumb: the text pages towards the pointer while the button stays down.
void HelpWindow::DragThumb(int row) {
  // The ui:: is needed: without it the name would find this member function instead of the shared
  // one. The second callback reports whether the text moved, judged by bottom_.
  ui::DragThumb(
      console_, row, [this] { return thumbTop_; },
      [this](int direction) {
        const int before = bottom_;
        Act(direction > 0 ? key::kPageDown : key::kPageUp);
        UpdateThumb();
        return bottom_ != before;
      },
      [this] { Sweep(); });
  // TranslateMouse tests the right button after this returns; clearing the old reading keeps a
  // press from before the drag from closing the window.
  buttons_ = 0;
}

void HelpWindow::Close() {
  console_.Color(kLightGreen, kCyan);
  console_.PrintAt(geometry_.closeRow, geometry_.closeColumn + 1,
                   std::string(1, glyph::kPressedMark));
  Pause(console_, kPressedButtonPause);
  CopyPage(console_, kUnderHelpPage, kVisiblePage);
  console_.Background(kBlack);
  if (fileOpen_) files_.CloseQuietly(file_);
  // The closing click has to be let go first, or the calling screen could read it as its own.
  WaitMouseRelease(console_);
  if (mouse_) MouseShow(console_);
}

}  // namespace

void HelpViewer(Console& console, TitleBar titleBar, std::string_view titleBarText,
                const HelpSection& section, int& sweepLeft, int sweepRight) {
  HelpWindow window(console, titleBar, sweepLeft, sweepRight);
  window.Run(titleBarText, section.title, section.first, section.end);
}

}  // namespace quill::ui
