// The appended block and the settings in the program's own file: reading and writing the
// settings record and the first-run flag, the atomic replacement of the program file, and
// the sources the build turns into the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/dosfiles_replace.h"
#include "startup/appended_block.h"
#include "state/error_trap.h"
#include "startup/settings.h"
#include "platform/temporary_names.h"
#include "support/rig.h"
#include "support/state_fields.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using platform::FileOp;
using test::Rig;

constexpr std::string_view kProgramName = "QUILL.EXE";
constexpr std::size_t kImageSize = 3001;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A block whose every piece has bytes of its own, so a test can tell them apart.
AppendedBlock SampleBlock() {
  AppendedBlock contents;
  for (std::size_t i = 0; i < block::kSongSize; ++i) {
    contents.song += static_cast<char>('A' + i % 23);
  }
  for (std::size_t n = 0; n < contents.drivers.size(); ++n) {
    SoundDriverDescriptor driver{"Card " + std::to_string(n + 1), 22050, 8, 2};
    contents.drivers[n] = *EncodeSoundDriver(driver, block::kDriverSlots[n].size);
  }
  contents.settings.reserved = 9;  // a save writes it as 0
  for (int n = 1; n <= block::kHelpLineCount; ++n) {
    contents.helpLines.push_back("help line " + std::to_string(n));
  }
  return contents;
}

// The program's own file in the rig's directory: an image and a block behind it.
std::string InstallProgram(Rig& rig, const AppendedBlock& contents) {
  std::string image(kImageSize, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  std::string problem;
  const std::optional<std::string> bytes = contents.Build(problem);
  EXPECT_TRUE(bytes) << problem;
  const std::string file = image + bytes.value_or("");
  rig.WriteFile(kProgramName, file);
  fs::permissions(rig.Path(kProgramName), fs::perms(0755));
  rig.machine().programPath = rig.Path(kProgramName).string();
  InstallErrorTrap(rig.machine(), rig.state());
  return file;
}

std::string RecordIn(const std::string& file) {
  return file.substr(file.size() - block::kSettingsFromEnd, block::kSettingsSize);
}

bool TemporaryLeft(const Rig& rig) {
  for (const fs::directory_entry& entry : fs::directory_iterator(rig.directory())) {
    if (entry.path().filename() != kProgramName) return true;
  }
  return false;
}

TEST(AppendedBlock, PiecesFollowEachOtherToTheEndOfTheFile) {
  struct Piece {
    uint64_t fromEnd;
    uint64_t size;
  };
  std::vector<Piece> pieces = {{block::kSongFromEnd, block::kSongSize},
                               {block::kFirstRunFromEnd, 1}};
  for (const block::DriverSlot& slot : block::kDriverSlots) pieces.push_back({slot.fromEnd, slot.size});
  pieces.push_back({block::kSettingsFromEnd, block::kSettingsSize});
  pieces.push_back({block::kHelpFromEnd, block::kHelpLineCount * block::kHelpLineWidth});

  EXPECT_EQ(pieces.front().fromEnd, block::kSize);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].fromEnd - pieces[i].size, pieces[i + 1].fromEnd) << "piece " << i;
  }
  EXPECT_EQ(pieces.back().fromEnd, pieces.back().size);
}

TEST(AppendedBlock, DistributedRecordBytes) {
  const std::string bytes = SettingsRecord::Distributed().Encode();
  ASSERT_EQ(bytes.size(), block::kSettingsSize);
  EXPECT_EQ(bytes.substr(0, 12), std::string("\0\0\1\1\1\0\1\1\0\1\0\3", 12));
  EXPECT_EQ(bytes.substr(12, 13), std::string(13, ' '));
  EXPECT_EQ(bytes.substr(25, 2), std::string("\0\2", 2));
  EXPECT_EQ(bytes.substr(27, 25), std::string(25, ' '));
  EXPECT_EQ(bytes.substr(52, 25), "C:\\QB\\" + std::string(19, ' '));
  EXPECT_EQ(bytes.substr(77, 25), "C:\\DOS\\QBASIC\\" + std::string(11, ' '));
  EXPECT_EQ(bytes.substr(152, 25), "C:\\ASIC\\" + std::string(17, ' '));
  EXPECT_EQ(bytes.substr(177), std::string("\7\1\17\16\13\0", 6));
  EXPECT_EQ(SettingsRecord::Decode(bytes).Encode(), bytes);
}

