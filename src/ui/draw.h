// The drawing operations every screen is built from: the screen set-up, colour schemes,
// boxes, shadows, scroll bars, buttons and folder tabs, the light-bar sweep, saved regions,
// scrolled regions and page copies. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/console.h"
#include "ui/palette.h"

namespace quill::ui {

// Two numbers per cell (character code, then attribute), row by row.
using RegionBuffer = std::vector<int16_t>;

inline constexpr int kRaisedButton = -1;
inline constexpr int kFlatTab = 0;
inline constexpr int kShadowRight = 1;  // DrawShadow side
inline constexpr int kShadowLeft = 0;

// Colour text mode with `rows` rows, page 0 visible, the text cursor off.
void SetUpTextScreen(Console& console, int rows);

// Sets the seven reader colours for scheme 0..5; scheme 0 takes six of them from the stored
// colours of the settings. Any other number only sets colourBar to 5.
void ApplyColourScheme(ProgramState& state, int scheme);
// The names the settings screen shows, padded to 7 characters.
std::string_view ColourSchemeName(int scheme);

enum class BoxLine { kSingle, kDouble };

// A box's frame in `foreground` on `background`; a filled box blanks its inside to the
// background, a hollow one leaves what is inside as it was.
struct BoxStyle {
  Colour foreground;
  Colour background;
  BoxLine line = BoxLine::kSingle;
  bool filled = true;
};

// A raised frame takes `light` along its top and left edges and `dark` along its right and
// bottom edges; a sunken one the other way round. Its lines are single, its inside blanked.
enum class Relief { kRaised, kSunken };
struct RaisedBoxStyle {
  Colour light;
  Colour dark;
  Colour background;
  Relief relief = Relief::kRaised;
};

// The frame of the reader's windows in the colours of the current scheme.
RaisedBoxStyle ReaderFrame(const ReaderColours& colours, Relief relief);

void DrawBox(Console& console, int left, int top, int right, int bottom, const BoxStyle& style);
void DrawRaisedBox(Console& console, int left, int top, int right, int bottom,
                   const RaisedBoxStyle& style);
void DrawShadow(Console& console, int left, int top, int right, int bottom, int attribute,
                int side);
void DrawScrollBar(Console& console, int column, int top, int bottom);
// A tilde in `label` shows the next character in `hotColour`.
void DrawButton(Console& console, int style, int column, int row, std::string_view label,
                int textColour, int backColour, int hotColour, int shadowForeground,
                int shadowBackground, int shadowRight);

// One step of the light-bar sweep on `row`; `column` and `step` are the caller's sweep state.
void SweepStep(Console& console, int& column, int row, int& step, int leftBound, int rightBound);
// One sweep step with the program's shared sweep state, when more than the sweep interval
// (0.01 s) has passed since `noted` on the clock; then `noted` becomes the clock.
void SweepIfDue(Console& console, float& noted, int leftBound = 2, int rightBound = 79);

void SaveRegion(Console& console, int left, int top, int right, int bottom, RegionBuffer& buffer);
void RestoreRegion(Console& console, int left, int top, int right, int bottom,
                   const RegionBuffer& buffer);

// BIOS window scroll: up (function 06h) when `direction` is non-zero, down (07h) when 0;
// `lines` 0 blanks the window. On return `direction` holds 6 or 7.
void ScrollRegion(Console& console, int& direction, int lines, int top, int left, int bottom,
                  int right, int foreground, int background);

// The video pages: page 0 is the one shown; the others keep screens to be put back.
inline constexpr int kVisiblePage = 0;
inline constexpr int kUnderScreenPage = 1;     // under the settings screen or the source viewer
inline constexpr int kSavedDirectoryPage = 2;  // the directory, behind the snippet list
inline constexpr int kUnderHelpPage = 3;       // under the help window

void CopyPage(Console& console, int from, int to);

}  // namespace quill::ui
