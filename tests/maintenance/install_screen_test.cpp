// The installer's screen: the splash, the question, archives installed in name order with
// their progress on the status row, the missing list file, a refused archive, the layout on a
// 50-row screen, and the banner's steps.
#include "maintenance/install_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "maintenance/banner.h"
#include "support/archive_fixture.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"

namespace quill::maintenance {
namespace {

using test::PackedPacket;
using test::Rig;

// Drives the installer's screen by keys and reads back what it draws and what it leaves on disk. A
// test puts archives in a fresh Rig and calls StartInstalling, which returns while the screen
// waits for an answer; it then sends keys and compares rows, attributes and files. Running() tells
// a screen that waits from one that has ended. Where the moment matters, a fault injector that
// returns 0 serves as a hook: it copies the screen as an archive is opened and lets the operation
// go on. The banner test needs no installation and calls ScrollBanner with made-up times.
void StartInstalling(Rig& rig, library::ArchiveKind kind = library::ArchiveKind::MonthlyPackets) {
  // The installation goes on after this function has returned, so the lambda holds its own copy of
  // kind; a reference to the parameter would dangle at the next key.
  rig.Start([&rig, kind] { InstallPackets(rig.console(), kind); });
  ASSERT_EQ(rig.failure(), "");
}

TEST(InstallPackets, SplashAndQuestion) {
  Rig rig;
  test::WriteArchive(rig, "YEW9601", {test::Pack("NEWBITS", "NEW", 1)});
  test::WriteArchive(rig, "YEW9602", {test::Pack("NEWBITS", "NEWER", 1)});
  StartInstalling(rig);
  EXPECT_EQ(rig.Text(1, 1, 32), "  The YEW Lantern Reader v1.5   ");
  EXPECT_EQ(rig.Attr(1, 1), ui::Attribute(15, 3));
  EXPECT_EQ(rig.Char(2, 1), static_cast<uint8_t>(glyph::kDarkShade));
  EXPECT_EQ(rig.Attr(2, 80), ui::Attribute(1, 3));
  EXPECT_EQ(rig.Text(4, 5, 76 - 5),
            "Ready to to install 2 Monthly Packet(s)!  Continue installation [Y/N]? ");
  EXPECT_EQ(rig.Attr(4, 5), ui::Attribute(8, 7));
  // Column 25 holds the count: the 20 characters before it start at column 5.
  EXPECT_EQ(rig.Attr(4, 25), ui::Attribute(0, 7));
  EXPECT_EQ(rig.Attr(4, 48), ui::Attribute(31, 7));
  EXPECT_EQ(rig.RowText(25).substr(0, 48), "  TIP:  Enable SMARTDRIVE for fast installation.");
  EXPECT_EQ(rig.Attr(25, 10), ui::Attribute(10, 1));
  // The banner box on a 25-row screen: rows 8 to 15, the banner in rows 9 to 14.
  EXPECT_EQ(rig.Char(8, 2), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig.Char(15, 77), static_cast<uint8_t>(glyph::kBottomRight));
  // Of a line's 206 characters, 52 fit from column 25 to the box's last inner column, 76.
  EXPECT_EQ(rig.Text(9, 25, 52), BannerLines()[0].substr(0, 52));
  EXPECT_EQ(rig.Text(14, 25, 52), BannerLines()[5].substr(0, 52));
  EXPECT_EQ(rig.Attr(10, 30), ui::Attribute(7, 1));
  rig.Key("x");  // not an answer
  EXPECT_TRUE(rig.Running());
  rig.Key("n");
  EXPECT_FALSE(rig.Running());
  // Answering N leaves the archives and writes no packet; one file of either archive stands for
  // its pair.
  EXPECT_TRUE(rig.Exists("YEW9601.CDE"));
  EXPECT_TRUE(rig.Exists("YEW9602.UPD"));
  EXPECT_FALSE(rig.Exists("NEWBITS.YEW"));
}

TEST(InstallPackets, TwoArchivesGoInInNameOrderAndAreDeleted) {
  Rig rig;
  const PackedPacket old = test::Pack("PROGS", "OLD", 2);
  // The packet exists beforehand, so both archives append to it and its own records stay first in
  // the index.
  rig.WriteFile("PROGS.YEW", old.text);
  rig.WriteFile("PROGS.IDX", old.index);
  const PackedPacket first = test::Pack("PROGS", "FIRST", 2);
  const PackedPacket second = test::Pack("PROGS", "SECOND", 1);
  // Written in the other order, so that the directory does not hand them over sorted.
  test::WriteArchive(rig, "YEWB", {second});
  test::WriteArchive(rig, "YEWA", {first});
  rig.WriteFile("IDX.TMP", "the user's own");  // a name the installation never takes

  std::map<std::string, std::string> status;
  rig.machine().files.SetFaultInjector([&](platform::FileOp op, std::string_view name) {
    // Keeps the status row as of the first opening, should an archive be opened again later.
    if (op == platform::FileOp::Open && (name == "YEWA.CDE" || name == "YEWB.CDE") &&
        status.count(std::string(name)) == 0) {
      status[std::string(name)] = rig.RowText(25);
    }
    return 0;
  });
  StartInstalling(rig);
  rig.Key("Y");
  EXPECT_FALSE(rig.Running());
  // The hook refers to the local status map, so it is taken off once the run is over.
  rig.machine().files.SetFaultInjector(nullptr);

  EXPECT_EQ(status["YEWA.CDE"].substr(0, 25), " Installing YEWA [1 of 2]");
  EXPECT_EQ(status["YEWB.CDE"].substr(0, 25), " Installing YEWB [2 of 2]");
  EXPECT_EQ(rig.ReadFile("PROGS.YEW"), old.text + first.text + second.text);
  for (const char* name : {"YEWA.CDE", "YEWA.UPD", "YEWB.CDE", "YEWB.UPD"}) {
    EXPECT_FALSE(rig.Exists(name)) << name;
  }
  EXPECT_EQ(rig.ReadFile("IDX.TMP"), "the user's own");
  // Only the latest archive's snippets carry the new mark.
  const std::string index = rig.ReadFile("PROGS.IDX");
  // Two old records, two of FIRST and one of SECOND, 78 bytes each, make 390. The size is asserted
  // because the lines below index into the string.
  ASSERT_EQ(index.size(), 5u * 78);
  for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(index[r * 78], ' ') << r;
  EXPECT_EQ(index[4 * 78], glyph::kCheckMark);
  // Bytes 1 to 10 of a record hold the snippet's position, counted from 1, so SECOND starts at the
  // joint size of the texts before it plus 1.
  EXPECT_EQ(library::DecodeDecimal(index.substr(4 * 78 + 1, 10)),
            static_cast<int64_t>(old.text.size() + first.text.size()) + 1);

  EXPECT_EQ(rig.RowText(25).substr(0, 26), " Installation Complete... ");
  EXPECT_EQ(rig.Text(20, 4, 73), std::string(73, glyph::kFullBlock));
  // The notice has the same 71 columns as the question, so nothing of the question is left beside
  // it.
  EXPECT_EQ(rig.Text(4, 5, 71),
            "       Please wait while installing...  Total Time Taken:  00:00       ");
}

TEST(InstallPackets, AMissingListFileEndsTheInstallationThere) {
  Rig rig;
  test::WriteArchive(rig, "YEW9601", {test::Pack("ONE", "ONE", 1)});
  test::WriteArchive(rig, "YEW9602", {test::Pack("TWO", "TWO", 1)});
  test::WriteArchive(rig, "YEW9603", {test::Pack("THREE", "THREE", 1)});
  ASSERT_EQ(rig.machine().files.Kill("YEW9602.UPD"), 0);
  StartInstalling(rig);
  rig.Key("y");
  // The message holds the screen until a key comes; without this check a run that ended with no
  // message would also pass the EXPECT_FALSE below.
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(rig.RowText(25).substr(0, 76),
            "  BAD PACKET!!! Missing YEW9602.UPD file!  Cannot install.  Press any key...");
  EXPECT_EQ(rig.Attr(25, 3), ui::Attribute(31, 1));
  rig.Key("Enter");
  EXPECT_FALSE(rig.Running());
  // What went in before the gap stays in; the archive at the gap and the one after it stay on
  // disk.
  EXPECT_TRUE(rig.Exists("ONE.YEW"));
  EXPECT_FALSE(rig.Exists("YEW9601.CDE"));
  EXPECT_TRUE(rig.Exists("YEW9602.CDE"));
  EXPECT_TRUE(rig.Exists("YEW9603.CDE"));
  EXPECT_TRUE(rig.Exists("YEW9603.UPD"));
  EXPECT_FALSE(rig.Exists("THREE.YEW"));
}

TEST(InstallPackets, ABadArchiveIsRefusedWithItsReasonAndLeftUntouched) {
  struct Case {
    std::string list;
    std::string archive;
    std::string message;
  };
  // The first name would lead out of the folder; the second list asks for more than the four bytes
  // its archive has.
  const std::vector<Case> cases = {
      {"..\\EVIL       0              4\r\n", "EVIL",
       "  BAD PACKET!!! YEW9601.CDE: bad packet name.  Press any key..."},
      {"SHORT         1              4\r\n", "ABCD",
       "  BAD PACKET!!! YEW9601.CDE: archive too short.  Press any key..."},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.WriteFile("YEW9601.CDE", c.archive);
    rig.WriteFile("YEW9601.UPD", c.list);
    StartInstalling(rig);
    rig.Key("Y");
    ASSERT_TRUE(rig.Running());
    EXPECT_EQ(text::TrimRight(rig.RowText(25)), c.message);
    rig.Key("Esc");
    EXPECT_FALSE(rig.Running());
    EXPECT_EQ(rig.ReadFile("YEW9601.CDE"), c.archive);
    EXPECT_EQ(rig.ReadFile("YEW9601.UPD"), c.list);
    EXPECT_FALSE(rig.Exists("EVIL.YEW"));
    EXPECT_FALSE(rig.Exists("SHORT.YEW"));
  }
}

TEST(InstallPackets, ADiskErrorLeavesTheArchiveAndSaysSo) {
  Rig rig;
  const PackedPacket old = test::Pack("PROGS", "OLD", 1);
  rig.WriteFile("PROGS.YEW", old.text);
  rig.WriteFile("PROGS.IDX", old.index);
  // PROGS comes before MORE, so the failure strikes at the second packet, and the first must still
  // end up as it was.
  test::WriteArchive(rig, "YEW9601", {test::Pack("PROGS", "NEW", 2), test::Pack("MORE", "MORE", 1)});
  rig.machine().files.SetFaultInjector([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Write && name == "MORE.YEW" ? platform::dos_error::kDiskFull : 0;
  });
  StartInstalling(rig);
  rig.Key("Y");
  ASSERT_TRUE(rig.Running());
  // Compared up to the start of the error text, whose wording is left open here.
  EXPECT_EQ(rig.RowText(25).substr(0, 31), "  YEW9601.CDE NOT installed: er");
  rig.Key("Enter");
  EXPECT_FALSE(rig.Running());
  rig.machine().files.SetFaultInjector(nullptr);
  EXPECT_EQ(rig.ReadFile("PROGS.YEW"), old.text);
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), old.index);
  EXPECT_FALSE(rig.Exists("MORE.YEW"));
  EXPECT_TRUE(rig.Exists("YEW9601.CDE"));
  EXPECT_TRUE(rig.Exists("YEW9601.UPD"));
}

