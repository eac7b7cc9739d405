#include "screens/tutorial_viewer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "library/packet_files.h"
#include "library/record_store.h"
#include "library/tutorial_files.h"
#include "platform/dosfiles.h"
#include "screens/file_boxes.h"
#include "screens/line_painter.h"
#include "screens/printing.h"
#include "screens/text_window.h"
#include "screens/viewer_parts.h"
#include "state/packet_kind.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/screen_input.h"
#include "ui/text_entry.h"

namespace quill {
namespace {

namespace dos_error = platform::dos_error;
using library::Frame;
using library::FrameTable;

using ui::kBlack;
using ui::kBlue;
using ui::kCyan;
using ui::kDarkGrey;
using ui::kGreen;
using ui::kLightGrey;
using ui::kLightRed;
using ui::kMagenta;
using ui::kRed;
using ui::kWhite;
using ui::kYellow;
constexpr int kShadowAttribute = kDarkGrey;

// The screen's fixed geometry; the rows below the window depend on the screen height.
constexpr int kButtonRow = 4;  // the raised frame's top row, with the buttons
constexpr int kArrowRow = 5;   // the scroll bar's up arrow
constexpr int kWindowTop = 6;  // the text window's and the panel's first row
constexpr int kTextLeft = 4;
constexpr int kNarrowWidth = 56;  // frames on
constexpr int kWideWidth = 74;    // frames off
constexpr int kNarrowScrollColumn = 61;
constexpr int kWideScrollColumn = 79;
constexpr int kPanelLeft = 63;
constexpr int kPanelRight = 77;
constexpr int kPanelTitleFirst = 10;  // characters 10 to 24 of a frame line
constexpr int kPanelTitleLast = 24;
constexpr int kTitleButtonColumn = 4;
constexpr int kTitleButtonWidth = 50;
constexpr int kCommandBarColumn = 12;
constexpr int kCommandBarEnd = 69;  // the status line's Esc label starts after it

constexpr int kFindLength = 33;
constexpr int kSaveNameLength = 57;
constexpr int kErrorMessageWidth = 24;

constexpr std::string_view kLineEnd = "\r\n";

// The frames button on the raised frame's top row, with frames on and off.
constexpr ClickZone kFramesOnButton = ButtonZone(64, "No ~Frames", 'F');
constexpr ClickZone kFramesOffButton = ButtonZone(66, "~Frames", 'F');

// What a click on the button row does: the frames button, and the stretches that act as N, P
// and Esc.
std::array<ClickZone, 4> ButtonRowZones(bool framesOn) {
  return {framesOn ? kFramesOnButton : kFramesOffButton, ClickZone{19, 26, 'N'},
          ClickZone{29, 36, 'P'}, ClickZone{3, 5, ui::key::kEsc}};
}
// On the status line the Esc label closes the viewer.
constexpr ClickZone kStatusLineZones[] = {{71, 80, ui::key::kEsc}};

// What woke the viewer up.
using Input = ui::ScreenInput;

// Select Article: the article's frames listed in a box over the window; the user moves through
// the frames that have a length and takes one with Enter.
class ArticleList {
 public:
  ArticleList(ui::Console& console, const FrameTable& table, std::function<std::string()> key)
      : console_(console),
        table_(table),
        waitForKey_(std::move(key)),
        count_(table.Count()),
        boxBottom_(console.rows() - 5),
        listBottom_(console.rows() - 6),
        listRows_(listBottom_ - kListTop + 1) {}

  // The frame taken with Enter; 0 for Esc, or when no frame has a length.
  int Choose();

 private:
  static constexpr int kListTop = 7;
  static constexpr int kBoxLeft = 8;
  static constexpr int kBoxRight = 72;

  void DrawBox();
  void DrawEntry(int frame, bool selected);
  void List();
  void MoveTo(int frame);
  void Restart();
  int Step(int direction) const;

  ui::Console& console_;
  const FrameTable& table_;
  std::function<std::string()> waitForKey_;
  const int count_;
  const int boxBottom_;
  const int listBottom_;
  const int listRows_;  // R - 12

