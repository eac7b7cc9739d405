// The values every screen shares for the whole run, created before the first step of start-up
// and passed by reference. Texts are code page 437 byte strings; flags are true/false here
// where the screens only test them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/name_list.h"
#include "state/packet_kind.h"
#include "state/settings_record.h"

namespace quill {

inline constexpr int kTopicCount = 32;

// The state of the cursor-positioned text output (the colours the next print uses, and a
// character printed into the last cell of a row whose line break is still to come).
struct TextOutputState {
  int foreground = 7;
  int background = 0;
  bool wrapPending = false;
};

// The seven colours the reader's screens draw with, set by the colour scheme.
struct ReaderColours {
  int textBack = 0;
  int text = 0;
  int label = 0;
  int notice = 0;
  int frameLight = 0;
  int frameDark = 0;
  int bar = 0;
};

// The light-bar sweep along the title bar: where its light stands, the way it moves, and the
// seconds between its steps.
struct SweepState {
  int column = 0;
  int row = 0;
  int step = 0;
  float interval = 0.0f;
};

// One folder's packets: names 1..count, as many as the folder has files.
struct FolderList {
  NameList names{};
  int count = 0;
};

// The name lists of the three folders that hold packets.
struct FolderLists {
  FolderList basics;
  FolderList custom;
  FolderList tutorials;

  // The list of BASICS, CUSTOM or TUTORIALS (any other folder: tutorials).
  FolderList& Of(Folder folder) {
    return folder == Folder::Basics ? basics : folder == Folder::Custom ? custom : tutorials;
  }
  const FolderList& Of(Folder folder) const {
    return folder == Folder::Basics ? basics : folder == Folder::Custom ? custom : tutorials;
  }
};

struct ProgramState {
  int screenRows = 25;
  std::optional<Folder> activeFolder;  // none: no folder has the focus
  bool mouseActive = false;
  bool xmsPresent = false;
  int xmsIndexHandle = 0;
  int xmsTextHandle = 0;
  bool listFullScreen = false;
  bool musicPlaying = false;
  float dropDelay = 0.0f;
  std::string lineBuffer;
  int errorCode = 0;
  std::string errorMessage;
  bool openPacketRequested = false;
  bool openArticleRequested = false;
  std::array<std::string, kTopicCount + 1> topicNames{};  // 1..32
  std::vector<int> packetTopic;                           // 1..basics count
  FolderArray<bool> folderOpen{};
  std::string currentPacket;  // 8 characters
  std::string textBlock;

  // The settings record of the program's own file, as read (values out of range replaced by
  // the distributed ones) and as the settings screen changes it. Its stored colours are the
  // six reader colours of scheme "Default": text, background, label, notice, light frame,
  // dark frame.
  SettingsRecord settings;
  ReaderColours colours;
  SweepState sweep;
  FolderLists folders;

  // The error trap leaves the cursor alone while the source viewer, or the extraction or
  // printing that it starts, is running.
  bool inSourceViewer = false;

  TextOutputState textOutput;

  // Set by a screen that needs the program to start again (a new screen height).
  bool restartRequested = false;
  // How the program ends: its exit status, and the lines to show again once the terminal is
  // back as it was (a song that cannot be played ends the program with its message).
  int exitStatus = 0;
  std::vector<std::string> exitMessages;
  // The command line as the program takes it: leading blanks removed, upper case.
  std::string commandLine;
};

}  // namespace quill
