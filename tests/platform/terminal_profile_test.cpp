/*
 * Loads terminal profiles by type name and checks the strings they would send: no padding marks,
 * line drawing enabled once and undone at exit, and unsuitable terminals refused with a one-line
 * reason. ScreenModes turns a profile into enter and leave pairs; the tests join the enter strings
 * in order and the leave strings in reverse to get what a session sends at start and exit. The
 * last test passes a loaded profile's traits to a Renderer and inspects the bytes it writes. The
 * profiles are looked up by type, so the results depend on the terminal entries installed on the
 * host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mouse.h"
#include "platform/poll.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/video.h"

namespace quill::platform::terminal {
namespace {

// MouseDriver needs a poll site to be constructed; this one does nothing, as no test here waits
// for input.
struct QuietSite final : PollSite {
  void Pump() override {}
  void NothingNew(PollKind) override {}
  void SomethingNew() override {}
};

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // The search resumes one byte after each hit, so overlapping matches would count too: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(TerminalProfile, PaddingMarksAreRemovedAsTputsDoes) {
  const struct {
    std::string capability;
    std::string sent;
  } cases[] = {
      {"\x1b(0$<2>", "\x1b(0"},                  // vt220's smacs
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},          // vt100's sgr0
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"$<5*/>\x1b[J$<1.5*>x", "\x1b[Jx"},
      {"\x1b[H$<50/>\x1b[2J", "\x1b[H\x1b[2J"},
      // Not padding: kept as they are.
      {"$<x>", "$<x>"},
      {"$<>", "$<>"},
      {"cost $5", "cost $5"},
      {"$<2", "$<2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripPadding(c.capability), c.sent) << c.capability;
}

TEST(TerminalProfile, NoPaddingReachesTheTerminalFromAnyEntry) {
  for (const char* type : {"vt100", "vt220", "xterm", "xterm-256color", "tmux-256color",
                           "screen-256color", "linux"}) {
    TerminalProfile profile;
    std::string error;
    ASSERT_TRUE(LoadTerminalProfile(type, -1, profile, error)) << type << ": " << error;
    std::string everything = profile.traits.enterAcs + profile.traits.exitAcs +
                             profile.traits.hideCursor + profile.traits.showCursor +
                             profile.plain + profile.bell;
    // Mode strings and key strings are searched as well: a mark left in a key string would keep it
    // from matching what the key sends.
    for (const ModeChange& mode : ScreenModes(profile)) everything += mode.enter + mode.leave;
    for (const KeyString& key : profile.keys) everything += key.bytes;
    EXPECT_EQ(everything.find("$<"), std::string::npos) << type;
  }
}

// The line-drawing set is made reachable once, before the screen draws; at exit the ordinary
// set is shifted in and the designation given back.
TEST(TerminalProfile, EnacsIsSentOnceBeforeAnyLineDrawing) {
  const struct {
    const char* type;
    std::string enacs;
    std::string undo;
  } cases[] = {
      {"vt100", "\x1b(B\x1b)0", "\x0f\x1b(B\x1b)B"},
      {"vt220", "\x1b)0", "\x1b(B\x1b)B"},
      {"tmux-256color", "\x1b(B\x1b)0", "\x0f\x1b(B\x1b)B"},
      {"xterm", "", ""},  // xterm's line drawing needs no enabling
  };
  for (const auto& c : cases) {
    TerminalProfile profile;
    std::string error;
    ASSERT_TRUE(LoadTerminalProfile(c.type, -1, profile, error)) << error;
    EXPECT_EQ(profile.enableAcs, c.enacs) << c.type;
    std::string start;
    std::string exit;
    for (const ModeChange& mode : ScreenModes(profile)) {
      start += mode.enter;
      // Putting each leave string in front reverses the order: modes A, B, C are left as C, B, A.
      exit = mode.leave + exit;  // undone newest first
    }
    if (c.enacs.empty()) {
      EXPECT_EQ(start.find("\x1b)0"), std::string::npos) << c.type;
      continue;
    }
    EXPECT_EQ(Occurrences(start, c.enacs), 1u) << c.type;
    // The enabling string and the switch differ by one byte: under vt220 ESC ) 0 makes the set
    // reachable, while ESC ( 0 would start drawing with it.
    EXPECT_EQ(start.find(profile.traits.enterAcs), std::string::npos)
        << c.type << ": no line drawing before the screen is drawn";
    EXPECT_NE(exit.find(c.undo), std::string::npos) << c.type;
    // The alternate screen is entered first, so enacs applies to the screen the reader uses.
    if (!profile.enterScreen.empty()) {
      EXPECT_LT(start.find(profile.enterScreen), start.find(c.enacs)) << c.type;
    }
  }
}

TEST(TerminalProfile, AltSendsEscapeIsAskedForAndGivenBack) {
  TerminalProfile profile;
  std::string error;
  ASSERT_TRUE(LoadTerminalProfile("xterm-256color", -1, profile, error)) << error;
  bool found = false;
  for (const ModeChange& mode : ScreenModes(profile)) {
    // The pair is found by its enter string, so the leave string is checked only on a match; found
    // makes the test fail if there was none.
    if (mode.enter == kAltSendsEscapeOn) {
      found = true;
      EXPECT_EQ(mode.leave, kAltSendsEscapeOff);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(kAltSendsEscapeOn, "\x1b[?1036h\x1b[?1039h");
}

TEST(TerminalProfile, TerminalsThatCannotShowTheScreenAreRefused) {
  const struct {
    const char* type;
    std::string said;
  } cases[] = {
      {"dumb", "no cursor addressing (cup)"},
      {"vt52", "cursor addressing is not the ANSI one"},
      {"no-such-terminal-type", "unknown terminal type"},
  };
  for (const auto& c : cases) {
    TerminalProfile profile;
    std::string error;
    EXPECT_FALSE(LoadTerminalProfile(c.type, -1, profile, error)) << c.type;
    // Only a part of the message is compared, leaving the words around it free to change.
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

// What the renderer sends under vt220 in an 8-bit locale: frames through the line-drawing
// set, switched with the entry's smacs and rmacs and without their padding.
TEST(TerminalProfile, RendererOutputUnderVt220HasFramesAndNoPadding) {
  TerminalProfile profile;
  std::string error;
  ASSERT_TRUE(LoadTerminalProfile("vt220", -1, profile, error)) << error;
  // With utf8 on, the frame would go out as Unicode characters and the switches looked for below
  // would not appear.
  profile.traits.utf8 = false;
  std::string sent;
  // The sink appends to sent by reference, so sent is declared first and outlives the renderer.
  Renderer renderer(profile.traits, [&sent](std::string_view bytes) { sent += bytes; });
  renderer.Resize(80, 25);
  QuietSite site;
  Video video;
  MouseDriver mouse{site};
  // A small box: ┌──┐ over └──┘.
  const uint8_t frame[2][4] = {{218, 196, 196, 191}, {192, 196, 196, 217}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Rows and columns count from 1, hence the added ones. Attribute 0x1F is white (15) on blue
      // (1).
      video.Put(0, row + 1, column + 1, Cell{frame[row][column], 0x1F});
    }
  }
  renderer.Present(video, mouse);
  EXPECT_EQ(sent.find("$<"), std::string::npos);
  // The top row 218, 196, 196, 191 becomes l, q, q, k. Finding the four letters directly after the
  // switch shows that nothing is sent between neighbouring cells of one colour. The bottom row is
  // searched without the switch, since the set may still be on from the row above.
  EXPECT_NE(sent.find("\x1b(0lqqk"), std::string::npos);
  EXPECT_NE(sent.find("mqqj"), std::string::npos);
  EXPECT_EQ(Occurrences(sent, "\x1b(0"), Occurrences(sent, "\x1b(B"))
      << "every switch to the line-drawing set is switched back";
}

}  // namespace
}  // namespace quill::platform::terminal