  int firstChoice_ = 0;
  int listFirst_ = 1;  // the entry on the list's first row
  int selected_ = 0;
};

int ArticleList::Choose() {
  firstChoice_ = library::FirstFrame(table_);
  if (firstChoice_ == 0) return 0;
  const int rows = console_.rows();
  ui::RegionBuffer saved;
  ui::SaveRegion(console_, kBoxLeft, kWindowTop, kBoxRight + 2, rows - 4, saved);
  DrawBox();
  List();
  selected_ = firstChoice_;
  DrawEntry(selected_, true);

  int chosen = 0;
  for (;;) {
    const int code = ui::KeyCode(waitForKey_());
    if (code == ui::key::kEsc) break;
    if (code == ui::key::kEnter) {
      chosen = selected_;
      break;
    }
    if (code == ui::key::kDown || code == ui::key::kUp) {
      const int next = Step(code == ui::key::kDown ? 1 : -1);
      if (next != 0) MoveTo(next);
    } else if (code == ui::key::kHome) {
      Restart();
    }
  }
  ui::RestoreRegion(console_, kBoxLeft, kWindowTop, kBoxRight + 2, rows - 4, saved);
  return chosen;
}

void ArticleList::DrawBox() {
  ui::DrawBox(console_, kBoxLeft, kWindowTop, kBoxRight, boxBottom_, {kWhite, kMagenta});
  ui::DrawShadow(console_, kBoxLeft, kWindowTop, kBoxRight, boxBottom_, kShadowAttribute,
                 ui::kShadowRight);
  const std::string arrows =
      std::string("(Use ") + glyph::kUpArrow + "/" + glyph::kDownArrow + " arrow keys) ]";
  console_.PutText(kWindowTop, 25, "[ ", ui::Attribute(kWhite, kMagenta));
  console_.PutText(kWindowTop, 27, "SELECT ", ui::Attribute(kYellow, kMagenta));
  console_.PutText(kWindowTop, 34, arrows, ui::Attribute(kWhite, kMagenta));
}

void ArticleList::DrawEntry(int frame, bool selected) {
  const int row = kListTop + frame - listFirst_;
  if (frame < 1 || frame > count_ || row < kListTop || row > listBottom_) return;
  const Frame& f = table_.At(frame);
  if (selected) {
    console_.PutText(row, 9, " " + f.Characters(10, 70), ui::Attribute(kYellow, kBlue));
    return;
  }
  const int colour = f.HasLength() && !f.IsHeading() ? kLightGrey : kWhite;
  console_.PutText(row, 9, " ", ui::Attribute(kLightGrey, kMagenta));
  console_.PutText(row, 10, f.Characters(10, 69), ui::Attribute(colour, kMagenta));
  console_.PutText(row, 70, " ", ui::Attribute(kLightGrey, kMagenta));
}

void ArticleList::List() {
  for (int frame = listFirst_; frame < listFirst_ + listRows_ && frame <= count_; ++frame)
    DrawEntry(frame, false);
}

// The next entry with a length after the selection (`direction` 1) or before it (-1); 0 when
// there is none.
int ArticleList::Step(int direction) const {
  int next = selected_ + direction;
  while (next >= 1 && next <= count_ && !table_.At(next).HasLength()) next += direction;
  return next >= 1 && next <= count_ ? next : 0;
}

// The selection on `frame`; the list scrolls by the rows it needs to show it.
void ArticleList::MoveTo(int frame) {
  DrawEntry(selected_, false);
  const int shift = frame < listFirst_                ? frame - listFirst_
                    : frame >= listFirst_ + listRows_ ? frame - (listFirst_ + listRows_ - 1)
                                                      : 0;
  if (shift != 0) {
    int up = shift > 0 ? 1 : 0;
    const int lines = std::min(std::abs(shift), listRows_);
    ui::ScrollRegion(console_, up, lines, kListTop, 9, listBottom_, 71, kLightGrey, kMagenta);
    listFirst_ += shift;
    if (shift > 0) {
      for (int f = listFirst_ + listRows_ - lines; f < listFirst_ + listRows_; ++f)
        DrawEntry(f, false);
    } else {
      for (int f = listFirst_; f < listFirst_ + lines; ++f) DrawEntry(f, false);
    }
  }
  selected_ = frame;
  DrawEntry(selected_, true);
}

// Home: the list again from its top, with the first choice selected.
void ArticleList::Restart() {
  listFirst_ = 1;
  List();
  selected_ = firstChoice_;
  if (selected_ >= listFirst_ + listRows_) {
    listFirst_ = selected_;
    List();
  }
  DrawEntry(selected_, true);
}

class Viewer {
 public:
  Viewer(ui::Console& console, std::string_view tutorialName, int lineCount, int64_t position)
      : console_(console),
        state_(console.state()),
        files_(console.machine().files),
        store_(console.machine().xms),
        fileName_(library::PacketFileName(text::TrimRight(tutorialName), PacketKind::Tutorial)),
        lineCount_(std::clamp(lineCount, 0, library::kMaxArticleLines)),
        position_(position),
        rows_(console.rows()),
        half_(rows_ / 2),
        windowBottom_(rows_ - 3),
        windowRows_(rows_ - 8),
        window_(
            console, lineStarts_, {kWindowTop, windowRows_, kTextLeft, kNarrowWidth},
            [this](int row, int line) { PaintRow(row, line); }, "frame") {}

