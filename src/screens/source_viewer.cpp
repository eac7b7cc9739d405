#include "screens/source_viewer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "library/record_store.h"
#include "platform/dosfiles.h"
#include "screens/extraction.h"
#include "screens/line_painter.h"
#include "screens/printing.h"
#include "screens/viewer_parts.h"
#include "ui/draw.h"
#include "ui/find_box.h"
#include "ui/glyphs.h"
#include "ui/palette.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/screen_input.h"
#include "ui/text.h"
#include "ui/text_entry.h"

namespace quill {
namespace {

namespace dos_error = platform::dos_error;
using library::SnippetHeader;

using enum ui::Colour;


constexpr int kSpotlightStyle = 1;

// The window's columns and the scroll bar's.
constexpr int kTextLeft = 4;
// How often a load looks for Esc (every 16,000 bytes or so).
constexpr int kBlocksBetweenKeyChecks = 64;
constexpr int kTextRight = 77;
constexpr int kScrollColumn = 79;

constexpr int kLastFirstColumn = 249;
constexpr float kNoticeSeconds = 3.0f;

constexpr int kFindLength = 33;

constexpr std::string_view kNotFound = " Sorry, no other occurences of your query found";

int CenteredColumn(double base, std::size_t length) {
  return static_cast<int>(text::RoundHalfEven(base - static_cast<double>(length) / 2.0));
}

// What woke the viewer up.
using Input = ui::ScreenInput;

class Viewer {
 public:
  Viewer(ui::Console& console, PacketKind kind, std::string_view fileName,
         std::string_view positionText, int packetIndex, PacketFileForm form, int entryCount,
         int currentEntry)
      : console_(console),
        state_(console.state()),
        files_(console.machine().files),
        store_(console.machine().xms),
        kind_(kind),
        fileName_(fileName),
        positionText_(positionText),
        packetIndex_(packetIndex),
        addExtension_(form == PacketFileForm::BaseName),
        entryCount_(entryCount),
        currentEntry_(currentEntry),
        rows_(console.rows()),
        spotlight_(state_.settings.titleBarStyle == kSpotlightStyle),
        top_(spotlight_ ? 4 : 6),
        windowTop_(top_ + 2),
        windowBottom_(rows_ - 3),
        windowLines_(rows_ - top_ - 4) {}

  Navigate Run();

 private:
  void DrawFrames();
  void DrawButtons();
  void DrawCommandBar();
  bool OpenPacket();
  void ReadSnippetHeader();
  void DrawHeader();
  void DrawTitle();
  void LoadText();
  bool EscapePressed();
  void ClosePacket();
  void Close();

  // The window.
  int LastShown() const;
  void PaintRow(int row, int line);
  void ShowFrom(int firstLine);
  void Redraw() { ShowFrom(firstLine_); }
  void DrawTrack();
  void UpdateThumb();
  int ThumbRow() const;
  void DrawIndicator();

  // Keys.
  bool Act(int code);
  void LineDown();
  void LineUp();
  void PageDown();
  void PageUp();
  void Find();
  void Extract();
  void Print();
  void ShowHelp();

  // Input.
  Input WaitForInput();
  int TranslateClick(const Input& input);
  void DragThumb();
  void Sweep();
  void PutText(int row, int column, std::string_view text, uint8_t attribute);

  ui::Console& console_;
  ProgramState& state_;
  platform::DosFiles& files_;
  library::RecordStore store_;

  const PacketKind kind_;
  const std::string fileName_;
  const std::string positionText_;
  const int packetIndex_;
  const bool addExtension_;
  const int entryCount_;
  const int currentEntry_;

  const int rows_;
  const bool spotlight_;
  const int top_;          // u: the text frame's top row
  const int windowTop_;    // the window's first row
  const int windowBottom_;
  const int windowLines_;  // W

