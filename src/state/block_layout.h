// Where each piece of the data block at the end of the program's own file lies, and the
// sections of the help text it carries. The block's reader and builder (startup/appended_block.h)
// and the help window all take the positions from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quill {

namespace block {

inline constexpr uint64_t kSize = 136877;

// Distances from the end of the file (file length minus this is the 0-based offset).
inline constexpr uint64_t kSongFromEnd = 136877;
inline constexpr std::size_t kSongSize = 47474;
inline constexpr uint64_t kFirstRunFromEnd = 89403;
inline constexpr uint64_t kSettingsFromEnd = 22128;
inline constexpr std::size_t kSettingsSize = 183;
inline constexpr uint64_t kHelpFromEnd = 21945;

inline constexpr int kHelpLineCount = 385;
inline constexpr std::size_t kHelpLineWidth = 57;

inline constexpr int kSoundCardCount = 6;
inline constexpr int kNoSoundCard = 7;

struct DriverSlot {
  uint64_t fromEnd;
  std::size_t size;
};
// Slot of sound card n at index n - 1.
inline constexpr std::array<DriverSlot, kSoundCardCount> kDriverSlots = {{
    {89402, 11567},  // 1 Sound Blaster Pro
    {77835, 11136},  // 2 Pro Audio Spectrum
    {66699, 11416},  // 3 Sound Blaster 16
    {55283, 10447},  // 4 Sound Blaster 2.0
    {44836, 10430},  // 5 Sound Blaster 1.0
    {34406, 12278},  // 6 Gravis Ultrasound
}};

// Offsets inside the settings record.
inline constexpr std::size_t kStoredColoursAt = 177;
inline constexpr std::size_t kWrittenPartSize = 177;  // bytes 0..176; the colours are never written

}  // namespace block

// The help sections: which screen shows which lines (first line up to, not including, end).
struct HelpSection {
  int first;
  int end;
  std::string_view title;
};
inline constexpr std::array<HelpSection, 7> kHelpSections = {{
    {1, 146, "HELP: YEW Lantern Reader v1.5"},
    {146, 226, "HELP: YEW Group Search"},
    {226, 277, "HELP: Configuration"},
    {277, 326, "HELP: Adding to YEW Packet"},
    {326, 350, "HELP: Selecting Snippet"},
    {350, 368, "HELP: Viewing Source Code"},
    {368, 386, "HELP: Viewing Tutorial"},
}};

// The help section of each screen that has one.
inline constexpr const HelpSection& kMainHelp = kHelpSections[0];
inline constexpr const HelpSection& kGroupSearchHelp = kHelpSections[1];
inline constexpr const HelpSection& kConfigurationHelp = kHelpSections[2];
inline constexpr const HelpSection& kAddSnippetHelp = kHelpSections[3];
inline constexpr const HelpSection& kSnippetListHelp = kHelpSections[4];
inline constexpr const HelpSection& kSourceViewerHelp = kHelpSections[5];
inline constexpr const HelpSection& kTutorialViewerHelp = kHelpSections[6];

}  // namespace quill
