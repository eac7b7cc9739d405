// The test rig: the real program, or one screen, on the virtual host in a temporary directory.
// Input is delivered whenever the program waits; virtual time passes only when the test says;
// cells, attributes, the cursor and files can be read between steps.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/virtual/scripted_sound_kit.h"
#include "platform/virtual/virtual_host.h"
#include "state/program_state.h"
#include "ui/console.h"

namespace quill::test {

// A key by name: "Enter", "Esc", "Tab", "Shift+Tab", "Backspace", "Up", "Down", "Left",
// "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1".."F12", "Alt+B", "Ctrl+Left",
// "Ctrl+Right", "Ctrl+Home", "Ctrl+End", "Ctrl+Ins", "Alt+Up", "Alt+Down", "Ctrl+A", a single
// character.
platform::KeyStroke KeyNamed(std::string_view name);

class Rig {
 public:
  Rig();
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  platform::VirtualHost& host() { return host_; }
  platform::Machine& machine() { return machine_; }
  ProgramState& state() { return state_; }
  // The machine's sound kit: scripted, recording what the program asks of it.
  platform::ScriptedSoundKit& soundKit() { return *soundKit_; }
  ui::Console& console() { return console_; }
  const std::filesystem::path& directory() const { return directory_; }

  // Runs `program` on its own thread until it first waits or ends.
  void Start(std::function<void()> program);
  // Runs the whole program with this command line (after " QUILL" on a DOS prompt).
  void StartProgram(std::string commandLine = "");
  bool Running() const { return running_; }
  // Ends a program that is still waiting (it unwinds at its wait).
  void Abandon();
  // The message of an exception that ended the program, if one did.
  const std::string& failure() const { return failure_; }

  // Delivers keys (by name, see KeyNamed) one at a time, letting the program run after each.
  void Keys(std::initializer_list<std::string_view> names);
  void Key(std::string_view name) { Keys({name}); }
  void Type(std::string_view characters);
  // Mouse: the pointer to (column, row) with these buttons down; Click presses and releases.
  void Mouse(int column, int row, int buttons);
  void Click(int column, int row, int buttons = 1);
  // A press and release that reach the program together, before it polls again.
  void QuickClick(int column, int row, int buttons = 1);
  // The wheel turned over (column, row): notches < 0 up, > 0 down.
  void Wheel(int column, int row, int notches);
  // Lets `seconds` of virtual time pass, tick by tick, waking the program at each of its waits.
  void Advance(double seconds);
  // Lets the program run until it waits with nothing new to do (no time passes).
  void Settle();

  // Read-back of page 0 (rows and columns from 1).
  uint8_t Char(int row, int column) const;
  uint8_t Attr(int row, int column) const;
  std::string Text(int row, int column, int length) const;
  std::string RowText(int row) const;
  platform::CursorState Cursor() const;
  // Fills page 0 with different characters and attributes, so that a screen that is put
  // back can be told from one that is not.
  void FillPattern();
  // Every cell of page 0, for comparing whole screens.
  std::vector<platform::Cell> Cells() const;

  // Files in the program's directory (C:\ of the virtual machine).
  std::filesystem::path Path(std::string_view name) const;
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  void Deliver();

  std::filesystem::path directory_;
  platform::VirtualHost host_;
  platform::Machine machine_;
  ProgramState state_;
  ui::Console console_;
  platform::ScriptedSoundKit* soundKit_ = nullptr;
  std::thread thread_;
  bool running_ = false;
  std::string failure_;
};

}  // namespace quill::test