TEST(Settings, LoadReadsEveryFieldAndTheStoredColours) {
  Rig rig;
  AppendedBlock contents = SampleBlock();
  SettingsRecord& r = contents.settings;
  r = SettingsRecord::Decode(std::string(
      "\2\1\0\0\0\1\0\0\0\3\1\6"
      "SONG.GDM     "
      "\0\5"
      "                         "
      "D:\\QB45\\                 "
      "C:\\DOS\\QBASIC\\           "
      "C:\\QBX\\                  "
      "E:\\POWERBASIC\\SOURCES\\   "
      "C:\\ASIC\\                 "
      "\4\2\11\12\13\14",
      183));
  InstallProgram(rig, contents);

  LoadSettings(rig.console());
  const ProgramState& s = rig.state();
  EXPECT_EQ(s.errorCode, 0);
  EXPECT_EQ(s.screenRows, 50);
  EXPECT_EQ(s.settings.xmsAllocateMaximum, 1);
  EXPECT_EQ(s.settings.useMouse, 0);
  EXPECT_EQ(s.settings.dropdownDelay, 0);
  EXPECT_EQ(s.settings.basicsOpenAtStart, 0);
  EXPECT_EQ(s.settings.customOpenAtStart, 1);
  EXPECT_EQ(s.settings.tutorialsOpenAtStart, 0);
  EXPECT_EQ(s.settings.titleBarStyle, 0);
  EXPECT_EQ(s.settings.colourScheme, 0);
  EXPECT_EQ(s.settings.printerPort, 3);
  EXPECT_EQ(s.settings.musicOn, 1);
  EXPECT_EQ(s.settings.soundCard, 6);
  EXPECT_EQ(s.settings.defaultSong, "SONG.GDM     ");
  EXPECT_EQ(s.settings.defaultExtraction, 5);
  EXPECT_EQ(s.settings.extractionPaths[2], "D:\\QB45\\                 ");
  EXPECT_EQ(s.settings.extractionPaths[5], "E:\\POWERBASIC\\SOURCES\\   ");
  // Scheme 0 takes the reader colours from the stored bytes.
  EXPECT_EQ(s.colours.text, 4);
  EXPECT_EQ(s.colours.textBack, 2);
  EXPECT_EQ(s.colours.label, 9);
  EXPECT_EQ(s.colours.notice, 10);
  EXPECT_EQ(s.colours.frameLight, 11);
  EXPECT_EQ(s.colours.frameDark, 12);
}

