/*
 * Turns the video's cells into escape sequences and passes them to the sink. Present settles the
 * layout, draws the notice or clears if needed, gathers the changed columns of each row for
 * DrawRow, places the cursor and sends the collected string. The helpers append bytes and update
 * an Output record to match what the terminal will hold after them, so DrawRow can try two routes
 * on copies. Resize and Forget only set state; their effect reaches the terminal at the next
 * Present.
 */
#include "platform/terminal/renderer.h"

#include <algorithm>
#include <utility>

#include "text/cp437.h"

namespace quill::platform::terminal {

namespace {

// The PC numbers its colours blue 1, green 2, cyan 3, red 4; the terminal red 1, blue 4.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// How far a cursor move may be replaced by sending the cells in between again.
constexpr int kLongestGap = 8;

// Codes 0, 32 and 255 all draw an empty cell, so only their background matters.
bool IsBlank(uint8_t character) { return character == ' ' || character == 0 || character == 255; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

Renderer::Renderer(TerminalTraits traits, Sink sink)
    : traits_(std::move(traits)),
      sink_(std::move(sink)),
      shadow_(static_cast<std::size_t>(Video::kColumns * Video::kMaxRows)) {
  // Reads the member, since the parameter has been moved from. Without a sequence to enter the
  // alternate set its characters could not be reached, so an empty acsc makes every glyph ASCII.
  narrow_ = NarrowGlyphTable(traits_.enterAcs.empty() ? std::string() : traits_.acsc);
}

// The minimum of 1 also keeps DrawNotice's word-splitting loop finite: with a width of 0 it would
// cut off nothing for ever. Clearing noticeShown_ lets the notice be laid out anew for the new
// size.
void Renderer::Resize(int columns, int rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  needClear_ = true;
  noticeShown_ = false;
}

// Resets the records to "unknown", so the next cursor placement sends visibility and shape again
// even if they equal the last ones sent.
void Renderer::Forget() {
  needClear_ = true;
  noticeShown_ = false;
  output_ = Output{};
  cursorVisible_ = -1;
  cursorShape_ = -1;
}

// Bits 0-3 are the text colour, 4-6 the background, 7 blink. Attribute 0x1F gives 97 on 44 with 16
// colours, and bold 37 on 44 with 8. In monochrome both colours stay -1 and only bold, blink and
// reverse carry the difference.
Renderer::Pen Renderer::PenFor(uint8_t attribute) const {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  Pen pen;
  pen.blink = (attribute & 0x80) != 0;
  if (traits_.colours >= 16) {
    pen.foreground = foreground < 8 ? 30 + kAnsiOfPc[foreground] : 90 + kAnsiOfPc[foreground - 8];
    pen.background = 40 + kAnsiOfPc[background];
  } else if (traits_.colours >= 8) {
    pen.foreground = 30 + kAnsiOfPc[foreground & 7];
    pen.bold = foreground >= 8;
    pen.background = 40 + kAnsiOfPc[background];
  } else {
    // Monochrome: light backgrounds (green, cyan, brown, grey) in reverse, bright text bold.
    pen.reverse = background == 2 || background == 3 || background >= 6;
    pen.bold = foreground >= 9;
  }
  return pen;
}

// Sends only the differences: from 37 on 44 to 97 on 44 is just ESC [ 97 m. An unknown pen is
// first reset with 0, which makes the default Pen the right base for comparing.
void Renderer::SetPen(std::string& out, Output& state, Pen pen) const {
  if (state.penKnown && state.pen == pen) return;
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    AppendNumber(params, n);
  };
  Pen from = state.pen;
  if (!state.penKnown) {
    add(0);
    from = Pen{};
  }
  if (from.bold != pen.bold) add(pen.bold ? 1 : 22);
  if (from.blink != pen.blink) add(pen.blink ? 5 : 25);
  if (from.reverse != pen.reverse) add(pen.reverse ? 7 : 27);
  if (from.foreground != pen.foreground) add(pen.foreground < 0 ? 39 : pen.foreground);
  if (from.background != pen.background) add(pen.background < 0 ? 49 : pen.background);
  out += "\x1b[";
  out += params;
  out += 'm';
  state.pen = pen;
  state.penKnown = true;
}

// Appends one character but leaves state.row and state.column alone; the caller must advance them.
void Renderer::DrawCell(std::string& out, Output& state, Cell cell) const {
  Pen pen = PenFor(cell.attribute);
  uint8_t character = cell.character;
  // Without colours such text would become readable, so it is replaced by a space. Attribute 0x11
  // is one case.
  if (traits_.colours < 8 && (cell.attribute & 0x0F) == ((cell.attribute >> 4) & 0x07)) {
    character = ' ';  // text in its background's colour is invisible
  }
  // An unknown pen has no attributes worth keeping, and in reverse the text's attributes can show
  // in the blank itself.
  if (IsBlank(character) && !pen.reverse && state.penKnown) {
    // The colour of a blank's text shows nowhere: keep whatever the pen has.
    pen.foreground = state.pen.foreground;
    pen.bold = state.pen.bold;
    pen.blink = state.pen.blink;
  }
  SetPen(out, state, pen);
  if (traits_.utf8) {
    text::AppendUtf8(out, text::Cp437ToUnicode(character));
    return;
  }
  const NarrowGlyph glyph = narrow_[character];
  // The character set stays switched between cells, so a run of line drawing pays for one switch.
  if (glyph.alternate != state.alternate) {
    out += glyph.alternate ? traits_.enterAcs : traits_.exitAcs;
    state.alternate = glyph.alternate;
  }
  out += glyph.byte;
}

// Picks the shorter of an absolute and a relative move. From column 10 to 14 of row 12, ESC [ 4 C
// takes 4 bytes and ESC [ 12;14 H takes 8. Parameters of 1 are left out, as the terminal assumes
// them. An unknown position (0) always gets the absolute form.
void Renderer::MoveTo(std::string& out, Output& state, int row, int column) const {
  if (state.row == row && state.column == column) return;
  std::string absolute = "\x1b[";
  if (row != 1 || column != 1) {
    AppendNumber(absolute, row);
    if (column != 1) {
      absolute += ';';
      AppendNumber(absolute, column);
    }
  }
  absolute += 'H';
  std::string relative;
  if (state.row == row && state.column > 0) {
    const int distance = column - state.column;
    relative = "\x1b[";
    if (std::abs(distance) != 1) AppendNumber(relative, std::abs(distance));
    relative += distance > 0 ? 'C' : 'D';
  }
  out += (!relative.empty() && relative.size() < absolute.size()) ? relative : absolute;
  state.row = row;
  state.column = column;
}

// Expects `dirty` in ascending order, with `wanted` filled in for each column it names.
void Renderer::DrawRow(std::string& out, int row, const std::vector<int>& dirty,
                       const std::array<Cell, Video::kColumns + 1>& wanted) {
  const int terminalRow = row + rowOffset_;
  for (const int column : dirty) {
    const int terminalColumn = column + columnOffset_;
    const int gap = terminalColumn - output_.column;
    // The last condition keeps the loop below from asking the shadow for a column under 1, when
    // the cursor stands in the left margin.
    if (output_.row == terminalRow && gap > 0 && gap <= kLongestGap &&
        output_.column > columnOffset_) {
      // Sending the cells in between again may be shorter than moving over them.
      std::string resent;
      // Both routes are built in scratch strings on copies of the state, and only the winner is
      // kept. A gap of 3 cells in the current pen costs 3 ASCII bytes against 4 for ESC [ 3 C; a
      // change of colours in the gap usually tips it to the move.
      Output afterResend = output_;
      bool known = true;
      for (int c = output_.column - columnOffset_; c < column; ++c) {
        const Shown& shown = ShadowAt(row, c);
        if (!shown.known) known = false;
        DrawCell(resent, afterResend, shown.cell);
      }
      std::string moved;
      Output afterMove = output_;
      MoveTo(moved, afterMove, terminalRow, terminalColumn);
      if (known && resent.size() <= moved.size()) {
        out += resent;
        output_ = afterResend;
        // DrawCell did not count the columns it passed.
        output_.column = terminalColumn;
      } else {
        out += moved;
        output_ = afterMove;
      }
    } else {
      MoveTo(out, output_, terminalRow, terminalColumn);
    }
    DrawCell(out, output_, wanted[column]);
    // Stores the cell as drawn, pointer inversion included, so the cell differs from the shadow
    // once the pointer leaves.
    ShadowAt(row, column) = Shown{wanted[column], true};
    if (++output_.column > columns_) {
      output_.row = 0;  // the cursor waits at the margin; where it goes next is the terminal's
      output_.column = 0;
    }
  }
}

// Resets the rendition before erasing, since many terminals erase with the current background.
// Afterwards the pen and position are known, while every shadow cell is unknown and will be sent
// even if blank.
void Renderer::ClearAll(std::string& out) {
  out += "\x1b[0m";
  if (output_.alternate) out += traits_.exitAcs;
  out += "\x1b[H\x1b[2J";
  output_ = Output{Pen{}, true, false, 1, 1};
  for (Shown& shown : shadow_) shown.known = false;
  pointerRow_ = pointerColumn_ = 0;
}

// Relies on ClearAll having left the default pen and the ASCII set, because the lines are appended
// directly and not through DrawCell.
void Renderer::DrawNotice(std::string& out, int screenRows) {
  ClearAll(out);
  std::string text = "The Lantern Reader needs a terminal of 80 x " + std::to_string(screenRows) +
                     "; this one is " + std::to_string(columns_) + " x " + std::to_string(rows_) +
                     ". Please enlarge it.";
  // A height chosen on the settings screen that no terminal at hand can show.
  if (screenRows > 25) text += " (quill --reset-settings goes back to 80 x 25.)";
  // Word-wrapped to the terminal's width, each line centred.
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word wider than the terminal is cut into full-width pieces.
    while (static_cast<int>(word.size()) > columns_) {
      if (!line.empty()) lines.push_back(std::exchange(line, ""));
      lines.push_back(word.substr(0, columns_));
      word.erase(0, columns_);
    }
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns_) {
      lines.push_back(std::exchange(line, ""));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  const int top = std::max(1, (rows_ - static_cast<int>(lines.size())) / 2 + 1);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) <= rows_; ++i) {
    // A line of 30 in 40 columns starts at (40 - 30) / 2 + 1 = 6.
    const int left = std::max(1, (columns_ - static_cast<int>(lines[i].size())) / 2 + 1);
    MoveTo(out, output_, top + static_cast<int>(i), left);
    out += lines[i];
    // The text was not tracked, so the next move must be absolute.
    output_.row = output_.column = 0;
  }
  if (cursorVisible_ != 0) {
    out += traits_.hideCursor;
    cursorVisible_ = 0;
  }
}

