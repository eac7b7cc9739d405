// The colour text screen: four pages of 80 x 50 cells, a row mode of 25, 43 or 50 rows, the
// hardware cursor, and the two BIOS services the program uses on it (window scroll, page copy).
// Page 0 is the one the user sees; the host shows it when the machine presents.
#pragma once

#include <array>
#include <cstdint>

namespace quill::platform {

struct Cell {
  uint8_t character = ' ';   // code page 437
  uint8_t attribute = 0x07;  // background * 16 + foreground, bit 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorState {
  int row = 1;     // 1-based
  int column = 1;  // 1-based
  bool visible = true;
  int startLine = 6;  // scan lines of an 8-line character cell
  int endLine = 7;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// The columns of one row of page 0 written since the host last presented it.
struct RowDamage {
  int first = 0;  // 1-based; first > last means untouched
  int last = -1;
  bool Touched() const { return first <= last; }
};

class Video {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 50;
  static constexpr int kPages = 4;

  Video();

  // Sets the row mode (25, 43 or 50; anything else means 25) and clears every page to blanks
  // in light grey on black, as a BIOS mode set does. The cursor goes home.
  void SetMode(int rows);
  int rows() const { return rows_; }

  Cell Get(int page, int row, int column) const;
  void Put(int page, int row, int column, Cell cell);
  void PutCharacter(int page, int row, int column, uint8_t character);
  void PutAttribute(int page, int row, int column, uint8_t attribute);

  CursorState& cursor() { return cursor_; }
  const CursorState& cursor() const { return cursor_; }

  // BIOS function 06h (up) and 07h (down) on page 0: scrolls the window by `lines` rows,
  // filling the rows that come free with blanks in `fill`; `lines` 0 or more than the
  // window's height blanks the whole window.
  void ScrollUp(int lines, int top, int left, int bottom, int right, uint8_t fill);
  void ScrollDown(int lines, int top, int left, int bottom, int right, uint8_t fill);

  void CopyPage(int from, int to);

  // For the host: which cells of page 0 changed since the last call, row by row (index 1..rows).
  std::array<RowDamage, kMaxRows + 1> TakeDamage();
  // Marks all of page 0 as changed, for a host that has lost what the terminal shows.
  void DamageAll();

  // How many times a cell of any page has changed (a write of what a cell already holds is
  // not a change): what a poll loop has drawn since it last looked.
  uint64_t Changes() const { return changes_; }

 private:
  static bool Inside(int page, int row, int column);
  void Damage(int row, int first, int last);

  int rows_ = 25;
  std::array<std::array<Cell, kColumns * kMaxRows>, kPages> pages_{};
  std::array<RowDamage, kMaxRows + 1> damage_{};
  CursorState cursor_;
  uint64_t changes_ = 0;
};

}  // namespace quill::platform