  std::string packetName_;
  platform::FileHandle handle_ = 0;
  SnippetHeader header_;
  library::LineStartTable lineStarts_;
  int lines_ = 0;  // lines loaded
  int64_t textLength_ = 0;  // the bytes of text read into the text store
  bool loadCancelled_ = false;  // Esc stopped the load: only part of the text is there
  std::string title_;
  int sweepLeft_ = 2;
  int sweepRight_ = 79;
  float noted_ = 0;

  int firstLine_ = 1;  // the line on the window's top row
  int firstColumn_ = 1;
  int thumbRow_ = 0;
  // The first page's thumb fills the track from its top; once moved it is a single cell.
  bool thumbFills_ = true;
  std::string findText_;

  // A held button repeats: once a tick, on the track every 0.18 s.
  HeldButton button_;
};

void Viewer::PutText(int row, int column, std::string_view text, uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c > 80) break;
    console_.Poke(row, c, static_cast<uint8_t>(text[i]), attribute);
  }
}

Navigate Viewer::Run() {
  state_.inSourceViewer = true;
  ui::CopyPage(console_, ui::kVisiblePage, ui::kUnderScreenPage);
  ui::WaitMouseRelease(console_);
  const int savedExtraction = state_.settings.defaultExtraction;
  DrawFrames();
  DrawButtons();
  DrawCommandBar();

  Navigate navigate = Navigate::Stay;
  if (OpenPacket()) {
    ReadSnippetHeader();
    DrawHeader();
    LoadText();
    ClosePacket();
    Redraw();
    DrawIndicator();
    noted_ = ui::Timer(console_);
    for (;;) {
      const Input input = WaitForInput();
      // A right click lets go of the held button as well as closing the viewer.
      if (input.key.empty() && (input.buttons & ui::kRightButton) != 0) button_.held = false;
      const std::optional<int> known = ui::CodeOfKeyOrRightClick(console_, input);
      const int code = known ? *known : TranslateClick(input);
      if (code == 0) continue;
      if (code == ui::key::kEsc) break;
      if (code == 'N' || code == '+') {
        navigate = Navigate::Next;
        break;
      }
      if (code == 'P' || code == '-') {
        navigate = Navigate::Previous;
        break;
      }
      Act(code);
      DrawIndicator();
    }
  }

  state_.errorCode = 0;
  ClosePacket();
  state_.settings.defaultExtraction = savedExtraction;
  ui::CopyPage(console_, ui::kUnderScreenPage, ui::kVisiblePage);
  state_.inSourceViewer = false;
  return navigate;
}

void Viewer::DrawFrames() {
  const int last = rows_;
  const int dark = state_.colours.frameDark;
  const int light = state_.colours.frameLight;
  const int back = state_.colours.textBack;
  if (spotlight_) {
    ui::DrawBox(console_, 1, 1, 80, 3, kCyan, kBlack, 1, ui::kDoubleLine);
  }
  ui::DrawRaisedBox(console_, 1, top_, 80, last - 1, dark, light, back, 1, -1);
  ui::DrawRaisedBox(console_, 3, top_ + 1, 78, last - 2, dark, light, back, 1, 0);
  if (!spotlight_) {
    constexpr int kHeaderBottom = 7;
    ui::DrawRaisedBox(console_, 1, 1, 80, kHeaderBottom, dark, light, back, 1, -1);
    ui::DrawRaisedBox(console_, 3, 2, 78, kHeaderBottom - 1, dark, light, back, 1, 0);
    // The header frame runs into the text frame below it.
    PutText(kHeaderBottom, 1, std::string{glyph::kVertical, ' '}, ui::Attribute(light, back));
    PutText(kHeaderBottom, 3, std::string{glyph::kTopLeft}, ui::Attribute(dark, back));
    PutText(kHeaderBottom, 78, std::string{glyph::kTopRight}, ui::Attribute(light, back));
    PutText(kHeaderBottom, 80, std::string{glyph::kVertical}, ui::Attribute(dark, back));
  }
  const uint8_t bar = ui::Attribute(kBlack, kLightGrey);
  console_.Poke(top_ + 1, kScrollColumn, static_cast<uint8_t>(glyph::kUpArrow), bar);
  console_.Poke(last - 2, kScrollColumn, static_cast<uint8_t>(glyph::kDownArrow), bar);
  thumbRow_ = 0;
  thumbFills_ = true;
  DrawTrack();
}

