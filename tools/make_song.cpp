// make_song: writes the reader's built-in song, "Lantern Light", an original tune of ours, as a
// GDM module: four channels (lead, bass, arpeggio, drums), six instruments synthesised here,
// the score read from data/song.txt (its head says how it is written), jumping back to its
// start at the end.
//
//   make_song SCORE OUTPUT
//
// The module must fit the song slot of the program's data block; the tool fails if it does
// not, and on any problem of the score, with its line. Nothing is random, so every build
// writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/block_layout.h"

namespace {

// ---- Writing GDM ----

void Put16(std::string& out, std::size_t at, uint32_t value) {
  // The low byte goes first, whatever the machine's own byte order: Put32 of 0x12345678 writes 78
  // 56 34 12. The bytes are overwritten in place, so the string must already reach past them.
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}
// A text field, zero padded (players show blank padding as part of the name).
void PutText(std::string& out, std::size_t at, std::string_view text, std::size_t width) {
  // Text longer than the field is cut at width, and text of just that width leaves no closing
  // zero. The score's title and musician are held to 32 characters before they get here.
  for (std::size_t i = 0; i < width; ++i) out[at + i] = i < text.size() ? text[i] : '\0';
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
  // The playing rate at which the data sounds as C-4. Tonal works it out from its cycle length,
  // while Drum uses the rate its samples were made at.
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

// Packs a pattern row by row. A used cell becomes an event byte, then its note and instrument if
// it has a note, then its effects as pairs. A kick at C4 on channel 3 becomes 23 41 04 in hex. A
// pattern with no events is 66 bytes long: the two length bytes and 64 row ends.
std::string EncodePattern(const Pattern& pattern) {
  std::string body;
  for (const auto& row : pattern) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const Cell& cell = row[static_cast<std::size_t>(channel)];
      // Empty cells must be skipped, not written without flags: an event byte for channel 0 with
      // neither flag would be 0, which ends the row.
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
        // The 0x20 bit on a command says that another effect of the same cell follows, so the last
        // one goes without it.
        if (e + 1 < cell.effects.size()) command |= 0x20;
        body += static_cast<char>(command);
        body += static_cast<char>(cell.effects[e].second);
      }
    }
    body += '\0';
  }
  std::string out(2, '\0');
  // The length counts its own two bytes as well as the body.
  Put16(out, 0, static_cast<uint32_t>(body.size() + 2));
  return out + body;
}

std::string BuildGdm(std::string_view title, std::string_view musician,
                     const std::array<uint8_t, kChannels>& pans,
                     const std::vector<Instrument>& instruments,
                     const std::vector<Pattern>& patterns, const std::vector<uint8_t>& orders) {
  // The header is laid out first as zeros and takes its offsets at the end, when the parts behind
  // it have their places. Fields not set below stay zero.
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
  // The data must follow in the order of the headers above, which record each instrument's length
  // but not where its data lies.
  for (const Instrument& instrument : instruments) {
    out.append(reinterpret_cast<const char*>(instrument.data.data()), instrument.data.size());
  }
  const auto end = static_cast<uint32_t>(out.size());

  Put32(out, 118, orderAt);
  // The counts of orders, patterns and instruments are stored less one, so 0 means one of them.
  // None of the three lists may be empty; ReadScore refuses a score without patterns or orders.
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

// Maps -1 to 1, 0 to 128 and 1 to 255. Anything outside that range is clamped first, so a loud
// voice flattens at the limit and does not wrap round.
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
      // Harmonic h + 1 runs a whole number of times through the 64 samples, so the end of the
      // cycle meets its start and the loop has no jump.
      v += harmonics[h] * std::sin(2 * kPi * static_cast<double>((h + 1) * i) / kCycle);
    }
    wave[static_cast<std::size_t>(i)] = v;
    peak = std::max(peak, std::fabs(v));
  }
  // Scaling by the peak makes the loudness independent of how many harmonics are added up; the
  // highest point reaches 0.9, about 114 steps from the middle value 128. At least one amplitude
  // must be nonzero, or the peak is 0.
  for (const double v : wave) instrument.data.push_back(ToUnsigned(v / peak * 0.9));
  instrument.loop = true;
  instrument.loopStart = 0;
  instrument.loopEnd = kCycle;
  // 261.6256 times 64 is about 16744, which fits the 16-bit field. A cycle of more than 250
  // samples would give a rate too large for it.
  instrument.c4Rate = static_cast<uint16_t>(std::lround(261.6256 * kCycle));
  instrument.volume = volume;
  return instrument;
}

