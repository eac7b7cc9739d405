// make_song: writes the reader's built-in song, "Lantern Light", an original tune of ours, as a
// GDM module: four channels (lead, bass, arpeggio, drums), six instruments synthesised here,
// about three minutes long, jumping back to its start at the end.
//
//   make_song OUTPUT
//
// The module must fit the song slot of the program's data block; the tool fails if it does
// not. Everything is computed, nothing is random, so every build writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "startup/appended_block.h"

namespace {

// ---- Writing GDM ----

void Put16(std::string& out, std::size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}
void PutText(std::string& out, std::size_t at, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = i < text.size() ? text[i] : ' ';
}

constexpr std::size_t kHeaderSize = 157;
constexpr std::size_t kSampleHeaderSize = 62;
constexpr int kRows = 64;
constexpr int kChannels = 4;

struct Instrument {
  std::string name;
  std::vector<uint8_t> data;  // unsigned 8-bit
  bool loop = false;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  uint16_t c4Rate = 8363;
  uint8_t volume = 64;
  uint8_t pan = 8;
};

// One cell of a pattern: a note (0 none) with its instrument (from 1), and up to two effects.
struct Cell {
  uint8_t note = 0;
  uint8_t instrument = 0;
  std::vector<std::pair<uint8_t, uint8_t>> effects;
};
using Pattern = std::array<std::array<Cell, kChannels>, kRows>;

// Effect numbers of the format.
constexpr uint8_t kPositionJump = 0x0B;
constexpr uint8_t kSetVolume = 0x0C;

std::string EncodePattern(const Pattern& pattern) {
  std::string body;
  for (const auto& row : pattern) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const Cell& cell = row[static_cast<std::size_t>(channel)];
      if (cell.note == 0 && cell.effects.empty()) continue;
      uint8_t event = static_cast<uint8_t>(channel);
      if (cell.note != 0) event |= 0x20;
      if (!cell.effects.empty()) event |= 0x40;
      body += static_cast<char>(event);
      if (cell.note != 0) {
        body += static_cast<char>(cell.note);
        body += static_cast<char>(cell.instrument);
      }
      for (std::size_t e = 0; e < cell.effects.size(); ++e) {
        uint8_t command = cell.effects[e].first;
        if (e + 1 < cell.effects.size()) command |= 0x20;
        body += static_cast<char>(command);
        body += static_cast<char>(cell.effects[e].second);
      }
    }
    body += '\0';
  }
  std::string out(2, '\0');
  Put16(out, 0, static_cast<uint32_t>(body.size() + 2));
  return out + body;
}

std::string BuildGdm(std::string_view title, std::string_view musician,
                     const std::array<uint8_t, kChannels>& pans,
                     const std::vector<Instrument>& instruments,
                     const std::vector<Pattern>& patterns, const std::vector<uint8_t>& orders) {
  std::string out(kHeaderSize, '\0');
  out.replace(0, 4, "GDM\xFE");
  PutText(out, 4, title, 32);
  PutText(out, 36, musician, 32);
  out.replace(68, 3, "\x0D\x0A\x1A");
  out.replace(71, 4, "GMFS");
  out[75] = 1;  // format version 1.0
  out[76] = 0;
  for (std::size_t channel = 0; channel < 32; ++channel) {
    out[81 + channel] = static_cast<char>(channel < kChannels ? pans[channel] : 255);
  }
  out[113] = 64;   // master volume
  out[114] = 6;    // ticks per row
  out[115] = 125;  // BPM
  Put16(out, 116, 3);  // played by the rules of S3M

  const auto orderAt = static_cast<uint32_t>(out.size());
  for (const uint8_t order : orders) out += static_cast<char>(order);
  const auto patternAt = static_cast<uint32_t>(out.size());
  for (const Pattern& pattern : patterns) out += EncodePattern(pattern);
  const auto sampleHeaderAt = static_cast<uint32_t>(out.size());
  for (const Instrument& instrument : instruments) {
    std::string header(kSampleHeaderSize, '\0');
    PutText(header, 0, instrument.name, 32);
    PutText(header, 32, "", 12);
    Put32(header, 45, static_cast<uint32_t>(instrument.data.size()));
    Put32(header, 49, instrument.loop ? instrument.loopStart : 0);
    Put32(header, 53, instrument.loop ? instrument.loopEnd : 0);
    header[57] = static_cast<char>((instrument.loop ? 0x01 : 0) | 0x04 | 0x08);
    Put16(header, 58, instrument.c4Rate);
    header[60] = static_cast<char>(instrument.volume);
    header[61] = static_cast<char>(instrument.pan);
    out += header;
  }
  const auto sampleDataAt = static_cast<uint32_t>(out.size());
  for (const Instrument& instrument : instruments) {
    out.append(reinterpret_cast<const char*>(instrument.data.data()), instrument.data.size());
  }
  const auto end = static_cast<uint32_t>(out.size());

  Put32(out, 118, orderAt);
  out[122] = static_cast<char>(orders.size() - 1);
  Put32(out, 123, patternAt);
  out[127] = static_cast<char>(patterns.size() - 1);
  Put32(out, 128, sampleHeaderAt);
  Put32(out, 132, sampleDataAt);
  out[136] = static_cast<char>(instruments.size() - 1);
  // No message, scroller or text graphic: their offsets point at the end, with length 0.
  Put32(out, 137, end);
  Put32(out, 145, end);
  Put32(out, 151, end);
  return out;
}

