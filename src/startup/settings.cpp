#include "startup/settings.h"

#include "ui/draw.h"
#include "ui/text.h"

namespace quill {

void ApplyDistributedSettings(ProgramState& state) {
  state.screenRows = 25;
  state.xmsAllocateMaximum = 0;
  state.useMouse = 1;
  state.dropdownDelay = 1;
  state.basicsOpenAtStart = 1;
  state.customOpenAtStart = 0;
  state.tutorialsOpenAtStart = 1;
  state.titleBarStyle = 1;
  state.colourScheme = 0;
  state.printerPort = 1;
  state.musicOn = 0;
  state.soundCard = 3;
  state.defaultSong = text::Spaces(13);
  state.defaultExtraction = 2;
  state.extractionPaths[1] = text::Spaces(25);
  state.extractionPaths[2] = text::PadRight("C:\\QB\\", 25);
  state.extractionPaths[3] = text::PadRight("C:\\DOS\\QBASIC\\", 25);
  state.extractionPaths[4] = text::PadRight("C:\\QBX\\", 25);
  state.extractionPaths[5] = text::PadRight("C:\\PB\\", 25);
  state.extractionPaths[6] = text::PadRight("C:\\ASIC\\", 25);
  state.storedColours = {7, 1, 15, 14, 11, 0};
  ui::ApplyColourScheme(state, state.colourScheme);
}

}  // namespace quill