void Renderer::PlaceCursor(std::string& out, const CursorState& cursor, int screenRows) {
  const bool visible = cursor.visible && cursor.row >= 1 && cursor.row <= screenRows &&
                       cursor.column >= 1 && cursor.column <= Video::kColumns;
  if (!visible) {
    if (cursorVisible_ != 0) {
      out += traits_.hideCursor;
      cursorVisible_ = 0;
    }
    return;
  }
  if (traits_.cursorShape) {
    // The PC's cursor blinks; a start line in the top half of the cell makes it a block.
    const int shape = cursor.startLine <= 3 ? 1 : 3;
    if (shape != cursorShape_) {
      out += "\x1b[";
      AppendNumber(out, shape);
      out += " q";
      cursorShape_ = shape;
    }
  }
  // Moves before showing, so the cursor does not appear at its old place.
  MoveTo(out, output_, cursor.row + rowOffset_, cursor.column + columnOffset_);
  if (cursorVisible_ != 1) {
    out += traits_.showCursor;
    cursorVisible_ = 1;
  }
}

void Renderer::Present(Video& video, const MouseDriver& mouse) {
  ++presents_;
  std::string out;
  const int screenRows = video.rows();
  const auto damage = video.TakeDamage();
  // A new row count shifts the centring, which puts every cell somewhere else.
  if (screenRows != layoutRows_) {
    layoutRows_ = screenRows;
    needClear_ = true;
  }
  // A 100 x 40 terminal showing 80 x 25 gets offsets 10 and 7.
  columnOffset_ = std::max(0, (columns_ - Video::kColumns) / 2);
  rowOffset_ = std::max(0, (rows_ - screenRows) / 2);

  if (columns_ < Video::kColumns || rows_ < screenRows) {
    if (!noticeShown_) {
      DrawNotice(out, screenRows);
      noticeShown_ = true;
      // The damage was already taken above and is lost to later presents, so the first one that
      // fits must draw everything.
      needClear_ = true;
    }
    Send(out);
    return;
  }

  // Copied before the flag is cleared, because the row loop still needs it.
  const bool everything = needClear_;
  if (needClear_) {
    ClearAll(out);
    needClear_ = false;
    noticeShown_ = false;
  }

  int pointerRow = 0;
  int pointerColumn = 0;
  if (mouse.PointerVisible() && mouse.HasMoved() && mouse.row() >= 1 && mouse.row() <= screenRows &&
      mouse.column() >= 1 && mouse.column() <= Video::kColumns) {
    pointerRow = mouse.row();
    pointerColumn = mouse.column();
  }
  // Read after ClearAll, which zeroes it: a wiped pointer needs no erasing. Row 0 matches no
  // screen row.
  const int oldPointerRow = pointerRow_;
  const int oldPointerColumn = pointerColumn_;
  pointerRow_ = pointerRow;
  pointerColumn_ = pointerColumn;

  std::array<Cell, Video::kColumns + 1> wanted{};
  std::vector<int> dirty;
  for (int row = 1; row <= screenRows; ++row) {
    int first = everything ? 1 : damage[row].first;
    int last = everything ? Video::kColumns : damage[row].last;
    for (const auto& [r, c] :
         {std::pair{oldPointerRow, oldPointerColumn}, std::pair{pointerRow, pointerColumn}}) {
      if (r != row) continue;
      // An empty range (first > last) means no damage in this row; the pointer's cell then becomes
      // the whole range. Old and new positions are both added, so a moving pointer is redrawn
      // without any video damage.
      if (first > last) {
        first = last = c;
      } else {
        first = std::min(first, c);
        last = std::max(last, c);
      }
    }
    if (first > last) continue;
    dirty.clear();
    for (int column = first; column <= last; ++column) {
      Cell cell = video.Get(0, row, column);
      if (row == pointerRow && column == pointerColumn) {
        // Flips both colours but keeps the bright and blink bits: 0x07 becomes 0x70, 0x1F becomes
        // 0x68.
        cell.attribute = static_cast<uint8_t>(cell.attribute ^ 0x77);
      }
      wanted[column] = cell;
      const Shown& shown = ShadowAt(row, column);
      if (!shown.known || !(shown.cell == cell)) dirty.push_back(column);
    }
    if (dirty.empty()) continue;
    if (cursorVisible_ != 0) {
      out += traits_.hideCursor;  // no flicker of the cursor over the cells being drawn
      cursorVisible_ = 0;
    }
    DrawRow(out, row, dirty, wanted);
  }
  // Runs even when no cell changed, so a cursor that only moved is still updated.
  PlaceCursor(out, video.cursor(), screenRows);
  Send(out);
}

void Renderer::Send(const std::string& out) {
  if (out.empty()) return;
  bytesWritten_ += out.size();
  sink_(out);
}

}  // namespace quill::platform::terminal
