#include "startup/startup.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "library/topics.h"
#include "maintenance/install_screen.h"
#include "music/background_music.h"
#include "platform/file_change.h"
#include "screens/folders.h"
#include "screens/main_screen.h"
#include "screens/packet_directory.h"
#include "screens/snippet_list.h"
#include "screens/source_viewer.h"
#include "screens/tutorial_viewer.h"
#include "search/group_search_dialog.h"
#include "search/packet_search.h"
#include "startup/settings.h"
#include "startup/settings_screen.h"
#include "startup/startup_checks.h"
#include "state/block_layout.h"
#include "state/error_trap.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill {

namespace {

// Where each folder's highlight was left, kept while the folder stays open.
struct FolderSelection {
  int index = 1;
  int row = kListTop;
};

class MainLoop {
 public:
  explicit MainLoop(ui::Console& console) : console_(console), state_(console.state()) {}

  void Run();

 private:
  void PacketFolder(Folder folder);
  void GroupSearch(Folder folder);
  void TutorialFolder();
  void SpecialFolder();
  void DrawFocusedFrame(Folder folder);
  void ShowSettings();

  ui::Console& console_;
  ProgramState& state_;
  FolderArray<FolderSelection> selection_{};
  bool restart_ = false;
};

void MainLoop::ShowSettings() {
  if (SettingsScreen(console_)) restart_ = true;
}

void MainLoop::DrawFocusedFrame(Folder folder) {
  const FolderGeometry& f = kFolders[folder];
  const int last = console_.rows();
  ui::DrawBox(console_, f.boxLeft, kFolderBoxTop, f.boxRight, last - 6,
              {.foreground = ui::kWhite, .background = ui::kBlue, .filled = false});
  ui::DrawScrollBar(console_, f.scrollBarColumn, kListTop, last - 7);
}

void MainLoop::PacketFolder(Folder folder) {
  const FolderGeometry& f = kFolders[folder];
  FolderSelection& selection = selection_[folder];
  DrawFocusedFrame(folder);
  state_.openPacketRequested = false;
  FolderList& packets = state_.folders.Of(folder);
  const DirectoryAction action = PacketDirectoryScreen(console_, packets.names, selection.index,
                                                       selection.row, f.nameColumn, packets.count);

  if (state_.openPacketRequested) {
    DrawTitle(console_);
    if (state_.mouseActive) ui::MouseHide(console_);
    ui::CopyPage(console_, ui::kVisiblePage, ui::kSavedDirectoryPage);
    if (state_.mouseActive) ui::MouseShow(console_);
    ListHandOver list;
    list.kind = PacketKindOfFolder(folder);
    list.exit = ListExit::Closed;
    do {
      list.packetName = state_.currentPacket;
      list.folderIndex = selection.index;
      SnippetListScreen(console_, list);
      state_.currentPacket = list.packetName;
      if (list.exit == ListExit::Closed && list.resetDirectorySelection) {
        selection = FolderSelection{};
        state_.currentPacket = std::string(8, ' ');
      }
      if (list.exit == ListExit::EntryChosen) {
        list.navigate =
            SourceViewer(console_, list.kind, list.fileName, list.positionText, selection.index,
                         PacketFileForm::FileName, list.entryCount, list.currentEntry);
      }
    } while (list.exit == ListExit::EntryChosen);
    ui::CopyPage(console_, ui::kSavedDirectoryPage, ui::kVisiblePage);
    if (folder == Folder::Custom) DrawTitle(console_);
  }

  if (action == DirectoryAction::None) {
    if (state_.folderOpen[folder]) {
      ui::DrawBox(console_, f.boxLeft, kFolderBoxTop, f.boxRight, console_.rows() - 6,
                  {.foreground = ui::kLightGrey, .background = ui::kBlue, .filled = false});
    } else {
      selection = FolderSelection{};
    }
  } else if (action == DirectoryAction::GroupSearch) {
    GroupSearch(folder);
  } else if (action == DirectoryAction::Settings) {
    ShowSettings();
  }
}

// The group search of a BASICS or CUSTOM folder: the dialog, the search, and the found list
// read like a packet's list. The found snippets open from the folder's own kind of packet
// (".CST" in CUSTOM), which the found list does not record.
void MainLoop::GroupSearch(Folder folder) {
  const FolderSelection& selection = selection_[folder];
  const PacketKind kind = PacketKindOfFolder(folder);
  const FolderList& packets = state_.folders.Of(folder);
  ui::CopyPage(console_, ui::kVisiblePage, ui::kSavedDirectoryPage);
  search::SearchCriteria criteria;
  if (search::GroupSearchDialog(console_, kind, packets.names[selection.index], criteria)) {
    // The dialog goes before the search: on tall screens the found list leaves row 4 showing.
    ui::CopyPage(console_, ui::kSavedDirectoryPage, ui::kVisiblePage);
    std::vector<std::string> searched;
    if (criteria.scopeAll) {
      searched.assign(packets.names.begin() + 1, packets.names.begin() + 1 + packets.count);
    } else {
      searched.push_back(packets.names[selection.index]);
    }
    if (search::SearchPackets(console_, kind, searched, criteria)) {
      if (state_.mouseActive) ui::MouseShow(console_);
      ListHandOver list;
      list.kind = kind;
      list.exit = ListExit::Closed;
      do {
        list.packetName = library::kFoundListName;
        list.folderIndex = selection.index;
        SnippetListScreen(console_, list);
        if (list.exit == ListExit::EntryChosen) {
          list.navigate =
              SourceViewer(console_, kind, list.fileName, list.positionText, selection.index,
                           PacketFileForm::BaseName, list.entryCount, list.currentEntry);
        }
      } while (list.exit == ListExit::EntryChosen);
      // The found list is of this search only; one that will not go is overwritten by the next.
      static_cast<void>(console_.machine().files.Kill(library::kFoundListName));
    }
  }
  ui::CopyPage(console_, ui::kSavedDirectoryPage, ui::kVisiblePage);
  DrawTitle(console_);
}

void MainLoop::TutorialFolder() {
  const FolderGeometry& f = kFolders[Folder::Tutorials];
  FolderSelection& selection = selection_[Folder::Tutorials];
  DrawFocusedFrame(Folder::Tutorials);
  state_.openPacketRequested = false;
  FolderList& articles = state_.folders.tutorials;
  const DirectoryAction action = PacketDirectoryScreen(console_, articles.names, selection.index,
                                                       selection.row, f.nameColumn, articles.count);
  if (action == DirectoryAction::Settings) ShowSettings();
  if (state_.openPacketRequested) {
    DrawTitle(console_);
    if (state_.mouseActive) ui::MouseHide(console_);
    ui::CopyPage(console_, ui::kVisiblePage, ui::kSavedDirectoryPage);
    if (state_.mouseActive) ui::MouseShow(console_);
    ListHandOver list;
    list.kind = PacketKind::Tutorial;
    do {
      list.packetName = state_.currentPacket;
      list.folderIndex = selection.index;
      list.exit = ListExit::Closed;
      SnippetListScreen(console_, list);
      state_.currentPacket = list.packetName;
      if (state_.openArticleRequested) {
        TutorialViewer(console_, text::TrimRight(state_.currentPacket), list.articleLines,
                       text::Val(list.positionText));
      }
    } while (state_.openArticleRequested);
    ui::CopyPage(console_, ui::kSavedDirectoryPage, ui::kVisiblePage);
  }
  if (state_.folderOpen[Folder::Tutorials]) {
    ui::DrawBox(console_, f.boxLeft, kFolderBoxTop, f.boxRight, console_.rows() - 6,
                {.foreground = ui::kLightGrey, .background = ui::kBlue, .filled = false});
  } else {
    selection = FolderSelection{};
  }
}

void MainLoop::SpecialFolder() {
  const int last = console_.rows();
  ui::DrawScrollBar(console_, 72, kListTop, last - 7);
  ui::DrawBox(console_, 60, kFolderBoxTop, 72, last - 6,
              {.foreground = ui::kWhite, .background = ui::kCyan, .filled = false});
}

void MainLoop::Run() {
  for (;;) {
    // The focused folder when it is open; with none focused, the first closed folder.
    const std::optional<Folder> k = state_.activeFolder;
    std::optional<Folder> branch;
    for (const Folder n : kAllFolders) {
      if ((state_.folderOpen[n] ? std::optional<Folder>(n) : std::nullopt) == k) {
        branch = n;
        break;
      }
    }
    if (branch) {
      switch (*branch) {
        case Folder::Basics:
        case Folder::Custom: PacketFolder(*branch); break;
        case Folder::Tutorials: TutorialFolder(); break;
        case Folder::Special: SpecialFolder(); break;
      }
    }
    if (restart_) {
      state_.restartRequested = true;
      return;
    }
    if (!state_.activeFolder) return;
    if (ui::KeyCode(ui::ReadKey(console_)) == ui::key::kEsc) return;
  }
}

// Monthly archives first, then tutorial archives, each kind only when one is there.
void InstallWaitingArchives(ui::Console& console) {
  bool installerShown = false;
  for (const auto kind : {library::ArchiveKind::MonthlyPackets, library::ArchiveKind::Tutorials}) {
    int attributes = 0;
    const std::string pattern = "*" + std::string(library::ArchiveExtension(kind));
    if (ui::FileExists(console, pattern, attributes) == -1) {
      maintenance::InstallPackets(console, kind);
      installerShown = true;
    }
  }
  // The frame leaves parts of the title row as they are: the installer's pattern goes first.
  if (installerShown) {
    console.Color(ui::kLightGrey, ui::kBlack);
    console.Clear();
  }
}

void ExitPath(ui::Console& console, BackgroundMusic& music) {
  ProgramState& state = console.state();
  if (state.xmsPresent) {
    console.machine().xms.Free(state.xmsIndexHandle);
    console.machine().xms.Free(state.xmsTextHandle);
  }
  if (state.musicPlaying) EndBackgroundMusic(console, music);
}

// Music is wanted with a sound card, music switched on and no "/NS" on the command line.
bool MusicWanted(const ProgramState& state) {
  return state.settings.soundCard != block::kNoSoundCard && state.settings.musicOn == 1 &&
         state.commandLine != "/NS";
}

}  // namespace

