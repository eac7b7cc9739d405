/*
 * Shows one snippet of a packet file full screen and reports whether the user then wants the next
 * snippet, the previous one or neither. A visit runs in a fixed order: save the screen, draw the
 * frames, open the packet, decode the snippet's header, load its text into the text store, close
 * the packet, then loop on input until a key or click ends it. The header has to come before the
 * text because its line count and size bound the load. Loading fills a table of line starts, and
 * painting, finding, extracting and printing all work from that table and the store, not from the
 * file. Scrolling is left to a TextWindow, which calls back to have its rows painted.
 */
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
#include "screens/text_window.h"
#include "screens/viewer_parts.h"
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
using library::SnippetHeader;

using enum ui::Colour;

// The title bar setting that selects the spotlight layout; any other value gives the layout with
// the header frame.
constexpr int kSpotlightStyle = 1;

// The window's columns and the scroll bar's.
constexpr int kTextLeft = 4;
// How often a load looks for Esc (every 16,000 bytes or so).
constexpr int kBlocksBetweenKeyChecks = 64;
constexpr int kScrollColumn = 79;

// Serves as both the length limit and the field width of the Find entry.
constexpr int kFindLength = 33;

// The buttons on the text frame's top row in the spotlight layout, and what a click on them does.
constexpr ClickZone kButtons[] = {ButtonZone(3, "-", 0), ButtonZone(8, "E~xtract", 'X'),
                                  ButtonZone(58, "~Next/~+", 'N'), ButtonZone(68, "~Prev/~-", 'P')};

// Returns the left column that centres a text of this length around base. Halves round to the even
// column, so around 41 a length of 20 gives 31, while lengths of 21 (30.5) and 23 (29.5) both give
// 30.
int CenteredColumn(double base, std::size_t length) {
  return static_cast<int>(text::RoundHalfEven(base - static_cast<double>(length) / 2.0));
}

// What woke the viewer up.
using Input = ui::ScreenInput;

// One visit to the viewer, for one snippet. The window's paint callback captures this, so a Viewer
// has to stay where it was built and must not be copied or moved.
class Viewer {
 public:
  // Members are initialised in the order they are declared, not the order written here, and
  // several depend on earlier ones: top_ on spotlight_, the window rows on top_ and rows_, window_
  // on nearly all of them. With 25 rows, the spotlight layout has its frame at row 4 and 17 text
  // lines on rows 6 to 22; the header layout has its frame at row 6 and 15 lines on rows 8 to 22.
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
        windowLines_(rows_ - top_ - 4),
        window_(
            console, lineStarts_, {windowTop_, windowLines_, kTextLeft, kViewerTextWidth},
            [this](int row, int line) { PaintRow(row, line); }, "snippet") {}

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

  // The window's rows and its scroll bar.
  void PaintRow(int row, int line);
  void DrawIndicator();

  // Keys.
  bool Act(int code);
  void Extract();
  void Print();
  void ShowHelp();

  // Input.
  Input WaitForInput();
  int TranslateClick(const Input& input);
  void Sweep();

  ui::Console& console_;
  ProgramState& state_;
  platform::DosFiles& files_;
  // Reaches the text through state_.xmsTextHandle, a block that belongs to the program state; the
  // viewer fills it but neither allocates nor frees it.
  library::RecordStore store_;

  const PacketKind kind_;
  const std::string fileName_;
  const std::string positionText_;
  const int packetIndex_;
  // True when the name came without an extension, as from a found list. It also decides what the
  // header frame shows as the packet's name.
  const bool addExtension_;
  const int entryCount_;
  const int currentEntry_;

  const int rows_;
  const bool spotlight_;
  const int top_;        // u: the text frame's top row
  const int windowTop_;  // the window's first row
  const int windowBottom_;
  const int windowLines_;  // W

  // The trimmed file name with its extension, set by OpenPacket before it tries to open; the
  // header, extraction and printing use it later.
  std::string packetName_;
  // Zero means that no packet is open, which lets ClosePacket be called more than once.
  platform::FileHandle handle_ = 0;
  SnippetHeader header_;
  // Indexed by line number from 1. It must be declared before window_, which is constructed with
  // it.
  library::LineStartTable lineStarts_;
  int lines_ = 0;               // lines loaded
  int64_t textLength_ = 0;      // the bytes of text read into the text store
  bool loadCancelled_ = false;  // Esc stopped the load: only part of the text is there
  std::string title_;
  // The first and last column of the title on row 2. DrawTitle sets them, and the sweep, Find,
  // extraction and help all take them from here.
  int sweepLeft_ = 2;
  int sweepRight_ = 79;
  // The timer reading taken just before the input loop starts, handed to each title sweep.
  float noted_ = 0;

