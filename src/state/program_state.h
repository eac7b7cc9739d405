// The values every screen shares for the whole run, created before the first step of start-up
// and passed by reference. Texts are code page 437 byte strings; flags are true/false here
// where the screens only test them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/packet_kind.h"

namespace quill {

inline constexpr int kMaxPackets = 50;
inline constexpr int kTopicCount = 32;

using NameList = std::array<std::string, kMaxPackets + 1>;  // entries 1..count

// The state of the cursor-positioned text output (the colours the next print uses, and a
// character printed into the last cell of a row whose line break is still to come).
struct TextOutputState {
  int foreground = 7;
  int background = 0;
  bool wrapPending = false;
};

struct ProgramState {
  int screenRows = 25;
  int activeFolder = 0;
  bool mouseActive = false;
  float spotlightInterval = 0.0f;
  bool xmsPresent = false;
  int xmsIndexHandle = 0;
  int xmsTextHandle = 0;
  int spotlightColumn = 0;
  int spotlightRow = 0;
  int spotlightStep = 0;
  bool listFullScreen = false;
  bool musicPlaying = false;
  float dropDelay = 0.0f;
  std::string lineBuffer;
  int basicsCount = 0;
  int customCount = 0;
  int tutorialsCount = 0;
  int errorCode = 0;
  std::string errorMessage;
  bool openPacketRequested = false;
  bool openArticleRequested = false;
  std::array<std::string, kTopicCount + 1> topicNames{};  // 1..32
  std::array<int, kMaxPackets + 1> packetTopic{};        // 1..50
  std::array<bool, 5> folderOpen{};                      // 1..4
  std::string currentPacket;                             // 8 characters
  std::string textBlock;
  NameList basicsNames{};
  NameList customNames{};
  NameList tutorialNames{};

  // Settings (the SettingsRecord of the program's own file).
  std::array<std::string, 7> extractionPaths{};  // 1..6, 25 characters each
  int defaultExtraction = 0;
  int titleBarStyle = 0;
  int colourTextBack = 0;
  int colourText = 0;
  int colourLabel = 0;
  int colourNotice = 0;
  int colourFrameLight = 0;
  int colourFrameDark = 0;
  int colourBar = 0;
  int printerPort = 0;
  int dropdownDelay = 0;
  int xmsAllocateMaximum = 0;
  int useMouse = 0;
  int basicsOpenAtStart = 0;
  int customOpenAtStart = 0;
  int tutorialsOpenAtStart = 0;
  int musicOn = 0;
  int soundCard = 0;
  std::string defaultSong;  // 13 characters
  int colourScheme = 0;
  // The six reader colours kept for scheme "Default" (bytes 177..182 of the record):
  // text, background, label, notice, light frame, dark frame.
  std::array<int, 6> storedColours{};

  // The error trap leaves the cursor alone while the source viewer, or the extraction or
  // printing that it starts, is running.
  bool inSourceViewer = false;

  TextOutputState textOutput;

  // Set by a screen that needs the program to start again (a new screen height).
  bool restartRequested = false;
  // The command line as the program takes it: leading blanks removed, upper case.
  std::string commandLine;
};

}  // namespace quill