// A small, fixed noise source for the drums.
struct Noise {
  uint32_t state = 0x1234567u;
  double Next() {
    // The arithmetic wraps at 32 bits, which the unsigned type makes well defined. The lowest 8
    // bits, the least random in a generator of this kind, are dropped; the other 24 are scaled to
    // run from -1 up to just below 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

constexpr int kDrumRate = 11025;

Instrument Drum(std::string name, double seconds, uint8_t volume, double (*voice)(double, Noise&)) {
  Instrument instrument;
  instrument.name = std::move(name);
  // Each drum starts its own noise from the same state, so changing or moving one drum leaves the
  // samples of the others as they were.
  Noise noise;
  // The fraction is dropped: the snare's 0.22 seconds give 2425.5, so 2425 samples. The voice is
  // then asked for its value at each sample's time in seconds, and the sound plays once, without a
  // loop.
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
  // The two weights add up to 1, so noise and tone together stay within the range that ToUnsigned
  // keeps unclipped.
  return (0.55 * noise.Next() + 0.45 * std::sin(2 * kPi * 185 * t)) * std::exp(-16 * t);
}
double HatVoice(double t, Noise& noise) {
  // The difference of two noise values: the bright part of the noise.
  return 0.45 * (noise.Next() - noise.Next()) * std::exp(-60 * t);
}

// The numbers count from 1 in the order in which Instruments fills its list, so a change to one
// needs the same change to the other. Number 0 is left free to mean no instrument, as WriteDrums
// uses it.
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

// ---- The score ----

// Where a problem of the score was found.
struct ScoreError {
  // The message does not say where the problem is. ReadScore puts the file name and line number
  // before it; for a problem found while patterns are made, main can add only the file name.
  std::string message;
};

// A note by name, "A4", "C#5", "Bb3": octave × 16 + semitone + 1, as the format counts.
std::optional<uint8_t> Note(std::string_view name) {
  // A letter's place in this string is its semitone: C is 0, E is 4, F is 5, B is 11. The blanks
  // stand for the sharps between, which is why a name starting with a blank is refused above the
  // lookup.
  static constexpr std::string_view kLetters = "C D EF G A B";
  if (name.size() < 2 || name[0] == ' ') return std::nullopt;
  const std::size_t letter = kLetters.find(name[0]);
  if (letter == std::string_view::npos) return std::nullopt;
  int semitone = static_cast<int>(letter);
  std::size_t at = 1;
  if (name[at] == '#' || name[at] == 'b') {
    semitone += name[at] == '#' ? 1 : -1;
    ++at;
  }
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '7') return std::nullopt;
  int octave = name[at] - '0';
  // A flat or sharp can cross into the next octave: Cb4 becomes semitone 11 of octave 3, the same
  // value 60 as B3. The octave is checked again afterwards, since Cb0 and B#7 leave the range.
  if (semitone < 0) {
    semitone += 12;
    --octave;
  } else if (semitone > 11) {
    semitone -= 12;
    ++octave;
  }
  if (octave < 0 || octave > 7) return std::nullopt;
  return static_cast<uint8_t>(octave * 16 + semitone + 1);
}

std::optional<uint8_t> Transpose(uint8_t note, int semitones) {
  // Turns the note into a plain count of semitones, where adding is simple, and back. A4 is 74, so
  // 4 * 12 + 10 - 1 = 57; up 12 it is 69, which becomes 5 * 16 + 9 + 1 = 90, A5. The note must not
  // be 0, the mark for silence.
  const int n = (note >> 4) * 12 + (note & 0x0F) - 1 + semitones;
  if (n < 0 || n >= 8 * 12) return std::nullopt;
  return static_cast<uint8_t>((n / 12) * 16 + n % 12 + 1);
}

struct Chord {
  uint8_t root = 0;
  std::array<uint8_t, 4> arpeggio{};
};
using Progression = std::array<Chord, 4>;

enum class Bass { None, Long, Eighths };
enum class Drums { None, Light, Full, Roll };

// A lead line's events: (row, note) with note 0 for silence.
using Line = std::vector<std::pair<int, uint8_t>>;

struct PatternPlan {
  Progression chords;
  // Points into the score's lines, or is null when the lead rests. Map entries keep their address
  // while others are added and when the map is moved, but a copied Score would still point into
  // the first one.
  const Line* lead = nullptr;
  Bass bass = Bass::None;
  bool arpeggio = false;
  Drums drums = Drums::None;
  // Semitones for the lead alone; bass and arpeggio play the chords as the score names them.
  int transpose = 0;
};

struct Score {
  std::string title;
  std::string musician;
  std::map<std::string, Chord> chords;
  std::map<std::string, Progression> progressions;
  std::map<std::string, Line> lines;
  // The row each line has reached so far, kept beside its events because a tie or a last long note
  // takes rows without leaving an event.
  std::map<std::string, int> lineRows;
  std::vector<PatternPlan> patterns;
  std::vector<uint8_t> orders;
};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size()) break;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

