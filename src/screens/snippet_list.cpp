/*
 * Shows the records of a packet's index, or of a group search's found file, as a scrolling list
 * and handles keys, clicks and the wheel until an entry is chosen or the list is closed. Load
 * reads the file, filters it into the index store, sorts it if asked and draws it; moving and
 * drawing then fetch entries from that store by number, counted from 1. Clicks are translated into
 * key codes, so Act is the one place where commands run. The position lives in the ListHandOver,
 * which lets a later call resume where the last one stopped. ComputeGeometry has to run before
 * anything is drawn.
 */
#include "screens/snippet_list.h"

#include <algorithm>
#include <vector>

#include "library/packet_files.h"
#include "library/record_store.h"
#include "maintenance/move_delete.h"
#include "maintenance/refusal.h"
#include "platform/dos_names.h"
#include "screens/main_screen.h"
#include "screens/packet_directory.h"
#include "text/glyphs.h"
#include "text/name_sort.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/find_box.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/question.h"
#include "ui/screen_input.h"
#include "ui/text_entry.h"

namespace quill {

namespace {

// The characters a search text holds.
constexpr int kFindLength = 33;

using library::FoundRecord;
using library::SnippetIndexRecord;

constexpr std::string_view kFoundListTitle = "YEW Group Search Results";
constexpr std::string_view kNoMoreNotice = "Sorry, no (more) occurances.";

constexpr int kBothButtons = 3;
constexpr float kRepeatDelay = 0.18f;

// Columns of the list window.
constexpr int kNumberColumn = 4;
// Starting at column 4, 74 cells end at column 77, which is kEntryRight; a wider row would run
// into the inner frame at column 78.
constexpr int kRowWidth = 74;  // "###", three blanks, subject, blank, author, blank, lines
constexpr int kNumberDigits = 3;
constexpr int kEntryLeft = 4;
constexpr int kEntryRight = 77;
constexpr int kScrollColumn = 79;

// The buttons on the window's top edge, each three columns wide.
constexpr int kShowButton = 3;
constexpr int kHelpButton = 8;
constexpr int kPointerButton = 64;
constexpr int kWindowButton = 69;
constexpr int kCloseButton = 74;
constexpr int kButtonWidth = 3;

// The PostIt label on the top edge.
constexpr int kLabelColumn = 13;
// The width RemoveLabel wipes, columns 13 to 29; both labels have to fit in it.
constexpr int kLabelWidth = 17;

// Fields of an index record, by offset and width.
using Record = library::SnippetIndexRecord;
constexpr std::size_t kMarkAt = Record::kMarkOffset;
constexpr std::size_t kPositionAt = Record::kPositionOffset;
constexpr std::size_t kPositionWidth = Record::kPositionWidth;
constexpr std::size_t kLineCountAt = Record::kLineCountOffset;
constexpr std::size_t kLineCountWidth = Record::kLineCountWidth;
constexpr std::size_t kPostItAt = Record::kPostItOffset;
constexpr std::size_t kSubjectAt = Record::kSubjectOffset;
constexpr std::size_t kAuthorAt = Record::kAuthorOffset;
constexpr std::size_t kTextWidth = Record::kTextWidth;

// One list entry as the index store holds it: a found record carries its packet's name in
// front of the index record.
struct Entry {
  std::string bytes;
  // It is 0 for a packet's index and the width of the packet name for a found list. The field
  // offsets count from here, so the same accessors serve both kinds, and Packet() is empty for the
  // first.
  std::size_t at = 0;  // where the index record starts

  // The result is a view into bytes, so it must not outlive the entry. bytes has to hold a whole
  // element: Mark and PostItCode index it without a check.
  std::string_view Field(std::size_t offset, std::size_t width) const {
    return std::string_view(bytes).substr(at + offset, width);
  }
  char Mark() const { return bytes[at + kMarkAt]; }
  char PostItCode() const { return bytes[at + kPostItAt]; }
  std::string_view Subject() const { return Field(kSubjectAt, kTextWidth); }
  std::string_view Author() const { return Field(kAuthorAt, kTextWidth); }
  std::string_view LineCount() const { return Field(kLineCountAt, kLineCountWidth); }
  std::string_view Position() const { return Field(kPositionAt, kPositionWidth); }
  std::string_view Packet() const { return std::string_view(bytes).substr(0, at); }
};

bool SubjectAfter(const Entry& a, const Entry& b) { return TextAfter(a.Subject(), b.Subject()); }

// The show mode S steps to: all, new, special, all again.
ShowMode NextShowMode(ShowMode mode) {
  switch (mode) {
    case ShowMode::All: return ShowMode::New;
    case ShowMode::New: return ShowMode::Special;
    case ShowMode::Special: break;
  }
  return ShowMode::All;
}

// The order tests of the three sort keys: true when `a` belongs after `b`.
bool OutOfOrder(SortKey key, const Entry& a, const Entry& b) {
  switch (key) {
    case SortKey::Author: {
      // The padding is trimmed before the comparison, so that snippets of one author count as
      // equal here and fall through to the order of their subjects.
      const std::string authorA = text::TrimRight(a.Author());
      const std::string authorB = text::TrimRight(b.Author());
      if (authorA == authorB) return SubjectAfter(a, b);
      return TextAfter(authorA, authorB);
    }
    case SortKey::LineCount: {
      // Equal counts go by subject whichever form their digits are written in.
      const int64_t linesA = text::Val(a.LineCount());
      const int64_t linesB = text::Val(b.LineCount());
      if (linesA == linesB) return SubjectAfter(a, b);
      return linesA > linesB;
    }
    case SortKey::Subject: break;
  }
  return SubjectAfter(a, b);
}

// The list's sort is the program's gap sort, on the chosen key.
void ShellSort(std::vector<Entry>& entries, SortKey key) {
  // GapSort counts its positions from 1 and the vector from 0; this converts between them, so
  // position 1 is entries[0].
  auto at = [&](int i) -> Entry& { return entries[static_cast<std::size_t>(i - 1)]; };
  text::GapSort(
      1, static_cast<int>(entries.size()),
      [&](int i, int j) { return OutOfOrder(key, at(i), at(j)); },
      [&](int i, int j) { std::swap(at(i), at(j)); });
}

using Input = ui::ScreenInput;

enum class Label { None, Read, Extracted };

class SnippetList {
 public:
  // The packet name alone tells a found list from an ordinary one, in any case and with blanks
  // around it. The answer fixes the element size and where the index record starts, and both must
  // match the file that Load reads.
  SnippetList(ui::Console& console, ListHandOver& handOver)
      : console_(console),
        state_(console.state()),
        handOver_(handOver),
        store_(console.machine().xms),
        rows_(console.rows()),
        tutorial_(handOver.kind == PacketKind::Tutorial),
        foundList_(text::UpperCase(text::Trim(handOver.packetName)) == library::kFoundListName),
        elementSize_(foundList_ ? static_cast<int>(FoundRecord::kSize)
                                : static_cast<int>(SnippetIndexRecord::kSize)),
        recordAt_(foundList_ ? FoundRecord::kPacketWidth : 0) {}