// A button on the text frame's top row: a blank, the label with its hot keys, a blank.
void Viewer::DrawButtons() {
  if (!spotlight_) return;
  struct Button {
    int column;
    std::string_view label;
  };
  static constexpr Button kButtons[] = {
      {3, "-"}, {8, "E~xtract"}, {58, "~Next/~+"}, {68, "~Prev/~-"}};
  for (const Button& button : kButtons) {
    int x = button.column;
    console_.Poke(top_, x, ' ', ui::Attribute(kBlack, kGreen));
    int colour = kBlack;
    for (const char c : button.label) {
      if (c == '~') {
        colour = kYellow;
        continue;
      }
      console_.Poke(top_, ++x, static_cast<uint8_t>(c), ui::Attribute(colour, kGreen));
      colour = kBlack;
    }
    console_.Poke(top_, x + 1, ' ', ui::Attribute(kBlack, kGreen));
  }
}

void Viewer::DrawCommandBar() {
  const uint8_t plain = ui::Attribute(kBlack, kCyan);
  const uint8_t hot = ui::Attribute(kWhite, kCyan);
  PutText(rows_, 1, text::Spaces(80), plain);
  struct Piece {
    std::string_view text;
    bool hot;
  };
  static constexpr Piece kPieces[] = {
      {" E(", false}, {"X", true},  {")tract  ", false}, {"(", false},
      {"N", true},    {")ext/+  ", false}, {"(", false},  {"P", true},
      {")rev/-  ", false}, {"(", false},  {"F", true},   {")ind  ", false},
      {"ALT+P", true}, {" Print Code  ", false}};
  int column = 12;
  for (const Piece& piece : kPieces) {
    PutText(rows_, column, piece.text, piece.hot ? hot : plain);
    column += static_cast<int>(piece.text.size());
  }
}

bool Viewer::OpenPacket() {
  packetName_ = text::Trim(fileName_);
  if (addExtension_) packetName_ += kind_ == PacketKind::Collection ? ".YEW" : ".CST";
  // The error trap learns of a failed open and keeps its message.
  if (files_.Open(packetName_, platform::OpenMode::BinaryRead, handle_) != dos_error::kNone) {
    handle_ = 0;
    return false;
  }
  return true;
}

void Viewer::ClosePacket() {
  if (handle_ != 0) files_.Close(handle_);
  handle_ = 0;
}

// A position outside the packet reads as an empty header: the viewer then shows no text.
void Viewer::ReadSnippetHeader() {
  const int64_t position = library::DecodeDecimal(positionText_);
  uint64_t length = 0;
  std::string bytes;
  if (files_.Length(handle_, length) == dos_error::kNone && position >= 1 &&
      static_cast<uint64_t>(position) <= length) {
    bytes.assign(SnippetHeader::kSize, ' ');
    std::size_t got = 0;
    if (files_.Read(handle_, static_cast<uint64_t>(position - 1), bytes.data(), bytes.size(),
                    got) != dos_error::kNone)
      got = 0;
    bytes.resize(got);
  }
  header_ = SnippetHeader::Decode(bytes);
  if (bytes.size() < SnippetHeader::kSize) header_.lineCount = 0;
}