int Integer(const std::string& word, int low, int high, const std::string& what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Comparing the length refuses trailing characters, as in "12x", which stoi alone would accept.
  // Text that is no number, or too large for an int, arrives here with used at 0. An empty word,
  // as after the slash in "A4/", passes the length test with value 0, so it is the lower bound of
  // 1 that refuses it.
  if (used != word.size() || value < low || value > high) {
    throw ScoreError{what + " must be a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + word + "\""};
  }
  return value;
}

uint8_t NoteNamed(const std::string& word) {
  const std::optional<uint8_t> note = Note(word);
  if (!note) throw ScoreError{"\"" + word + "\" is not a note"};
  return *note;
}

template <typename T>
const T& Named(const std::map<std::string, T>& table, const std::string& name,
               const std::string& what) {
  const auto found = table.find(name);
  if (found == table.end()) throw ScoreError{"no " + what + " is named \"" + name + "\""};
  // This is a reference into the table, not a copy. A pattern keeps the address of its line, so
  // the table must outlive it.
  return found->second;
}

void ReadScoreLine(Score& score, const std::vector<std::string>& w, const std::string& rest) {
  const std::string& kind = w[0];
  if (kind == "title" || kind == "musician") {
    if (rest.size() > 32) throw ScoreError{kind + " has more than 32 characters"};
    (kind == "title" ? score.title : score.musician) = rest;
  } else if (kind == "chord") {
    if (w.size() != 7) throw ScoreError{"a chord is a name, a bass note and four notes"};
    Chord chord;
    chord.root = NoteNamed(w[2]);
    for (std::size_t i = 0; i < 4; ++i) chord.arpeggio[i] = NoteNamed(w[3 + i]);
    score.chords[w[1]] = chord;
  } else if (kind == "progression") {
    if (w.size() != 6) throw ScoreError{"a progression is a name and four chords"};
    Progression progression;
    // Chords are copied into the progression, so they must be defined before it, and naming a
    // chord again later does not change progressions already read.
    for (std::size_t i = 0; i < 4; ++i) progression[i] = Named(score.chords, w[2 + i], "chord");
    score.progressions[w[1]] = progression;
  } else if (kind == "line") {
    if (w.size() < 3) throw ScoreError{"a line is a name and its notes"};
    // A name seen for the first time starts empty at row 0. When it comes again, the notes are
    // added where it stopped, so a long line can be spread over several lines of the score.
    Line& line = score.lines[w[1]];
    int& row = score.lineRows[w[1]];
    for (std::size_t i = 2; i < w.size(); ++i) {
      const std::size_t slash = w[i].find('/');
      if (slash == std::string::npos) throw ScoreError{"\"" + w[i] + "\" has no /ROWS"};
      const std::string pitch = w[i].substr(0, slash);
      const int rows = Integer(w[i].substr(slash + 1), 1, kRows, "a note's rows");
      // A "-" records silence, while "~" records nothing and lets the note before it sound on.
      // "A4/4 -/2 ~/10" gives the events (0, 74) and (4, 0) and ends at row 16.
      if (pitch == "-") {
        line.push_back({row, 0});
      } else if (pitch != "~") {
        line.push_back({row, NoteNamed(pitch)});
      }
      row += rows;
      if (row > kRows) throw ScoreError{"line " + w[1] + " runs past row " + std::to_string(kRows)};
    }
  } else if (kind == "pattern") {
    if (w.size() != 7 && w.size() != 8) {
      throw ScoreError{"a pattern is N PROGRESSION LINE BASS ARPEGGIO DRUMS [TRANSPOSE]"};
    }
    const int number = Integer(w[1], 0, 255, "a pattern's number");
    // Patterns must come in order from 0, since their number is simply their place in the list and
    // the orders refer to it.
    if (number != static_cast<int>(score.patterns.size())) {
      throw ScoreError{"pattern " + w[1] + " out of turn; expected " +
                       std::to_string(score.patterns.size())};
    }
    PatternPlan plan;
    plan.chords = Named(score.progressions, w[2], "progression");
    if (w[3] != "-") {
      plan.lead = &Named(score.lines, w[3], "line");
      if (score.lineRows[w[3]] != kRows) {
        throw ScoreError{"line " + w[3] + " has " + std::to_string(score.lineRows[w[3]]) +
                         " rows, not " + std::to_string(kRows)};
      }
    }
    // Inside this branch the name hides the bass instrument's number.
    static const std::map<std::string, Bass> kBass = {
        {"none", Bass::None}, {"long", Bass::Long}, {"eighths", Bass::Eighths}};
    static const std::map<std::string, bool> kArpeggio = {{"on", true}, {"off", false}};
    static const std::map<std::string, Drums> kDrums = {
        {"none", Drums::None}, {"light", Drums::Light}, {"full", Drums::Full}, {"roll", Drums::Roll}};
    plan.bass = Named(kBass, w[4], "bass style");
    plan.arpeggio = Named(kArpeggio, w[5], "arpeggio setting");
    plan.drums = Named(kDrums, w[6], "drum style");
    if (w.size() == 8) plan.transpose = Integer(w[7], -24, 24, "a transposition");
    score.patterns.push_back(plan);
  } else if (kind == "orders") {
    for (std::size_t i = 1; i < w.size(); ++i) {
      // The patterns must stand before the orders that use them: with none read yet the upper
      // bound is -1 and every number is refused. Several such lines add up to one list.
      const int order = Integer(w[i], 0, static_cast<int>(score.patterns.size()) - 1, "an order");
      score.orders.push_back(static_cast<uint8_t>(order));
    }
  } else {
    throw ScoreError{"\"" + kind + "\" is not a kind of score line"};
  }
}