// ---- The instruments ----

constexpr double kPi = 3.14159265358979323846;
constexpr int kCycle = 64;  // samples in one cycle of a tonal instrument

uint8_t ToUnsigned(double v) {
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<uint8_t>(std::lround(v * 127.0) + 128);
}

// One looped cycle of a wave given by its harmonics' amplitudes; played at C-4 by its C-4 rate
// (middle C, 261.63 Hz, times the cycle length).
Instrument Tonal(std::string name, const std::vector<double>& harmonics, uint8_t volume) {
  Instrument instrument;
  instrument.name = std::move(name);
  double peak = 0;
  std::vector<double> wave(kCycle);
  for (int i = 0; i < kCycle; ++i) {
    double v = 0;
    for (std::size_t h = 0; h < harmonics.size(); ++h) {
      v += harmonics[h] * std::sin(2 * kPi * static_cast<double>((h + 1) * i) / kCycle);
    }
    wave[static_cast<std::size_t>(i)] = v;
    peak = std::max(peak, std::fabs(v));
  }
  for (const double v : wave) instrument.data.push_back(ToUnsigned(v / peak * 0.9));
  instrument.loop = true;
  instrument.loopStart = 0;
  instrument.loopEnd = kCycle;
  instrument.c4Rate = static_cast<uint16_t>(std::lround(261.6256 * kCycle));
  instrument.volume = volume;
  return instrument;
}

// A small, fixed noise source for the drums.
struct Noise {
  uint32_t state = 0x1234567u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

constexpr int kDrumRate = 11025;

Instrument Drum(std::string name, double seconds, uint8_t volume, double (*voice)(double, Noise&)) {
  Instrument instrument;
  instrument.name = std::move(name);
  Noise noise;
  const int length = static_cast<int>(seconds * kDrumRate);
  for (int i = 0; i < length; ++i) {
    instrument.data.push_back(ToUnsigned(voice(static_cast<double>(i) / kDrumRate, noise)));
  }
  instrument.c4Rate = kDrumRate;
  instrument.volume = volume;
  return instrument;
}

double KickVoice(double t, Noise&) {
  // A falling sine, 150 Hz down to 45 Hz.
  const double phase = 2 * kPi * (45 * t + (105 / 18.0) * (1 - std::exp(-18 * t)));
  return std::sin(phase) * std::exp(-9 * t);
}
double SnareVoice(double t, Noise& noise) {
  return (0.55 * noise.Next() + 0.45 * std::sin(2 * kPi * 185 * t)) * std::exp(-16 * t);
}
double HatVoice(double t, Noise& noise) {
  // The difference of two noise values: the bright part of the noise.
  return 0.45 * (noise.Next() - noise.Next()) * std::exp(-60 * t);
}

enum InstrumentNumber : uint8_t { kLead = 1, kBass, kArp, kKick, kSnare, kHat };

std::vector<Instrument> Instruments() {
  std::vector<Instrument> list;
  list.push_back(Tonal("Lantern lead", {1.0, 0.45, 0.3, 0.12, 0.1, 0.05}, 40));
  list.push_back(Tonal("Warm bass", {1.0, 0.5, 0.33, 0.25, 0.2}, 54));
  list.push_back(Tonal("Glass arpeggio", {1.0, 0.0, 0.25, 0.0, 0.1}, 24));
  list.push_back(Drum("Kick", 0.28, 64, KickVoice));
  list.push_back(Drum("Snare", 0.22, 44, SnareVoice));
  list.push_back(Drum("Hat", 0.07, 26, HatVoice));
  return list;
}

// ---- The tune ----

// A note by name, "A4", "C#5", "Bb3": octave × 16 + semitone + 1, as the format counts.
uint8_t Note(std::string_view name) {
  static constexpr std::string_view kLetters = "C D EF G A B";
  int semitone = static_cast<int>(kLetters.find(name[0]));
  std::size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    --semitone;
    ++at;
  }
  int octave = name[at] - '0';
  if (semitone < 0) {
    semitone += 12;
    --octave;
  }
  return static_cast<uint8_t>(octave * 16 + semitone + 1);
}

