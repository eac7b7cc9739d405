// Temporary files beside the files they replace: names of the program's own, made new, noted
// until they are put in place or removed, and removed all at once as an ending signal does.
#include "platform/temporary_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/temporary_files.h"

namespace quill::platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a host directory of its own, mapped as drive C and made current, so DOS names
// such as SUB\PROGS.IDX resolve inside it.
class TemporaryNamesTest : public ::testing::Test {
 protected:
  TemporaryNamesTest() {
    std::string pattern = (fs::temp_directory_path() / "quill-temporary-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string, and root_ can
    // take it only after the call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    root_ = pattern;
    fs::create_directory(root_ / "SUB");
    files_.MapDrive('C', root_.string());
    files_.SetCurrentDrive('C');
    files_.SetCurrentHostDirectory(root_.string());
  }
  ~TemporaryNamesTest() override {
    // The list of noted files outlives the fixture, so whatever a failed test left noted is
    // cleared here before the next test counts.
    temporary_files::RemoveAll();
    // The overload taking an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::set<std::string> Names(const fs::path& directory) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_;
  DosFiles files_;
};

TEST_F(TemporaryNamesTest, ANewFileOfOurOwnBesideTheTargetNotedUntilPutInPlace) {
  std::ofstream(root_ / "SUB" / "PROGS.IDX") << "index";
  // Counts are compared with this starting value, not with zero, because the list is shared by the
  // whole process.
  const int noted = temporary_files::Count();
  std::string name;
  FileHandle handle = 0;
  ASSERT_EQ(CreateTemporaryBeside(files_, "SUB\\PROGS.IDX", name, handle), 0);
  ASSERT_EQ(name.substr(0, 4), "SUB\\");
  EXPECT_TRUE(IsTemporaryName(name.substr(4))) << name;
  EXPECT_EQ(files_.Write(handle, 0, "new", 3), 0);
  EXPECT_EQ(files_.Close(handle), 0);
  EXPECT_EQ(temporary_files::Count(), noted + 1);
  ASSERT_EQ(files_.Replace(name, "SUB\\PROGS.IDX"), 0);
  TemporaryPutInPlace(files_, name);
  EXPECT_EQ(temporary_files::Count(), noted);
  EXPECT_EQ(Names(root_ / "SUB"), std::set<std::string>{"PROGS.IDX"});

  // Two at once get names of their own; an ending signal's removal takes both.
  std::string first;
  std::string second;
  ASSERT_EQ(CreateTemporaryBeside(files_, "PROGS.YEW", first, handle), 0);
  files_.CloseQuietly(handle);
  ASSERT_EQ(CreateTemporaryBeside(files_, "PROGS.YEW", second, handle), 0);
  files_.CloseQuietly(handle);
  EXPECT_NE(first, second);
  // The three entries are SUB and the two temporary files; PROGS.YEW itself has not been created.
  EXPECT_EQ(Names(root_).size(), 3U);
  temporary_files::RemoveAll();
  EXPECT_EQ(temporary_files::Count(), 0);
  EXPECT_EQ(Names(root_), std::set<std::string>{"SUB"});
}

// The accepted names are QL, six upper-case hexadecimal digits and .$$$; a G among the digits,
// five digits or lower case is enough to be refused.
TEST_F(TemporaryNamesTest, OnlyOurOwnNamesCountAsTemporary) {
  for (const char* name : {"QL00A1FF.$$$", "QLABCDEF.$$$"}) EXPECT_TRUE(IsTemporaryName(name));
  for (const char* name : {"YEW.TMP", "IDX.TMP", "QUILL$$$.TMP", "QL00A1FG.$$$", "QL00A1F.$$$",
                           "ql00a1ff.$$$"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

}  // namespace
}  // namespace quill::platform
