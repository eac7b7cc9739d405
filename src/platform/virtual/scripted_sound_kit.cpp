/*
 * Stands in for a sound kit without making sound: each call appends its name to one list, some
 * keep their arguments, and the two loads return whatever codes the test set. The order of calls
 * is recorded but not checked, so starting a song before loading one is accepted.
 */
#include "platform/virtual/scripted_sound_kit.h"

namespace quill::platform {

int ScriptedSoundKit::KitLoadDriver(std::string_view fileName, uint64_t offset,
                                    const DriverSettings& settings) {
  calls.push_back("KitLoadDriver");
  driverFile = std::string(fileName);
  driverOffset = offset;
  driverSettings = settings;
  return driverCode;
}

int ScriptedSoundKit::KitLoadSong(FileHandle handle, uint64_t offset, bool emsPresent,
                                  SongHeaderRecord& header) {
  calls.push_back("KitLoadSong");
  songOffset = offset;
  songEmsPresent = emsPresent;
  songStart.assign(4, '\0');
  std::size_t got = 0;
  // A failed read counts as no bytes and a short one keeps what arrived; neither changes the
  // returned code.
  if (files_.Read(handle, offset, songStart.data(), songStart.size(), got) != 0) got = 0;
  songStart.resize(got);
  header.bytes.fill(0);
  // With 4 song channels, entries 0 to 3 get 8 and the rest are marked unused.
  for (std::size_t channel = 0; channel < SongHeaderRecord::kChannelMapSize; ++channel) {
    header.bytes[SongHeaderRecord::kChannelMapAt + channel] =
        static_cast<int>(channel) < songChannels ? 8 : SongHeaderRecord::kUnusedChannel;
  }
  return songCode;
}

void ScriptedSoundKit::KitStartMixing(int channels, int /*flags*/) {
  calls.push_back("KitStartMixing");
  mixingChannels = channels;
}

void ScriptedSoundKit::KitStartSong() {
  calls.push_back("KitStartSong");
  playing = true;
}

void ScriptedSoundKit::KitStopSong() {
  calls.push_back("KitStopSong");
  playing = false;
}

void ScriptedSoundKit::KitStopMixing() { calls.push_back("KitStopMixing"); }
void ScriptedSoundKit::KitFreeSong() { calls.push_back("KitFreeSong"); }
void ScriptedSoundKit::KitFreeDriver() { calls.push_back("KitFreeDriver"); }

}  // namespace quill::platform