uint8_t Transpose(uint8_t note, int semitones) {
  int n = (note >> 4) * 12 + (note & 0x0F) - 1 + semitones;
  return static_cast<uint8_t>((n / 12) * 16 + n % 12 + 1);
}

// A melody line: "E5/4 A5/2 -/2 ~/4 ..." — a note or "-" (silence) and its length in rows;
// "~" holds the previous note on.
void WriteLine(Pattern& pattern, int channel, uint8_t instrument, std::string_view line,
               int transpose = 0) {
  int row = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view token = line.substr(at, end - at);
    at = end;
    const std::size_t slash = token.find('/');
    const std::string_view pitch = token.substr(0, slash);
    const int length = std::stoi(std::string(token.substr(slash + 1)));
    if (row < kRows) {
      Cell& cell = pattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
      if (pitch == "-") {
        cell.effects.push_back({kSetVolume, 0});
      } else if (pitch != "~") {
        cell.note = Transpose(Note(pitch), transpose);
        cell.instrument = instrument;
      }
    }
    row += length;
  }
  if (row != kRows) {
    std::cerr << "make_song: a line of " << row << " rows: " << line << "\n";
    std::exit(1);
  }
}

struct Chord {
  std::string_view root;              // bass note
  std::array<std::string_view, 4> arp;  // the arpeggio's four notes
};

const Chord kAm{"A2", {"A4", "C5", "E5", "C5"}};
const Chord kF{"F2", {"F4", "A4", "C5", "A4"}};
const Chord kC{"C3", {"E4", "G4", "C5", "G4"}};
const Chord kG{"G2", {"D4", "G4", "B4", "G4"}};
const Chord kEm{"E2", {"E4", "G4", "B4", "G4"}};
const Chord kDm{"D3", {"D4", "F4", "A4", "F4"}};
const Chord kE{"E2", {"E4", "G#4", "B4", "G#4"}};

using Progression = std::array<const Chord*, 4>;
const Progression kHome{&kAm, &kF, &kC, &kG};
const Progression kAway{&kF, &kG, &kEm, &kAm};
const Progression kNight{&kDm, &kAm, &kE, &kAm};
const Progression kClose{&kAm, &kF, &kG, &kAm};

enum class Bass { None, Long, Eighths };
enum class Drums { None, Light, Full, Roll };

constexpr int kChLead = 0, kChBass = 1, kChArp = 2, kChDrums = 3;