// A program file whose block is not where it belongs (bytes appended behind it, the block cut
// off, an image without one) is neither read nor written: the distributed settings hold, the
// first run counts as done, and a save or the flag leaves the file byte for byte as it was.
TEST(Settings, AFileWithoutItsBlockInPlaceIsNeverReadOrWritten) {
  AppendedBlock contents = SampleBlock();
  contents.settings.musicOn = 1;
  contents.settings.printerPort = 3;
  contents.firstRunFlag = 0;
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> damage;
  } cases[] = {
      {"bytes appended", [](const std::string& f) { return f + std::string(100, 'x'); }},
      {"one byte appended", [](const std::string& f) { return f + "\n"; }},
      {"the block cut off", [](const std::string& f) { return f.substr(0, f.size() - 5000); }},
      {"no block at all",
       [](const std::string& f) { return f.substr(0, kImageSize) + std::string(block::kSize, 'y'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    const std::string file = c.damage(InstallProgram(rig, contents));
    rig.WriteFile(kProgramName, file);
    LoadSettings(rig.console());
    EXPECT_EQ(rig.state().errorCode, 63);
    EXPECT_EQ(rig.state().settings.musicOn, SettingsRecord::Distributed().musicOn);
    EXPECT_EQ(rig.state().settings.printerPort, SettingsRecord::Distributed().printerPort);
    EXPECT_EQ(ReadFirstRunFlag(rig.console()), 1);
    rig.state().errorCode = 0;
    EXPECT_EQ(SaveSettings(rig.console()), 63);
    EXPECT_EQ(SetFirstRunFlag(rig.console()), 63);
    EXPECT_EQ(rig.ReadFile(kProgramName), file);
    EXPECT_FALSE(TemporaryLeft(rig));
  }
}

// A file of the user's named as the old fixed temporary name is neither overwritten nor put
// in place of the program file by a save.
TEST(Settings, ASaveLeavesTheUsersOwnTemporaryNameAlone) {
  Rig rig;
  InstallProgram(rig, SampleBlock());
  rig.WriteFile("QUILL$$$.TMP", "mine");
  rig.state().settings.musicOn = 1;
  EXPECT_EQ(SaveSettings(rig.console()), 0);
  EXPECT_EQ(rig.ReadFile("QUILL$$$.TMP"), "mine");
  EXPECT_EQ(RecordIn(rig.ReadFile(kProgramName))[10], '\1');
  for (const fs::directory_entry& entry : fs::directory_iterator(rig.directory())) {
    EXPECT_FALSE(platform::IsTemporaryName(entry.path().filename().string()));
  }
}

TEST(Settings, HeightCodes) {
  const struct {
    uint8_t code;
    int rows;
  } cases[] = {{0, 25}, {1, 43}, {2, 50}, {3, 25}, {255, 25}};
  for (const auto& c : cases) {
    Rig rig;
    AppendedBlock contents = SampleBlock();
    contents.settings.heightCode = c.code;
    InstallProgram(rig, contents);
    rig.state().screenRows = 43;  // a damaged code must not leave this standing
    LoadSettings(rig.console());
    EXPECT_EQ(rig.state().screenRows, c.rows) << "height code " << int(c.code);
  }
}

// Values outside their fields' ranges are taken as they stand, as the screens know what such a
// value shows (a title bar other than 1 is Default, a sound card outside 1..6 is "Not
// available", a flag other than 0 is on); only a value that would pick outside a table (a
// scheme, a printer port, an extraction path, a colour) takes the distributed value.
TEST(Settings, OnlyValuesThatWouldIndexOutsideATableAreCorrected) {
  const struct {
    std::size_t offset;
    uint8_t value;
    StateField field;
    int expected;
  } cases[] = {
      {1, 2, &Setting<&SettingsRecord::xmsAllocateMaximum>, 2}, {2, 7, &Setting<&SettingsRecord::useMouse>, 7},
      {7, 2, &Setting<&SettingsRecord::titleBarStyle>, 2},      {8, 6, &Setting<&SettingsRecord::colourScheme>, 0},
      {9, 0, &Setting<&SettingsRecord::printerPort>, 1},        {9, 4, &Setting<&SettingsRecord::printerPort>, 1},
      {10, 9, &Setting<&SettingsRecord::musicOn>, 9},           {11, 0, &Setting<&SettingsRecord::soundCard>, 0},
      {11, 8, &Setting<&SettingsRecord::soundCard>, 8},         {26, 0, &Setting<&SettingsRecord::defaultExtraction>, 2},
      {26, 7, &Setting<&SettingsRecord::defaultExtraction>, 2}, {178, 8, &Colour<&ReaderColours::textBack>, 1},
      {177, 16, &Colour<&ReaderColours::text>, 7},
  };
  for (const auto& c : cases) {
    Rig rig;
    AppendedBlock contents = SampleBlock();
    std::string bytes = contents.settings.Encode();
    bytes[c.offset] = static_cast<char>(c.value);
    contents.settings = SettingsRecord::Decode(bytes);
    InstallProgram(rig, contents);
    LoadSettings(rig.console());
    EXPECT_EQ(c.field(rig.state()), c.expected)
        << "byte " << c.offset << " = " << int(c.value);
  }
}

TEST(Settings, SaveChangesOnlyTheWrittenPartOfTheRecord) {
  Rig rig;
  AppendedBlock contents = SampleBlock();
  contents.settings.storedColours = {4, 2, 9, 10, 11, 12};
  const std::string before = InstallProgram(rig, contents);
  LoadSettings(rig.console());

  ProgramState& s = rig.state();
  s.screenRows = 43;
  s.settings.xmsAllocateMaximum = 1;
  s.settings.useMouse = 0;
  s.settings.customOpenAtStart = 1;
  s.settings.colourScheme = 4;
  s.settings.printerPort = 2;
  s.settings.musicOn = 1;
  s.settings.soundCard = 7;
  s.settings.defaultSong = "TUNE.GDM";
  s.settings.defaultExtraction = 6;
  s.settings.extractionPaths[3] = "A:\\";
  s.settings.storedColours = {1, 1, 1, 1, 1, 1};  // never written back
  EXPECT_EQ(SaveSettings(rig.console()), 0);
  EXPECT_EQ(s.errorCode, 0) << s.errorMessage;

  const std::string after = rig.ReadFile(kProgramName);
  ASSERT_EQ(after.size(), before.size());
  const std::size_t recordAt = before.size() - block::kSettingsFromEnd;
  EXPECT_EQ(after.substr(0, recordAt), before.substr(0, recordAt));
  EXPECT_EQ(after.substr(recordAt + block::kWrittenPartSize),
            before.substr(recordAt + block::kWrittenPartSize));
  const SettingsRecord saved = SettingsRecord::Decode(RecordIn(after));
  EXPECT_EQ(saved.heightCode, 1);
  EXPECT_EQ(saved.xmsAllocateMaximum, 1);
  EXPECT_EQ(saved.useMouse, 0);
  EXPECT_EQ(saved.customOpenAtStart, 1);
  EXPECT_EQ(saved.colourScheme, 4);
  EXPECT_EQ(saved.soundCard, 7);
  EXPECT_EQ(saved.reserved, 0);
  EXPECT_EQ(saved.defaultSong, "TUNE.GDM     ");
  EXPECT_EQ(saved.defaultExtraction, 6);
  EXPECT_EQ(saved.extractionPaths[3], "A:\\" + std::string(22, ' '));
  EXPECT_EQ(saved.extractionPaths[2], contents.settings.extractionPaths[2]);

  // The program file stays executable, nothing is left beside it, and the saved scheme
  // applies at once.
  EXPECT_EQ(fs::status(rig.Path(kProgramName)).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_FALSE(TemporaryLeft(rig));
  EXPECT_EQ(s.settings.colourScheme, 4);

  // The next start reads back what was saved.
  Rig next;
  next.WriteFile(kProgramName, after);
  next.machine().programPath = next.Path(kProgramName).string();
  LoadSettings(next.console());
  EXPECT_EQ(next.state().screenRows, 43);
  EXPECT_EQ(next.state().settings.printerPort, 2);
  EXPECT_EQ(next.state().settings.defaultSong, "TUNE.GDM     ");
  EXPECT_EQ(next.state().settings.storedColours[0], 4);
}

// A failed save leaves the old program file whole, with nothing beside it, and the error in
// the trap; the program goes on.
TEST(Settings, FailedSaveLeavesTheProgramFileAsItWas) {
  const struct {
    FileOp op;
    bool onTemporary;
    int error;
  } cases[] = {
      {FileOp::Open, true, 61},    // the copy cannot be created
      {FileOp::Write, true, 61},   // the disk fills up while copying
      {FileOp::Replace, false, 70},  // the rename over the program fails
      {FileOp::Read, false, 57},   // the program file cannot be read
  };
  for (const auto& c : cases) {
    for (bool flag : {false, true}) {
      Rig rig;
      const std::string before = InstallProgram(rig, SampleBlock());
      rig.state().screenRows = 50;
      rig.machine().files.SetFaultInjector([&](FileOp op, std::string_view name) {
        const std::size_t cut = name.find_last_of("\\/:");
        const bool temporary = platform::IsTemporaryName(
            cut == std::string_view::npos ? name : name.substr(cut + 1));
        return op == c.op && temporary == c.onTemporary ? c.error : 0;
      });
      const int returned = flag ? SetFirstRunFlag(rig.console()) : SaveSettings(rig.console());
      const std::string what = std::string(flag ? "flag" : "settings") + ", fault in op " +
                               std::to_string(static_cast<int>(c.op));
      EXPECT_EQ(returned, c.error) << what;
      EXPECT_EQ(rig.state().errorCode, c.error) << what;
      EXPECT_EQ(rig.ReadFile(kProgramName), before) << what;
      EXPECT_FALSE(TemporaryLeft(rig)) << what;
    }
  }
}

TEST(Settings, ReadOnlyProgramFileIsReportedAndNothingChanges) {
  Rig rig;
  const std::string before = InstallProgram(rig, SampleBlock());
  fs::permissions(rig.Path(kProgramName), fs::perms(0555));
  rig.state().settings.musicOn = 1;
  EXPECT_EQ(SaveSettings(rig.console()), 70);
  EXPECT_EQ(rig.state().errorCode, 70);
  rig.state().errorCode = 0;
  EXPECT_EQ(SetFirstRunFlag(rig.console()), 70);
  EXPECT_EQ(rig.state().errorCode, 70);
  EXPECT_EQ(rig.ReadFile(kProgramName), before);
  EXPECT_FALSE(TemporaryLeft(rig));
}

TEST(Settings, ReadOnlyDirectoryIsReportedAndNothingChanges) {
  Rig rig;
  const std::string before = InstallProgram(rig, SampleBlock());
  fs::permissions(rig.directory(), fs::perms(0555));
  const bool enforced = !std::ofstream(rig.Path("PROBE")).is_open();
  if (enforced) {
    rig.state().settings.musicOn = 1;
    EXPECT_EQ(SaveSettings(rig.console()), 70);
    EXPECT_EQ(rig.state().errorCode, 70);
    EXPECT_EQ(rig.ReadFile(kProgramName), before);
  }
  fs::permissions(rig.directory(), fs::perms(0755));
  if (!enforced) GTEST_SKIP() << "this user may write into read-only directories";
}

TEST(Settings, FirstRunFlag) {
  Rig rig;
  const std::string before = InstallProgram(rig, SampleBlock());
  EXPECT_EQ(ReadFirstRunFlag(rig.console()), 0);
  EXPECT_EQ(SetFirstRunFlag(rig.console()), 0);
  EXPECT_EQ(ReadFirstRunFlag(rig.console()), 1);

  std::string expected = before;
  expected[before.size() - block::kFirstRunFromEnd] = 1;
  EXPECT_EQ(rig.ReadFile(kProgramName), expected);
  EXPECT_EQ(rig.state().errorCode, 0);
}

TEST(Settings, ProgramFileWithoutItsBlock) {
  Rig rig;
  InstallProgram(rig, SampleBlock());
  const std::string shortFile(block::kSize - 1, 'x');
  rig.WriteFile(kProgramName, shortFile);

  ProgramState& s = rig.state();
  s.settings.soundCard = 0;
  s.settings.defaultExtraction = 0;
  s.screenRows = 50;
  LoadSettings(rig.console());
  EXPECT_EQ(s.errorCode, 63);
  EXPECT_EQ(s.screenRows, 25);
  EXPECT_EQ(s.settings.soundCard, 3);
  EXPECT_EQ(s.settings.defaultExtraction, 2);
  EXPECT_EQ(s.settings.extractionPaths[2], "C:\\QB\\" + std::string(19, ' '));

  EXPECT_EQ(ReadFirstRunFlag(rig.console()), 1);  // no settings screen that could not be saved
  s.errorCode = 0;
  EXPECT_EQ(SaveSettings(rig.console()), 63);
  EXPECT_EQ(s.errorCode, 63);
  EXPECT_NE(SetFirstRunFlag(rig.console()), 0);
  EXPECT_EQ(rig.ReadFile(kProgramName), shortFile);
  EXPECT_FALSE(TemporaryLeft(rig));
}

TEST(Settings, MissingProgramFileKeepsTheDistributedValues) {
  Rig rig;
  InstallErrorTrap(rig.machine(), rig.state());
  rig.machine().programPath = rig.Path(kProgramName).string();
  LoadSettings(rig.console());
  EXPECT_EQ(rig.state().errorCode, 53);
  EXPECT_EQ(rig.state().settings.printerPort, 1);
  EXPECT_FALSE(rig.Exists(kProgramName));  // reading creates nothing
}

TEST(HelpSource, TheProgramsHelpTextFillsEverySection) {
  const HelpSourceResult help = ParseHelpSource(ReadSource("data/help.txt"), "help.txt");
  for (const std::string& problem : help.problems) ADD_FAILURE() << problem;
  ASSERT_EQ(help.lines.size(), static_cast<std::size_t>(block::kHelpLineCount));
  for (const HelpSection& section : kHelpSections) {
    EXPECT_EQ(help.lines[static_cast<std::size_t>(section.first - 1)][0], '~') << section.title;
  }
  for (const std::string& line : help.lines) EXPECT_EQ(line.size(), block::kHelpLineWidth);
}

TEST(HelpSource, ProblemsNameTheSourceLine) {
  const std::string good = ReadSource("data/help.txt");
  const std::size_t section3 = good.find("@section 3");
  const std::size_t afterHeading = good.find('\n', good.find('\n', section3) + 1) + 1;
  const std::string lineAfterHeading =
      good.substr(afterHeading, good.find('\n', afterHeading) - afterHeading);
  const int sourceLine =
      1 + static_cast<int>(std::count(good.begin(), good.begin() + afterHeading, '\n'));

  const struct {
    std::string source;
    std::string expected;
  } cases[] = {
      // One character too many on a line.
      {std::string(good).insert(afterHeading, std::string(58 - lineAfterHeading.size(), 'x')),
       "help.txt:" + std::to_string(sourceLine) + ": help line 227 has 58 characters"},
      // A line less: section 2 no longer fills its lines.
      {std::string(good).erase(afterHeading, lineAfterHeading.size() + 1),
       "section 3 (\"HELP: Configuration\") has 50 lines"},
      // A wrong first line in a marker.
      {std::string(good).replace(section3, 14, "@section 3 225"),
       "section 3 must read \"@section 3 226 HELP: Configuration\""},
      // A section whose first line is no heading.
      {std::string(good).erase(good.find('\n', section3) + 1, 1),
       "help line 226 opens a section and must be a heading"},
      // A section out of order ends the reading there.
      {std::string(good).replace(section3, 10, "@section 4"), "expected section 3 here: @section 4"},
      // Text before the first section, and a source that stops early.
      {"stray\n" + good, "help.txt:1: help text before \"@section 1\""},
      {good.substr(0, section3), "help.txt: sections 3.."},
  };
  for (const auto& c : cases) {
    const HelpSourceResult help = ParseHelpSource(c.source, "help.txt");
    bool found = false;
    for (const std::string& problem : help.problems) found |= problem.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected a problem containing: " << c.expected;
  }
}

TEST(SoundDrivers, TheProgramsListDescribesSixCards) {
  const DriverListResult list = ParseDriverList(ReadSource("data/drivers.txt"), "drivers.txt");
  for (const std::string& problem : list.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(list.drivers[0].card, "Sound Blaster Pro");
  EXPECT_EQ(list.drivers[5].card, "Gravis Ultrasound");
  for (std::size_t n = 0; n < list.drivers.size(); ++n) {
    const std::optional<std::string> bytes =
        EncodeSoundDriver(list.drivers[n], block::kDriverSlots[n].size);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), block::kDriverSlots[n].size);
    const std::optional<SoundDriverDescriptor> back = DecodeSoundDriver(*bytes);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(back->rate, list.drivers[n].rate);
    EXPECT_EQ(back->bits, list.drivers[n].bits);
    EXPECT_EQ(back->channels, list.drivers[n].channels);
  }
}

TEST(SoundDrivers, DamagedDescriptorsAreRefused) {
  const std::string good = *EncodeSoundDriver({"Sound Blaster 16", 44100, 16, 2}, 200);
  const std::string cases[] = {
      std::string(200, '\0'),                      // an empty slot: no identification
      "QUILL SOUND DRIVER 2\n" + good.substr(21),  // someone else's identification
      std::string(good).replace(good.find("bits=16"), 7, "bits=12"),
      std::string(good).replace(good.find("44100"), 5, "99999"),
  };
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(DecodeSoundDriver(bytes)) << bytes.substr(0, 60);
  }
}

// A descriptor's lines end at LF, a CR before it is dropped and a zero byte ends the slot, so a
// card named with one of them would be read back as another name.
TEST(SoundDrivers, ACardNameThatWouldNotReadBackIsRefused) {
  const std::string cards[] = {"Sound\nBlaster", "Sound Blaster\r", std::string("SB\0 16", 6)};
  for (const std::string& card : cards) {
    EXPECT_FALSE(EncodeSoundDriver({card, 44100, 16, 2}, 200)) << card;
  }
  const std::optional<std::string> bytes = EncodeSoundDriver({"Sound\rBlaster", 44100, 16, 2}, 200);
  ASSERT_TRUE(bytes);
  const std::optional<SoundDriverDescriptor> back = DecodeSoundDriver(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->card, "Sound\rBlaster");

  const DriverListResult list =
      ParseDriverList("1 | Sound Blaster Pro\r | 22050 | 8 | 2\n", "drivers.txt");
  ASSERT_FALSE(list.problems.empty());
  EXPECT_NE(list.problems[0].find("drivers.txt:1: card 1: a name of one line"), std::string::npos)
      << list.problems[0];
}

}  // namespace
}  // namespace quill