std::string NormaliseCommandLine(std::string_view commandLine) {
  std::string line(commandLine.substr(0, commandLine.find('\r')));
  line = text::TrimLeft(line);
  return text::UpperCase(line);
}

namespace {

// The first run shows the settings screen over the main screen before anything else. True when
// the settings ask for the program to start again.
bool FirstRunSettings(ui::Console& console) {
  if (ReadFirstRunFlag(console) != 0) return false;
  ProgramState& state = console.state();
  // A flag that cannot be written has gone to the error trap; the next start asks again.
  static_cast<void>(SetFirstRunFlag(console));
  ui::SetUpTextScreen(console, state.screenRows);
  DrawMainScreenFrame(console);
  return SettingsScreen(console);
}

// The screen at the settings' height, the sweep on the title row.
void SetUpReaderScreen(ui::Console& console) {
  ProgramState& state = console.state();
  ui::SetUpTextScreen(console, state.screenRows);
  state.screenRows = console.rows();
  state.listFullScreen = false;
  state.dropDelay = state.settings.dropdownDelay == 1 ? 0.01f : 0.0f;
  state.sweep.column = 1;
  state.sweep.row = 2;
  state.sweep.step = 1;
}

// The folders the settings open at the start (BASICS when they open none), their tabs and
// the opening of their boxes; the first open one has the focus.
void OpenStartFolders(ui::Console& console) {
  ProgramState& state = console.state();
  state.folderOpen[Folder::Basics] = state.settings.basicsOpenAtStart == 1;
  state.folderOpen[Folder::Custom] = state.settings.customOpenAtStart == 1;
  state.folderOpen[Folder::Tutorials] = state.settings.tutorialsOpenAtStart == 1;
  state.folderOpen[Folder::Special] = false;
  if (!state.folderOpen[Folder::Basics] && !state.folderOpen[Folder::Custom] &&
      !state.folderOpen[Folder::Tutorials]) {
    state.folderOpen[Folder::Basics] = true;
  }
  for (const Folder folder : kAllFolders) {
    if (state.folderOpen[folder]) DrawOpenTab(console, folder);
  }
  RunOpeningAnimation(console);
  state.activeFolder = std::nullopt;
  for (const Folder folder : kAllFolders) {
    if (state.folderOpen[folder]) {
      state.activeFolder = folder;
      break;
    }
  }
}

}  // namespace

