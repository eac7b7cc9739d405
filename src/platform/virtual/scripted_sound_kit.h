// The tests' sound kit: it answers with the codes a test scripts, fills the song header with a
// scripted number of channels, and records every call, so a test states exactly what the
// program asked of the kit and in which order.
#pragma once

#include <string>
#include <vector>

#include "platform/dosfiles.h"
#include "platform/soundkit.h"

namespace quill::platform {

class ScriptedSoundKit final : public SoundKit {
 public:
  // The song's first bytes are read through `files`, which must outlive the kit.
  explicit ScriptedSoundKit(DosFiles& files) : files_(files) {}

  // --- The script ---
  int driverCode = 0;
  int songCode = 0;
  int songChannels = 4;

  // --- What was asked ---
  std::vector<std::string> calls;  // the operations' names, in order
  std::string driverFile;
  uint64_t driverOffset = 0;
  DriverSettings driverSettings;
  uint64_t songOffset = 0;
  bool songEmsPresent = false;
  std::string songStart;  // the first four bytes at the song's offset in its file
  int mixingChannels = -1;
  bool playing = false;

  [[nodiscard]] int KitLoadDriver(std::string_view fileName, uint64_t offset,
                                  const DriverSettings& settings) override;
  [[nodiscard]] int KitLoadSong(FileHandle handle, uint64_t offset, bool emsPresent,
                                SongHeaderRecord& header) override;
  void KitStartMixing(int channels, int flags) override;
  void KitStartSong() override;
  void KitStopSong() override;
  void KitStopMixing() override;
  void KitFreeSong() override;
  void KitFreeDriver() override;

 private:
  DosFiles& files_;
};

}  // namespace quill::platform