  void Run();

 private:
  // Geometry.
  void ComputeGeometry();
  bool Enlarged() const { return state_.listFullScreen; }
  int FirstRow() const { return top_ + 2; }
  int LastRow() const { return bottom_ - 2; }
  // The top of the window is not stored but worked out from the highlight: entry 25 in row 10,
  // with the first row at 6, gives 25 - (10 - 6) = 21. Code that changes currentEntry or
  // currentRow therefore also decides what the window shows.
  int TopEntry() const { return handOver_.currentEntry - (handOver_.currentRow - FirstRow()); }
  int Count() const { return handOver_.entryCount; }
  // The digits of the number column: as many as the largest number has, three at least.
  int NumberWidth() const;

  // Opening, drawing, loading.
  void OpenAfresh();
  // True when the resume call hands an entry straight back.
  bool Resume();
  void WriteInvitation();
  void DrawScreen();
  void DrawCommandBar();
  void DrawButtons();
  void DrawScrollArrows();
  void Load();
  std::string IndexName() const;
  void DrawTitle();
  void DrawShowMode();

  Entry Get(int entry);
  void Put(int entry, const Entry& e);
  std::string ShownRecord();
  void Sort();

  void DrawEntryRow(int row, int entry, bool highlighted);
  void DrawWindow();
  void AfterMove();
  void UpdateLabel();
  void RemoveLabel();
  void ComputeThumb();
  void UpdateThumb();
  void DrawTrack();

  // Moves.
  void MoveDown();
  void MoveUp();
  void PageDown();
  void PageUp();
  void MoveHome();
  void MoveEnd();
  void SelectRow(int row);

  // Input.
  Input WaitForInput();
  int TranslateClick(const Input& input);
  int Drag();
  // True when the screen returns.
  bool Act(int code);

  // Commands.
  void Find();
  void Notice();
  void ChangeWindow(bool enlarge);
  void ShowHelp();
  bool Remove(bool move);
  void Choose();
  void Close();

  void MouseLimitList();
  void MouseLimitDirectory();

  ui::Console& console_;
  ProgramState& state_;
  ListHandOver& handOver_;
  library::RecordStore store_;
  const int rows_;
  const bool tutorial_;
  const bool foundList_;
  const int elementSize_;
  const std::size_t recordAt_;

  // These defaults are what ComputeGeometry works out for a normal window on a 25-row screen.
  int top_ = 4;
  int bottom_ = 19;
  int visible_ = 12;  // V: entries shown at once
  int track_ = 11;    // T: the scroll bar's track length minus one