void Viewer::DrawTitle() {
  title_ = text::TrimRight(header_.subject) + " by " + text::TrimRight(header_.author) + " ";
  const std::string origin = text::Trim(header_.origin);
  if (title_.size() < 47 && !origin.empty()) {
    if (origin.find('@') != std::string::npos) {
      title_ += "at " + origin;
    } else {
      title_ += "(" + origin + ")";
    }
  }
  title_ = text::Left(title_, 78);
  sweepLeft_ = std::max(2, CenteredColumn(41.0, title_.size()));
  sweepRight_ = std::min(79, sweepLeft_ + static_cast<int>(title_.size()) - 1);
  if (spotlight_) PutText(2, sweepLeft_, title_, ui::Attribute(kBlack, kBlack));
}

void Viewer::DrawHeader() {
  DrawTitle();
  const uint8_t back = static_cast<uint8_t>(state_.colours.textBack);
  if (spotlight_) {
    const std::string code = text::TrimRight(header_.codeOf);
    if (!code.empty())
      PutText(top_, CenteredColumn(40.0, code.size()), code, ui::Attribute(kWhite, kCyan));
    return;
  }

  std::string name;
  if (!addExtension_ && kind_ == PacketKind::Collection) {
    const auto index = static_cast<std::size_t>(std::max(packetIndex_, 0));
    const int topic = index < state_.packetTopic.size() ? state_.packetTopic[index] : 0;
    if (1 <= topic && topic <= kTopicCount)
      name = text::Mid(state_.topicNames[static_cast<std::size_t>(topic)], 13);
  } else {
    name = packetName_;
  }
  name = text::Left(name, 78);
  if (!name.empty())
    PutText(1, std::max(1, CenteredColumn(40.0, name.size())), name,
            ui::Attribute(kWhite, kCyan));

  const uint8_t label = ui::Attribute(state_.colours.text, back);
  const uint8_t value = ui::Attribute(state_.colours.label, back);
  struct Field {
    std::string_view text;
    bool value;
  };
  const auto row = [&](int r, std::initializer_list<Field> fields) {
    int column = 5;
    for (const Field& field : fields) {
      PutText(r, column, field.text, field.value ? value : label);
      column += static_cast<int>(field.text.size());
    }
  };
  const std::string author = text::PadRight(header_.author, 31);
  const std::string date = text::PadRight(header_.date, 23);
  const std::string subject = text::PadRight(header_.subject, 31);
  const std::string code = text::PadRight(header_.codeOf, 23);
  const std::string origin = text::PadRight(header_.origin, 31);
  const std::string lineCount = text::NumberText(header_.lineCount);
  const std::string bytes = text::FieldPicture("###,###", header_.byteCount);
  row(3, {{"From: ", false}, {author, true}, {"  Date: ", false}, {date, true}});
  row(4, {{"Subj: ", false}, {subject, true}, {"  Code: ", false}, {code, true}});
  row(5, {{"Orig: ", false},
          {origin, true},
          {" Lines: ", false},
          {lineCount, true},
          {" (", false},
          {bytes, true},
          {" Bytes)", false}});

  const std::string counter =
      " " + std::to_string(currentEntry_) + " of " + std::to_string(entryCount_) + " ";
  PutText(6, 78 - static_cast<int>(counter.size()), counter, ui::Attribute(kYellow, back));
}