void WriteBass(Pattern& p, const Progression& chords, Bass style) {
  if (style == Bass::None) return;
  std::string line;
  for (const Chord* chord : chords) {
    const std::string root(chord->root);
    const uint8_t r = Note(root);
    auto name = [](uint8_t n) {
      static constexpr std::array<std::string_view, 12> kNames = {
          "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
      return std::string(kNames[(n & 0x0F) - 1u]) + std::to_string(n >> 4);
    };
    const std::string octave = name(Transpose(r, 12));
    const std::string fifth = name(Transpose(r, 7));
    if (style == Bass::Long) {
      line += root + "/8 " + fifth + "/6 -/2 ";
    } else {
      line += root + "/2 " + root + "/2 " + octave + "/2 " + root + "/2 " + root + "/2 " +
              octave + "/2 " + fifth + "/2 " + root + "/2 ";
    }
  }
  WriteLine(p, kChBass, kBass, line);
}

void WriteArpeggio(Pattern& p, const Progression& chords, bool on, int octaveUp = 0) {
  if (!on) return;
  std::string line;
  for (const Chord* chord : chords) {
    for (int repeat = 0; repeat < 2; ++repeat) {
      for (const std::string_view note : chord->arp) line += std::string(note) + "/2 ";
    }
  }
  WriteLine(p, kChArp, kArp, line, octaveUp * 12);
}

void WriteDrums(Pattern& p, Drums style) {
  if (style == Drums::None) return;
  for (int row = 0; row < kRows; ++row) {
    const int step = row % 16;
    uint8_t instrument = 0;
    switch (style) {
      case Drums::Light:
        instrument = step == 0 ? kKick : step % 4 == 2 ? kHat : 0;
        break;
      case Drums::Full:
        instrument = (step == 0 || step == 8 || step == 10) ? kKick
                     : (step == 4 || step == 12)            ? kSnare
                     : step % 2 == 0                         ? kHat
                                                             : 0;
        break;
      case Drums::Roll:
        // Three bars of a plainer beat, then the snare ever closer.
        if (row < 48) {
          instrument = (step == 0 || step == 8) ? kKick : step % 4 == 0 ? kSnare
                       : step % 2 == 0 ? kHat : 0;
        } else {
          instrument = (row % 2 == 0 || row >= 56) ? kSnare : 0;
        }
        break;
      case Drums::None: break;
    }
    if (instrument != 0) {
      Cell& cell = p[static_cast<std::size_t>(row)][kChDrums];
      cell.note = Note("C4");
      cell.instrument = instrument;
    }
  }
}

Pattern Make(const Progression& chords, std::string_view lead, Bass bass, bool arpeggio,
             Drums drums, int leadTranspose = 0) {
  Pattern p{};
  if (!lead.empty()) WriteLine(p, kChLead, kLead, lead, leadTranspose);
  WriteBass(p, chords, bass);
  WriteArpeggio(p, chords, arpeggio);
  WriteDrums(p, drums);
  return p;
}

// Four bars of sixteen rows each, one chord a bar.
constexpr std::string_view kThemeA =
    "E5/4 A5/2 G5/2 E5/4 C5/2 D5/2 "
    "C5/4 A4/2 C5/2 F5/6 E5/2 "
    "E5/2 G5/2 E5/2 C5/2 G4/4 C5/4 "
    "D5/6 B4/2 G4/4 -/4";
constexpr std::string_view kThemeA2 =
    "E5/4 A5/2 B5/2 C6/4 B5/2 A5/2 "
    "A5/4 F5/2 A5/2 C6/6 A5/2 "
    "G5/2 E5/2 G5/2 C6/2 B5/4 G5/4 "
    "B5/6 A5/2 G5/4 D5/4";
constexpr std::string_view kThemeB =
    "A4/2 C5/2 F5/4 A5/4 G5/2 F5/2 "
    "G5/4 D5/4 B4/4 D5/2 G5/2 "
    "B5/6 G5/2 E5/4 G5/2 B5/2 "
    "A5/8 -/4 E5/2 G5/2";
constexpr std::string_view kThemeB2 =
    "A5/4 C6/4 A5/2 F5/2 C5/4 "
    "B4/2 D5/2 G5/4 B5/4 D6/4 "
    "E6/4 D6/2 B5/2 G5/4 E5/4 "
    "A5/12 -/4";
constexpr std::string_view kThemeA3 =
    "A4/2 C5/2 E5/2 A5/2 G5/4 E5/4 "
    "F5/2 E5/2 C5/2 A4/2 C5/8 "
    "G4/2 C5/2 E5/2 G5/2 E5/4 D5/2 C5/2 "
    "D5/8 G4/4 B4/4";
constexpr std::string_view kNightSong =
    "D5/12 F5/4 "
    "E5/12 C5/4 "
    "B4/8 G#4/8 "
    "A4/12 -/4";
constexpr std::string_view kFarewell =
    "E5/8 C5/8 "
    "A4/8 C5/8 "
    "B4/8 D5/8 "
    "A4/12 -/4";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_song OUTPUT\n";
    return 2;
  }
  std::vector<Pattern> patterns = {
      Make(kHome, "", Bass::Long, false, Drums::Light),                   // 0 intro
      Make(kHome, "", Bass::Eighths, true, Drums::Light),                 // 1 intro, moving
      Make(kHome, kThemeA, Bass::Eighths, true, Drums::Full),             // 2 theme
      Make(kHome, kThemeA2, Bass::Eighths, true, Drums::Full),            // 3 theme, higher
      Make(kAway, kThemeB, Bass::Eighths, true, Drums::Full),             // 4 second theme
      Make(kAway, kThemeB2, Bass::Eighths, true, Drums::Full),            // 5 second theme, end
      Make(kNight, "", Bass::Long, true, Drums::None),                    // 6 quiet
      Make(kNight, kNightSong, Bass::Eighths, true, Drums::Roll),         // 7 building up
      Make(kHome, kThemeA3, Bass::Eighths, true, Drums::Full),            // 8 theme, turned
      Make(kHome, kThemeA, Bass::Eighths, true, Drums::Full, -12),        // 9 theme, low
      Make(kClose, kFarewell, Bass::Long, true, Drums::Light),            // 10 farewell
  };
  // The farewell jumps back to the start, so the song plays on for as long as the reader runs.
  patterns.back()[kRows - 1][kChDrums].effects.push_back({kPositionJump, 0});

  const std::vector<uint8_t> orders = {0, 1, 2, 3, 4, 5, 2, 3, 6, 7, 4, 5,
                                       8, 9, 4, 5, 6, 7, 2, 3, 8, 10};
  const std::array<uint8_t, kChannels> pans = {5, 8, 11, 7};
  const std::string song =
      BuildGdm("Lantern Light", "The Lantern Reader", pans, Instruments(), patterns, orders);

  if (song.size() > quill::block::kSongSize) {
    std::cerr << "make_song: the song has " << song.size() << " bytes; its slot holds "
              << quill::block::kSongSize << "\n";
    return 1;
  }
  const std::string temporary = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(song.data(), static_cast<std::streamsize>(song.size()));
    if (!out) {
      std::cerr << "make_song: " << temporary << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[1]) != 0) {
    std::cerr << "make_song: " << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
