/*
 * Feeds the renderer's output to a small terminal model and compares the resulting screen with the
 * video page it was drawn from. A test changes cells through Screen::video and calls
 * Screen::Present; the renderer hands its bytes to a sink that records them and runs them through
 * TerminalModel. ShowsVideo then compares glyphs and colours cell by cell, while other tests
 * compare the recorded bytes exactly. The model and the renderer both carry colours and cursor
 * position from one present to the next, so output is judged against everything sent before it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "platform/poll.h"
#include "platform/terminal/renderer.h"
#include "platform/video.h"
#include "text/cp437.h"

namespace quill::platform::terminal {
namespace {

// Lets the mouse driver be constructed; its callbacks do nothing because events are put in
// directly through HostEvent.
struct QuietSite final : PollSite {
  void Pump() override {}
  void NothingNew(PollKind) override {}
  void SomethingNew() override {}
};

// A small terminal that runs what the renderer sends: cursor moves, SGR, clearing, UTF-8
// text with the right margin's pending wrap. It reads the colours back in the PC's numbers.
class TerminalModel {
 public:
  struct Shown {
    char32_t glyph = ' ';
    int foreground = -1;  // PC colour 0..15 as the SGR numbers give it
    // In both colours -1 is the terminal's default, as after SGR 0, 39 or 49. A video cell's
    // background is 0 to 7, so a cell the renderer never painted cannot pass ShowsVideo.
    int background = -1;
    bool blink = false;
  };

  TerminalModel(int columns, int rows) : columns_(columns), rows_(rows), grid_(columns * rows) {}

  // Sequences must be complete within one call, since no partial one is kept for the next;
  // colours, cursor and pending wrap do carry over.
  void Run(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B && i + 2 < bytes.size() && bytes[i + 1] == '(') {
        // The switch is skipped, not modelled, so line-drawing letters are stored as plain
        // letters. Tests of that set therefore compare the bytes sent instead of using ShowsVideo.
        i += 3;  // a character set switch
        continue;
      }
      if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // Parameters run up to the first byte from 0x40 to 0x7E, which names the command: in ESC [
        // 10;40H the parameters are "10;40" and the command is H.
        std::size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) ++j;
        ASSERT_LT(j, bytes.size()) << "unfinished sequence";
        Csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " sent as text";
      // The lead byte gives the length and the top bits, and each following byte adds six. For E2
      // 96 91 c goes from 0x2 to 0x96 to 0x2591, the light shade.
      char32_t c = b;
      std::size_t length = 1;
      if (b >= 0xF0) { c = b & 0x07; length = 4; }
      else if (b >= 0xE0) { c = b & 0x0F; length = 3; }
      else if (b >= 0xC0) { c = b & 0x1F; length = 2; }
      for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
      i += length;
      Put(c);
    }
  }

  // Positions count from 1 and the grid is stored row by row: row 2, column 3 of 80 columns is
  // index 82.
  const Shown& At(int row, int column) const { return grid_[(row - 1) * columns_ + column - 1]; }
  std::string RowText(int row) const {
    std::string text;
    for (int c = 1; c <= columns_; ++c) text::AppendUtf8(text, At(row, c).glyph);
    return text;
  }
  bool cursorVisible = true;
  int cursorRow = 1, cursorColumn = 1;
  int cursorShape = 0;

 private:
  // A character in the last column leaves the cursor there, and only the next one moves to the
  // following row. The model does not scroll: on the last row the wrap just returns to column 1.
  void Put(char32_t c) {
    if (pendingWrap_) {
      cursorColumn = 1;
      if (cursorRow < rows_) ++cursorRow;
      pendingWrap_ = false;
    }
    Shown& cell = grid_[(cursorRow - 1) * columns_ + cursorColumn - 1];
    cell.glyph = c;
    // Reverse is applied as the cell is written, so later SGR codes do not alter cells already
    // shown.
    cell.foreground = reverse_ ? background_ : foreground_;
    cell.background = reverse_ ? foreground_ : background_;
    cell.blink = blink_;
    // Bold brightens whatever ends up as the foreground, after the swap: brown 6 becomes yellow
    // 14. The default colour -1 is left alone.
    if (bold_ && cell.foreground >= 0 && cell.foreground < 8) cell.foreground += 8;
    if (cursorColumn == columns_) {
      pendingWrap_ = true;
    } else {
      ++cursorColumn;
    }
  }

  void Csi(std::string_view params, char final) {
    std::vector<int> n;
    // Here -1 marks an omitted parameter, so "" yields one omitted value and "1;33" yields 1 and
    // 33. A question mark is passed over, which is why the cursor modes below are matched on the
    // raw text.
    int value = -1;
    for (const char c : params) {
      if (c >= '0' && c <= '9') value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (c == ';') { n.push_back(value); value = -1; }
    }
    n.push_back(value);
    // The fallback serves a missing or omitted parameter; an explicit 0 is returned as 0.
    auto arg = [&](std::size_t k, int fallback) { return k < n.size() && n[k] >= 0 ? n[k] : fallback; };
    // ANSI and the PC number red and blue the other way round: SGR 44 has index 4 and gives PC
    // blue 1, SGR 33 has index 3 and gives brown 6.
    static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Each CSI sequence, SGR included, cancels the wrap, so the next character overwrites the last
    // column unless the cursor was moved.
    pendingWrap_ = false;
    switch (final) {
      case 'H': cursorRow = arg(0, 1); cursorColumn = arg(1, 1); break;
      case 'C': cursorColumn = std::min(columns_, cursorColumn + arg(0, 1)); break;
      case 'D': cursorColumn = std::max(1, cursorColumn - arg(0, 1)); break;
      // Clears the whole grid whatever the parameter, in the current background and without moving
      // the cursor.
      case 'J': for (Shown& s : grid_) s = Shown{' ', -1, background_, false}; break;
      case 'q': cursorShape = arg(0, 0); break;
      case 'h': case 'l': if (params == "?25") cursorVisible = final == 'h'; break;
      case 'm':
        for (std::size_t k = 0; k < n.size(); ++k) {
          // An omitted parameter means 0, so ESC [ m resets the attributes.
          const int p = n[k] < 0 ? 0 : n[k];
          if (p == 0) { foreground_ = background_ = -1; bold_ = blink_ = reverse_ = false; }
          else if (p == 1) bold_ = true;
          else if (p == 22) bold_ = false;
          else if (p == 5) blink_ = true;
          else if (p == 25) blink_ = false;
          else if (p == 7) reverse_ = true;
          else if (p == 27) reverse_ = false;
          else if (p >= 30 && p <= 37) foreground_ = kPcOfAnsi[p - 30];
          else if (p >= 90 && p <= 97) foreground_ = 8 + kPcOfAnsi[p - 90];
          else if (p >= 40 && p <= 47) background_ = kPcOfAnsi[p - 40];
          else if (p == 39) foreground_ = -1;
          else if (p == 49) background_ = -1;
          else ADD_FAILURE() << "SGR " << p;
        }
        break;
      // Unknown commands and SGR numbers fail the test, so the renderer cannot start sending
      // something the model would silently ignore.
      default: ADD_FAILURE() << "unexpected CSI " << params << final;
    }
  }

  int columns_, rows_;
  std::vector<Shown> grid_;
  bool pendingWrap_ = false;
  int foreground_ = -1, background_ = -1;
  bool bold_ = false, blink_ = false, reverse_ = false;
};

// A renderer with a sink that records every write, on a terminal of the given size.
struct Screen {
  // The sink captures this, so a Screen must stay where it was built. Members are constructed in
  // declaration order: site before the mouse that takes it, and model and writes before the
  // renderer whose sink uses them.
  explicit Screen(int columns = 80, int rows = 25, TerminalTraits traits = {})
      : model(columns, rows),
        renderer(std::move(traits), [this](std::string_view bytes) {
          writes.emplace_back(bytes);
          model.Run(bytes);
        }) {
    renderer.Resize(columns, rows);
    video.cursor().visible = false;  // as the program's screens have it
  }
  // Returns the bytes of this present, or an empty string if nothing was sent. More than one write
  // is a failure, because a frame sent in pieces could be seen half drawn.
  std::string Present() {
    const std::size_t before = writes.size();
    renderer.Present(video, mouse);
    EXPECT_LE(writes.size(), before + 1) << "more than one write in a present";
    return writes.size() > before ? writes.back() : std::string();
  }
  // Whether the model terminal shows page 0 as it is, `where` naming the first difference.
  bool ShowsVideo(std::string& where) const {
    const int columnOffset = renderer.columnOffset(), rowOffset = renderer.rowOffset();
    for (int row = 1; row <= video.rows(); ++row) {
      for (int column = 1; column <= Video::kColumns; ++column) {
        const Cell cell = video.Get(0, row, column);
        const auto& shown = model.At(row + rowOffset, column + columnOffset);
        // Codes 0, 32 and 255 show no ink, so their foreground and blink cannot be seen and may
        // differ; glyph and background must still match.
        const bool blank = cell.character == ' ' || cell.character == 0 || cell.character == 255;
        if (shown.glyph != text::Cp437ToUnicode(cell.character) ||
            shown.background != ((cell.attribute >> 4) & 7) ||
            (!blank && (shown.foreground != (cell.attribute & 15) ||
                        shown.blink != ((cell.attribute & 0x80) != 0)))) {
          where = "row " + std::to_string(row) + " column " + std::to_string(column) + ": cell " +
                  std::to_string(cell.character) + "/" + std::to_string(cell.attribute) +
                  " shown as U+" + std::to_string(shown.glyph) + " in " +
                  std::to_string(shown.foreground) + " on " + std::to_string(shown.background);
          return false;
        }
      }
    }
    return true;
  }

  QuietSite site;
  Video video;
  MouseDriver mouse{site};
  TerminalModel model;
  std::vector<std::string> writes;
  Renderer renderer;
};

// The words of a row of text, each followed by one blank.
std::string Words(const std::string& text) {
  std::string words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    // The last word has no blank after it; find then gives npos and min brings the end back to the
    // text's length.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words += text.substr(start, end - start) + ' ';
    at = end;
  }
  return words;
}

// One step of the title row's light bar, as the screens do it.
void SweepStep(Video& video, int& column, int& step, int left, int right) {
  // Attributes from dark to bright and back on a black background. The 0 at each end blacks out
  // the cell the bar has just left.
  static constexpr uint8_t kLight[10] = {0, 8, 7, 15, 15, 15, 15, 7, 8, 0};
  column += step;
  // Each half is drawn only while it fits between left and right. With the limits 2 and 79 the
  // first four cells need column 2 or more, the last four column 70 or less; the two middle cells
  // always fit.
  if (column >= left) {
    for (int k = 0; k < 4; ++k) video.PutAttribute(0, 2, column + k, kLight[k]);
  }
  video.PutAttribute(0, 2, column + 4, 15);
  video.PutAttribute(0, 2, column + 5, 15);
  if (column < right - 8) {
    for (int k = 6; k < 10; ++k) video.PutAttribute(0, 2, column + k, kLight[k]);
  }
  // The bar turns when its bright middle reaches an edge, so column itself runs from left - 4 to
  // right - 5, here from -2 to 74.
  if (right == column + 5) step = -1;
  if (left == column + 4) step = 1;
}

TEST(TerminalRenderer, LightBarSweepStaysSmallAndCorrect) {
  for (const int colours : {16, 8}) {
    TerminalTraits traits;
    traits.colours = colours;
    Screen screen(80, 25, traits);
    const std::string title = "The Yewbough (YEW) Lantern Reader Version 1.5";
    for (std::size_t i = 0; i < title.size(); ++i) {
      // Attribute 0 is black on black: the title is present from the start but shows only where
      // the bar lights it.
      screen.video.Put(0, 2, 2 + static_cast<int>(i), Cell{static_cast<uint8_t>(title[i]), 0});
    }
    screen.Present();
    int column = 1, step = 1;
    std::size_t worst = 0;
    // From column 1 the bar turns at the right edge after 73 steps and at the left after 149, so
    // 200 steps cover both turns.
    for (int n = 0; n < 200; ++n) {
      SweepStep(screen.video, column, step, 2, 79);
      worst = std::max(worst, screen.Present().size());
      std::string where;
      ASSERT_TRUE(screen.ShowsVideo(where)) << colours << " colours, step " << n << ": " << where;
    }
    // The first full drawing is not measured; the limit of 64 bytes holds for each step of the
    // bar.
    EXPECT_LE(worst, 64u) << colours << " colours";
  }
}

TEST(TerminalRenderer, SendsOnlyTheCellsThatChanged) {
  Screen screen;
  screen.Present();
  // Written but unchanged: nothing to send.
  screen.video.Put(0, 7, 7, screen.video.Get(0, 7, 7));
  EXPECT_EQ(screen.Present(), "");
  screen.video.Put(0, 10, 40, Cell{'X', 0x1F});
  // Attribute 0x1F becomes 97 for bright white and 44 for blue.
  EXPECT_EQ(screen.Present(), "\x1b[10;40H\x1b[97;44mX");
  // Two cells far apart on one row: a cursor move between them, no repeated colours.
  screen.video.Put(0, 10, 2, Cell{'a', 0x1F});
  screen.video.Put(0, 10, 60, Cell{'b', 0x1F});
  // After the X the cursor stands in column 41: 39 to the left is column 2, and after the a it is
  // in 3, so 57 to the right is column 60. The colours are still set from before and are not sent
  // again.
  EXPECT_EQ(screen.Present(), "\x1b[39Da\x1b[57Cb");
  std::string where;
  EXPECT_TRUE(screen.ShowsVideo(where)) << where;
}

TEST(TerminalRenderer, RandomChangesKeepTheTerminalInStep) {
  for (const int colours : {16, 8}) {
    TerminalTraits traits;
    traits.colours = colours;
    Screen screen(83, 27, traits);
    // A fixed seed per colour count makes a failing frame repeatable.
    std::mt19937 random(colours);
    for (int frame = 0; frame < 60; ++frame) {
      for (int k = 0; k < 40; ++k) {
        const int row = static_cast<int>(random() % 25) + 1;
        const int column = static_cast<int>(random() % 80) + 1;
        // All 256 codes are drawn, control codes included; the model rejects any sent as a raw
        // control byte. A cell may be hit twice in a frame, and then its last value counts.
        screen.video.Put(0, row, column,
                         Cell{static_cast<uint8_t>(random() % 256), static_cast<uint8_t>(random() % 256)});
      }
      screen.Present();
      std::string where;
      ASSERT_TRUE(screen.ShowsVideo(where)) << colours << " colours, frame " << frame << ": " << where;
    }
  }
}

TEST(TerminalRenderer, ColoursForTheTerminalsColourCount) {
  struct Case {
    int colours;
    std::string expected;  // cells 'A' in yellow on black, then 'B' brown, 'C' black on grey
  };
  // Yellow is 93 with 16 colours but bold plus 33 with 8, so going on to brown only needs bold
  // switched off by 22. With 2 colours bold alone marks the bright cell, and the grey background
  // becomes reverse video.
  const Case cases[] = {
      {16, "\x1b[5;5H\x1b[93mA\x1b[33mB\x1b[30;47mC"},
      {8, "\x1b[5;5H\x1b[1;33mA\x1b[22mB\x1b[30;47mC"},
      {2, "\x1b[5;5H\x1b[1mA\x1b[22mB\x1b[7mC"},
  };
  for (const Case& c : cases) {
    TerminalTraits traits;
    traits.colours = c.colours;
    Screen screen(80, 25, traits);
    screen.Present();
    screen.video.Put(0, 5, 5, Cell{'A', 0x0E});
    screen.video.Put(0, 5, 6, Cell{'B', 0x06});
    screen.video.Put(0, 5, 7, Cell{'C', 0x70});
    EXPECT_EQ(screen.Present(), c.expected) << c.colours << " colours";
  }
  // Monochrome: text in its background's colour stays invisible; blink is SGR 5 everywhere.
  TerminalTraits mono;
  mono.colours = 2;
  Screen screen(80, 25, mono);
  screen.Present();
  screen.video.Put(0, 3, 3, Cell{'Z', 0x77});
  screen.video.Put(0, 3, 4, Cell{'Y', 0x87});
  // Z has equal foreground and background, so a blank is sent in reverse. Y is grey on black with
  // the blink bit: 5 starts blinking and 27 ends the reverse.
  EXPECT_EQ(screen.Present(), "\x1b[3;3H\x1b[7m \x1b[5;27mY");
}

TEST(TerminalRenderer, CentredInALargerTerminal) {
  Screen screen(100, 30);
  screen.Present();
  // Half the spare space goes before the page: (100 - 80) / 2 is 10 and (30 - 25) / 2 is 2, the
  // odd row falling below. Page position 1, 1 is thus sent as row 3, column 11.
  EXPECT_EQ(screen.renderer.columnOffset(), 10);
  EXPECT_EQ(screen.renderer.rowOffset(), 2);
  screen.video.Put(0, 1, 1, Cell{'Q', 0x07});
  EXPECT_EQ(screen.Present(), "\x1b[3;11H\x1b[37mQ");
  std::string where;
  EXPECT_TRUE(screen.ShowsVideo(where)) << where;
}

TEST(TerminalRenderer, TooSmallTerminalShowsANoticeUntilResized) {
  Screen screen(70, 20);
  screen.video.Put(0, 1, 1, Cell{'Q', 0x07});
  screen.Present();
  std::string notice;
  // Joining the words of all rows lets the sentences be found wherever the notice breaks its lines
  // or pads them.
  for (int row = 1; row <= 20; ++row) notice += Words(screen.model.RowText(row));
  EXPECT_NE(notice.find("The Lantern Reader needs a terminal of 80 x 25;"), std::string::npos)
      << notice;
  EXPECT_NE(notice.find("this one is 70 x 20. Please enlarge it."), std::string::npos) << notice;
  EXPECT_EQ(screen.Present(), "");  // shown once, not again at every present

  // The new model is assigned into the same member, so the sink goes on feeding it. It starts
  // blank in default colours, so the resize must lead to a full redraw for ShowsVideo to pass.
  screen.model = TerminalModel(80, 25);
  screen.renderer.Resize(80, 25);
  screen.Present();
  std::string where;
  EXPECT_TRUE(screen.ShowsVideo(where)) << where;
  EXPECT_EQ(screen.model.RowText(1).substr(0, 1), "Q");

  // A switch to 50 rows in a 25-row terminal brings the notice back.
  screen.video.SetMode(50);
  screen.Present();
  EXPECT_NE((Words(screen.model.RowText(12)) + Words(screen.model.RowText(13))).find("80 x 50"),
            std::string::npos);
}

TEST(TerminalRenderer, MousePointerAndTextCursor) {
  Screen screen;
  screen.video.Put(0, 4, 9, Cell{'m', 0x1E});
  screen.Present();
  screen.mouse.SetInstalled(true);
  screen.mouse.Show();
  screen.Present();  // not moved yet: no pointer
  EXPECT_EQ(screen.model.At(4, 9).background, 1);
  screen.mouse.HostEvent(9, 4, 0);
  screen.Present();
  // The pointer inverts the cell's attribute with 0x77: 0x1E becomes 0x69, light blue 9 on brown
  // 6.
  EXPECT_EQ(screen.model.At(4, 9).foreground, (0x1E ^ 0x77) & 15);
  EXPECT_EQ(screen.model.At(4, 9).background, (0x1E ^ 0x77) >> 4);
  screen.mouse.HostEvent(10, 4, 0);
  screen.Present();
  std::string where;
  screen.mouse.Hide();
  // Checked before the present that follows Hide, so it is the pointer's move to column 10 that
  // restored column 9.
  EXPECT_EQ(screen.model.At(4, 9).background, 1);  // the old cell is itself again
  screen.Present();
  EXPECT_TRUE(screen.ShowsVideo(where)) << where;

  // This is a reference into the video state, so the later assignments reach the renderer at the
  // next present.
  CursorState& cursor = screen.video.cursor();
  cursor = CursorState{3, 4, true, 0, 7};
  screen.Present();
  EXPECT_TRUE(screen.model.cursorVisible);
  EXPECT_EQ(screen.model.cursorShape, 1);  // a blinking block
  EXPECT_EQ(screen.model.cursorRow, 3);
  EXPECT_EQ(screen.model.cursorColumn, 4);
  cursor.startLine = 6;
  screen.Present();
  EXPECT_EQ(screen.model.cursorShape, 3);  // a blinking underline
  cursor.visible = false;
  screen.Present();
  EXPECT_FALSE(screen.model.cursorVisible);
}

TEST(TerminalRenderer, LineDrawingWithoutUnicode) {
  TerminalTraits traits;
  traits.utf8 = false;
  traits.acsc = "qqxxllkkmmjj";
  Screen withAcs(80, 25, traits);
  withAcs.Present();
  withAcs.video.Put(0, 2, 2, Cell{0xC4, 0x07});  // ─
  withAcs.video.Put(0, 2, 3, Cell{0x82, 0x07});  // é
  // The line is sent as q inside the line-drawing set. The accented letter has no place there, so
  // the ordinary set is restored first and a plain e is sent.
  EXPECT_EQ(withAcs.Present(), "\x1b[2;2H\x1b[37m\x1b(0q\x1b(Be");

  // Screen took its traits by value, so clearing the string here affects only the next one.
  traits.acsc.clear();
  Screen plain(80, 25, traits);
  plain.Present();
  plain.video.Put(0, 2, 2, Cell{0xC9, 0x07});  // ╔
  plain.video.Put(0, 2, 3, Cell{0xB1, 0x07});  // ▒
  plain.video.Put(0, 2, 4, Cell{0x01, 0x07});  // ☺
  // Corner, shade and face each fall back to one ASCII character, with no switch of character set.
  EXPECT_EQ(plain.Present(), "\x1b[2;2H\x1b[37m+#o");
}

}  // namespace
}  // namespace quill::platform::terminal
