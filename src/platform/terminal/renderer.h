// The output side of the terminal host: page 0, the text cursor and the mouse pointer as
// escape sequences.
//
// The renderer keeps a shadow of what the terminal shows. A present looks only at the cells
// the video damage names, sends only those that differ from the shadow, changes the SGR
// rendition only where it differs (and only the part that differs), and hands everything to
// the sink in one piece. The 80 x rows screen is centred in a larger terminal; a terminal that
// is too small shows a notice instead until it is resized.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/video.h"

namespace quill::platform::terminal {

// What the renderer needs to know about the terminal, from its terminfo entry and the locale.
struct TerminalTraits {
  int colours = 16;  // tigetnum("colors"); below 8 the screen is drawn in monochrome
  bool utf8 = true;  // the locale's character set is UTF-8
  std::string acsc;  // the alternate character set (used when not utf8)
  std::string enterAcs = "\x1b(0";
  std::string exitAcs = "\x1b(B";
  bool cursorShape = true;  // understands DECSCUSR (ESC [ n SP q)
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
};

class Renderer {
 public:
  using Sink = std::function<void(std::string_view)>;

  Renderer(TerminalTraits traits, Sink sink);

  // The terminal's size in cells; everything is drawn again at the next present.
  void Resize(int columns, int rows);
  // The terminal's contents are no longer known (after a suspend): clear it and draw it all.
  void Forget();

  void Present(Video& video, const MouseDriver& mouse);

  // Where screen cell (1, 1) sits on the terminal, as an offset in cells.
  int columnOffset() const { return columnOffset_; }
  int rowOffset() const { return rowOffset_; }
  int terminalColumns() const { return columns_; }
  int terminalRows() const { return rows_; }
  bool showingNotice() const { return noticeShown_; }

  uint64_t bytesWritten() const { return bytesWritten_; }
  uint64_t presents() const { return presents_; }

 private:
  struct Pen {
    int foreground = -1;  // an SGR colour number, -1 the terminal's default
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  struct Shown {
    Cell cell;
    bool known = false;
  };
  struct Output {  // the part of the terminal's state that drawing changes
    Pen pen;
    bool penKnown = false;
    bool alternate = false;
    int row = 0;  // terminal row and column of the cursor, 1-based; 0 unknown
    int column = 0;
  };

  Pen PenFor(uint8_t attribute) const;
  void DrawCell(std::string& out, Output& state, Cell cell) const;
  void SetPen(std::string& out, Output& state, Pen pen) const;
  void MoveTo(std::string& out, Output& state, int row, int column) const;
  void DrawRow(std::string& out, int row, const std::vector<int>& dirty,
               const std::array<Cell, Video::kColumns + 1>& wanted);
  Shown& ShadowAt(int row, int column) {
    return shadow_[(row - 1) * Video::kColumns + (column - 1)];
  }
  void ClearAll(std::string& out);
  void DrawNotice(std::string& out, int screenRows);
  void PlaceCursor(std::string& out, const CursorState& cursor, int screenRows);
  void Send(const std::string& out);

  TerminalTraits traits_;
  Sink sink_;
  std::array<NarrowGlyph, 256> narrow_{};
  int columns_ = 80;
  int rows_ = 25;
  int columnOffset_ = 0;
  int rowOffset_ = 0;
  int layoutRows_ = 0;
  bool needClear_ = true;
  bool noticeShown_ = false;
  std::vector<Shown> shadow_;
  Output output_;
  int cursorVisible_ = -1;  // -1 unknown
  int cursorShape_ = -1;
  int pointerRow_ = 0;  // where the pointer was drawn; 0 none
  int pointerColumn_ = 0;
  uint64_t bytesWritten_ = 0;
  uint64_t presents_ = 0;
};

}  // namespace quill::platform::terminal