// Reads the text block by block into the text store until the header's line count is reached.
// A text with fewer terminators stops at the end of the packet file, or where the header's
// size says the snippet must have ended, keeping a last line that has no terminator. Esc
// stops a long load; the lines read so far are shown.
void Viewer::LoadText() {
  lineStarts_.assign(library::kLineStartTableEntries, 0);
  lineStarts_[1] = 1;
  lines_ = 0;
  textLength_ = 0;
  const int lineCount = std::max(header_.lineCount, 0);
  if (lineCount == 0) return;

  const int m = rows_ / 2 - 1;
  LinesParsedBox box(console_, m, lineCount);

  const int64_t textStart = library::DecodeDecimal(positionText_) - 1 + SnippetHeader::kSize;
  int64_t textLength = 0;
  const int64_t limit = library::TextLimitOf(header_);
  int found = 0;
  std::string block(library::kTextBlockSize, ' ');
  loadCancelled_ = false;
  for (int b = 1; found < lineCount && textLength < limit; ++b) {
    if (b % kBlocksBetweenKeyChecks == 0 && EscapePressed()) {
      loadCancelled_ = true;
      break;
    }
    std::size_t got = 0;
    const auto want = static_cast<std::size_t>(
        std::min<int64_t>(library::kTextBlockSize, limit - textLength));
    const int error = files_.Read(handle_, static_cast<uint64_t>(textStart + textLength),
                                  block.data(), want, got);
    if (error != dos_error::kNone || got == 0) break;
    library::AddTextBlock(store_, state_.xmsTextHandle, std::string_view(block).substr(0, got),
                          b, lineStarts_, found);
    textLength += static_cast<int64_t>(got);
    const int shown = std::min(found, lineCount);
    box.Show(shown);
    if (got < want) break;  // the end of the packet file
  }
  lines_ = LinesLoaded(lineStarts_, found, lineCount, textLength);
  textLength_ = textLength;
  box.Close();
}

// Whether Esc waits among the keys; any other key is left for the viewer.
bool Viewer::EscapePressed() {
  platform::Keyboard& keyboard = console_.machine().keyboard;
  if (!keyboard.KeyWaiting()) return false;
  const std::optional<platform::KeyStroke> key = keyboard.Read();
  if (!key) return false;
  if (key->character == 27) return true;
  keyboard.Push(*key);
  return false;
}

int Viewer::LastShown() const {
  if (lines_ == 0) return 0;
  return std::min(firstLine_ + windowLines_ - 1, lines_);
}

void Viewer::PaintRow(int row, int line) {
  const uint8_t back = static_cast<uint8_t>(state_.colours.textBack);
  if (line < 1 || line > lines_) {
    PutText(row, kTextLeft, text::Spaces(kViewerTextWidth), ui::Attribute(state_.colours.text, back));
    return;
  }
  const std::string expanded = ExpandTabs(library::GetLine(store_, state_, lineStarts_, line));
  const PaintColours colours{state_.colours.text, state_.colours.label, state_.colours.notice};
  int column = kTextLeft;
  for (const ColourRun& run : PaintLine(expanded, firstColumn_, header_.codeOf, colours)) {
    PutText(row, column, run.text, ui::Attribute(run.foreground, back));
    column += static_cast<int>(run.text.size());
  }
}

void Viewer::ShowFrom(int firstLine) {
  firstLine_ = std::max(firstLine, 1);
  for (int i = 0; i < windowLines_; ++i) PaintRow(windowTop_ + i, firstLine_ + i);
  UpdateThumb();
}

int Viewer::ThumbRow() const {
  if (lines_ == 0) return windowTop_;
  const int64_t span = int64_t{LastShown()} * (windowLines_ - 1) / lines_;
  return windowTop_ + static_cast<int>(span);
}

void Viewer::DrawTrack() {
  const uint8_t track = ui::Attribute(kBlack, kLightGrey);
  for (int row = windowTop_; row <= windowBottom_; ++row) {
    if (row == thumbRow_ || (thumbFills_ && row < thumbRow_)) {
      console_.Poke(row, kScrollColumn, static_cast<uint8_t>(glyph::kFullBlock),
                    ui::Attribute(kWhite, kLightGrey));
    } else {
      console_.Poke(row, kScrollColumn, static_cast<uint8_t>(glyph::kLightShade), track);
    }
  }
}

void Viewer::UpdateThumb() {
  const int row = ThumbRow();
  if (thumbRow_ == 0) {
    thumbRow_ = row;  // the first page
    DrawTrack();
    return;
  }
  if (row == thumbRow_) return;
  thumbRow_ = row;
  thumbFills_ = false;
  DrawTrack();
}

void Viewer::DrawIndicator() {
  const std::string indicator =
      text::Picture("####", LastShown()) + ":" + text::Picture("###", firstColumn_);
  PutText(rows_, 72, indicator, ui::Attribute(kWhite, kCyan));
}