  // Keep this last: its constructor uses the line table and the layout members above.
  TextWindow window_;
};

// Runs the whole visit. If the packet can't be opened, the load and the input loop are skipped and
// the result is Stay, but the screen and the shared state are still restored. Esc also gives Stay;
// N or + gives Next, and P or - gives Previous.
Navigate Viewer::Run() {
  state_.inSourceViewer = true;
  // The screen underneath is kept on its own page and copied back at the end, so the caller need
  // not redraw it.
  ui::CopyPage(console_, ui::kVisiblePage, ui::kUnderScreenPage);
  // Without this wait, a button still held from choosing the entry could count as a click in the
  // viewer.
  ui::WaitMouseRelease(console_);
  // The buttons on row 4 of the spotlight layout take clicks, whatever the list left.
  const ui::MouseArea area(console_, 1, 80, spotlight_ ? top_ : 1, rows_);
  // Put back on leaving, so a change made to the default extraction during the visit does not
  // outlive it.
  const int savedExtraction = state_.settings.defaultExtraction;
  DrawFrames();
  DrawButtons();
  DrawCommandBar();

  Navigate navigate = Navigate::Stay;
  if (OpenPacket()) {
    ReadSnippetHeader();
    DrawHeader();
    LoadText();
    // The text is in the store by now, so the packet does not stay open while the user reads.
    ClosePacket();
    window_.SetRange(1, lines_);
    window_.ShowFirstPage();
    DrawIndicator();
    noted_ = ui::Timer(console_);
    for (;;) {
      // Each input is offered in turn: first to the window as a wheel movement, then as a key or
      // right click, and last as a click on a button or the scroll bar.
      const Input input = WaitForInput();
      if (window_.Wheel(input)) {
        DrawIndicator();
        continue;
      }
      // A right click lets go of the held button as well as closing the viewer.
      if (input.key.empty() && (input.buttons & ui::kRightButton) != 0) window_.LetGo();
      const std::optional<int> known = ui::CodeOfKeyOrRightClick(console_, input);
      const int code = known ? *known : TranslateClick(input);
      // Zero means there is nothing left to do: the click hit nothing, or TranslateClick has
      // already carried out a whole thumb drag.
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
      // Whether the code was handled doesn't matter here; the indicator is redrawn either way,
      // since scrolling or a find may have changed the position.
      Act(code);
      DrawIndicator();
    }
  }

  // Cleared on every way out, so that an error code set during the visit is not passed on to the
  // caller.
  state_.errorCode = 0;
  // Does nothing after a normal load, because the first call has already reset the handle to zero.
  ClosePacket();
  state_.settings.defaultExtraction = savedExtraction;
  ui::CopyPage(console_, ui::kUnderScreenPage, ui::kVisiblePage);
  state_.inSourceViewer = false;
  return navigate;
}

// Draws the layout's fixed parts. The text frame is a raised box with a sunken one inside it, and
// the scroll bar's arrows sit on the sunken box's top and bottom rows, just outside the window's
// rows.
void Viewer::DrawFrames() {
  const int last = rows_;
  const ui::RaisedBoxStyle raised = ui::ReaderFrame(state_.colours, ui::Relief::kRaised);
  const ui::RaisedBoxStyle sunken = ui::ReaderFrame(state_.colours, ui::Relief::kSunken);
  if (spotlight_) {
    ui::DrawBox(console_, 1, 1, 80, 3, {kCyan, kBlack, ui::BoxLine::kDouble});
  }
  ui::DrawRaisedBox(console_, 1, top_, 80, last - 1, raised);
  ui::DrawRaisedBox(console_, 3, top_ + 1, 78, last - 2, sunken);
  // The header frame covers rows 1 to 7 and the text frame starts at row 6, so the two overlap on
  // rows 6 and 7. The header frame must therefore be drawn second, and row 7 then patched to join
  // the edges.
  if (!spotlight_) {
    constexpr int kHeaderBottom = 7;
    ui::DrawRaisedBox(console_, 1, 1, 80, kHeaderBottom, raised);
    ui::DrawRaisedBox(console_, 3, 2, 78, kHeaderBottom - 1, sunken);
    // The header frame runs into the text frame below it.
    const uint8_t light = ui::Attribute(raised.light, raised.background);
    const uint8_t dark = ui::Attribute(raised.dark, raised.background);
    console_.PutText(kHeaderBottom, 1, std::string{glyph::kVertical, ' '}, light);
    console_.PutText(kHeaderBottom, 3, std::string{glyph::kTopLeft}, dark);
    console_.PutText(kHeaderBottom, 78, std::string{glyph::kTopRight}, light);
    console_.PutText(kHeaderBottom, 80, std::string{glyph::kVertical}, dark);
  }
  const uint8_t bar = ui::Attribute(kBlack, kLightGrey);
  console_.Poke(top_ + 1, kScrollColumn, static_cast<uint8_t>(glyph::kUpArrow), bar);
  console_.Poke(last - 2, kScrollColumn, static_cast<uint8_t>(glyph::kDownArrow), bar);
  window_.SetScrollColumn(kScrollColumn);
  window_.UpdateThumb(true);
}

