// The sound kit: load a driver, load a song, start and stop playing. Until music is built the
// kit answers that no sound device is present.
#pragma once

namespace quill::platform {

class SoundKit {
 public:
  static constexpr int kNoAudioDevice = 6;
  bool Playing() const { return false; }
  int LoadDriver() { return kNoAudioDevice; }
  void Stop() {}
};

}  // namespace quill::platform