  void Run();

 private:
  // Drawing the screen.
  void DrawCommandBar();
  void DrawLayout();
  void DrawScrollBar();
  void DrawTitle();
  void DrawTitleButton();
  void ChooseHighlightColours();

  // Loading.
  bool OpenArticle();
  void LoadArticle();

  // The frame panel.
  int PanelRow(int frame) const { return kWindowTop + frame - panelTop_; }
  bool PanelShows(int frame) const {
    return PanelRow(frame) >= kWindowTop && PanelRow(frame) <= windowBottom_;
  }
  void DrawPanelEntry(int frame);
  void ListPanel();
  void MovePanelTo(int frame, bool wrapped, int direction);

  // The text window.
  int Width() const { return framesOn_ ? kNarrowWidth : kWideWidth; }
  int ScrollColumn() const { return framesOn_ ? kNarrowScrollColumn : kWideScrollColumn; }
  void SetCurrentFrame(int frame);
  void ShowFrame();
  void PaintRow(int row, int line);

  // Keys.
  void Act(int code);
  void ToggleFrames();
  void StepTo(int direction);
  void SelectArticle();
  void SaveAs();
  void Print();
  void ShowHelp();

  // Save As.
  enum class Answer { Overwrite, No, Append };
  Answer AskOverwrite();
  void ShowError();
  bool WriteFrame(platform::FileHandle handle, uint64_t offset);

  // Input.
  Input WaitForInput();
  std::string WaitForKey();
  int TranslateClick(const Input& input);
  void Sweep();

  ui::Console& console_;
  ProgramState& state_;
  platform::DosFiles& files_;
  library::RecordStore store_;

  const std::string fileName_;
  const int lineCount_;  // L, at most what the table of line starts holds
  const int64_t position_;

  const int rows_;
  const int half_;  // H
  const int windowBottom_;
  const int windowRows_;

  platform::FileHandle handle_ = 0;
  library::LineStartTable lineStarts_;
  int lines_ = 0;  // the article's lines that were loaded
  FrameTable table_;

  std::string title_;
  int sweepLeft_ = 2;
  int sweepRight_ = 79;
  float noted_ = 0;

  bool framesOn_ = true;
  int highlightForeground_ = kBlack;
  int highlightBackground_ = kLightGrey;
  int panelTop_ = 1;  // the frame on the panel's first row