// A button on the text frame's top row: a blank, the label with its hot keys, a blank.
void Viewer::DrawButtons() {
  if (!spotlight_) return;
  for (const ClickZone& button : kButtons) {
    int x = button.first;
    console_.Poke(top_, x, ' ', ui::Attribute(kBlack, kGreen));
    int colour = kBlack;
    for (const char c : button.label) {
      // A tilde takes up no cell; it only turns the next character yellow. "E~xtract" at column 8
      // puts a blank in 8, E in 9, a yellow x in 10, the rest in 11 to 15 and the closing blank in
      // 16.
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
  console_.PutText(rows_, 1, text::Spaces(80), plain);
  struct Piece {
    std::string_view text;
    bool hot;
  };
  static constexpr Piece kPieces[] = {{" E(", false},      {"X", true},
                                      {")tract  ", false}, {"(", false},
                                      {"N", true},         {")ext/+  ", false},
                                      {"(", false},        {"P", true},
                                      {")rev/-  ", false}, {"(", false},
                                      {"F", true},         {")ind  ", false},
                                      {"ALT+P", true},     {" Print Code  ", false}};
  // The pieces add up to 58 characters and fill columns 12 to 69. A longer text must still end
  // before column 72, where DrawIndicator writes the position.
  int column = 12;
  for (const Piece& piece : kPieces) {
    console_.PutText(rows_, column, piece.text, piece.hot ? hot : plain);
    column += static_cast<int>(piece.text.size());
  }
}

bool Viewer::OpenPacket() {
  packetName_ = text::Trim(fileName_);
  // Collection packets get .YEW and every other kind gets .CST. A name that came with its
  // extension is opened as it is.
  if (addExtension_) packetName_ += kind_ == PacketKind::Collection ? ".YEW" : ".CST";
  // The error trap learns of a failed open and keeps its message.
  if (files_.Open(packetName_, platform::OpenMode::BinaryRead, handle_) != dos_error::kNone) {
    handle_ = 0;
    return false;
  }
  return true;
}

void Viewer::ClosePacket() {
  if (handle_ != 0) files_.CloseQuietly(handle_);
  handle_ = 0;
}

// A position outside the packet reads as an empty header: the viewer then shows no text.
void Viewer::ReadSnippetHeader() {
  // The position field counts bytes from 1, so a snippet at position 1 is read from offset 0.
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
  // A header cut short by the end of the file, or not read at all, may still decode to something,
  // but its line count can't be relied on. Zero makes LoadText return before it computes any file
  // offset.
  if (bytes.size() < SnippetHeader::kSize) header_.lineCount = 0;
}

void Viewer::DrawTitle() {
  // The title ends in a blank, ready for the origin. The origin is added only while the title is
  // under 47 characters: after "at" if it contains an @, otherwise in parentheses.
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
  // A title of the full 78 characters starts at 41 - 39 = 2 and ends at 79, which just fits
  // between the box's side edges at columns 1 and 80.
  sweepLeft_ = std::max(2, CenteredColumn(41.0, title_.size()));
  sweepRight_ = std::min(79, sweepLeft_ + static_cast<int>(title_.size()) - 1);
  // Written black on black, so the title can't be seen until the sweep lights its columns.
  if (spotlight_) console_.PutText(2, sweepLeft_, title_, ui::Attribute(kBlack, kBlack));
}

// Shows the header's fields in the form the layout has room for. The title is built in both
// layouts, because the help window needs it even where row 2 belongs to the header frame.
void Viewer::DrawHeader() {
  DrawTitle();
  const uint8_t back = static_cast<uint8_t>(state_.colours.textBack);
  if (spotlight_) {
    const std::string code = text::TrimRight(header_.codeOf);
    if (!code.empty())
      console_.PutText(top_, CenteredColumn(40.0, code.size()), code, ui::Attribute(kWhite, kCyan));
    return;
  }

  std::string name;
  if (!addExtension_ && kind_ == PacketKind::Collection) {
    // A negative index is treated as 0. An index past the table gives topic 0, which leaves the
    // name empty, so nothing is written over the frame's top edge.
    const auto index = static_cast<std::size_t>(std::max(packetIndex_, 0));
    const int topic = index < state_.packetTopic.size() ? state_.packetTopic[index] : 0;
    if (1 <= topic && topic <= kTopicCount)
      name = text::Mid(state_.topicNames[static_cast<std::size_t>(topic)], 13);
  } else {
    name = packetName_;
  }
  name = text::Left(name, 78);
  if (!name.empty())
    console_.PutText(1, std::max(1, CenteredColumn(40.0, name.size())), name,
                     ui::Attribute(kWhite, kCyan));

  const uint8_t label = ui::Attribute(state_.colours.text, back);
  const uint8_t value = ui::Attribute(state_.colours.label, back);
  struct Field {
    std::string_view text;
    bool value;
  };
  // Writes the fields one after another from column 5. With a 6-character label and a value padded
  // to 31, the second label starts at column 42 and its value at column 50 on all three rows, so
  // the padding widths keep the columns aligned.
  const auto row = [&](int r, std::initializer_list<Field> fields) {
    int column = 5;
    for (const Field& field : fields) {
      console_.PutText(r, column, field.text, field.value ? value : label);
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
  // Placed so that it ends at column 77, just inside the sunken frame's right edge at 78: " 3 of
  // 12 " has 9 characters and starts at 69.
  console_.PutText(6, 78 - static_cast<int>(counter.size()), counter, ui::Attribute(kYellow, back));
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

  // The text follows directly after the fixed-size header. The position is from 1 and file offsets
  // from 0, hence the - 1.
  const int64_t textStart = library::DecodeDecimal(positionText_) - 1 + SnippetHeader::kSize;
  int64_t textLength = 0;
  const int64_t limit = library::TextLimitOf(header_);
  int found = 0;
  std::string block(library::kTextBlockSize, ' ');
  loadCancelled_ = false;
  // Blocks are numbered from 1 and that number goes to AddTextBlock with the data, so b and
  // textLength have to advance together. The first look for Esc comes at block 64, after 63 blocks
  // have been read.
  for (int b = 1; found < lineCount && textLength < limit; ++b) {
    if (b % kBlocksBetweenKeyChecks == 0 && EscapePressed()) {
      loadCancelled_ = true;
      break;
    }
    std::size_t got = 0;
    // The last request is shortened to what remains before the limit, so the load doesn't read on
    // into whatever follows the snippet. With 100 bytes left, 100 are asked for.
    const auto want =
        static_cast<std::size_t>(std::min<int64_t>(library::kTextBlockSize, limit - textLength));
    const int error = files_.Read(handle_, static_cast<uint64_t>(textStart + textLength),
                                  block.data(), want, got);
    if (error != dos_error::kNone || got == 0) break;
    library::AddTextBlock(store_, state_.xmsTextHandle, std::string_view(block).substr(0, got), b,
                          lineStarts_, found);
    textLength += static_cast<int64_t>(got);
    // Keeps the progress display from passing the total given by the header.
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
  // Esc is taken from the keyboard here and not put back, so it stops the load without also
  // closing the viewer.
  if (key->character == 27) return true;
  keyboard.Push(*key);
  return false;
}

// Called by the window for each row it needs painted. A line number outside the loaded range gives
// a blank row, which clears old text when the snippet is shorter than the window.
void Viewer::PaintRow(int row, int line) {
  const uint8_t back = static_cast<uint8_t>(state_.colours.textBack);
  if (line < 1 || line > lines_) {
    console_.PutText(row, kTextLeft, text::Spaces(kViewerTextWidth),
                     ui::Attribute(state_.colours.text, back));
    return;
  }
  // Tabs are expanded before the row is cut at the window's first column, so sideways scrolling
  // counts screen columns rather than stored characters.
  const std::string expanded = ExpandTabs(library::GetLine(store_, state_, lineStarts_, line));
  const PaintColours colours{state_.colours.text, state_.colours.label, state_.colours.notice};
  int column = kTextLeft;
  for (const ColourRun& run : PaintLine(expanded, window_.firstColumn(), header_.codeOf, colours)) {
    console_.PutText(row, column, run.text, ui::Attribute(run.foreground, back));
    column += static_cast<int>(run.text.size());
  }
}

// Shows the last visible line and the first visible column, four and three digits around a colon.
// That takes up columns 72 to 79 of the command bar.
void Viewer::DrawIndicator() {
  const std::string indicator = text::Picture("####", window_.LastShown()) + ":" +
                                text::Picture("###", window_.firstColumn());
  console_.PutText(rows_, 72, indicator, ui::Attribute(kWhite, kCyan));
}

// The window gets the first chance at a code, so the viewer's own commands see only what it did
// not take. The codes that leave the viewer never arrive here, since Run handles them itself.
bool Viewer::Act(int code) {
  if (window_.Act(code)) return true;
  switch (code) {
    case 'F':
    case ui::key::kAltF:
    case ui::key::kAltS:
      window_.Find({.maxLength = kFindLength,
                    .width = kFindLength,
                    .idle = spotlight_ ? ui::EntryIdle::Sweep : ui::EntryIdle::Still,
                    .sweepLeft = sweepLeft_,
                    .sweepRight = sweepRight_});
      break;
    case 'X': Extract(); break;
    case ui::key::kAltP: Print(); break;
    case ui::key::kF1:
    case ui::key::kHelpKey: ShowHelp(); break;
    default: return false;
  }
  return true;
}

void Viewer::Extract() {
  // The last member tells extraction whether the loaded text is complete. It is false if Esc
  // stopped the load, or if more text was read than the store's block can hold: 70,000 bytes
  // against a block of 65,536, for example.
  const ExtractionSource source{
      header_,
      lineStarts_,
      lines_,
      packetName_,
      sweepLeft_,
      sweepRight_,
      spotlight_ ? ui::EntryIdle::Sweep : ui::EntryIdle::Still,
      !loadCancelled_ && textLength_ <= static_cast<int64_t>(console_.machine().xms.BlockBytes(
                                            state_.xmsTextHandle))};
  ExtractSnippet(console_, source);
}

// The snippet as extraction writes it: the five header lines, then every line loaded.
void Viewer::Print() {
  PrintJobRequest job;
  job.headerLines = ExtractionHeaderLines(header_, packetName_);
  job.firstLine = 1;
  job.lastLine = lines_;
  // The header lines are printed too, so they count towards the pages: 100 lines of text and 5
  // header lines are estimated as 105.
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
  // The window does the waiting and is given the sweep to call, so the title can keep moving while
  // no input arrives.
  return window_.WaitForInput([this] { Sweep(); });
}

// Turns a click into the key code that does the same thing, or 0 if there is none. The button row
// exists only in the spotlight layout; otherwise only the scroll bar's column responds.
int Viewer::TranslateClick(const Input& input) {
  const int x = input.x;
  const int y = input.y;
  if (spotlight_ && y == top_) return KeyAt(kButtons, x);
  if (x != kScrollColumn) return 0;
  const int key = window_.ScrollBarKey(y);
  if (key != TextWindow::kOnThumb) return key;
  // A click on the thumb stands for no key. The drag is carried out here, with the indicator and
  // the sweep passed as callbacks so both can be kept current meanwhile.
  window_.DragThumb(
      y, [this] { DrawIndicator(); }, [this] { Sweep(); });
  return 0;
}

}  // namespace

// Builds a new Viewer for each call, so going to another entry means calling again with that
// entry's file name and position.
Navigate SourceViewer(ui::Console& console, PacketKind kind, std::string_view fileName,
                      std::string_view positionText, int packetIndex, PacketFileForm form,
                      int entryCount, int currentEntry) {
  Viewer viewer(console, kind, fileName, positionText, packetIndex, form, entryCount, currentEntry);
  return viewer.Run();
}

}  // namespace quill