// The score, or the problems found in it, each with its line number.
std::optional<Score> ReadScore(std::string_view source, std::string_view name,
                               std::vector<std::string>& problems) {
  Score score;
  std::size_t start = 0;
  int number = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::vector<std::string> words = Words(text);
    // A "#" starts a comment only at the first word, so sharps such as C#5 further on are left
    // alone.
    if (words.empty() || words[0][0] == '#') continue;
    const std::size_t restAt = text.find(words[0]) + words[0].size();
    // The rest is cut from the text itself, not joined from the words, so that a title keeps its
    // inner spacing. The test for words comes first because a line with nothing after its first
    // word has no position to cut from.
    const std::string rest(Words(text.substr(restAt)).empty()
                               ? std::string_view()
                               : text.substr(text.find_first_not_of(" \t", restAt)));
    try {
      ReadScoreLine(score, words, rest);
    } catch (const ScoreError& error) {
      // Reading goes on after a problem, so one run can report several. Some may follow from an
      // earlier one: a refused chord also makes the progressions that use it fail, and a refused
      // pattern puts the next out of turn.
      problems.push_back(std::string(name) + ":" + std::to_string(number) + ": " + error.message);
    }
  }
  if (problems.empty() && (score.patterns.empty() || score.orders.empty())) {
    problems.push_back(std::string(name) + ": the score has no patterns or no orders");
  }
  if (!problems.empty()) return std::nullopt;
  return score;
}

// ---- From the score to patterns ----

constexpr int kChLead = 0, kChBass = 1, kChArp = 2, kChDrums = 3;

void PutNote(Pattern& p, int row, int channel, uint8_t note, uint8_t instrument) {
  Cell& cell = p[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
  if (note == 0) {
    // Silence is an effect, not a note: the channel's volume is set to 0. The cell's note stays as
    // it is, and nothing here checks the row or channel.
    cell.effects.push_back({kSetVolume, 0});
  } else {
    cell.note = note;
    cell.instrument = instrument;
  }
}

uint8_t Shifted(uint8_t note, int semitones) {
  const std::optional<uint8_t> moved = Transpose(note, semitones);
  if (!moved) throw ScoreError{"a note is moved out of the eight octaves"};
  return *moved;
}

void WriteBass(Pattern& p, const Progression& chords, Bass style) {
  if (style == Bass::None) return;
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    const int top = static_cast<int>(bar) * 16;
    const uint8_t root = chords[bar].root;
    // Both notes are worked out for either style, so a root in the top octave is refused even for
    // long notes, which never play the octave.
    const uint8_t octave = Shifted(root, 12);
    const uint8_t fifth = Shifted(root, 7);
    if (style == Bass::Long) {
      PutNote(p, top, kChBass, root, kBass);
      PutNote(p, top + 8, kChBass, fifth, kBass);
      PutNote(p, top + 14, kChBass, 0, kBass);
    } else {
      const std::array<uint8_t, 8> walk = {root, root, octave, root, root, octave, fifth, root};
      // Eight notes two rows apart fill the bar's 16 rows, and four bars fill the 64 rows of a
      // pattern.
      for (std::size_t i = 0; i < walk.size(); ++i) {
        PutNote(p, top + static_cast<int>(i) * 2, kChBass, walk[i], kBass);
      }
    }
  }
}