bool Viewer::Act(int code) {
  switch (code) {
    case ui::key::kDown:
      LineDown();
      break;
    case ui::key::kUp:
      LineUp();
      break;
    case ui::key::kPageDown:
      PageDown();
      break;
    case ui::key::kPageUp:
      PageUp();
      break;
    case ui::key::kHome:
      if (firstColumn_ == 1) {
        ShowFrom(1);
      } else {
        firstColumn_ = 1;
        Redraw();
      }
      break;
    case ui::key::kEnd:
      ShowFrom(std::max(1, lines_ - windowLines_ + 1));
      break;
    case ui::key::kRight:
      if (firstColumn_ < kLastFirstColumn) ++firstColumn_;
      Redraw();
      break;
    case ui::key::kLeft:
      if (firstColumn_ > 1) --firstColumn_;
      Redraw();
      break;
    case ui::key::kCtrlRight:
      firstColumn_ = std::min(firstColumn_ + kViewerTextWidth, kLastFirstColumn);
      Redraw();
      break;
    case ui::key::kCtrlLeft:
      firstColumn_ = std::max(firstColumn_ - kViewerTextWidth, 1);
      Redraw();
      break;
    case 'F':
    case ui::key::kAltF:
    case ui::key::kAltS:
      Find();
      break;
    case 'X':
      Extract();
      break;
    case ui::key::kAltP:
      Print();
      break;
    case ui::key::kF1:
      ShowHelp();
      break;
    default:
      return false;
  }
  return true;
}

void Viewer::LineDown() {
  if (LastShown() >= lines_ || firstLine_ + windowLines_ - 1 >= lines_) return;
  int direction = 1;
  ui::ScrollRegion(console_, direction, 1, windowTop_, kTextLeft, windowBottom_, kTextRight,
                   state_.colours.text, state_.colours.textBack);
  ++firstLine_;
  PaintRow(windowBottom_, firstLine_ + windowLines_ - 1);
  UpdateThumb();
}

void Viewer::LineUp() {
  if (firstLine_ <= 1) return;
  int direction = 0;
  ui::ScrollRegion(console_, direction, 1, windowTop_, kTextLeft, windowBottom_, kTextRight,
                   state_.colours.text, state_.colours.textBack);
  --firstLine_;
  PaintRow(windowTop_, firstLine_);
  UpdateThumb();
}

void Viewer::PageDown() {
  if (LastShown() >= lines_) return;
  ShowFrom(std::min(LastShown() + 1, std::max(1, lines_ - windowLines_ + 1)));
}

void Viewer::PageUp() {
  if (firstLine_ <= 1) return;
  ShowFrom(std::max(1, firstLine_ - windowLines_));
}

void Viewer::Find() {
  ui::FindBox box(console_, " Find Text: ");
  const std::string entered =
      box.Ask(findText_, {.maxLength = kFindLength,
                          .width = kFindLength,
                          .idle = spotlight_ ? ui::EntryIdle::Sweep : ui::EntryIdle::Still,
                          .sweepLeft = sweepLeft_,
                          .sweepRight = sweepRight_});
  findText_ = text::UpperCase(text::TrimRight(entered));

  const int found =
      FindLineHolding(store_, state_, lineStarts_, firstLine_ + 1, lines_, findText_);
  if (found != 0) {
    ShowFrom(found);
    const int foreground = kWhite;
    const int background = state_.colours.textBack == kRed ? kBlue : kRed;
    const std::string expanded =
        ExpandTabs(library::GetLine(store_, state_, lineStarts_, found));
    PutText(windowTop_, kTextLeft,
            text::PadRight(text::Mid(expanded, firstColumn_, kViewerTextWidth), kViewerTextWidth),
            ui::Attribute(foreground, background));
    return;
  }

  findText_.clear();
  box.ShowNotice(kNotFound);
  ui::Pause(console_, kNoticeSeconds);
  ui::FlushKeys(console_);
  box.Restore();
}

