/*
 * Drives a program under test on its own thread, against a simulated machine whose drive C is a
 * temporary directory. Test and program take turns through host_: an input method queues its
 * event, and Deliver resumes the program and records in running_ whether it is still going. Time
 * is the host's clock, which Advance moves, so long waits cost no real time. Between turns the
 * test reads the screen cells and the files the program left. Start and the destructor both go
 * through Abandon, so one program thread exists at a time.
 */
#include "support/rig.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "startup/startup.h"

namespace quill::test {

using platform::KeyStroke;
namespace scan = platform::scan;

// Fixed names are looked up first, then the name's shape decides. A name that fits nothing throws,
// so a misspelt key fails the test instead of being dropped.
KeyStroke KeyNamed(std::string_view name) {
  static const std::map<std::string_view, KeyStroke> kNamed = {
      {"Enter", {13, scan::kEnter}},       {"Esc", {27, scan::kEsc}},
      {"Tab", {9, scan::kTab}},            {"Shift+Tab", {0, scan::kTab}},
      {"Backspace", {8, scan::kBackspace}}, {"Space", {' ', scan::kSpace}},
      {"Up", {0, scan::kUp}},              {"Down", {0, scan::kDown}},
      {"Left", {0, scan::kLeft}},          {"Right", {0, scan::kRight}},
      {"Home", {0, scan::kHome}},          {"End", {0, scan::kEnd}},
      {"PgUp", {0, scan::kPageUp}},        {"PgDn", {0, scan::kPageDown}},
      {"Ins", {0, scan::kInsert}},         {"Del", {0, scan::kDelete}},
      {"F11", {0, scan::kF11}},            {"F12", {0, scan::kF12}},
      {"Ctrl+Left", {0, scan::kCtrlLeft}}, {"Ctrl+Right", {0, scan::kCtrlRight}},
      {"Ctrl+Home", {0, scan::kCtrlHome}}, {"Ctrl+End", {0, scan::kCtrlEnd}},
      {"Alt+Up", {0, scan::kAltUp}},       {"Alt+Down", {0, scan::kAltDown}},
      {"Ctrl+Ins", {0, scan::kCtrlInsert}},
  };
  if (auto it = kNamed.find(name); it != kNamed.end()) return it->second;
  if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
    const int n = std::atoi(std::string(name.substr(1)).c_str());
    // F5 becomes kF1 + 4. F11 and F12 are outside this run and come from the table; a lone "F" is
    // one character long and is the letter key.
    if (n >= 1 && n <= 10) return {0, static_cast<uint8_t>(scan::kF1 + n - 1)};
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
    return {0, scan::OfCharacter(static_cast<uint8_t>(name[4]))};
  }
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl+") {
    // Keeping the low five bits gives the control code in either case: 'C' is 0x43 and 'c' is
    // 0x63, and both become 3.
    const auto c = static_cast<uint8_t>(name[5] & 0x1F);
    return {c, scan::OfCharacter(static_cast<uint8_t>(name[5]))};
  }
  if (name.size() == 1) {
    const auto c = static_cast<uint8_t>(name[0]);
    return {c, scan::OfCharacter(c)};
  }
  throw std::invalid_argument("no key is named " + std::string(name));
}

Rig::Rig() : machine_(host_), console_(machine_, state_) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quill-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  directory_ = pattern;
  machine_.files.MapDrive('C', directory_.string());
  machine_.files.SetCurrentDrive('C');
  machine_.files.SetCurrentHostDirectory(directory_.string());
  machine_.mouse.SetInstalled(true);
  auto kit = std::make_unique<platform::ScriptedSoundKit>(machine_.files);
  // A borrowed pointer: the machine owns the kit after the move below, so this one is good only
  // while the machine keeps that kit.
  soundKit_ = kit.get();
  machine_.soundKit = std::move(kit);
  state_.screenRows = machine_.video.rows();
}

