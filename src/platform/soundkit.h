// The sound kit: a sound-card driver taken from the program's own file, one song, mixing and
// playback in the background, and the shutdown, each operation once per run at most and in
// this order: KitLoadDriver, KitLoadSong, KitStartMixing, KitStartSong, then at the end
// KitStopSong, KitStopMixing, KitFreeSong, KitFreeDriver.
//
// The program's machine holds one kit. The real one (sound/pulse_sound_kit.h) decodes the song
// with libopenmpt and plays it through the sound server; the one a machine starts with has no
// sound device at all; the tests script one (virtual/scripted_sound_kit.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dosfiles.h"

namespace quill::platform {

// The codes KitLoadDriver returns.
namespace driver_error {
inline constexpr int kNone = 0;
inline constexpr int kBaseIoDetection = 1;
inline constexpr int kIrqDetection = 2;
inline constexpr int kDmaDetection = 3;
inline constexpr int kDmaNotSupported = 4;
inline constexpr int kNoResponse = 6;  // no sound server, or it has no device
inline constexpr int kMemoryBlocks = 7;
inline constexpr int kMixingMemory = 8;
inline constexpr int kDriverMemory = 9;
inline constexpr int kBadIdentification = 10;  // the slot holds no driver of ours
inline constexpr int kReadFailure = 11;        // the program's file cannot be read there
inline constexpr int kPasDriverMissing = 12;
}  // namespace driver_error

// The codes KitLoadSong returns.
namespace song_error {
inline constexpr int kNone = 0;
inline constexpr int kCorrupt = 1;      // a module the player knows, but damaged
inline constexpr int kUnknownType = 2;  // not a module the player knows
inline constexpr int kBadFormatId = 3;
inline constexpr int kNoMemory = 4;
inline constexpr int kCannotUnpack = 5;
inline constexpr int kAdLibSamples = 6;
}  // namespace song_error

// What the program passes with the driver: the highest mixing rate in kHz and the size of one
// mixing buffer in bytes; the card's base I/O address, IRQ level and DMA channel (-1, 255,
// 255: the kit's own detection). A card's output character comes from its driver.
struct DriverSettings {
  int mixRateKhz = 45;
  int bufferBytes = 4096;
  int baseIo = -1;
  int irq = 255;
  int dma = 255;
};

// The song's header as a GDM module starts; the program reads only the channel map.
struct SongHeaderRecord {
  static constexpr std::size_t kSize = 157;
  static constexpr std::size_t kChannelMapAt = 81;
  static constexpr std::size_t kChannelMapSize = 32;
  static constexpr uint8_t kUnusedChannel = 255;
  std::array<uint8_t, kSize> bytes{};
};

class SoundKit {
 public:
  virtual ~SoundKit() = default;

  // Loads the driver at `offset` of the file `fileName` (a DOS name) and opens the card.
  [[nodiscard]] virtual int KitLoadDriver(std::string_view fileName, uint64_t offset,
                                          const DriverSettings& settings) = 0;
  // Loads the song at `offset` of the open file `handle`, which the kit reads through it, and
  // fills `header`.
  [[nodiscard]] virtual int KitLoadSong(FileHandle handle, uint64_t offset, bool emsPresent,
                                        SongHeaderRecord& header) = 0;
  virtual void KitStartMixing(int channels, int flags) = 0;
  virtual void KitStartSong() = 0;
  virtual void KitStopSong() = 0;
  virtual void KitStopMixing() = 0;
  virtual void KitFreeSong() = 0;
  virtual void KitFreeDriver() = 0;
};

// A kit on a machine without any sound device: every driver answers that the device does not
// respond, so nothing else is ever asked of it.
std::unique_ptr<SoundKit> MakeSilentSoundKit();

}  // namespace quill::platform
