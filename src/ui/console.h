// The program's text output on the visible page, as BASIC's COLOR, LOCATE and PRINT gave it:
// current colours, a cursor-positioned print with its wrap rule, and scrolling.
//
// - A text that does not fit into the rest of the row, while the cursor is not in column 1,
//   starts at column 1 of the next row; a text longer than a row runs on over the row ends.
// - Printing past the last cell of the screen scrolls it up one row, but a character placed
//   in the very last cell of a row does not move the cursor on until something follows it
//   (so the status line can fill all 80 columns of the last row).
//
// A Console is cheap: screens make one from the machine and the program state, and every
// Console on the same state shares the colours and the cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "state/program_state.h"

namespace quill::ui {

// Attribute byte of a colour pair: a foreground of 16..31 blinks.
constexpr uint8_t Attribute(int foreground, int background) {
  return static_cast<uint8_t>(((foreground & 16) << 3) | ((background & 7) << 4) |
                              (foreground & 15));
}

class Console {
 public:
  Console(platform::Machine& machine, ProgramState& state) : machine_(machine), state_(state) {}

  platform::Machine& machine() const { return machine_; }
  ProgramState& state() const { return state_; }
  platform::Video& video() const { return machine_.video; }
  int rows() const { return machine_.video.rows(); }

  void Color(int foreground, int background);
  void Foreground(int foreground);
  void Background(int background);
  uint8_t CurrentAttribute() const;

  // LOCATE row, column (1-based).
  void Locate(int row, int column);
  int CursorRow() const;
  int CursorColumn() const;
  // LOCATE , , visible / LOCATE , , , start, stop.
  void ShowCursor(bool visible);
  void CursorShape(int startLine, int endLine);

  // PRINT text; (endLine false) or PRINT text (endLine true).
  void Print(std::string_view text, bool endLine = false);
  // LOCATE row, column: PRINT text; in the current colours.
  void PrintAt(int row, int column, std::string_view text);
  // CLS: the whole screen in the current background, cursor home.
  void Clear();

  // Direct writes to page 0, without moving the cursor.
  void PokeCharacter(int row, int column, uint8_t character);
  void PokeAttribute(int row, int column, uint8_t attribute);
  void Poke(int row, int column, uint8_t character, uint8_t attribute);
  // `text` from `column` of `row` in `attribute`, cut at the row's end.
  void PutText(int row, int column, std::string_view text, uint8_t attribute);

 private:
  void Put(uint8_t character);
  void NewLine();

  platform::Machine& machine_;
  ProgramState& state_;
};

}  // namespace quill::ui