Rig::~Rig() {
  // The thread uses this object's members and the directory, so it has to be joined before either
  // goes away. Destroying a joinable std::thread would also end the process.
  Abandon();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void Rig::Start(std::function<void()> program) {
  Abandon();
  failure_.clear();
  host_.SetDriven(true);
  running_ = true;
  // An exception leaving a thread function would terminate the test process, so both handlers stop
  // it here. ProgramAbandoned is the expected way out after Abandon and is not recorded; other
  // standard exceptions leave their text in failure_.
  thread_ = std::thread([this, program = std::move(program)] {
    try {
      program();
    } catch (const platform::ProgramAbandoned&) {
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
    // Reached after a normal return and after either handler, so the host learns of the end in
    // each case.
    host_.ProgramEnded();
  });
  // Gives the program its first turn. A program that finishes within it leaves running_ false when
  // Start returns.
  running_ = host_.Resume();
}

void Rig::StartProgram(std::string commandLine) {
  Start([this, commandLine = std::move(commandLine)] {
    RunProgram(machine_, state_, commandLine);
  });
}

void Rig::Abandon() {
  if (thread_.joinable()) {
    // Has to come before the join, which would otherwise wait for a program that is itself waiting
    // for input.
    host_.Abandon();
    thread_.join();
  }
  running_ = false;
  host_.SetDriven(false);
}

void Rig::Deliver() {
  if (running_) running_ = host_.Resume();
}

void Rig::Keys(std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    host_.QueueKey(KeyNamed(name));
    // One turn per key, so the program can act on each before the next is queued.
    Deliver();
  }
}

// Takes each character as itself, unlike Keys: Type("F1") presses F and then 1, not the function
// key.
void Rig::Type(std::string_view characters) {
  for (char c : characters) {
    const auto code = static_cast<uint8_t>(c);
    host_.QueueKey({code, scan::OfCharacter(code)});
    Deliver();
  }
}

void Rig::Mouse(int column, int row, int buttons) {
  host_.QueueMouse(column, row, buttons);
  Deliver();
}

void Rig::Click(int column, int row, int buttons) {
  Mouse(column, row, buttons);
  Mouse(column, row, 0);
}

void Rig::QuickClick(int column, int row, int buttons) {
  host_.QueueQuickClick(column, row, buttons);
  Deliver();
}

void Rig::Wheel(int column, int row, int notches) {
  host_.QueueWheel(column, row, notches);
  Deliver();
}

void Rig::Advance(double seconds) {
  const double target = host_.Now() + seconds;
  // Stops at each wake time in turn instead of jumping to the target, so the program sees the
  // clock it asked for. From 10.0, Advance(2.0) wakes a program that keeps waiting half a second
  // at 10.5, 11.0, 11.5 and 12.0; the last counts because the comparison includes the target.
  while (running_ && host_.ProgramWaiting() && host_.WakeTime() <= target) {
    host_.AdvanceTo(host_.WakeTime());
    Deliver();
  }
  // Covers what is left after the last wake, or the whole span when no program is running.
  host_.AdvanceTo(target);
}

void Rig::Settle() { Deliver(); }

uint8_t Rig::Char(int row, int column) const {
  return machine_.video.Get(0, row, column).character;
}

uint8_t Rig::Attr(int row, int column) const {
  return machine_.video.Get(0, row, column).attribute;
}

std::string Rig::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(Char(row, c));
  return text;
}

std::string Rig::RowText(int row) const { return Text(row, 1, platform::Video::kColumns); }

platform::CursorState Rig::Cursor() const { return machine_.video.cursor(); }

void Rig::FillPattern() {
  for (int row = 1; row <= machine_.video.rows(); ++row) {
    for (int column = 1; column <= platform::Video::kColumns; ++column) {
      // The casts keep the low eight bits. At row 25, column 80 the character is 175 + 80 = 255,
      // and the attribute is 325 + 240 = 565, stored as 53.
      machine_.video.Put(0, row, column,
                         {static_cast<uint8_t>(row * 7 + column),
                          static_cast<uint8_t>(row * 13 + column * 3)});
    }
  }
}

std::vector<platform::Cell> Rig::Cells() const {
  std::vector<platform::Cell> cells;
  // Goes to kMaxRows rather than the rows in use, so snapshots have the same length in every
  // screen mode and can be compared.
  for (int row = 1; row <= platform::Video::kMaxRows; ++row) {
    for (int column = 1; column <= platform::Video::kColumns; ++column) {
      cells.push_back(machine_.video.Get(0, row, column));
    }
  }
  return cells;
}

std::filesystem::path Rig::Path(std::string_view name) const { return directory_ / name; }

void Rig::WriteFile(std::string_view name, std::string_view bytes) const {
  std::filesystem::create_directories(Path(name).parent_path());
  std::ofstream out(Path(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string Rig::ReadFile(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Rig::Exists(std::string_view name) const { return std::filesystem::exists(Path(name)); }

}  // namespace quill::test