  int current_ = 0;  // c, 0 while no frame has a length
  // The current frame's lines, from the line after A to E.
  TextWindow window_;
};

void Viewer::Run() {
  if (state_.mouseActive) ui::MouseHide(console_);
  ui::CopyPage(console_, ui::kVisiblePage, ui::kUnderScreenPage);
  ui::WaitMouseRelease(console_);
  const ui::MouseArea area(console_, 1, 80, kButtonRow, rows_);
  ChooseHighlightColours();
  DrawCommandBar();
  if (state_.listFullScreen)
    ui::DrawBox(console_, 1, 1, 80, 3, {kCyan, kBlack, ui::BoxLine::kDouble});
  DrawLayout();
  DrawScrollBar();

  if (OpenArticle()) {
    LoadArticle();
    files_.CloseQuietly(handle_);
    handle_ = 0;
  }
  table_ = library::ReadFrameTable(
      [this](int n) { return library::GetLine(store_, state_, lineStarts_, n); }, lines_);
  ListPanel();
  DrawTitle();
  SetCurrentFrame(library::FirstFrame(table_));
  if (current_ != 0 && !PanelShows(current_)) {
    panelTop_ = current_;
    ListPanel();
  }
  DrawPanelEntry(current_);
  DrawTitleButton();
  ShowFrame();

  ui::FlushKeys(console_);
  noted_ = ui::Timer(console_);
  for (;;) {
    const Input input = WaitForInput();
    if (window_.Wheel(input)) continue;
    int code = 0;
    if (!input.key.empty()) {
      code = ui::KeyCode(input.key);
      if ('a' <= code && code <= 'z') code -= 'a' - 'A';
    } else {
      code = TranslateClick(input);
    }
    if (code == ui::key::kEsc) break;
    if (code != 0) Act(code);
    window_.UpdateThumb();
  }

  ui::CopyPage(console_, ui::kUnderScreenPage, ui::kVisiblePage);
  if (state_.mouseActive) ui::MouseShow(console_);
}

// The command bar from column 12, leaving the status line's Help and Exit labels.
void Viewer::DrawCommandBar() {
  const uint8_t plain = ui::Attribute(kBlack, kCyan);
  const uint8_t hot = ui::Attribute(kWhite, kCyan);
  console_.PutText(rows_, kCommandBarColumn, text::Spaces(kCommandBarEnd - kCommandBarColumn + 1),
                   plain);
  struct Piece {
    std::string_view text;
    bool hot;
  };
  static constexpr Piece kPieces[] = {{"E(", false},    {"X", true},  {")tract  ", false},
                                      {"(", false},     {"F", true},  {")rames  ", false},
                                      {"(", false},     {"S", true},  {")elect Article  ", false},
                                      {"(", false},     {"N", true},  {")ext/", false},
                                      {"+  ", true},    {"(", false}, {"P", true},
                                      {")rev/", false}, {"-", true}};
  int column = kCommandBarColumn;
  for (const Piece& piece : kPieces) {
    console_.PutText(rows_, column, piece.text, piece.hot ? hot : plain);
    column += static_cast<int>(piece.text.size());
  }
}

// The raised frame with the window's sunken frames and the frames button on its top row.
void Viewer::DrawLayout() {
  const ui::RaisedBoxStyle raised = ui::ReaderFrame(state_.colours, ui::Relief::kRaised);
  const ui::RaisedBoxStyle sunken = ui::ReaderFrame(state_.colours, ui::Relief::kSunken);
  const int back = state_.colours.textBack;
  ui::DrawRaisedBox(console_, 1, kButtonRow, 80, rows_ - 1, raised);
  if (framesOn_) {
    ui::DrawRaisedBox(console_, 3, kArrowRow, 60, rows_ - 2, sunken);
    ui::DrawRaisedBox(console_, 62, kArrowRow, 78, rows_ - 2, sunken);
    ui::DrawButton(console_, ui::kRaisedButton, kFramesOnButton.first, kButtonRow,
                   kFramesOnButton.label, kBlack, kGreen, kYellow, kBlack, back, -1);
  } else {
    ui::DrawRaisedBox(console_, 3, kArrowRow, 78, rows_ - 2, sunken);
    ui::DrawButton(console_, ui::kRaisedButton, kFramesOffButton.first, kButtonRow,
                   kFramesOffButton.label, kBlack, kGreen, kYellow, kBlack, back, -1);
  }
}

void Viewer::DrawScrollBar() {
  const uint8_t bar = ui::Attribute(kBlack, kLightGrey);
  const int column = ScrollColumn();
  console_.Poke(kArrowRow, column, static_cast<uint8_t>(glyph::kUpArrow), bar);
  console_.Poke(rows_ - 2, column, static_cast<uint8_t>(glyph::kDownArrow), bar);
  window_.SetScrollColumn(column);
  window_.UpdateThumb(true);
}

// Row 2 in black on black, so that only the sweep shows the title, and only between its ends.
void Viewer::DrawTitle() {
  title_ = text::Left(table_.title, 78);
  const uint8_t hidden = ui::Attribute(kBlack, kBlack);
  console_.PutText(2, 2, text::Spaces(78), hidden);
  const int length = static_cast<int>(title_.size());
  const int first = static_cast<int>(text::RoundHalfEven(41.0 - static_cast<double>(length) / 2.0));
  sweepLeft_ = std::clamp(first, 2, 79);
  sweepRight_ = std::clamp(sweepLeft_ + length - 1, sweepLeft_, 79);
  console_.PutText(2, sweepLeft_, title_, hidden);
  if (state_.sweep.column < sweepLeft_ || state_.sweep.column > sweepRight_ - 6)
    state_.sweep.column = sweepLeft_;
}

void Viewer::DrawTitleButton() {
  std::string label;
  if (current_ != 0) label = text::TrimLeft(table_.At(current_).Characters(10, 59));
  ui::DrawButton(console_, ui::kRaisedButton, kTitleButtonColumn, kButtonRow,
                 text::PadRight(label, kTitleButtonWidth), kWhite, kCyan, kYellow, kBlack,
                 state_.colours.textBack, -1);
}

void Viewer::ChooseHighlightColours() {
  switch (state_.colours.textBack) {
    case kBlue:
      highlightForeground_ = kBlack;
      highlightBackground_ = kLightGrey;
      break;
    case kLightGrey:
      highlightForeground_ = kLightGrey;
      highlightBackground_ = state_.colours.bar;
      break;
    default:
      highlightForeground_ = state_.colours.text;
      highlightBackground_ = state_.colours.bar;
      break;
  }
}

bool Viewer::OpenArticle() {
  state_.errorCode = 0;
  // The error trap learns of a failed open and keeps its message.
  if (files_.Open(fileName_, platform::OpenMode::BinaryRead, handle_) != dos_error::kNone) {
    handle_ = 0;
    return false;
  }
  return true;
}

// Reads the article block by block into the text store until its line count is reached. An
// article that runs past the end of the file keeps the lines that are there, the last one
// also without its terminator.
void Viewer::LoadArticle() {
  lineStarts_.assign(library::kArticleLineStartEntries, 0);
  lineStarts_[1] = 1;
  lines_ = 0;
  if (lineCount_ == 0 || position_ < 1) return;

  const int m = half_ - 1;
  LinesParsedBox box(console_, m, lineCount_);

  float noted = ui::Timer(console_);
  int64_t textLength = 0;
  int found = 0;
  std::string block(library::kTextBlockSize, ' ');
  for (int b = 1; found < lineCount_; ++b) {
    std::size_t got = 0;
    if (files_.Read(handle_, static_cast<uint64_t>(position_ - 1 + textLength), block.data(),
                    block.size(), got) != dos_error::kNone ||
        got == 0)
      break;
    library::AddTextBlock(store_, state_.xmsTextHandle, std::string_view(block).substr(0, got), b,
                          lineStarts_, found);
    textLength += static_cast<int64_t>(got);
    const int shown = std::min(found, lineCount_);
    box.Show(shown);
    ui::SweepIfDue(console_, noted);
    if (got < block.size()) break;  // the end of the tutorial file
  }
  lines_ = LinesLoaded(lineStarts_, found, lineCount_, textLength);
  box.Close();
}

// A frame's panel entry in its colours: headings and frames without a length in the label
// colour, the current frame lit.
void Viewer::DrawPanelEntry(int frame) {
  if (!framesOn_ || frame < 1 || frame > table_.Count() || !PanelShows(frame)) return;
  const Frame& f = table_.At(frame);
  int foreground = f.HasLength() && !f.IsHeading() ? state_.colours.text : state_.colours.label;
  int background = state_.colours.textBack;
  if (frame == current_) {
    if (!f.IsHeading()) foreground = highlightForeground_;
    background = highlightBackground_;
  }
  console_.PutText(PanelRow(frame), kPanelLeft, f.Characters(kPanelTitleFirst, kPanelTitleLast),
                   ui::Attribute(foreground, background));
}

void Viewer::ListPanel() {
  if (!framesOn_) return;
  const uint8_t blank = ui::Attribute(state_.colours.text, state_.colours.textBack);
  for (int row = kWindowTop; row <= windowBottom_; ++row) {
    const int frame = panelTop_ + row - kWindowTop;
    if (frame <= table_.Count()) {
      DrawPanelEntry(frame);
    } else {
      console_.PutText(row, kPanelLeft, text::Spaces(kPanelRight - kPanelLeft + 1), blank);
    }
  }
}

// Brings `frame` onto the panel: the panel scrolls by the rows it needs, and a wrap-around
// lists it again from the first entry (forward) or with the last entry on the bottom row.
void Viewer::MovePanelTo(int frame, bool wrapped, int direction) {
  if (!framesOn_ || PanelShows(frame)) return;
  const int count = table_.Count();
  if (wrapped && count > windowRows_) {
    panelTop_ = direction > 0 ? 1 : count - windowRows_ + 1;
    if (!PanelShows(frame)) panelTop_ = std::clamp(frame, 1, count - windowRows_ + 1);
    ListPanel();
    return;
  }
  const int shift = frame < panelTop_ ? frame - panelTop_ : frame - (panelTop_ + windowRows_ - 1);
  if (std::abs(shift) >= windowRows_) {
    panelTop_ = std::clamp(frame, 1, std::max(count - windowRows_ + 1, 1));
    ListPanel();
    return;
  }
  int up = shift > 0 ? 1 : 0;
  ui::ScrollRegion(console_, up, std::abs(shift), kWindowTop, kPanelLeft, windowBottom_,
                   kPanelRight, state_.colours.text, state_.colours.textBack);
  panelTop_ += shift;
  if (shift > 0) {
    for (int f = panelTop_ + windowRows_ - shift; f < panelTop_ + windowRows_; ++f)
      DrawPanelEntry(f);
  } else {
    for (int f = panelTop_; f < panelTop_ - shift; ++f) DrawPanelEntry(f);
  }
}

void Viewer::SetCurrentFrame(int frame) {
  current_ = frame;
  const library::FrameRange range = library::RangeOf(table_, current_, lines_);
  if (current_ == 0) {
    window_.SetRange(1, 0);
  } else {
    window_.SetRange(range.firstLine, range.lastLine);
  }
}

void Viewer::ShowFrame() { window_.ShowFirstPage(); }

// A line of the frame from the first column shown, without colouring; rows after the frame's
// last line are blank.
void Viewer::PaintRow(int row, int line) {
  if (line < window_.first() || line > window_.last()) {
    console_.PutText(row, kTextLeft, text::Spaces(Width()),
                     ui::Attribute(kLightGrey, state_.colours.textBack));
    return;
  }
  const std::string expanded = ExpandTabs(library::GetLine(store_, state_, lineStarts_, line));
  console_.PutText(row, kTextLeft,
                   text::PadRight(text::Mid(expanded, window_.firstColumn(), Width()), Width()),
                   ui::Attribute(state_.colours.text, state_.colours.textBack));
}

void Viewer::Act(int code) {
  if (window_.Act(code)) return;
  switch (code) {
    case 'F':
    case ui::key::kAltF: ToggleFrames(); break;
    case 'N':
    case '+':
    case ui::key::kTab: StepTo(1); break;
    case 'P':
    case '-': StepTo(-1); break;
    case 'S': SelectArticle(); break;
    case 'X': SaveAs(); break;
    case ui::key::kAltS:
      window_.Find({.maxLength = kFindLength,
                    .width = kFindLength,
                    .idle = ui::EntryIdle::Sweep,
                    .sweepLeft = sweepLeft_,
                    .sweepRight = sweepRight_});
      break;
    case ui::key::kF1:
    case ui::key::kHelpKey: ShowHelp(); break;
    case ui::key::kAltP: Print(); break;
    default: break;
  }
}

void Viewer::ToggleFrames() {
  framesOn_ = !framesOn_;
  window_.SetWidth(Width());
  if (state_.mouseActive) ui::MouseHide(console_);
  DrawLayout();
  DrawTitleButton();
  if (framesOn_) {
    if (current_ != 0 && !PanelShows(current_))
      panelTop_ = std::clamp(current_, 1, std::max(table_.Count() - windowRows_ + 1, 1));
    ListPanel();
  }
  DrawScrollBar();
  window_.Redraw();
  window_.UpdateThumb(true);
}

void Viewer::StepTo(int direction) {
  if (current_ == 0) return;
  const int from = current_;
  const int to = library::StepFrame(table_, from, direction);
  if (to == from) {
    DrawPanelEntry(from);
    return;
  }
  SetCurrentFrame(to);
  DrawPanelEntry(from);
  MovePanelTo(to, direction > 0 ? to < from : to > from, direction);
  DrawPanelEntry(to);
  DrawTitleButton();
  ShowFrame();
}

void Viewer::SelectArticle() {
  const int chosen = ArticleList(console_, table_, [this] { return WaitForKey(); }).Choose();
  if (chosen == 0) return;
  if (!framesOn_) ToggleFrames();
  const int from = current_;
  SetCurrentFrame(chosen);
  DrawPanelEntry(from);
  MovePanelTo(chosen, false, chosen >= from ? 1 : -1);
  DrawPanelEntry(chosen);
  DrawTitleButton();
  ShowFrame();
}

// Writes the current frame's lines to a file the user names, each line ending in CR LF.
void Viewer::SaveAs() {
  const int h = half_;
  ui::RegionBuffer saved;
  ui::SaveRegion(console_, 5, h - 2, 76, h + 4, saved);
  for (;;) {
    ui::DrawBox(console_, 5, h - 1, 74, h + 3, {kWhite, kCyan});
    ui::DrawShadow(console_, 5, h - 1, 74, h + 3, kShadowAttribute, ui::kShadowRight);
    console_.PutText(h, 6, " Save As:", ui::Attribute(kWhite, kCyan));
    const std::string what = "This will save the current article you are viewing. All";
    console_.PutText(h + 2, 6, what, ui::Attribute(kWhite, kCyan));
    const int frameLength = current_ != 0 ? table_.At(current_).length : 0;
    const std::string length = text::NumberText(frameLength);
    const int lengthColumn = 6 + static_cast<int>(what.size());
    console_.PutText(h + 2, lengthColumn, length, ui::Attribute(kYellow, kCyan));
    console_.PutText(h + 2, lengthColumn + static_cast<int>(length.size()), "lines.",
                     ui::Attribute(kWhite, kCyan));

    console_.Locate(h, 16);
    console_.Color(kWhite, kBlue);
    std::string name;
    ui::TextEntryField(console_,
                       {.maxLength = kSaveNameLength,
                        .width = kSaveNameLength,
                        .idle = ui::EntryIdle::Sweep,
                        .sweepLeft = sweepLeft_,
                        .sweepRight = sweepRight_},
                       name);
    name = text::Trim(name);
    if (name.empty()) break;

    platform::FileHandle handle = 0;
    const TargetFolder folder = EnsureTargetFolder(console_, name);
    if (folder == TargetFolder::Declined) break;
    if (folder == TargetFolder::Failed ||
        files_.Open(name, platform::OpenMode::Binary, handle) != dos_error::kNone) {
      ShowError();
      break;
    }
    uint64_t length64 = 0;
    uint64_t offset = 0;
    bool ready = files_.Length(handle, length64) == dos_error::kNone;
    if (ready && length64 > 0) {
      const Answer answer = AskOverwrite();
      if (answer == Answer::No) {
        files_.CloseQuietly(handle);
        ui::RestoreRegion(console_, 5, h - 2, 76, h + 4, saved);
        continue;
      }
      if (answer == Answer::Append) {
        offset = length64;
      } else {
        ready = files_.Truncate(handle, 0) == dos_error::kNone;
      }
    }
    if (!ready) {
      ShowError();
      files_.CloseQuietly(handle);
      break;
    }
    bool written = WriteFrame(handle, offset);
    if (files_.Close(handle) != dos_error::kNone) written = false;
    if (!written) ShowError();
    break;
  }
  ui::RestoreRegion(console_, 5, h - 2, 76, h + 4, saved);
}

bool Viewer::WriteFrame(platform::FileHandle handle, uint64_t offset) {
  for (int line = window_.first(); line <= window_.last(); ++line) {
    const std::string bytes =
        library::GetLine(store_, state_, lineStarts_, line) + std::string(kLineEnd);
    if (files_.Write(handle, offset, bytes.data(), bytes.size()) != dos_error::kNone) return false;
    offset += bytes.size();
  }
  return true;
}

// The question whether an existing file is overwritten, appended to or left alone; it waits
// for one of its answers (Esc counts as No).
Viewer::Answer Viewer::AskOverwrite() {
  DrawOverwriteQuestion(console_, half_);
  console_.ShowCursor(true);
  for (;;) {
    const std::string key = text::UpperCase(WaitForKey());
    if (key == "Y" || key == "N" || key == "A" || ui::KeyCode(key) == ui::key::kEsc) {
      console_.ShowCursor(false);
      if (ui::KeyCode(key) == ui::key::kEsc) return Answer::No;
      console_.Print(key);
      if (key == "Y") return Answer::Overwrite;
      if (key == "A") return Answer::Append;
      return Answer::No;
    }
  }
}

// The error trap's message in a box until a key is pressed.
void Viewer::ShowError() {
  const int h = half_;
  ui::DrawBox(console_, 27, h - 2, 53, h, {kWhite, kRed, ui::BoxLine::kDouble});
  ui::DrawShadow(console_, 27, h - 2, 53, h, kShadowAttribute, ui::kShadowRight);
  console_.PutText(h - 1, 29, text::Left(state_.errorMessage, kErrorMessageWidth),
                   ui::Attribute(kYellow, kRed));
  WaitForKey();
  state_.errorCode = 0;
}

// The current frame's lines, without header lines; the estimate counts the frame's length.
void Viewer::Print() {
  PrintJobRequest job;
  job.firstLine = window_.first();
  job.lastLine = window_.last();
  job.pageEstimate = PageEstimate(current_ != 0 ? table_.At(current_).length : 0);
  PrintJob(console_, lineStarts_, job);
}

void Viewer::ShowHelp() {
  int left = 2;
  ui::HelpViewer(console_, ui::TitleBar::Sweep, title_, kTutorialViewerHelp, left, 79);
}

void Viewer::Sweep() { ui::SweepIfDue(console_, noted_, sweepLeft_, sweepRight_); }

// A key, with the title's sweep running while the user thinks.
std::string Viewer::WaitForKey() {
  ui::InputWait wait;
  wait.reader = ui::KeyReader::Bios;
  wait.idle = [this] { Sweep(); };
  return ui::WaitForKeyOrClick(console_, wait).key;
}

Input Viewer::WaitForInput() {
  return window_.WaitForInput([this] { Sweep(); });
}

int Viewer::TranslateClick(const Input& input) {
  const int x = input.x;
  const int y = input.y;
  int key = 0;
  if ((input.buttons & ui::kRightButton) != 0) {
    key = ui::key::kEsc;
  } else if (y == kButtonRow) {
    key = KeyAt(ButtonRowZones(framesOn_), x);
  } else if (y == rows_) {
    key = KeyAt(kStatusLineZones, x);
  } else if (x == ScrollColumn()) {
    key = window_.ScrollBarKey(y);
    if (key == TextWindow::kOnThumb) {
      window_.DragThumb(
          y, [] {}, [this] { Sweep(); });
      key = 0;
    }
  }
  // Esc and the frames button act once: the viewer waits for the button to come up.
  if (key == ui::key::kEsc || key == 'F') {
    window_.LetGo();
    ui::WaitMouseRelease(console_);
  }
  return key;
}

}  // namespace

void TutorialViewer(ui::Console& console, std::string_view tutorialName, int lineCount,
                    int64_t position) {
  Viewer(console, tutorialName, lineCount, position).Run();
}

}  // namespace quill
