// Our sound-driver descriptor, the content of each driver slot of the program's data block: an
// identification line, then the card's name and its output character, one "key=value" line
// each, zero padded to the slot.
//
//   QUILL SOUND DRIVER 1
//   card=Sound Blaster 16
//   rate=44100
//   bits=16
//   channels=2
//
// The block builder writes it and the sound kit reads it, through the same two functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quill::platform {

struct SoundDriverDescriptor {
  std::string card;
  int rate = 0;      // samples per second
  int bits = 0;      // 8 or 16
  int channels = 0;  // 1 mono, 2 stereo
};

inline constexpr std::string_view kSoundDriverIdentification = "QUILL SOUND DRIVER 1";

// The descriptor's bytes, zero padded to `slotSize`; nullopt when they do not fit, or when the
// card's name would not read back as it is (a line feed or zero byte in it, a CR at its end).
std::optional<std::string> EncodeSoundDriver(const SoundDriverDescriptor& driver,
                                             std::size_t slotSize);
// nullopt when the bytes do not start with the identification line or a value is missing or
// out of range (rate 4000..48000, bits 8 or 16, channels 1 or 2).
std::optional<SoundDriverDescriptor> DecodeSoundDriver(std::string_view bytes);

}  // namespace quill::platform