void Viewer::Extract() {
  const ExtractionSource source{header_,    lineStarts_, lines_,
                                packetName_, sweepLeft_,  sweepRight_,
                                spotlight_ ? ui::EntryIdle::Sweep : ui::EntryIdle::Still,
                                !loadCancelled_ &&
                                    textLength_ <= static_cast<int64_t>(
                                                       console_.machine().xms.BlockBytes(
                                                           state_.xmsTextHandle))};
  ExtractSnippet(console_, source);
}

// The snippet as extraction writes it: the five header lines, then every line loaded.
void Viewer::Print() {
  PrintJobRequest job;
  job.headerLines = ExtractionHeaderLines(header_, packetName_);
  job.firstLine = 1;
  job.lastLine = lines_;
  job.pageEstimate = PageEstimate(lines_ + static_cast<int>(job.headerLines.size()));
  PrintJob(console_, lineStarts_, job);
}

void Viewer::ShowHelp() {
  // In the spotlight layout the help window keeps the title lit; the header layout's row 2
  // belongs to the header frame and is left alone.
  ui::HelpViewer(console_, spotlight_ ? ui::TitleBar::Sweep : ui::TitleBar::Leave, title_,
                 kSourceViewerHelp, sweepLeft_, sweepRight_);
}

void Viewer::Sweep() {
  if (spotlight_) ui::SweepIfDue(console_, noted_, sweepLeft_, sweepRight_);
}

Input Viewer::WaitForInput() {
  return ViewerWaitForInput(console_, button_, [this] { Sweep(); });
}

int Viewer::TranslateClick(const Input& input) {
  const int x = input.x;
  const int y = input.y;
  if (spotlight_ && y == top_) {
    if (8 <= x && x <= 16) return 'X';
    if (58 <= x && x <= 65) return 'N';
    if (68 <= x && x <= 75) return 'P';
    return 0;
  }
  if (x != kScrollColumn) return 0;
  if (y == top_ + 1) return ui::key::kUp;
  if (y == rows_ - 2) return ui::key::kDown;
  if (y < windowTop_ || y > windowBottom_) return 0;
  if (y == thumbRow_) {
    DragThumb();
    button_.held = false;
    return 0;
  }
  button_.track = true;
  return y > thumbRow_ ? ui::key::kPageDown : ui::key::kPageUp;
}

// While the button stays down on the thumb, the window pages towards the pointer's row, and
// rests once the thumb has reached it (or the text's end) until the pointer moves again.
void Viewer::DragThumb() {
  int target = thumbRow_;
  int direction = 0;
  if (state_.mouseActive) ui::MouseShow(console_);
  for (;;) {
    int x = 0;
    int y = 0;
    if ((ui::MouseStatus(console_, x, y) & ui::kLeftButton) == 0) break;
    if (y != target) {
      target = y;
      direction = (target > thumbRow_) - (target < thumbRow_);
    }
    if (direction != 0) {
      const int before = firstLine_;
      if (state_.mouseActive) ui::MouseHide(console_);
      if (direction > 0) {
        PageDown();
      } else {
        PageUp();
      }
      DrawIndicator();
      if (state_.mouseActive) ui::MouseShow(console_);
      if (firstLine_ == before || (direction > 0 && thumbRow_ >= target) ||
          (direction < 0 && thumbRow_ <= target))
        direction = 0;
    }
    Sweep();
  }
  if (state_.mouseActive) ui::MouseHide(console_);
}

}  // namespace

Navigate SourceViewer(ui::Console& console, PacketKind kind, std::string_view fileName,
                      std::string_view positionText, int packetIndex, PacketFileForm form,
                      int entryCount, int currentEntry) {
  Viewer viewer(console, kind, fileName, positionText, packetIndex, form, entryCount,
                currentEntry);
  return viewer.Run();
}

}  // namespace quill
