// The search as the main loop runs it, on the virtual host: the progress box, Esc between the
// packets (also while workers read packets ahead), and the notices for no match and for a found
// list that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/packet_files.h"
#include "search/packet_search.h"
#include "state/error_trap.h"
#include "support/rig.h"

namespace quill::search {
namespace {

using test::Rig;

// Builds small packet libraries, runs SearchPackets as the rig's program, and checks the screen,
// the returned flag and the list in YEW.FND. The fixture stores two snippets in each of ALPHA and
// BETA; Run then sets the subject to look for and starts the search. Start can return while the
// search still waits for a key or for the clock, so the tests look at Running before found_. The
// last test leaves the fixture aside and fills forty large packets of its own.
class SearchProgressTest : public ::testing::Test {
 protected:
  SearchProgressTest() {
    InstallErrorTrap(rig_.machine(), rig_.state());
    for (const char* base : {"ALPHA", "BETA"}) {
      for (int i = 0; i < 2; ++i) {
        library::SnippetHeader header;
        // PART stands in the subjects of both packets, so searching for it matches four snippets,
        // two in each, while NOWHERE matches none.
        header.subject = std::string(base) + " PART";
        // "PRINT 1" has 7 characters, and 2 more for the line's end make 9.
        header.byteCount = 9;
        EXPECT_EQ(library::AppendSnippet(rig_.machine().files, base, PacketKind::Collection, header,
                                         {"PRINT 1"}, false),
                  0);
      }
    }
  }
  void Run(std::string subject) {
    criteria_.subjectText = std::move(subject);
    // The search may still be waiting after Run has returned, so the criteria and the result are
    // members, not locals of Run.
    rig_.Start([this] {
      found_ = SearchPackets(rig_.console(), PacketKind::Collection, {"ALPHA", "BETA"}, criteria_);
    });
  }

  Rig rig_;
  SearchCriteria criteria_;
  bool found_ = false;
};

TEST_F(SearchProgressTest, TheProgressBoxShowsPacketAndCounter) {
  Run("PART");
  ASSERT_FALSE(rig_.Running());
  EXPECT_TRUE(found_);
  EXPECT_EQ(rig_.Char(6, 20), 0xDA);
  EXPECT_EQ(rig_.Char(9, 60), 0xD9);
  EXPECT_EQ(rig_.Text(7, 23, 25), "    Searching: BETA      ");
  EXPECT_EQ(rig_.Attr(7, 23), 0x7F);
  // The packet's name starts here: column 23 plus 4 blanks plus the 11 characters of "Searching: "
  // gives 38.
  EXPECT_EQ(rig_.Attr(7, 38), 0x78);
  EXPECT_EQ(rig_.Text(8, 23, 17), "Matches Found: 4 ");
  EXPECT_EQ(rig_.Attr(7, 19), 0x08);  // the shadow on the left
  EXPECT_EQ(rig_.Attr(10, 19), 0x08);
  EXPECT_EQ(rig_.ReadFile("YEW.FND").size(), 4u * 86);
}

TEST_F(SearchProgressTest, EscBetweenPacketsKeepsTheFirstPacketsMatches) {
  // The key is queued before the search starts, yet ALPHA's two matches are still expected: Esc
  // takes effect only after the first packet.
  rig_.host().QueueKey({27, 1});
  Run("PART");
  ASSERT_FALSE(rig_.Running());
  EXPECT_TRUE(found_);
  EXPECT_EQ(rig_.ReadFile("YEW.FND").size(), 2u * 86);
}

TEST_F(SearchProgressTest, NoMatchesFoundForTwoSecondsOrAKey) {
  Run("NOWHERE");
  ASSERT_TRUE(rig_.Running());
  EXPECT_EQ(rig_.Text(11, 32, 17), "No Matches Found.");
  EXPECT_EQ(rig_.Attr(11, 32), 0x4F);
  EXPECT_EQ(rig_.Attr(10, 30), 0x4E);
  rig_.Advance(1.5);
  ASSERT_TRUE(rig_.Running());
  // 1.5 and 0.6 seconds make 2.1, just past the notice's two seconds.
  rig_.Advance(0.6);
  ASSERT_FALSE(rig_.Running());
  EXPECT_FALSE(found_);
  EXPECT_FALSE(rig_.Exists("YEW.FND"));

  Run("NOWHERE");
  rig_.Keys({"x"});
  EXPECT_FALSE(rig_.Running());
}

TEST_F(SearchProgressTest, AFoundListThatCannotBeMadeShowsTheTrapsMessage) {
  // Only opening YEW.FND fails; the 0 for other calls lets the packets themselves be read.
  rig_.machine().files.SetFaultInjector([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Open && name == "YEW.FND" ? 70 : 0;
  });
  Run("PART");
  ASSERT_TRUE(rig_.Running());
  EXPECT_NE(rig_.RowText(11).find("Disk is write protected"), std::string::npos);
  rig_.Key("Enter");
  ASSERT_FALSE(rig_.Running());
  EXPECT_FALSE(found_);
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
}

// Packets large enough that the search reads them ahead on worker threads: the box still
// names the packets in order, and Esc after the first ends the search with its matches only.
TEST(SearchProgressOnThreads, TheBoxAndEscAsOnOneThread) {
  Rig rig;
  InstallErrorTrap(rig.machine(), rig.state());
  std::vector<std::string> packets;
  for (int p = 0; p < 40; ++p) {
    packets.push_back("P" + std::to_string(p));
    std::vector<std::string> lines(4000, "PRINT \"A LINE OF THE LISTING\"");
    lines[10 * p] = "PRINT NEEDLE";
    library::SnippetHeader header;
    header.subject = "LONG " + std::to_string(p);
    for (const std::string& line : lines) header.byteCount += static_cast<int64_t>(line.size()) + 2;
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(library::AppendSnippet(rig.machine().files, packets.back(), PacketKind::Collection,
                                       header, lines, false),
                0);
    }
  }
  SearchCriteria criteria;
  criteria.bodyText = "NEEDLE";
  bool found = false;
  const auto run = [&] {
    rig.Start(
        [&] { found = SearchPackets(rig.console(), PacketKind::Collection, packets, criteria); });
  };
  run();
  ASSERT_FALSE(rig.Running());
  EXPECT_TRUE(found);
  EXPECT_EQ(rig.Text(7, 23, 25), "    Searching: P39       ");
  EXPECT_EQ(rig.Text(8, 23, 17), "Matches Found: 80");
  EXPECT_EQ(rig.ReadFile("YEW.FND").size(), 80u * 86);

  // The second run must replace the first run's 80 records with P0's two.
  rig.host().QueueKey({27, 1});
  run();
  ASSERT_FALSE(rig.Running());
  EXPECT_TRUE(found);
  EXPECT_EQ(rig.Text(7, 23, 25), "    Searching: P0        ");
  const std::string list = rig.ReadFile("YEW.FND");
  ASSERT_EQ(list.size(), 2u * 86);
  EXPECT_EQ(list.substr(0, 8), "P0      ");
  EXPECT_EQ(list.substr(86, 8), "P0      ");
}

}  // namespace
}  // namespace quill::search
