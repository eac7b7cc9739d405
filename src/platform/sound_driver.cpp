/*
 * Writes a sound card's description as text and reads it back: an identification line, then
 * key=value lines, padded with zero bytes to fill a slot. Decoding ends at the first zero byte, so
 * it can be given more of the slot than the text takes up.
 */
#include "platform/sound_driver.h"

#include <charconv>

namespace quill::platform {

namespace {

// The whole text must be a number: "44100" is accepted, while "44100 Hz", an empty value or one
// too large for an int is not.
std::optional<int> Number(std::string_view s) {
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> EncodeSoundDriver(const SoundDriverDescriptor& driver,
                                             std::size_t slotSize) {
  const std::string_view card = driver.card;
  // These would not survive decoding: a newline ends the line, a zero byte ends the text and a
  // final carriage return is stripped. The explicit length 2 keeps the zero byte in the search
  // set.
  if (card.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos ||
      card.ends_with('\r')) {
    return std::nullopt;
  }
  std::string bytes(kSoundDriverIdentification);
  bytes += '\n';
  bytes += "card=" + driver.card + "\n";
  bytes += "rate=" + std::to_string(driver.rate) + "\n";
  bytes += "bits=" + std::to_string(driver.bits) + "\n";
  bytes += "channels=" + std::to_string(driver.channels) + "\n";
  if (bytes.size() > slotSize) return std::nullopt;
  bytes.resize(slotSize, '\0');
  return bytes;
}

std::optional<SoundDriverDescriptor> DecodeSoundDriver(std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);

  SoundDriverDescriptor driver;
  bool first = true;
  bool haveCard = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // Without a final newline this steps past the end, which stops the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kSoundDriverIdentification) return std::nullopt;
      first = false;
      continue;
    }
    const std::size_t equals = line.find('=');
    // Lines without "=" and unknown keys are skipped. Only the first "=" splits, so "card=A=B"
    // names the card "A=B"; a repeated key takes its last value.
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "card") {
      driver.card = std::string(value);
      haveCard = true;
    } else if (key == "rate" || key == "bits" || key == "channels") {
      const std::optional<int> n = Number(value);
      if (!n) return std::nullopt;
      (key == "rate" ? driver.rate : key == "bits" ? driver.bits : driver.channels) = *n;
    }
  }
  // `first` is still true when the text was empty and no identification was seen.
  if (first || !haveCard || driver.rate < 4000 || driver.rate > 48000 ||
      (driver.bits != 8 && driver.bits != 16) || (driver.channels != 1 && driver.channels != 2)) {
    return std::nullopt;
  }
  return driver;
}

}  // namespace quill::platform
