/*
 * Turns one terminfo entry into a TerminalProfile, and the profile into the mode strings that set
 * the screen up and give it back. LoadTerminalProfile comes first: it refuses terminals that
 * cannot show the screen, then copies out what it needs, each string passing through StripPadding.
 * ScreenModes and UndoEnableAcs work from that profile alone, so they can run after the entry has
 * been released. None of this writes to the terminal; the caller sends the strings.
 */
#include "platform/terminal/terminal_profile.h"

#include <algorithm>
#include <cctype>

// terminfo's own names (columns, lines, ...) are macros in term.h: it comes last.
#include <curses.h>
#include <term.h>
#undef bell
#undef buttons
#undef columns
#undef lines

namespace quill::platform::terminal {

namespace {

// tigetstr gives null for a capability the entry lacks and -1 for a name that is not a string
// capability. Both become an empty string here, so callers test only for empty.
std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return StripPadding(value);
}

// tigetflag returns -1 for a name that is not a flag and 0 for one that is absent, hence the test
// for above zero.
bool FlagCapability(const char* name) { return tigetflag(name) > 0; }

struct LearnedKey {
  const char* capability;
  KeyStroke key;
};

// Key strings of the terminal's terminfo entry, so that terminals with odd keys work too.
constexpr LearnedKey kLearnedKeys[] = {
    {"kcuu1", {0, scan::kUp}},
    {"kcud1", {0, scan::kDown}},
    {"kcub1", {0, scan::kLeft}},
    {"kcuf1", {0, scan::kRight}},
    {"khome", {0, scan::kHome}},
    {"kend", {0, scan::kEnd}},
    {"kpp", {0, scan::kPageUp}},
    {"knp", {0, scan::kPageDown}},
    {"kich1", {0, scan::kInsert}},
    {"kdch1", {0, scan::kDelete}},
    {"kcbt", {0, scan::kTab}},
    {"kf1", {0, 59}},
    {"kf2", {0, 60}},
    {"kf3", {0, 61}},
    {"kf4", {0, 62}},
    {"kf5", {0, 63}},
    {"kf6", {0, 64}},
    {"kf7", {0, 65}},
    {"kf8", {0, 66}},
    {"kf9", {0, 67}},
    {"kf10", {0, 68}},
    {"kf11", {0, scan::kF11}},
    {"kf12", {0, scan::kF12}},
    {"kLFT5", {0, scan::kCtrlLeft}},
    {"kRIT5", {0, scan::kCtrlRight}},
    {"kHOM5", {0, scan::kCtrlHome}},
    {"kEND5", {0, scan::kCtrlEnd}},
    {"kUP3", {0, scan::kAltUp}},
    {"kDN3", {0, scan::kAltDown}},
    {"kUP5", {0, scan::kCtrlUp}},
    {"kDN5", {0, scan::kCtrlDown}},
};

}  // namespace

std::string StripPadding(std::string_view capability) {
  std::string out;
  out.reserve(capability.size());
  std::size_t at = 0;
  while (at < capability.size()) {
    if (capability[at] == '$' && at + 1 < capability.size() && capability[at + 1] == '<') {
      std::size_t i = at + 2;
      const std::size_t digitsFrom = i;
      while (i < capability.size() && std::isdigit(static_cast<unsigned char>(capability[i]))) ++i;
      // At least one digit is required, so "$<>" and "$<.5>" are kept as text.
      bool valid = i > digitsFrom;
      if (valid && i < capability.size() && capability[i] == '.') {
        ++i;
        while (i < capability.size() && std::isdigit(static_cast<unsigned char>(capability[i])))
          ++i;
      }
      while (valid && i < capability.size() && (capability[i] == '*' || capability[i] == '/')) ++i;
      if (valid && i < capability.size() && capability[i] == '>') {
        at = i + 1;  // a delay: nothing to send
        continue;
      }
    }
    out += capability[at++];
  }
  return out;
}