void WriteArpeggio(Pattern& p, const Progression& chords) {
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    for (int step = 0; step < 8; ++step) {
      // The chord's four notes are played twice in a bar, one every second row.
      PutNote(p, static_cast<int>(bar) * 16 + step * 2, kChArp,
              chords[bar].arpeggio[static_cast<std::size_t>(step % 4)], kArp);
    }
  }
}

void WriteDrums(Pattern& p, Drums style) {
  const uint8_t played = *Note("C4");  // the drums sound at the pitch they were made at
  for (int row = 0; row < kRows; ++row) {
    const int step = row % 16;
    uint8_t instrument = 0;
    switch (style) {
      case Drums::None: break;
      case Drums::Light:
        // Kick on the first row of each bar, hats on steps 2, 6, 10 and 14.
        instrument = step == 0 ? kKick : step % 4 == 2 ? kHat : 0;
        break;
      case Drums::Full:
        // The tests run in order, so the hat gets only the even steps left over: 2, 6 and 14.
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
          // The last bar has the snare on rows 48, 50, 52 and 54, then on every row from 56 to 63.
          instrument = (row % 2 == 0 || row >= 56) ? kSnare : 0;
        }
        break;
    }
    if (instrument != 0) PutNote(p, row, kChDrums, played, instrument);
  }
}

Pattern MakePattern(const PatternPlan& plan) {
  Pattern p{};
  if (plan.lead != nullptr) {
    for (const auto& [row, note] : *plan.lead) {
      // Silence must bypass the shift, which would take 0 for a pitch. A shifted note outside the
      // octaves throws, and main reports it.
      PutNote(p, row, kChLead, note == 0 ? 0 : Shifted(note, plan.transpose), kLead);
    }
  }
  WriteBass(p, plan.chords, plan.bass);
  if (plan.arpeggio) WriteArpeggio(p, plan.chords);
  WriteDrums(p, plan.drums);
  return p;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  // Opened as binary, so carriage returns arrive as they are and ReadScore strips them. An empty
  // file gives an empty string, not a failure.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_song SCORE OUTPUT\n";
    return 2;
  }
  const std::optional<std::string> source = ReadWhole(argv[1]);
  if (!source) {
    std::cerr << "make_song: " << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::vector<std::string> problems;
  const std::optional<Score> score = ReadScore(*source, argv[1], problems);
  if (!score) {
    for (const std::string& problem : problems) std::cerr << "make_song: " << problem << "\n";
    return 1;
  }

  std::vector<Pattern> patterns;
  try {
    for (const PatternPlan& plan : score->patterns) patterns.push_back(MakePattern(plan));
  } catch (const ScoreError& error) {
    std::cerr << "make_song: " << argv[1] << ": " << error.message << "\n";
    return 1;
  }
  // The last order's pattern jumps back to the start, so the song plays on for as long as the
  // reader runs.
  Pattern last = patterns[score->orders.back()];
  last[kRows - 1][kChDrums].effects.push_back({kPositionJump, 0});
  std::vector<uint8_t> orders = score->orders;
  orders.back() = static_cast<uint8_t>(patterns.size());
  patterns.push_back(last);

  // One value for each channel, in the order lead, bass, arpeggio, drums.
  const std::array<uint8_t, kChannels> pans = {5, 8, 11, 7};
  const std::string song = BuildGdm(score->title, score->musician, pans, Instruments(), patterns, orders);

  // The size is checked before any file is opened, so a song that is too long leaves an earlier
  // output untouched.
  if (song.size() > quill::block::kSongSize) {
    std::cerr << "make_song: the song has " << song.size() << " bytes; its slot holds "
              << quill::block::kSongSize << "\n";
    return 1;
  }
  // The song is written under a temporary name and then renamed, so a failure to write it does not
  // damage an existing output. The inner block closes the stream before the rename, which needs
  // the buffered bytes to be in the file.
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(song.data(), static_cast<std::streamsize>(song.size()));
    if (!out) {
      std::cerr << "make_song: " << temporary << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "make_song: " << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