void RunProgram(platform::Machine& machine, ProgramState& state, std::string_view commandLine,
                const StartOptions& options) {
  // A fresh state; from here on every file error goes to the trap.
  state = ProgramState{};
  ui::Console console(machine, state);
  BackgroundMusic music;
  InstallErrorTrap(machine, state);
  // The start reads the library's directory once up to the ready screen (a screen on the way
  // that waits for the user drops the listing, as every wait does).
  std::optional<platform::DosFiles::ListingScope> listings(std::in_place, machine.files);
  // Before anything is read: a change of the library that a kill interrupted is finished or
  // taken back, and what a killed settings save left beside the program file is removed.
  platform::FinishInterruptedChange(machine.files);
  platform::RemoveLeftoversBeside(machine.files, ui::OwnProgramPath(console));
  state.errorCode = 0;
  state.errorMessage.clear();
  state.commandLine = NormaliseCommandLine(commandLine);
  state.sweep.interval = 0.01f;
  LoadSettings(console);
  if (options.adjustSettings) options.adjustSettings(state);
  if (options.forcedRows != 0) state.screenRows = options.forcedRows;
  if (FirstRunSettings(console)) {
    state.restartRequested = true;
    ExitPath(console, music);
    return;
  }

  // The music, whose messages appear on the plain screen before the reader's screen is set
  // up; a song that cannot be played ends the program with its message.
  if (MusicWanted(state) && BeginBackgroundMusic(console, music) == MusicStart::EndProgram) {
    state.exitStatus = 2;  // the song could not be read or played
    state.exitMessages = music.messages;
    return;
  }
  SetUpReaderScreen(console);

  // The topics, the archives waiting to be installed, the folder lists, the main screen and
  // the checks of memory, caches and the mouse.
  FillTopicNames(state);
  InstallWaitingArchives(console);
  library::ScanPacketFolders(machine.files, state);
  DrawMainScreenFrame(console);
  if (!RunStartupChecks(console)) {
    if (state.musicPlaying) EndBackgroundMusic(console, music);
    return;
  }
  if (state.musicPlaying) MarkStatusItem(console, 59, 62, "Music!");
  const int last = state.screenRows;
  if (state.mouseActive) ui::MouseLimit(console, 1, 80, 4, last);
  OpenStartFolders(console);
  listings.reset();

  // Every folder's selection starts on its first entry (MainLoop); keys typed during the
  // start are dropped.
  if (state.mouseActive) ui::MouseHide(console);
  ui::FlushKeys(console);

  MainLoop(console).Run();
  ExitPath(console, music);
}

}  // namespace quill
