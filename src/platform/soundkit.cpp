/*
 * Stands in for a sound card where there is none: loading a driver or a song only returns an error
 * code, the song header stays untouched, and the remaining calls do nothing.
 */
#include "platform/soundkit.h"

namespace quill::platform {

namespace {

class SilentSoundKit final : public SoundKit {
 public:
  int KitLoadDriver(std::string_view, uint64_t, const DriverSettings&) override {
    return driver_error::kNoResponse;
  }
  int KitLoadSong(FileHandle, uint64_t, bool, SongHeaderRecord&) override {
    return song_error::kUnknownType;
  }
  void KitStartMixing(int, int) override {}
  void KitStartSong() override {}
  void KitStopSong() override {}
  void KitStopMixing() override {}
  void KitFreeSong() override {}
  void KitFreeDriver() override {}
};

}  // namespace

std::unique_ptr<SoundKit> MakeSilentSoundKit() { return std::make_unique<SilentSoundKit>(); }

}  // namespace quill::platform