  // Kept in upper case and offered again at the next search; a search that finds nothing clears
  // it.
  std::string searchText_;
  // What is on the screen now, not what the current entry calls for. UpdateLabel compares the two,
  // so code that paints over the label must set this to None.
  Label label_ = Label::None;
  // Set by a click that may repeat while the button is held, and used up by the next WaitForInput.
  bool autoRepeat_ = false;
  float noted_ = 0.0f;
};

void SnippetList::Run() {
  // An exit of EntryChosen left in the hand-over means the caller is coming back from the chosen
  // entry; another value starts a new list. When Resume has already chosen the neighbouring entry,
  // the screen returns without waiting for input.
  if (handOver_.exit == ListExit::EntryChosen) {
    if (Resume()) return;
  } else {
    OpenAfresh();
  }
  noted_ = ui::Timer(console_);
  for (;;) {
    const Input input = WaitForInput();
    if (input.wheel != 0) {
      // The wheel moves the highlight as that many presses of Down or Up would.
      const int presses = ui::kWheelLines * (input.wheel < 0 ? -input.wheel : input.wheel);
      for (int i = 0; i < presses; ++i) {
        if (Act(input.wheel > 0 ? ui::key::kDown : ui::key::kUp)) return;
      }
      continue;
    }
    // Keys and right clicks are looked up first, and the rest goes to TranslateClick, which may
    // run a whole drag before it answers. A code of 0 means that nothing was asked for.
    const std::optional<int> known = ui::CodeOfKeyOrRightClick(console_, input);
    const int code = known ? *known : TranslateClick(input);
    if (code != 0 && Act(code)) return;
  }
}

// Has to run again whenever listFullScreen changes, because the rows follow from it. With 50
// screen rows the normal window runs from row 5 to 42; enlarged, it runs from row 1 to 49 and
// leaves the last row to the command bar.
void SnippetList::ComputeGeometry() {
  if (Enlarged()) {
    top_ = 1;
    bottom_ = rows_ - 1;
  } else if (rows_ >= 50) {
    top_ = 5;
    bottom_ = rows_ - 8;
  } else if (rows_ >= 43) {
    top_ = 5;
    bottom_ = rows_ - 10;
  } else {
    top_ = 4;
    bottom_ = rows_ - 6;
  }
  // Two rows at the top and two at the bottom go to the frames, so rows 4 to 19 leave 19 - 4 - 3 =
  // 12 entries, in rows 6 to 17. The track is one less because it serves as the largest offset
  // from the first row.
  visible_ = bottom_ - top_ - 3;
  track_ = bottom_ - top_ - 4;
}

void SnippetList::MouseLimitList() {
  if (state_.mouseActive) ui::MouseLimit(console_, 1, 80, top_, rows_);
}

// Gives the directory its pointer range back when the list closes or a tutorial frame is opened.
void SnippetList::MouseLimitDirectory() {
  if (state_.mouseActive) ui::MouseLimit(console_, 1, 80, 4, rows_);
}

// The hand-over may still hold the choices of an earlier list, and Load reads the show mode and
// the sort from it, so they are reset first. The frame is drawn before Load, which writes the
// title and the rows over it.
void SnippetList::OpenAfresh() {
  state_.openArticleRequested = false;
  handOver_.showMode = ShowMode::All;
  handOver_.sorted = false;
  handOver_.sortKey = SortKey::Subject;
  handOver_.moveTarget.clear();
  handOver_.resetDirectorySelection = false;
  if (state_.mouseActive) ui::MouseHide(console_);
  WriteInvitation();
  ComputeGeometry();
  DrawScreen();
  Load();
}

bool SnippetList::Resume() {
  // The list object is new on this call, so its geometry must be worked out before the saved row
  // can be checked. The entries are not loaded again: the index store is taken to hold them still.
  ComputeGeometry();
  // Values that no longer fit the list (or the window) start again from its top.
  const int n = Count();
  // A top entry below 1 means a row too low for its entry, such as entry 2 in the fourth row. The
  // std::max lets an empty list keep entry 1 as its position.
  if (handOver_.currentEntry < 1 || handOver_.currentEntry > std::max(n, 1) ||
      handOver_.currentRow < FirstRow() || handOver_.currentRow > LastRow() || TopEntry() < 1) {
    handOver_.currentEntry = 1;
    handOver_.currentRow = FirstRow();
  }
  MouseLimitList();
  DrawTrack();
  // The viewer put the list back as it left it, label included.
  if (n > 0) {
    const char code = Get(handOver_.currentEntry).PostItCode();
    // Only the member is set, nothing is drawn. Without it UpdateLabel would take the screen to be
    // bare and leave an old label standing.
    label_ = code == ' ' ? Label::None : code == '\0' ? Label::Read : Label::Extracted;
  }
  if (handOver_.navigate == Navigate::Stay || n == 0) {
    if (!Enlarged()) WriteInvitation();
    return false;
  }
  // Stepping wraps around at both ends: with 20 entries, Next on entry 20 goes to 1, and stepping
  // back from 1 goes to 20. The move is drawn in full before the entry is chosen.
  if (handOver_.navigate == Navigate::Next) {
    if (handOver_.currentEntry >= n) {
      MoveHome();
    } else {
      MoveDown();
    }
  } else if (handOver_.currentEntry <= 1) {
    MoveEnd();
  } else {
    MoveUp();
  }
  Choose();
  return true;
}

std::string InvitationLineText() {
  return "Send in your code! Snippets for the YEW packets go to " + std::string(kSubmissionAddress);
}

void SnippetList::WriteInvitation() {
  // Black on black: the text stands in screen memory but cannot be seen until the idle sweep
  // lights it.
  console_.Color(ui::kBlack, ui::kBlack);
  console_.PrintAt(2, 2, text::PadRight(InvitationLineText(), 78));
}

void SnippetList::DrawCommandBar() {
  struct Piece {
    std::string_view text;
    bool hot;
  };
  const std::string up(1, glyph::kUpArrow);
  const std::string down(1, glyph::kDownArrow);
  const Piece pieces[] = {
      {"(", false},
      {"0123", true},
      {") Sort  ", false},
      {"(", false},
      {"F", true},
      {")ind  ", false},
      {"(", false},
      {"S", true},
      {")how All/New  ", false},
      {"ALT+", false},
      {up, true},
      {"/", false},
      {down, true},
      {" Alter Window", false},
  };
  // The cursor is placed once; the pieces then follow each other, with the key letters in white
  // and the rest in black.
  console_.Locate(rows_, 12);
  for (const Piece& piece : pieces) {
    console_.Color(piece.hot ? 15 : 0, 3);
    console_.Print(piece.text);
  }
}

void SnippetList::DrawButtons() {
  auto button = [&](int column, char glyph, int foreground) {
    console_.Color(foreground, 2);
    console_.PrintAt(top_, column, std::string(" ") + glyph + " ");
  };
  button(kShowButton, '-', 0);
  button(kHelpButton, '?', 14);
  button(kPointerButton, glyph::kRightTriangle, 0);
  button(kWindowButton, Enlarged() ? glyph::kDownArrow : glyph::kUpArrow, 0);
  button(kCloseButton, 'X', 0);
}

void SnippetList::DrawScrollArrows() {
  console_.Color(ui::kBlack, ui::kLightGrey);
  console_.PrintAt(top_ + 1, kScrollColumn, std::string(1, glyph::kUpArrow));
  console_.PrintAt(bottom_ - 1, kScrollColumn, std::string(1, glyph::kDownArrow));
  for (int row = FirstRow(); row <= LastRow(); ++row) {
    console_.PrintAt(row, kScrollColumn, std::string(1, glyph::kLightShade));
  }
}

// Draws the frame and the controls but not the title, the rows, the show mode's mark or the thumb,
// so Load has to follow. The boxes come first because the buttons lie on the outer one's top edge.
void SnippetList::DrawScreen() {
  DrawCommandBar();
  MouseLimitList();
  // In the enlarged window the row under the box is the command bar, which a shadow would darken.
  if (!Enlarged()) {
    // The shadow falls on the row under the box; the box spans the whole width.
    for (int column = 3; column <= 80; ++column) console_.PokeAttribute(bottom_ + 1, column, 8);
  }
  ui::DrawRaisedBox(console_, 1, top_, 80, bottom_,
                    ui::ReaderFrame(state_.colours, ui::Relief::kRaised));
  ui::DrawRaisedBox(console_, 3, top_ + 1, 78, bottom_ - 1,
                    ui::ReaderFrame(state_.colours, ui::Relief::kSunken));
  DrawButtons();
  DrawScrollArrows();
  // The new frame has covered any label, so the next UpdateLabel must draw it afresh.
  label_ = Label::None;
}

std::string SnippetList::IndexName() const {
  if (foundList_) return std::string(library::kFoundListName);
  return library::IndexFileName(text::Trim(handOver_.packetName), handOver_.kind);
}

void SnippetList::DrawTitle() {
  const std::string title = foundList_ ? std::string(kFoundListTitle) : IndexName();
  // Centres the title around column 39. The found list's 24 characters start at 39 - 12 = 27,
  // which lies under the label's columns 13 to 29. Half lengths round to even: 9 characters give
  // 4, 11 give 6.
  const auto column =
      static_cast<int>(39 - text::RoundHalfEven(static_cast<double>(title.size()) / 2.0));
  console_.Color(ui::kWhite, ui::kCyan);
  console_.PrintAt(top_, column, title);
}

void SnippetList::DrawShowMode() {
  // For All, the dash already on the button stands. The other modes replace just its middle
  // column.
  if (handOver_.showMode == ShowMode::All) return;
  console_.Color(ui::kBlack, ui::kGreen);
  console_.PrintAt(top_, kShowButton + 1,
                   std::string(1, handOver_.showMode == ShowMode::New ? glyph::kCheckMark
                                                                      : glyph::kSpecialMark));
}

Entry SnippetList::Get(int entry) {
  Entry e;
  // The buffer gets its full size before the fetch, because the element is written into it and the
  // accessors rely on that length. The entry number is not checked here; callers keep it between 1
  // and Count().
  e.bytes.assign(static_cast<std::size_t>(elementSize_), ' ');
  e.at = recordAt_;
  store_.StoreGet(state_.xmsIndexHandle, e.bytes, elementSize_, entry);
  return e;
}

void SnippetList::Put(int entry, const Entry& e) {
  store_.StorePut(state_.xmsIndexHandle, e.bytes, elementSize_, entry);
}

// Reads the file anew each time, which is also how file order returns after a sort, since Sort
// overwrites the store. The highlight goes back to the first entry, so callers lose their
// position.
void SnippetList::Load() {
  std::vector<std::string> records;
  // An index that cannot be read has gone to the error trap, and the list shows no entries.
  static_cast<void>(library::ReadRecords(console_.machine().files, IndexName(),
                                         static_cast<std::size_t>(elementSize_), records));
  // A packet's list shows every record of its index; a found list its first 999.
  if (foundList_ && records.size() > static_cast<std::size_t>(library::kMaxFoundRecords)) {
    records.resize(library::kMaxFoundRecords);
  }
  // The index store grows to hold every record of a long index.
  store_.MakeRoom(state_.xmsIndexHandle, records.size() * static_cast<std::size_t>(elementSize_));
  int kept = 0;
  // Runs twice at most: if a filter keeps nothing, the mode becomes All, and the second pass ends
  // whatever it finds.
  for (;;) {
    kept = 0;
    for (const std::string& record : records) {
      const char mark = record[recordAt_ + kMarkAt];
      if (handOver_.showMode == ShowMode::New && mark != glyph::kCheckMark) continue;
      if (handOver_.showMode == ShowMode::Special && mark != glyph::kSpecialMark) continue;
      // Kept records are packed without gaps: if records 2 and 5 pass the filter, they become
      // entries 1 and 2. In a filtered list an entry's number is therefore not its place in the
      // file.
      ++kept;
      Put(kept, Entry{record, recordAt_});
    }
    if (kept > 0 || handOver_.showMode == ShowMode::All) break;
    // Nothing new or special: the list shows everything, and the button says so.
    handOver_.showMode = ShowMode::All;
    console_.Color(ui::kBlack, ui::kGreen);
    console_.PrintAt(top_, kShowButton, " - ");
  }
  // Set before the sort and the drawing, which all take the length of the list from here.
  handOver_.entryCount = kept;
  DrawShowMode();
  if (handOver_.sorted) Sort();
  DrawTitle();
  handOver_.currentEntry = 1;
  handOver_.currentRow = FirstRow();
  DrawWindow();
  UpdateLabel();
  ComputeThumb();
}

// The entries are copied out of the store, sorted in memory and written back to the same numbers.
// With a filter on, just the entries that passed it take part.
void SnippetList::Sort() {
  const int n = Count();
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) entries.push_back(Get(i));
  ShellSort(entries, handOver_.sortKey);
  for (int i = 1; i <= n; ++i) Put(i, entries[static_cast<std::size_t>(i - 1)]);
}

void SnippetList::DrawEntryRow(int row, int entry, bool highlighted) {
  const int foreground = highlighted ? 15 : state_.colours.text;
  const int background = highlighted ? state_.colours.bar : state_.colours.textBack;
  console_.Color(foreground, background);
  // Rows past the end are blanked, which clears what a longer list or an earlier page left there.
  if (entry < 1 || entry > Count()) {
    console_.PrintAt(row, kNumberColumn, text::Spaces(kRowWidth));
    return;
  }
  const Entry e = Get(entry);
  // The number column is as wide as the list's largest number needs (three digits at least),
  // and the columns right of it move with it: the author's field gives up its last cells so
  // that the line count stays whole. "###", a blank, the mark, a blank, the subject, ...
  const int width = NumberWidth();
  const std::string digits = std::to_string(entry);
  std::string cells =
      text::Spaces(std::max(0, width - static_cast<int>(digits.size()))) + digits + "   ";
  cells += e.Subject();
  cells += ' ';
  const auto authorCells =
      static_cast<std::size_t>(std::max(0, static_cast<int>(kTextWidth) - (width - kNumberDigits)));
  cells += e.Author().substr(0, authorCells);
  cells += ' ';
  cells += e.LineCount();
  // Brings the row to exactly 74 cells, so that it covers the old row completely and stops short
  // of the frame.
  cells.resize(kRowWidth, ' ');
  console_.PrintAt(row, kNumberColumn, cells);
  if (e.Mark() != ' ') {
    // Written separately because the mark has a colour of its own. With three digits in columns 4
    // to 6 it lands in column 8, between two blanks.
    console_.Poke(row, kNumberColumn + width + 1, static_cast<uint8_t>(e.Mark()),
                  ui::Attribute(14, background));
  }
}

int SnippetList::NumberWidth() const {
  // Taken from the length of the list and not from the row's own number, so all rows line up: 999
  // entries need 3 digits, 1,000 need 4.
  return std::max(kNumberDigits, static_cast<int>(std::to_string(std::max(Count(), 1)).size()));
}

// Redraws all the rows, so the old highlight needs no erasing: the bar goes to whichever row holds
// currentEntry.
void SnippetList::DrawWindow() {
  const int first = TopEntry();
  for (int i = 0; i < visible_; ++i) {
    const int entry = first + i;
    DrawEntryRow(FirstRow() + i, entry, entry == handOver_.currentEntry);
  }
}

void SnippetList::AfterMove() {
  UpdateLabel();
  UpdateThumb();
}

void SnippetList::RemoveLabel() {
  // The label covers the frame's top edge and the line under it, so both are drawn again, in the
  // light and the dark frame colour.
  const std::string line = text::Repeat(glyph::kHorizontal, kLabelWidth);
  console_.Color(state_.colours.frameLight, state_.colours.textBack);
  console_.PrintAt(top_, kLabelColumn, line);
  console_.Color(0, state_.colours.textBack);
  console_.PrintAt(top_ + 1, kLabelColumn, line);
  label_ = Label::None;
  // A long title (the found list's) runs under the label.
  DrawTitle();
}

void SnippetList::UpdateLabel() {
  if (Count() < 1) return;
  const char code = Get(handOver_.currentEntry).PostItCode();
  // A blank means no label, a zero byte means read, and any other character means extracted.
  const Label wanted = code == ' ' ? Label::None : code == '\0' ? Label::Read : Label::Extracted;
  if (wanted == label_) return;
  // The two labels differ in column and length, so the old one is wiped before the new one is
  // drawn.
  if (label_ != Label::None) RemoveLabel();
  if (wanted == Label::Read) {
    ui::DrawButton(console_, ui::kRaisedButton, kLabelColumn + 1, top_, "~Read", 15, 4, 14, 0,
                   state_.colours.textBack, -1);
  } else if (wanted == Label::Extracted) {
    ui::DrawButton(console_, ui::kRaisedButton, kLabelColumn, top_, "Read/E~xtracted", 15, 4, 14, 0,
                   state_.colours.textBack, -1);
  }
  label_ = wanted;
}

// Sets the thumb for a list standing at its top. With 12 visible rows, a track of 11 and 48
// entries, 13 * 11 / 48 + 1 = 3 rows; a list that fits in the window fills the whole bar. thumbRow
// is the thumb's lowest row, and a size of 0 means there is none.
void SnippetList::ComputeThumb() {
  const int n = Count();
  if (n < 1) {
    handOver_.thumbSize = 0;
    handOver_.thumbRow = FirstRow() - 1;
  } else {
    const int shown = n >= visible_ ? visible_ + 1 : n;
    handOver_.thumbSize = shown * track_ / n + 1;
    handOver_.thumbRow = FirstRow() + handOver_.thumbSize - 1;
  }
  DrawTrack();
}

void SnippetList::UpdateThumb() {
  const int n = Count();
  if (n < 1) return;
  // The entry in the window's last row. When it lies past the end of the list, the thumb stays
  // where it is.
  const int lastShown = handOver_.currentEntry + bottom_ - handOver_.currentRow - 2;
  if (lastShown > n) return;
  // With 48 entries and a track of 11, entry 12 in the last row gives offset 2, the same as
  // ComputeThumb, and entry 48 gives 11, the end of the bar.
  const int lowest = FirstRow() + lastShown * track_ / n;
  if (lowest == handOver_.thumbRow) return;
  handOver_.thumbRow = lowest;
  DrawTrack();
}

void SnippetList::DrawTrack() {
  const int thumbTop = std::max(FirstRow(), handOver_.thumbRow - handOver_.thumbSize + 1);
  for (int row = FirstRow(); row <= LastRow(); ++row) {
    const bool thumb = handOver_.thumbSize > 0 && row >= thumbTop && row <= handOver_.thumbRow;
    console_.Color(thumb ? 15 : 0, 7);
    console_.PrintAt(row, kScrollColumn,
                     std::string(1, thumb ? glyph::kFullBlock : glyph::kLightShade));
  }
}

void SnippetList::MoveDown() {
  if (handOver_.currentEntry >= Count()) return;
  ++handOver_.currentEntry;
  // Once the highlight is in the last row only the entry number grows, which raises TopEntry by
  // one and so scrolls the window.
  if (handOver_.currentRow < LastRow()) ++handOver_.currentRow;
  DrawWindow();
  AfterMove();
}

void SnippetList::MoveUp() {
  if (handOver_.currentEntry <= 1) return;
  --handOver_.currentEntry;
  if (handOver_.currentRow > FirstRow()) --handOver_.currentRow;
  DrawWindow();
  AfterMove();
}

// Takes 30 entries, 12 rows and the highlight on entry 3: the first press goes to 15. The second
// would start at 25 and is pulled back to 19, so that the page stays full, giving 21. The third
// finds the end in view and goes to entry 30. Until then the highlight keeps its row.
void SnippetList::PageDown() {
  const int n = Count();
  const int offset = handOver_.currentRow - FirstRow();
  const int first = TopEntry();
  if (first + visible_ - 1 >= n) {
    handOver_.currentEntry = n;
    handOver_.currentRow = FirstRow() + n - first;
  } else {
    int next = first + visible_;
    if (next + visible_ - 1 > n) next = n - visible_ + 1;
    handOver_.currentEntry = next + offset;
  }
  DrawWindow();
  AfterMove();
}

// The highlight keeps its row while the window moves back; on the first page it goes to the
// first entry.
void SnippetList::PageUp() {
  const int first = TopEntry();
  if (first <= 1) {
    handOver_.currentEntry = 1;
    handOver_.currentRow = FirstRow();
  } else {
    // A window starting at entry 8 would go back to -4, so it stops at 1, and the highlight keeps
    // its row there too.
    const int previous = std::max(1, first - visible_);
    handOver_.currentEntry = previous + handOver_.currentRow - FirstRow();
  }
  DrawWindow();
  AfterMove();
}

void SnippetList::MoveHome() {
  handOver_.currentEntry = 1;
  handOver_.currentRow = FirstRow();
  DrawWindow();
  AfterMove();
}

void SnippetList::MoveEnd() {
  const int n = Count();
  handOver_.currentEntry = std::max(n, 1);
  // A list that fits starts in the first row, so its last entry stands n - 1 rows below; a longer
  // one ends in the last row.
  handOver_.currentRow = n <= visible_ ? FirstRow() + std::max(n, 1) - 1 : LastRow();
  DrawWindow();
  AfterMove();
}

void SnippetList::SelectRow(int row) {
  const int first = TopEntry();
  int entry = first + row - FirstRow();
  // A row below the last entry selects that entry in its own row: with 5 entries from row 6 on,
  // row 12 becomes row 10.
  if (entry > Count()) {
    entry = Count();
    row = FirstRow() + entry - first;
  }
  // A held mouse button calls this over and over; without this test the window would be redrawn
  // each time.
  if (entry == handOver_.currentEntry) return;
  handOver_.currentEntry = entry;
  handOver_.currentRow = row;
  DrawWindow();
  AfterMove();
}

Input SnippetList::WaitForInput() {
  if (state_.mouseActive) ui::MouseShow(console_);
  Input input;
  // A button still held from the last action repeats it: a held scroll arrow once the clock
  // has moved on, an auto-repeating click after a short delay. Letting go ends the wait.
  if (state_.mouseActive && ui::MouseStatus(console_, input.x, input.y) != 0) {
    const float start = ui::Timer(console_);
    for (;;) {
      const float elapsed = ui::Timer(console_) - start;
      // A negative time means the clock has started again from a lower value; the wait ends then
      // instead of lasting until the clock catches up.
      if (autoRepeat_ ? (elapsed >= kRepeatDelay || elapsed < 0.0f) : elapsed != 0.0f) break;
      if (ui::MouseStatus(console_, input.x, input.y) == 0) break;
    }
  }
  autoRepeat_ = false;
  if (state_.mouseActive) ui::MouseHide(console_);
  input = ui::WaitForKeyOrClick(
      console_,
      {.reader = ui::KeyReader::Dos,
       .idle =
           [this] {
             // The enlarged window covers row 2, where the invitation stands, so there is nothing
             // to sweep.
             if (!Enlarged()) ui::SweepIfDue(console_, noted_);
           },
       .clicked =
           [](int buttons) { return buttons == ui::kLeftButton || buttons == ui::kRightButton; },
       .idleBeforeMouse = true,
       .wheel = true});
  // A key takes precedence over a button reported with it, so one input cannot act twice.
  if (!input.key.empty()) input.buttons = 0;
  return input;
}

// Returns the code of the key that does the same as the click, or 0 for a place without a
// function. The top edge and the last row are settled first, since they cross the columns tested
// further down.
int SnippetList::TranslateClick(const Input& input) {
  const int x = input.x;
  const int y = input.y;
  if (y == top_) {
    if (kWindowButton <= x && x < kWindowButton + kButtonWidth) {
      return Enlarged() ? ui::key::kAltDown : ui::key::kAltUp;
    }
    if (kHelpButton <= x && x < kHelpButton + kButtonWidth) return ui::key::kF1;
    if (kShowButton <= x && x < kShowButton + kButtonWidth) {
      autoRepeat_ = true;
      return 'S';
    }
    if (kCloseButton <= x && x < kCloseButton + kButtonWidth) return ui::key::kEsc;
    return 0;
  }
  // The last row's two zones come before the scroll bar: column 79 there is Esc too.
  if (y == rows_) {
    return StatusLineKey(x);
  }
  if (x == kScrollColumn) {
    if (y == top_ + 1) return ui::key::kUp;
    if (y == bottom_ - 1) return ui::key::kDown;
    if (FirstRow() <= y && y <= LastRow()) {
      // The comparison is with the thumb's lowest row: a click below it pages down, one above it,
      // even on the thumb's upper part, pages up, and one on that row does nothing.
      if (y > handOver_.thumbRow) {
        autoRepeat_ = true;
        return ui::key::kPageDown;
      }
      if (y < handOver_.thumbRow) {
        autoRepeat_ = true;
        return ui::key::kPageUp;
      }
    }
    return 0;
  }
  // Blank rows under a short list are left out, so a drag starts on an entry that exists.
  if (kEntryLeft <= x && x <= kEntryRight && FirstRow() <= y && y <= LastRow() &&
      TopEntry() + y - FirstRow() <= Count()) {
    return Drag();
  }
  return 0;
}

// The highlight follows the pointer while the left button is held; at the window's edges the
// list scrolls. Releasing the button chooses the entry; both buttons give the drag up.
int SnippetList::Drag() {
  int x = 0;
  int y = 0;
  for (;;) {
    const int buttons = ui::MouseStatus(console_, x, y);
    // The highlight has already followed the pointer, so Enter opens the entry under it.
    if (buttons == 0) return ui::key::kEnter;
    if (buttons == kBothButtons) {
      ui::WaitMouseRelease(console_);
      return 0;
    }
    if ((buttons & ui::kLeftButton) == 0) continue;
    if (y > LastRow()) {
      // The highlight goes to the edge first, because MoveDown scrolls only from the last row. The
      // pointer is then set back inside the window, so that scrolling further takes another push
      // past the edge; the upper edge works the same way.
      SelectRow(LastRow());
      MoveDown();
      ui::MouseMoveTo(console_, x, LastRow());
    } else if (y < FirstRow()) {
      SelectRow(FirstRow());
      MoveUp();
      ui::MouseMoveTo(console_, x, FirstRow());
    } else {
      SelectRow(y);
    }
  }
}

// Returns true when the screen has to end.
bool SnippetList::Act(int code) {
  // The move, sort, search, remove and choose commands rely on at least one entry, so an empty
  // list stops them here. Load falls back to showing everything, so an empty list means that the
  // file gave no records, not that a filter hid them.
  if (Count() < 1 && code != ui::key::kEsc && code != ui::key::kF1 && code != ui::key::kAltUp &&
      code != ui::key::kAltDown) {
    return false;
  }
  switch (code) {
    case ui::key::kDown: MoveDown(); break;
    case ui::key::kUp: MoveUp(); break;
    case ui::key::kPageDown: PageDown(); break;
    case ui::key::kPageUp: PageUp(); break;
    case ui::key::kHome: MoveHome(); break;
    case ui::key::kEnd: MoveEnd(); break;
    case '0':
      // Clearing the flag is enough, as Load reads the records in file order and then skips the
      // sort.
      handOver_.sorted = false;
      Load();
      break;
    case '1':
    case '2':
    case '3':
      handOver_.sorted = true;
      // The digit is the sort key's numeric value, so the keys 1 to 3 depend on how SortKey is
      // numbered.
      handOver_.sortKey = static_cast<SortKey>(code - '0');
      Load();
      break;
    case 'S':
      handOver_.showMode = NextShowMode(handOver_.showMode);
      // Drawing the frame again puts the dash back on the show button, which Load does not do when
      // the mode returns to All.
      DrawScreen();
      Load();
      break;
    case 'F':
    case ui::key::kAltF:
    case ui::key::kAltS: Find(); break;
    case ui::key::kAltUp:
      if (!Enlarged()) ChangeWindow(true);
      break;
    case ui::key::kAltDown:
      if (Enlarged()) ChangeWindow(false);
      break;
    case ui::key::kF1:
    case ui::key::kHelpKey: ShowHelp(); break;
    case ui::key::kEnter: Choose(); return true;
    case ui::key::kDelete: return Remove(false);
    case ui::key::kAltM: return Remove(true);
    case ui::key::kEsc: Close(); return true;
    default: break;
  }
  return false;
}

void SnippetList::Find() {
  ui::FindBox box(console_, " Search For: ");
  const std::string typed = box.Ask(searchText_, {.maxLength = kFindLength,
                                                  .width = kFindLength,
                                                  .idle = ui::EntryIdle::Sweep,
                                                  .sweepLeft = Enlarged() ? 0 : 2,
                                                  .sweepRight = Enlarged() ? 0 : 79});
  searchText_ = text::UpperCase(typed);

  int found = 0;
  if (!searchText_.empty()) {
    // The search starts after the highlight, so repeating it finds the next match. It does not
    // wrap on its own; only from the last entry does it begin again at 1.
    const int from = handOver_.currentEntry >= Count() ? 1 : handOver_.currentEntry + 1;
    for (int entry = from; entry <= Count() && found == 0; ++entry) {
      const Entry e = Get(entry);
      const std::string haystack = std::string(e.Subject()) + text::UpperCase(e.Author());
      if (haystack.find(searchText_) != std::string::npos) found = entry;
    }
  }
  if (found != 0) {
    // The box goes before the list is drawn; restored later, its saved background would cover the
    // new rows.
    box.Restore();
    handOver_.currentEntry = found;
    // The match goes to the top row even near the end of the list, where the rows below it then
    // stay blank.
    handOver_.currentRow = FirstRow();
    DrawWindow();
    AfterMove();
    return;
  }
  if (!searchText_.empty()) Notice();
  box.Restore();
  // Reached with no match or no text: the next box opens empty. After a match the text stays,
  // ready to be searched for again.
  searchText_.clear();
}

void SnippetList::Notice() {
  const int m = rows_ / 2;
  ui::DrawBox(console_, 24, m - 1, 55, m + 1, {ui::kWhite, ui::kRed});
  ui::DrawShadow(console_, 24, m - 1, 55, m + 1, 8, ui::kShadowRight);
  console_.Color(ui::kYellow, ui::kRed);
  console_.PrintAt(m, 26, kNoMoreNotice);
  ui::Pause(console_, 2.0f);
  // Keys pressed during the two seconds are dropped, so they do not act on the list afterwards.
  ui::FlushKeys(console_);
}

void SnippetList::ChangeWindow(bool enlarge) {
  // The button flashes at its old place, so this part has to run before the geometry changes.
  const std::string arrow(1, Enlarged() ? glyph::kDownArrow : glyph::kUpArrow);
  console_.Color(ui::kGreen, ui::kBlack);
  console_.PrintAt(top_, kWindowButton, " " + arrow + " ");
  ui::Pause(console_, 0.2f);
  console_.Color(ui::kBlack, ui::kGreen);
  console_.PrintAt(top_, kWindowButton, " " + arrow + " ");
  ui::Pause(console_, 0.1f);
  // Brings back the directory under the list, since a smaller window would otherwise leave parts
  // of the larger one around it.
  ui::CopyPage(console_, ui::kSavedDirectoryPage, ui::kVisiblePage);
  // Must be set before ComputeGeometry and DrawScreen, which both read it. The show mode and the
  // sort survive the change, but Load moves the highlight to the first entry.
  state_.listFullScreen = enlarge;
  if (enlarge) {
    console_.Color(ui::kBlack, ui::kBlack);
    console_.PrintAt(2, 2, text::Spaces(78));
  } else {
    WriteInvitation();
  }
  ComputeGeometry();
  DrawScreen();
  Load();
}

void SnippetList::ShowHelp() {
  int sweepLeft = 2;
  ui::HelpViewer(console_, ui::TitleBar::Leave, kProgramTitle, kSnippetListHelp, sweepLeft, 79);
}

// The highlighted entry's index record as the list holds it.
std::string SnippetList::ShownRecord() {
  const Entry e = Get(handOver_.currentEntry);
  return e.bytes.substr(e.at, Record::kSize);
}

// Delete and move need the whole index in file order: not in a tutorial or a found list, nor
// while the list is sorted or filtered.
bool SnippetList::Remove(bool move) {
  if (tutorial_ || foundList_ || handOver_.sorted || handOver_.showMode != ShowMode::All)
    return false;
  const std::string packet = text::Trim(handOver_.packetName);
  maintenance::RemovalOutcome outcome;
  if (move) {
    const std::string target =
        text::Trim(maintenance::MoveTargetDialog(console_, handOver_.moveTarget, handOver_.kind));
    // An empty name, or the packet the snippet is already in, ends the command without a message.
    if (target.empty() || target == text::UpperCase(packet)) return false;
    // A path or an extension is no packet name: refused before the question about creating it.
    if (!platform::dos_names::IsValidBaseName(target)) {
      maintenance::ShowRefusal(console_, "The snippet was not moved.",
                               maintenance::BadPacketNameReason(target));
      return false;
    }
    const std::string targetFile = library::PacketFileName(target, handOver_.kind);
    int attributes = 0;
    // The question is put only when the target file is missing; for an existing packet the move
    // goes straight on.
    if (ui::FileExists(console_, targetFile, attributes) == 0 &&
        ui::AskYesNo(console_, "Create new packet " + targetFile) == 0) {
      return false;
    }
    outcome = maintenance::MoveSnippet(console_, packet, handOver_.kind, handOver_.currentEntry,
                                       handOver_.entryCount, target, ShownRecord());
  } else {
    if (ui::AskYesNo(console_, "Delete this snippet") == 0) return false;
    outcome = maintenance::DeleteSnippet(console_, packet, handOver_.kind, handOver_.currentEntry,
                                         handOver_.entryCount, ShownRecord());
  }
  // The outcome's parts are looked at one by one: after a refusal has been shown, the panel, the
  // selection and the list are still brought up to date if the outcome asks for it.
  if (!outcome.refusal.empty()) {
    maintenance::ShowRefusal(console_,
                             move ? "The snippet was not moved." : "The snippet was not deleted.",
                             outcome.refusal);
  }
  if (outcome.listsRescanned) {
    // Works on the saved page, not on the screen; the new panel shows when that page is copied
    // back.
    RedrawSavedFolderPanel(console_, FolderOfPacketKind(handOver_.kind));
  }
  if (outcome.returnMarker) handOver_.resetDirectorySelection = true;
  // Without its packet the list has nothing to show, so it closes and the screen returns.
  if (outcome.packetGone) {
    Close();
    return true;
  }
  // Entries behind the removed one have new numbers, so the list is read again and starts from its
  // top.
  DrawScreen();
  Load();
  return false;
}

void SnippetList::Choose() {
  if (!Enlarged()) WriteInvitation();
  const Entry e = Get(handOver_.currentEntry);
  handOver_.positionText = std::string(e.Position());
  // A tutorial frame is asked for through the program state and needs its line count handed over;
  // exit keeps the value it had.
  if (tutorial_) {
    state_.openArticleRequested = true;
    handOver_.articleLines = static_cast<int>(text::Val(e.LineCount()));
    MouseLimitDirectory();
    return;
  }
  if (foundList_) {
    // Found entries can come from different packets, so the file name is taken from the record
    // itself.
    handOver_.fileName = std::string(e.Packet());
  } else {
    handOver_.fileName = library::PacketFileName(text::Trim(handOver_.packetName), handOver_.kind);
  }
  // This value also makes the next call with the same hand-over resume instead of opening afresh.
  handOver_.exit = ListExit::EntryChosen;
}

void SnippetList::Close() {
  handOver_.exit = ListExit::Closed;
  if (!Enlarged()) {
    // The invitation is longer than the title: nothing of it may be left for the sweep to light.
    console_.Color(ui::kBlack, ui::kBlack);
    console_.PrintAt(2, 2, text::Spaces(78));
    // The qualifier is needed: inside the class the plain name means the list's own DrawTitle.
    quill::DrawTitle(console_);
  }
  MouseLimitDirectory();
  // Waits until the button is up, so that the click on the close button is not taken as a click by
  // the screen that follows.
  ui::WaitMouseRelease(console_);
}

}  // namespace

std::string InvitationLine() { return InvitationLineText(); }

// Ignores case and trailing blanks, and is false for equal texts in either order. When one text
// begins with the other, the longer comes after: "Sorting" follows "sort".
bool TextAfter(std::string_view a, std::string_view b) {
  const std::string left = text::LowerCase(text::TrimRight(a));
  const std::string right = text::LowerCase(text::TrimRight(b));
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned, so characters above 127 come after the ASCII letters even where char
    // is signed.
    const auto l = static_cast<unsigned char>(left[i]);
    const auto r = static_cast<unsigned char>(right[i]);
    if (l != r) return l > r;
  }
  return left.size() > right.size();
}

void SnippetListScreen(ui::Console& console, ListHandOver& handOver) {
  // The list object lasts for one call; what must survive until the next one, such as the position
  // and the sort, is kept in the hand-over.
  SnippetList list(console, handOver);
  list.Run();
}

}  // namespace quill
