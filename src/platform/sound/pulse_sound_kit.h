// The sound kit for real: libopenmpt decodes the song, and one audio thread renders it with
// the card's output character (rate, bits, channels from its driver) and writes it to the
// sound server through the PulseAudio simple API.
//
// The screens never wait for the sound server: connecting happens on the audio thread, which
// KitLoadDriver waits for only a short while, and at the end the thread is given a short while
// to stop; a server that has stalled keeps only the audio thread, which is then let go. A
// server that goes away while the song plays ends the music quietly.
#pragma once

#include <memory>
#include <thread>

#include "platform/dosfiles.h"
#include "platform/soundkit.h"

namespace quill::platform {

class PulseSoundKit final : public SoundKit {
 public:
  // The song is read through `files`, which must outlive the kit.
  explicit PulseSoundKit(DosFiles& files);
  ~PulseSoundKit() override;
  PulseSoundKit(const PulseSoundKit&) = delete;
  PulseSoundKit& operator=(const PulseSoundKit&) = delete;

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

  struct Output;  // what the audio thread shares with the kit

 private:
  void EndAudioThread();

  DosFiles& files_;
  std::shared_ptr<Output> output_;
  std::thread audioThread_;
};

}  // namespace quill::platform