TEST(InstallPackets, TutorialArchivesAskForTutorials) {
  Rig rig;
  test::WriteArchive(rig, "TUT9601", {test::Pack("GUIDE", "ARTICLE", 1, 3, PacketKind::Tutorial)},
                     library::ArchiveKind::Tutorials);
  test::WriteArchive(rig, "YEW9601", {test::Pack("PROGS", "SNIPPET", 1)});
  StartInstalling(rig, library::ArchiveKind::Tutorials);
  // Two archives lie in the folder, but the count is 1: the monthly one is left out.
  EXPECT_EQ(rig.Text(4, 5, 40), "Ready to to install 1 Tutorial Packet(s)");
  rig.Key("Y");
  EXPECT_FALSE(rig.Running());
  EXPECT_TRUE(rig.Exists("GUIDE.TUT"));
  EXPECT_FALSE(rig.Exists("TUT9601.TUP"));
  EXPECT_TRUE(rig.Exists("YEW9601.CDE"));  // the other kind waits for its own call
}

TEST(InstallPackets, OnFiftyRowsTheProgressBoxAndTheBannerMoveDown) {
  Rig rig;
  ui::SetUpTextScreen(rig.console(), 50);
  test::WriteArchive(rig, "YEW9601", {test::Pack("PROGS", "SNIPPET", 1)});
  std::vector<platform::Cell> atOpen;
  rig.machine().files.SetFaultInjector([&](platform::FileOp op, std::string_view name) {
    // The progress box has to be seen while an archive goes in, so the whole screen is copied
    // during the run; a later opening would replace the copy.
    if (op == platform::FileOp::Open && name == "YEW9601.CDE") atOpen = rig.Cells();
    return 0;
  });
  StartInstalling(rig);
  for (int line = 0; line < 6; ++line) {
    // Rows 22 to 27 here against 9 to 14 on 25 rows: the banner and its box stand 13 rows lower.
    EXPECT_EQ(rig.Text(22 + line, 25, 52), BannerLines()[static_cast<std::size_t>(line)].substr(0, 52));
  }
  EXPECT_EQ(rig.Char(21, 2), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig.Char(28, 77), static_cast<uint8_t>(glyph::kBottomRight));
  rig.Key("Y");
  EXPECT_FALSE(rig.Running());
  ASSERT_FALSE(atOpen.empty());
  auto at = [&](int row, int column) {
    // Cells lie row by row, 80 to a row, and rows and columns count from 1: row 43, column 3 is
    // cell 42 * 80 + 2 = 3362.
    return atOpen[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  };
  EXPECT_EQ(at(43, 3).character, static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(at(46, 77).character, static_cast<uint8_t>(glyph::kBottomRight));
  EXPECT_EQ(at(44, 4).character, '0');
  EXPECT_EQ(at(44, 73).character, '1');
  // The bar is still unfilled at this moment. It lies in row 45, which is 25 below its row 20 on
  // the small screen.
  EXPECT_EQ(at(45, 4).character, static_cast<uint8_t>(glyph::kDarkShade));
  EXPECT_EQ(at(50, 2).character, 'I');
}

TEST(ScrollBanner, SlidesInFromTheRightThenScrollsLeftAndComesRoundAgain) {
  Rig rig;
  BannerScroller s;
  const auto& lines = BannerLines();
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 206u);
  float now = 100.0f;
  ScrollBanner(rig.console(), s, 9, now);
  EXPECT_EQ(rig.Text(9, 25, 52), lines[0].substr(0, 52));
  // column already names the next place to draw: the text stands at 25, and the next step that is
  // due puts it at 24.
  EXPECT_EQ(s.column, 24);
  ScrollBanner(rig.console(), s, 9, now + 0.05f);  // too soon
  EXPECT_EQ(s.column, 24);
  // Stepping on until it reaches the left edge: its right end stays at column 76.
  for (int step = 1; s.column != BannerScroller::kLeftEdge; ++step) {
    ScrollBanner(rig.console(), s, 9, now + 0.11f * static_cast<float>(step));
  }
  EXPECT_EQ(rig.Text(12, 4, 73), lines[3].substr(0, 73));
  // Columns 4 to 76 hold 73 characters; the next step draws at column 3 and shows 74.
  EXPECT_EQ(s.width, 73);
  now += 10.0f;
  ScrollBanner(rig.console(), s, 9, now);
  EXPECT_EQ(rig.Text(12, 3, 74), lines[3].substr(0, 74));
  ScrollBanner(rig.console(), s, 9, now + 0.2f);
  // The text now stays at the left edge, and the first character shown moves on by one.
  EXPECT_EQ(rig.Text(12, 3, 74), lines[3].substr(1, 74));
  // offset has left 0 by now, so the loop runs until it comes round to 0 again. The count starts
  // at 2 because the time of step 1 was used just above.
  for (int step = 2; s.offset != 0; ++step) {
    ScrollBanner(rig.console(), s, 9, now + 0.2f * static_cast<float>(step));
  }
  EXPECT_EQ(s.column, 76);
  EXPECT_EQ(s.width, 0);
  // The text scrolled out whole: only blanks are left in the box.
  EXPECT_EQ(rig.Text(12, 3, 74), std::string(74, ' '));
  // The strokes are shaded on the four middle lines, edged on the outer two.
  EXPECT_NE(lines[1].find(glyph::kFullBlock), std::string::npos);
  EXPECT_NE(lines[4].find(glyph::kLightShade), std::string::npos);
  EXPECT_NE(lines[0].find(glyph::kTopLeft), std::string::npos);
  EXPECT_NE(lines[5].find(glyph::kBottomRight), std::string::npos);
}

}  // namespace
}  // namespace quill::maintenance
