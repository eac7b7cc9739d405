/*
 * Decides whether start-up can go on: it measures extended memory, ends with a beep and a timed
 * message when there is too little, and otherwise allocates the index and text stores. Results go
 * into ProgramState, where the main loop and exit path find them. The main screen must be drawn
 * first, because the marks are printed onto its bottom row.
 */
#include "startup/startup_checks.h"

#include "library/record_store.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill {

namespace {

// Waits up to `seconds`, or until a key is pressed.
void WaitOrKey(ui::Console& console, float seconds) {
  const float start = ui::Timer(console);
  for (;;) {
    if (!ui::ReadKey(console).empty()) return;
    const float elapsed = ui::Timer(console) - start;
    // A negative difference means the clock restarted during the wait, for example from 86399.5 to
    // 0.2 at midnight; the wait then ends at once.
    if (elapsed >= seconds || elapsed < 0.0f) return;
  }
}

}  // namespace

void MarkStatusItem(ui::Console& console, int markColumn, int nameColumn, std::string_view name) {
  const int last = console.rows();
  console.Color(ui::kYellow, ui::kCyan);
  console.PrintAt(last, markColumn, std::string(1, glyph::kCheckMark));
  console.Color(ui::kLightGreen, ui::kCyan);
  console.PrintAt(last, nameColumn, name);
}

bool RunStartupChecks(ui::Console& console) {
  ProgramState& state = console.state();
  auto& xms = console.machine().xms;
  const int largest = xms.LargestFreeKb();
  state.xmsPresent = xms.Installed() && largest != 0;
  const int wanted = state.settings.xmsAllocateMaximum != 0 ? largest : kLeastXmsKb;

  if (!state.xmsPresent) {
    console.Color(ui::kLightGrey, ui::kBlack);
    console.Clear();
    console.machine().host().Beep();
    console.Print("Sorry, no XMS available.  The YEW Lantern Reader requires at least 512KB free.");
    WaitOrKey(console, 1.0f);
    return false;
  }
  // Both refusals return before anything is allocated, as the caller frees no XMS handles on
  // false.
  if (largest < kLeastXmsKb) {
    console.Color(ui::kYellow, ui::kLightGrey);
    console.Locate(state.screenRows - 4, 12);
    console.machine().host().Beep();
    console.Print("Sorry, you require an additional" + text::NumberText(kLeastXmsKb - largest) +
                  "KBytes of XMS memory.");
    WaitOrKey(console, 5.0f);
    return false;
  }

  MarkStatusItem(console, 14, 17, "XMS");
  state.xmsIndexHandle = xms.Allocate(library::kIndexStoreKb);
  // The text store gets what the index store leaves of the wanted total, which the check above
  // keeps within the largest free block.
  state.xmsTextHandle = xms.Allocate(wanted - library::kIndexStoreKb);

  // There is no SMARTDrive and no expanded memory on this machine: their cells stay unmarked.

  if (ui::MouseReset(console) == -1 && state.settings.useMouse == 1) {
    MarkStatusItem(console, 48, 51, "Mouse");
    state.mouseActive = true;
  }
  return true;
}

}  // namespace quill
