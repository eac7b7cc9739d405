// The settings of an installed program that its user cannot change: the user's own record
// and first-run flag in a directory of theirs, read in preference to the program's block,
// while the program file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "startup/appended_block.h"
#include "startup/settings.h"
#include "state/error_trap.h"
#include "support/rig.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using test::Rig;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UserSettingsTest : public ::testing::Test {
 protected:
  UserSettingsTest() {
    AppendedBlock contents;
    contents.settings.storedColours = {4, 2, 9, 10, 11, 12};
    for (std::size_t n = 0; n < contents.drivers.size(); ++n) {
      SoundDriverDescriptor driver{"Card " + std::to_string(n + 1), 22050, 8, 2};
      contents.drivers[n] = *EncodeSoundDriver(driver, block::kDriverSlots[n].size);
    }
    for (int n = 1; n <= block::kHelpLineCount; ++n) {
      contents.helpLines.push_back("help line " + std::to_string(n));
    }
    std::string problem;
    program_ = std::string(1000, 'I') + contents.Build(problem).value();
    rig_.WriteFile("QUILL", program_);
    rig_.machine().programPath = rig_.Path("QUILL").string();
    config_ = rig_.directory() / "home" / ".config" / "quill";
    rig_.machine().userSettingsDirectory = config_.string();
    InstallErrorTrap(rig_.machine(), rig_.state());
  }

  Rig rig_;
  std::string program_;
  fs::path config_;
};

TEST_F(UserSettingsTest, SavedSettingsGoToTheUsersRecordAndComeBackFromIt) {
  LoadSettings(rig_.console());
  EXPECT_EQ(rig_.state().settings.colourScheme, 0);
  rig_.state().settings.colourScheme = 2;
  rig_.state().settings.defaultSong = "MYSONG.GDM";
  ASSERT_EQ(SaveSettings(rig_.console()), 0);

  const std::string record = ReadBytes(config_ / "settings");
  ASSERT_EQ(record.size(), block::kSettingsSize);
  EXPECT_EQ(record[8], '\2');
  EXPECT_EQ(record.substr(12, 13), "MYSONG.GDM   ");
  EXPECT_EQ(rig_.ReadFile("QUILL"), program_);

  // The next start reads the user's record; scheme "Default" keeps the block's colours.
  rig_.state() = ProgramState{};
  LoadSettings(rig_.console());
  EXPECT_EQ(rig_.state().settings.colourScheme, 2);
  EXPECT_EQ(rig_.state().settings.defaultSong, "MYSONG.GDM   ");
  EXPECT_EQ(rig_.state().settings.storedColours, (std::array<int, 6>{4, 2, 9, 10, 11, 12}));

  // A record of the wrong size is not the user's record: the block's settings hold.
  std::ofstream(config_ / "settings", std::ios::binary) << "short";
  rig_.state() = ProgramState{};
  LoadSettings(rig_.console());
  EXPECT_EQ(rig_.state().settings.colourScheme, 0);
}

TEST_F(UserSettingsTest, TheFirstRunFlagIsTheUsersAndTheProgramFileIsLeftAlone) {
  EXPECT_EQ(ReadFirstRunFlag(rig_.console()), 0);
  ASSERT_EQ(SetFirstRunFlag(rig_.console()), 0);
  EXPECT_EQ(ReadFirstRunFlag(rig_.console()), 1);
  EXPECT_EQ(ReadBytes(config_ / "first-run"), "\1");
  EXPECT_EQ(rig_.ReadFile("QUILL"), program_);
  // Only the record and the flag are in the directory: no temporary file is left.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(config_)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(UserSettingsTest, ASaveThatCannotReachTheDirectoryIsTrapped) {
  rig_.WriteFile("home", "a file where the home directory should be");
  LoadSettings(rig_.console());
  EXPECT_NE(SaveSettings(rig_.console()), 0);
  EXPECT_EQ(rig_.state().errorCode, platform::dos_error::kPathNotFound);
  EXPECT_EQ(rig_.state().errorMessage, ErrorMessageFor(platform::dos_error::kPathNotFound));
  EXPECT_EQ(rig_.ReadFile("QUILL"), program_);
}

}  // namespace
}  // namespace quill
