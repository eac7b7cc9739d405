/*
 * Prints text through the machine's video cursor in colours held in the program state, wrapping
 * and scrolling as it goes. Print decides whether to start a new row and then sends each byte
 * through Put, which writes the cell and advances the cursor. Filling column 80 only sets a
 * pending-wrap flag in the shared state; the next character or an explicit line end carries it
 * out. The Poke functions and PutText bypass the cursor, the colours and that flag.
 */
#include "ui/console.h"

namespace quill::ui {

using platform::Video;

void Console::Color(int foreground, int background) {
  state_.textOutput.foreground = foreground;
  state_.textOutput.background = background;
}

void Console::Foreground(int foreground) { state_.textOutput.foreground = foreground; }

void Console::Background(int background) { state_.textOutput.background = background; }

uint8_t Console::CurrentAttribute() const {
  return Attribute(state_.textOutput.foreground, state_.textOutput.background);
}

// An out-of-range row or column is ignored on its own, so the other one still takes effect.
void Console::Locate(int row, int column) {
  auto& cursor = machine_.video.cursor();
  if (row >= 1 && row <= rows()) cursor.row = row;
  if (column >= 1 && column <= Video::kColumns) cursor.column = column;
  // Dropping the pending wrap lets a caller fill the last row and then move away without scrolling
  // the screen.
  state_.textOutput.wrapPending = false;
}

int Console::CursorRow() const { return machine_.video.cursor().row; }

int Console::CursorColumn() const {
  // Reports 81 while a wrap is pending, which makes the room computed in Print 0.
  return state_.textOutput.wrapPending ? Video::kColumns + 1 : machine_.video.cursor().column;
}

void Console::ShowCursor(bool visible) { machine_.video.cursor().visible = visible; }

void Console::CursorShape(int startLine, int endLine) {
  machine_.video.cursor().startLine = startLine;
  machine_.video.cursor().endLine = endLine;
}

void Console::NewLine() {
  auto& cursor = machine_.video.cursor();
  state_.textOutput.wrapPending = false;
  cursor.column = 1;
  if (cursor.row < rows()) {
    ++cursor.row;
  } else {
    // The masked foreground keeps the blink bit out of the blank row's attribute.
    machine_.video.ScrollUp(
        1, 1, 1, rows(), Video::kColumns,
        Attribute(state_.textOutput.foreground & 15, state_.textOutput.background));
  }
}

void Console::Put(uint8_t character) {
  if (state_.textOutput.wrapPending) NewLine();
  auto& cursor = machine_.video.cursor();
  machine_.video.Put(0, cursor.row, cursor.column, {character, CurrentAttribute()});
  if (cursor.column < Video::kColumns) {
    ++cursor.column;
  } else {
    state_.textOutput.wrapPending = true;
  }
}

void Console::Print(std::string_view text, bool endLine) {
  const int room = Video::kColumns - CursorColumn() + 1;
  // From column 75 there is room for 6 characters, so a 7-character text moves down whole. In
  // column 1 a long text is left to wrap inside Put.
  if (CursorColumn() != 1 && static_cast<int>(text.size()) > room) NewLine();
  for (char c : text) Put(static_cast<uint8_t>(c));
  if (endLine) NewLine();
}

void Console::PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}

void Console::Clear() {
  // A line count of 0 blanks the window instead of moving it.
  machine_.video.ScrollUp(
      0, 1, 1, rows(), Video::kColumns,
      Attribute(state_.textOutput.foreground & 15, state_.textOutput.background));
  Locate(1, 1);
}

void Console::PokeCharacter(int row, int column, uint8_t character) {
  machine_.video.PutCharacter(0, row, column, character);
}

void Console::PokeAttribute(int row, int column, uint8_t attribute) {
  machine_.video.PutAttribute(0, row, column, attribute);
}

void Console::Poke(int row, int column, uint8_t character, uint8_t attribute) {
  machine_.video.Put(0, row, column, {character, attribute});
}

void Console::PutText(int row, int column, std::string_view text, uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    // Stops at the row's end, since these writes have no wrap rule.
    if (c > Video::kColumns) break;
    Poke(row, c, static_cast<uint8_t>(text[i]), attribute);
  }
}

}  // namespace quill::ui