bool LoadTerminalProfile(const std::string& type, int fd, TerminalProfile& profile,
                         std::string& error) {
  // Passing a status pointer matters: with a null one setupterm prints its own message and exits
  // the program on failure.
  int status = 0;
  // No output here: setupterm only reads the entry, and a failure is told by its status.
  if (setupterm(type.c_str(), fd, &status) != OK) {
    error = "unknown terminal type \"" + type + "\"";
    return false;
  }
  // Everything is copied out of the entry: it is given back when the profile is made.
  struct EntryRelease {
    // Runs on every return below, the refusals included. Pointers from tigetstr do not outlive it.
    ~EntryRelease() {
      if (cur_term != nullptr) del_curterm(cur_term);
    }
  } release;
  if (FlagCapability("hc")) {
    error = "the terminal \"" + type + "\" is a printing terminal and cannot show the screen";
    return false;
  }
  const std::string cup = StringCapability("cup");
  if (cup.empty()) {
    error = "the terminal \"" + type +
            "\" cannot show the screen: its terminfo entry has no cursor addressing (cup)";
    return false;
  }
  // The screen is drawn with ANSI cursor moves (ESC [ row ; column H and their kin); vt52's
  // ESC Y row column is not that.
  const char* moved = tiparm(cup.c_str(), 4, 9);
  // tiparm gets row 4 and column 9 counted from 0, and an ANSI entry adds one to each. Two
  // different numbers also catch an entry that puts the column first.
  if (moved == nullptr || StripPadding(moved) != "\x1b[5;10H") {
    error = "the terminal \"" + type +
            "\" cannot show the screen: its cursor addressing is not the ANSI one (ESC [ row ; "
            "column H)";
    return false;
  }

  // The caller's profile is replaced only once all checks have passed; a refusal leaves it
  // untouched.
  profile = TerminalProfile{};
  profile.type = type;
  TerminalTraits& traits = profile.traits;
  const int colours = tigetnum("colors");
  // A missing number comes back negative and is taken as no colours.
  traits.colours = colours > 0 ? colours : 0;
  traits.acsc = StringCapability("acsc");
  traits.enterAcs = StringCapability("smacs");
  traits.exitAcs = StringCapability("rmacs");
  // Without a way out of the line-drawing set, later text would stay in it, so the set is not
  // entered at all. This also keeps enableAcs empty below.
  if (traits.exitAcs.empty()) traits.enterAcs.clear();
  traits.cursorShape = !StringCapability("Ss").empty();
  // When the entry has no such string, the default in the traits stands.
  if (std::string civis = StringCapability("civis"); !civis.empty()) traits.hideCursor = civis;
  if (std::string cnorm = StringCapability("cnorm"); !cnorm.empty()) traits.showCursor = cnorm;

  profile.enterScreen = StringCapability("smcup");
  profile.leaveScreen = StringCapability("rmcup");
  profile.keypadOn = StringCapability("smkx");
  profile.keypadOff = StringCapability("rmkx");
  if (!traits.enterAcs.empty()) profile.enableAcs = StringCapability("enacs");
  profile.plain = StringCapability("sgr0");
  if (profile.plain.empty()) profile.plain = "\x1b[0m";
  if (std::string bel = StringCapability("bel"); !bel.empty()) profile.bell = bel;
  // The Linux console reports no mouse; gpm is not a terminal's business.
  profile.mouse = type.rfind("linux", 0) != 0;
  // A missing (negative) or smaller size is raised to 80 by 25; a larger one, such as 132 columns,
  // is kept.
  profile.columns = std::max(tigetnum("cols"), 80);
  profile.rows = std::max(tigetnum("lines"), 25);
  for (const LearnedKey& learned : kLearnedKeys) {
    std::string bytes = StringCapability(learned.capability);
    // Keys the entry lacks are left out, so no KeyString has empty bytes.
    if (!bytes.empty()) profile.keys.push_back(KeyString{std::move(bytes), learned.key});
  }
  return true;
}

std::string UndoEnableAcs(const TerminalProfile& profile) {
  if (profile.enableAcs.empty()) return {};
  std::string undo = profile.traits.exitAcs;
  const std::string& enable = profile.enableAcs;
  // With enableAcs as ESC ( B ESC ) 0, the steps at 0 and 3 add ESC ( B and ESC ) B after exitAcs.
  // The bound keeps a sequence cut short at the end from being read past.
  for (std::size_t i = 0; i + 2 < enable.size(); ++i) {
    const char intermediate = enable[i + 1];
    if (enable[i] == '\x1b' && (intermediate == '(' || intermediate == ')' || intermediate == '*' ||
                                intermediate == '+')) {
      undo += '\x1b';
      undo += intermediate;
      undo += 'B';
      // Together with the loop's own step this passes all three bytes of the sequence.
      i += 2;
    }
  }
  return undo;
}

std::vector<ModeChange> ScreenModes(const TerminalProfile& profile) {
  std::vector<ModeChange> modes;
  auto add = [&modes](std::string enter, std::string leave) {
    // A pair with one side empty is kept, since it still has something to send; only a wholly
    // empty pair is dropped.
    if (!enter.empty() || !leave.empty()) modes.push_back({std::move(enter), std::move(leave)});
  };
  add(profile.enterScreen, profile.leaveScreen);
  add(profile.enableAcs, UndoEnableAcs(profile));
  add(profile.keypadOn, profile.keypadOff);
  std::string showAgain = profile.traits.showCursor;
  if (profile.traits.cursorShape) showAgain += "\x1b[0 q";  // the terminal's own cursor shape
  add(profile.traits.hideCursor, showAgain);
  if (profile.mouse) add(std::string(kMouseOn), std::string(kMouseOff));
  add(std::string(kAltSendsEscapeOn), std::string(kAltSendsEscapeOff));
  // Nothing to send on entry, only an undo. Standing last, it goes out before the alternate screen
  // is left if the undos run from last to first.
  add(std::string(), profile.plain + profile.traits.exitAcs);
  return modes;
}

}  // namespace quill::platform::terminal
