// The DOS file layer over a temporary directory that is drive C: name resolution, letter case,
// error numbers, searches, replacement and injected faults.
#include "platform/dosfiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quill::platform {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory as drive C: and collects what the error sink is
// told. Write, Read and Tree go straight to the host's files, so a test can compare what the layer
// claims with what is really on the disk. Several tests keep names that differ only in case side
// by side, so the host's file system must tell case apart.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() {
    // mkdtemp overwrites the six X's in place, so the string has to be writable and holds the real
    // path only after the call.
    std::string pattern = (fs::temp_directory_path() / "quill-dosfiles-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    root_ = pattern;
    files_.MapDrive('C', root_.string());
    files_.SetCurrentDrive('C');
    files_.SetCurrentHostDirectory(root_.string());
    // Errors arrive here in the order they are reported, so tests can check the count and the
    // order as well as the numbers.
    files_.SetErrorSink([this](int error) { reported_.push_back(error); });
  }
  // Tests may leave files or directories without write permission, and a directory the owner
  // cannot write to cannot be emptied. The rights are therefore given back first, the root before
  // what lies in it, and only then is the tree removed.
  ~DosFilesTest() override {
    // Passing an error code keeps the file system calls from throwing out of a destructor when
    // something is already gone.
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  // Goes around the layer, as another program would: missing parent directories are made, an
  // existing file is overwritten, and the name is taken exactly as spelled, with the host's
  // slashes.
  void Write(const std::string& name, std::string_view bytes) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, so a test that cares about the difference also asks
  // fs::exists.
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Every path below the root with its contents, to see that a failure left nothing behind.
  std::string Tree() const {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      // fs::relative follows links, so a link is listed under the path of what it leads to.
      std::string line = fs::relative(entry.path(), root_).string();
      // Contents are read from regular files alone: reading a pipe could wait for a writer, and a
      // link to /dev/zero would never end.
      if (entry.is_regular_file()) line += "=" + Read(line);
      lines.push_back(line);
    }
    // Directory iteration has no fixed order; without sorting, two equal trees could give
    // different strings.
    std::sort(lines.begin(), lines.end());
    std::string tree;
    for (const auto& line : lines) tree += line + "\n";
    return tree;
  }
  // The whole file through the layer, or "<error n>".
  std::string ReadThrough(std::string_view dosName) {
    FileHandle handle = 0;
    if (const int error = files_.Open(dosName, OpenMode::BinaryRead, handle); error != 0) {
      return "<error " + std::to_string(error) + ">";
    }
    uint64_t length = 0;
    EXPECT_EQ(files_.Length(handle, length), 0);
    std::string bytes(length, '\0');
    std::size_t got = 0;
    EXPECT_EQ(files_.Read(handle, 0, bytes.data(), bytes.size(), got), 0);
    files_.CloseQuietly(handle);
    // Cut to the count actually read, so a short read shows up as missing bytes and not as padding
    // zeros.
    return bytes.substr(0, got);
  }
  // Permission bits do not stop the superuser; a test of them needs an ordinary user.
  bool PermissionsBind() {
    const fs::path probe = root_ / "probe";
    fs::create_directory(probe);
    fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_exec);
    const bool blocked = !std::ofstream(probe / "x").is_open();
    // The rights come back before the removal, since the probe file may exist after all and could
    // not be deleted from a locked directory.
    fs::permissions(probe, fs::perms::owner_all);
    fs::remove_all(probe);
    return blocked;
  }

  fs::path root_;
  DosFiles files_;
  // The error numbers the sink received, oldest first. A test that provokes several failures in
  // turn clears it between them.
  std::vector<int> reported_;
};

TEST_F(DosFilesTest, LookupIgnoresCaseAndAnExactNameWins) {
  Write("progs.idx", "lower");
  Write("Basics/Old.Yew", "old");
  // Only "progs.idx" exists at this point, so the upper-case name has to fall back to a look-up
  // that ignores case.
  EXPECT_EQ(ReadThrough("PROGS.IDX"), "lower");
  EXPECT_EQ(ReadThrough("basics\\OLD.yew"), "old");
  Write("PROGS.IDX", "upper");
  // Now both spellings are on the disk and each name must reach its own file.
  EXPECT_EQ(ReadThrough("PROGS.IDX"), "upper");
  EXPECT_EQ(ReadThrough("progs.idx"), "lower");

  // A created file is named as the program wrote it, also beside a differently cased one.
  FileHandle handle = 0;
  ASSERT_EQ(files_.Open("YEW.TMP", OpenMode::Output, handle), 0);
  ASSERT_EQ(files_.Write(handle, 0, "new", 3), 0);
  ASSERT_EQ(files_.Close(handle), 0);
  EXPECT_EQ(Read("YEW.TMP"), "new");
  // Binary mode creates a missing file. The directory is found as the existing "Basics", while the
  // new leaf keeps the spelling it was given.
  ASSERT_EQ(files_.Open("basics\\New.Cst", OpenMode::Binary, handle), 0);
  files_.CloseQuietly(handle);
  EXPECT_TRUE(fs::exists(root_ / "Basics" / "New.Cst"));
  // Falling back to another spelling is a normal result and must not reach the error sink.
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DosFilesTest, SeparatorsDrivesAndDotsResolveToTheSameFile) {
  Write("sub/a.txt", "A");
  Write("other/b.txt", "B");
  const std::string expected = (root_ / "sub" / "a.txt").string();
  // Resolves each name and expects the same host path with the spelling found on the disk,
  // whatever case the name was written in.
  auto check = [&](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      std::string host;
      EXPECT_EQ(files_.Resolve(name, host), 0) << name;
      EXPECT_EQ(host, expected) << name;
    }
  };
  // Going up from the drive's root stays at the root, so "\..\..\SUB\A.TXT" still lands on the
  // file.
  check({"SUB\\A.TXT", "SUB/A.TXT", "C:SUB\\A.TXT", "C:\\SUB\\A.TXT", "c:/sub/a.txt",
         ".\\SUB\\.\\A.TXT", "OTHER\\..\\SUB\\A.TXT", "\\..\\..\\SUB\\A.TXT", "  SUB\\A.TXT  "});

  // From here on relative names, with or without "C:", start in SUB, while a leading backslash
  // still means the root of the drive.
  ASSERT_EQ(files_.ChangeDirectory("sub"), 0);
  // The current directory is given in upper case although the disk holds "sub".
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\SUB");
  check({"A.TXT", "C:A.TXT", "..\\SUB\\A.TXT", "\\SUB\\A.TXT", "C:\\..\\SUB\\A.TXT"});
  EXPECT_EQ(ReadThrough("..\\OTHER\\B.TXT"), "B");

  // Another drive keeps its own current directory.
  files_.MapDrive('D', (root_ / "other").string());
  EXPECT_EQ(ReadThrough("D:B.TXT"), "B");
  EXPECT_EQ(ReadThrough("d:\\b.txt"), "B");
  // Changing the directory of D: leaves the current drive alone, so CurrentDirectory still answers
  // for C:.
  ASSERT_EQ(files_.ChangeDirectory("D:\\"), 0);
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\SUB");
  EXPECT_TRUE(files_.SetCurrentDrive('d'));
  EXPECT_EQ(ReadThrough("B.TXT"), "B");
  // C: has kept SUB as its directory while D: was current, so this finds sub/a.txt.
  EXPECT_EQ(ReadThrough("C:A.TXT"), "A");
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DosFilesTest, CurrentDirectoryAndDosPathsOfHostPaths) {
  fs::create_directories(root_ / "Home" / "Anne");
  EXPECT_TRUE(files_.SetCurrentHostDirectory((root_ / "Home" / "Anne").string()));
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\HOME\\ANNE");
  // A host directory that does not exist is refused with false.
  EXPECT_FALSE(files_.SetCurrentHostDirectory((root_ / "missing").string()));

  std::string dos;
  // The path need not exist: "Quill-Build" is never created. Both C: and Z: cover it, and C: is
  // chosen, the drive whose root lies nearer. Unlike CurrentDirectory, the result keeps the case
  // of the host path.
  ASSERT_TRUE(files_.DosPathOf((root_ / "Home" / "Anne" / "Quill-Build").string(), dos));
  EXPECT_EQ(dos, "C:\\Home\\Anne\\Quill-Build");
  ASSERT_TRUE(files_.DosPathOf("/somewhere/else", dos));  // on the host's root, Z:
  EXPECT_EQ(dos, "Z:\\somewhere\\else");
  files_.UnmapDrive('Z');
  // With Z: gone no mapped root lies above this path, so it has no DOS name.
  EXPECT_FALSE(files_.DosPathOf("/somewhere/else", dos));
  files_.MapDrive('E', "/");
  ASSERT_TRUE(files_.DosPathOf("/usr/bin/quill", dos));
  EXPECT_EQ(dos, "E:\\usr\\bin\\quill");
}

// Works on a second DosFiles without the fixture's mappings, so what is checked is the table a new
// object builds from HOME, and then how a user's own lines change it.
TEST_F(DosFilesTest, TheBuiltInDriveTableAndAUsersOwn) {
  const fs::path home = root_ / "home" / "anne";
  const fs::path library = root_ / "srv" / "library";
  fs::create_directories(home / "QB");
  fs::create_directories(library);
  const char* oldHome = std::getenv("HOME");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  // The pointer is still used to tell an unset variable from an empty one.
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", home.c_str(), 1);
  // HOME is read while this object is built, so the variable can be put back straight afterwards,
  // before an assertion could leave the test early with the changed value.
  DosFiles plain;
  if (oldHome != nullptr) {
    ::setenv("HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  std::string host;

  // C: is the home directory, so the stored default paths land there; Z: is the root.
  EXPECT_EQ(plain.CurrentDrive(), 'C');
  EXPECT_TRUE(plain.DriveReady('@'));
  EXPECT_FALSE(plain.DriveReady('A'));
  EXPECT_TRUE(plain.DriveReady('Z'));
  // The separator at the end is dropped from the host path.
  ASSERT_EQ(plain.Resolve("C:\\QB\\", host), 0);
  EXPECT_EQ(host, (home / "QB").string());
  std::string dos;
  ASSERT_TRUE(plain.DosPathOf("/usr/bin/quill", dos));
  EXPECT_EQ(dos, "Z:\\usr\\bin\\quill");

  // Started inside the home directory the current drive is C:, outside it Z:.
  ASSERT_TRUE(plain.SetCurrentHostDirectory(home.string()));
  EXPECT_EQ(plain.CurrentDirectory(), "C:\\");
  ASSERT_TRUE(plain.SetCurrentHostDirectory(library.string()));
  // The library lies outside the home directory, so Z: is the only drive that can name it.
  EXPECT_EQ(plain.CurrentDrive(), 'Z');
  // PROGS.IDX does not exist. Resolve still succeeds and gives the path where the file would be.
  ASSERT_EQ(plain.Resolve("PROGS.IDX", host), 0);
  EXPECT_EQ(host, (library / "PROGS.IDX").string());

  // A Unix path is taken as it is, whatever the current drive; a DOS root is the drive's.
  ASSERT_TRUE(plain.SetCurrentHostDirectory(home.string()));
  // The leading character decides: a forward slash without a drive starts at the host's root,
  // while the backslash below starts at the root of the current drive.
  ASSERT_EQ(plain.Resolve(library.string() + "/OUT.BAS", host), 0);
  EXPECT_EQ(host, (library / "OUT.BAS").string());
  ASSERT_EQ(plain.Resolve("\\QB", host), 0);
  EXPECT_EQ(host, (home / "QB").string());

  // A user's table moves C: and adds drives; what it cannot read it hands back.
  std::vector<std::string> rejected;
  // The good lines show what is tolerated: comments, empty lines, a lower-case letter, blanks and
  // tabs, a carriage return and a slash at the end of the path.
  plain.ReadDriveTable(
      "# my drives\n"
      "c: " +
          library.string() +
          "/\r\n"
          "\n"
          "  D:\t" +
          home.string() +
          "  \n"
          "E: relative/path\n"
          "F " +
          home.string() +
          "\n"
          "1: /\n",
      rejected);
  // A relative path, a missing colon and a drive that is not a letter are handed back, in the
  // order of the table and without their line ends. They do not stop the lines around them from
  // taking effect.
  EXPECT_EQ(rejected, (std::vector<std::string>{"E: relative/path", "F " + home.string(), "1: /"}));
  ASSERT_EQ(plain.Resolve("C:\\OUT.BAS", host), 0);
  EXPECT_EQ(host, (library / "OUT.BAS").string());
  ASSERT_EQ(plain.Resolve("D:\\QB", host), 0);
  EXPECT_EQ(host, (home / "QB").string());
  EXPECT_FALSE(plain.DriveReady('E'));
}

// The layer's own static check follows the 8.3 rules too: letter case does not matter, and names
// that are quite usual on Unix, such as ".PROFILE" or a long name with dashes, are refused.
TEST_F(DosFilesTest, ShortNameRules) {
  const struct {
    std::string_view name;
    bool valid;
  } cases[] = {
      {"PROGS.YEW", true}, {"progs.yew", true},
      {"A", true},         {"ABCDEFGH.IJK", true},
      {"NOEXT", true},     {"$$$~1.TM_", true},
      {"", false},         {"ABCDEFGHI.TXT", false},
      {"A.TEXT", false},   {"A.B.C", false},
      {".PROFILE", false}, {"A.", false},
      {"..", false},       {"A B.TXT", false},
      {"A*.TXT", false},   {"A+B.TXT", false},
      {"A\\B", false},     {"my-long-program-name", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosFiles::IsValidShortName(c.name), c.valid) << c.name;
}

// Runs one failing operation per row and checks three things: the number returned, that the error
// sink heard exactly that number once, and that the tree on the disk is unchanged.
TEST_F(DosFilesTest, FailuresGiveTheirErrorNumbersAndLeaveNoTrace) {
  Write("EXISTS.TXT", "kept");
  Write("SECOND.TXT", "second");
  Write("READONLY.TXT", "locked");
  fs::permissions(root_ / "READONLY.TXT", fs::perms::owner_read);
  Write("FULL/A.TXT", "a");
  fs::create_directory(root_ / "EMPTY");
  // A drive can be mapped to a root that is missing or is a file. The fault appears when the drive
  // is used, as error 71.
  files_.MapDrive('N', (root_ / "not-there").string());
  files_.MapDrive('F', (root_ / "EXISTS.TXT").string());
  FileHandle reader = 0;
  // This handle stays open through the whole table; without it the rows that expect 55 would
  // overwrite or delete SECOND.TXT.
  ASSERT_EQ(files_.Open("SECOND.TXT", OpenMode::Input, reader), 0);

  // Wraps an open so that it runs later, inside the loop. The name is kept as a view, so callers
  // must pass text that outlives the table, such as a literal.
  auto open = [this](std::string_view name, OpenMode mode) {
    return [this, name, mode] {
      FileHandle handle = 0;
      const int error = files_.Open(name, mode, handle);
      // Should an open unexpectedly succeed, the handle is closed so that it cannot disturb the
      // rows after it.
      if (error == 0) files_.CloseQuietly(handle);
      return error;
    };
  };
  // A missing leaf gives 53 and a missing directory above it 76, but a drive without a usable root
  // comes before both: "N:\SUB\A.TXT" gives 71. Some rows expect refusals that Unix itself would
  // not make, such as deleting a read-only file (70), renaming onto an existing one (58) or
  // deleting one that is open (55), so the layer has to check these for itself.
  const struct {
    const char* what;
    std::function<int()> run;
    int expected;
  } cases[] = {
      {"input of a missing file", open("MISSING.TXT", OpenMode::Input), 53},
      {"binary read of a missing file", open("MISSING.TXT", OpenMode::BinaryRead), 53},
      {"open in a missing directory", open("NODIR\\A.TXT", OpenMode::Output), 76},
      {"a file used as a directory", open("EXISTS.TXT\\A.TXT", OpenMode::Input), 76},
      {"unmapped drive", open("Q:\\A.TXT", OpenMode::Input), 71},
      {"drive whose root is gone", open("N:A.TXT", OpenMode::Output), 71},
      {"reading on a drive whose root is gone", open("N:\\SUB\\A.TXT", OpenMode::Input), 71},
      {"drive whose root is a file", open("F:A.TXT", OpenMode::Input), 71},
      {"the root of a drive whose root is a file", open("F:\\", OpenMode::Input), 71},
      {"kill on a drive whose root is gone", [this] { return files_.Kill("N:A.TXT"); }, 71},
      {"wildcard in a name", open("BAD*.TXT", OpenMode::Output), 64},
      {"name longer than 8.3", open("TOOLONGNAME.TXT", OpenMode::Output), 64},
      {"extension longer than 3", open("A.TEXT", OpenMode::Append), 64},
      {"two dots", open("A.B.C", OpenMode::Binary), 64},
      {"empty name", open("", OpenMode::Input), 64},
      {"bad character", open("A<B.TXT", OpenMode::Output), 64},
      {"colon inside", open("AB:C.TXT", OpenMode::Output), 64},
      {"a directory opened as a file", open("FULL", OpenMode::Input), 64},
      {"output over a read-only file", open("READONLY.TXT", OpenMode::Output), 70},
      {"append to a read-only file", open("READONLY.TXT", OpenMode::Append), 70},
      {"output over a file open for reading", open("SECOND.TXT", OpenMode::Output), 55},
      {"kill a file that is open", [this] { return files_.Kill("second.txt"); }, 55},
      {"kill a missing file", [this] { return files_.Kill("MISSING.TXT"); }, 53},
      {"kill a read-only file", [this] { return files_.Kill("READONLY.TXT"); }, 70},
      {"kill a directory", [this] { return files_.Kill("EMPTY"); }, 75},
      {"kill with a wildcard", [this] { return files_.Kill("*.TXT"); }, 64},
      {"rename onto an existing file", [this] { return files_.Rename("EXISTS.TXT", "second.txt"); },
       58},
      {"rename a missing file", [this] { return files_.Rename("MISSING.TXT", "NEW.TXT"); }, 53},
      {"rename to a bad name", [this] { return files_.Rename("EXISTS.TXT", "LONGER-NAME.TXT"); },
       64},
      {"rename into a missing directory",
       [this] { return files_.Rename("EXISTS.TXT", "NODIR\\NEW.TXT"); }, 76},
      {"replace from a missing file",
       [this] { return files_.Replace("MISSING.TXT", "EXISTS.TXT"); }, 53},
      {"replace a directory", [this] { return files_.Replace("EXISTS.TXT", "EMPTY"); }, 75},
      {"make an existing directory", [this] { return files_.MakeDirectory("full"); }, 75},
      {"make a directory with a long name", [this] { return files_.MakeDirectory("LONGDIRNAME"); },
       64},
      {"make a directory below a missing one",
       [this] { return files_.MakeDirectory("NODIR\\SUB"); }, 76},
      {"remove a directory that holds files", [this] { return files_.RemoveDirectory("FULL"); },
       75},
      {"remove a missing directory", [this] { return files_.RemoveDirectory("NODIR"); }, 76},
      {"remove a file as a directory", [this] { return files_.RemoveDirectory("EXISTS.TXT"); }, 76},
      {"remove the current directory", [this] { return files_.RemoveDirectory("."); }, 75},
      {"change to a missing directory", [this] { return files_.ChangeDirectory("NODIR"); }, 76},
      {"change to a file", [this] { return files_.ChangeDirectory("EXISTS.TXT"); }, 76},
      {"close a handle never opened", [this] { return files_.Close(999); }, 52},
  };
  for (const auto& c : cases) {
    const std::string before = Tree();
    // Cleared for each row, so the comparison below also catches a failure that is reported twice.
    reported_.clear();
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(reported_, std::vector<int>{c.expected}) << c.what << ": the error trap hears of it";
    EXPECT_EQ(Tree(), before) << c.what << ": the failed step left something behind";
  }
  // The two failed directory changes in the table must not have moved the current directory.
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\");
  files_.CloseQuietly(reader);
}

TEST_F(DosFilesTest, HandleModesAndReadsPastTheEnd) {
  Write("DATA.BIN", "0123456789");
  FileHandle handle = 0;
  ASSERT_EQ(files_.Open("DATA.BIN", OpenMode::BinaryRead, handle), 0);
  char buffer[8] = {};
  // Starts at a value no read here can give, which shows that Read sets the count itself.
  std::size_t got = 99;
  // Ten bytes read from offset 6 leave four, fewer than the buffer holds: a short count, not an
  // error.
  EXPECT_EQ(files_.Read(handle, 6, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "6789");
  // Starting wholly past the end is no error either; the count is simply 0.
  EXPECT_EQ(files_.Read(handle, 50, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(reported_.empty());
  // The handle was opened for reading alone, so the write fails on its mode with 54.
  EXPECT_EQ(files_.Write(handle, 0, "x", 1), 54);
  files_.CloseQuietly(handle);

  ASSERT_EQ(files_.Open("DATA.BIN", OpenMode::Binary, handle), 0);
  ASSERT_EQ(files_.Write(handle, 2, "ab", 2), 0);
  // The file ends at 10 and this write starts at 12, so bytes 10 and 11 become zeros and the
  // length is 12 + 1 = 13.
  ASSERT_EQ(files_.Write(handle, 12, "Z", 1), 0);
  uint64_t length = 0;
  ASSERT_EQ(files_.Length(handle, length), 0);
  EXPECT_EQ(length, 13u);
  files_.CloseQuietly(handle);
  // The length is passed because the expected text holds zero bytes, at which a plain literal
  // would end.
  EXPECT_EQ(Read("DATA.BIN"), std::string("01ab456789\0\0Z", 13));

  ASSERT_EQ(files_.Open("DATA.BIN", OpenMode::Append, handle), 0);
  // The offset 0 is not followed in append mode; the byte goes to the end, as the check of the
  // last byte shows.
  ASSERT_EQ(files_.Write(handle, 0, "!", 1), 0);
  EXPECT_EQ(files_.Read(handle, 0, buffer, 1, got), 54);
  files_.CloseQuietly(handle);
  EXPECT_EQ(Read("DATA.BIN").back(), '!');

  // Opening for output empties the file at once, before anything is written.
  ASSERT_EQ(files_.Open("DATA.BIN", OpenMode::Output, handle), 0);
  files_.CloseQuietly(handle);
  EXPECT_EQ(Read("DATA.BIN"), "");

  // BINARY on a read-only file reads; its writes are refused.
  Write("LOCKED.BIN", "abc");
  fs::permissions(root_ / "LOCKED.BIN", fs::perms::owner_read);
  ASSERT_EQ(files_.Open("LOCKED.BIN", OpenMode::Binary, handle), 0);
  EXPECT_EQ(files_.Read(handle, 0, buffer, 3, got), 0);
  EXPECT_EQ(std::string(buffer, got), "abc");
  // The mode would allow writing but the file does not, hence 70 and not the 54 of a handle opened
  // for reading.
  EXPECT_EQ(files_.Write(handle, 0, "x", 1), 70);
  files_.CloseQuietly(handle);
  EXPECT_EQ(Read("LOCKED.BIN"), "abc");
}

// "quill-build" breaks the 8.3 rules, so the layer would not create it, yet a file already there
// opens in either case. Searches leave such names out, and since nothing else is in the directory
// the search finds no file.
TEST_F(DosFilesTest, AnExistingLongUnixNameOpensByItsExactName) {
  Write("quill-build", "program");
  EXPECT_EQ(ReadThrough("quill-build"), "program");
  EXPECT_EQ(ReadThrough("QUILL-BUILD"), "program");
  FindEntry entry;
  EXPECT_EQ(files_.FindFirst("*.*", 0, entry), 53);
}

TEST_F(DosFilesTest, AFullDiskIsError61) {
  // A file-size limit stands in for a full disk: the write fails with EFBIG.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write returns an error that the layer can translate.
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary process may
  // raise the soft one again.
  small.rlim_cur = 2;
  setrlimit(RLIMIT_FSIZE, &small);
  FileHandle handle = 0;
  // The limit holds for the whole process, so the results are kept in variables and checked after
  // it is lifted.
  const int opened = files_.Open("FULL.BIN", OpenMode::Output, handle);
  const int written = files_.Write(handle, 0, "data", 4);
  files_.CloseQuietly(handle);
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(written, 61);
  EXPECT_EQ(reported_, std::vector<int>{61});
  // With a limit of 2 the system may take the first two of the four bytes before it refuses the
  // rest, so the layer has to cut the file back to its old length.
  EXPECT_EQ(Read("FULL.BIN"), "") << "a failed write leaves the file no longer than it was";
}

// Whatever a name leads to that is not a regular file is refused before anything is read or
// written, through a link or not; nothing is created at the end of a link that leads nowhere.
TEST_F(DosFilesTest, OnlyRegularFilesOpen) {
  Write("PLAIN.YEW", "text");
  fs::create_directory(root_ / "SUBDIR.YEW");
  // A plain open of a pipe for reading waits until somebody writes to it, so a layer that opened
  // first and looked afterwards would hang here.
  ASSERT_EQ(mkfifo((root_ / "PIPE.YEW").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "ZERO.YEW");
  fs::create_symlink(root_ / "SUBDIR.YEW", root_ / "TODIR.YEW");
  // An ordinary creating open follows such a link and makes the file it points to, which is what
  // the later check for NOWHERE.BIN rules out.
  fs::create_symlink(root_ / "NOWHERE.BIN", root_ / "DANGLING.YEW");
  fs::create_symlink(root_ / "PLAIN.YEW", root_ / "LINKED.YEW");
  const std::string before = Tree();
  // Five names in five modes: even the modes that create or empty a file must give 64, reported
  // once, and leave the tree as it was.
  for (const char* name : {"SUBDIR.YEW", "PIPE.YEW", "ZERO.YEW", "TODIR.YEW", "DANGLING.YEW"}) {
    for (OpenMode mode : {OpenMode::Input, OpenMode::BinaryRead, OpenMode::Binary, OpenMode::Output,
                          OpenMode::Append}) {
      reported_.clear();
      FileHandle handle = 0;
      EXPECT_EQ(files_.Open(name, mode, handle), 64) << name << " mode " << static_cast<int>(mode);
      EXPECT_EQ(reported_, std::vector<int>{64}) << name;
    }
  }
  EXPECT_EQ(Tree(), before);
  EXPECT_FALSE(fs::exists(root_ / "NOWHERE.BIN"));
  EXPECT_EQ(ReadThrough("LINKED.YEW"), "text") << "a link to a regular file is that file";
}

TEST_F(DosFilesTest, ReadOnlyDirectoriesRefuseNewEntries) {
  if (!PermissionsBind()) {
    GTEST_SKIP() << "running as the superuser: directory permissions do not stop writes";
  }
  Write("LOCKED/OLD.TXT", "old");
  // Read and execute stay, so OLD.TXT can still be found and opened; what is missing is the right
  // to add, rename or remove entries.
  fs::permissions(root_ / "LOCKED", fs::perms::owner_read | fs::perms::owner_exec);
  FileHandle handle = 0;
  EXPECT_EQ(files_.Open("LOCKED\\NEW.TXT", OpenMode::Output, handle), 70);
  EXPECT_EQ(files_.MakeDirectory("LOCKED\\SUB"), 70);
  EXPECT_EQ(files_.Rename("LOCKED\\OLD.TXT", "LOCKED\\NEW.TXT"), 70);
  EXPECT_EQ(ReadThrough("LOCKED\\OLD.TXT"), "old");
  // One report for each of the three refused changes, and none for the read that succeeded.
  EXPECT_EQ(reported_, (std::vector<int>{70, 70, 70}));
  fs::permissions(root_ / "LOCKED", fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(root_ / "LOCKED" / "NEW.TXT"));
}

TEST_F(DosFilesTest, RenameAndReplace) {
  Write("foo.txt", "foo");
  // The target name finds the source file itself when case is ignored. That must not count as an
  // existing target, which would give 58.
  ASSERT_EQ(files_.Rename("FOO.TXT", "FOO.TXT"), 0);  // a new spelling of the same name
  EXPECT_EQ(Read("FOO.TXT"), "foo");
  EXPECT_FALSE(fs::exists(root_ / "foo.txt"));
  ASSERT_EQ(files_.MakeDirectory("ARCHIVE"), 0);
  // The directory is found as ARCHIVE whatever the case written, and the new leaf keeps its own
  // spelling.
  ASSERT_EQ(files_.Rename("foo.txt", "archive\\Bar.Txt"), 0);
  EXPECT_EQ(Read("ARCHIVE/Bar.Txt"), "foo");

  // The target keeps its old bytes until the rename, and a reader that had it open still
  // reads the old file after it.
  Write("progs.yew", "old packet");
  Write("YEW.TMP", "new packet");
  FileHandle reader = 0;
  ASSERT_EQ(files_.Open("PROGS.YEW", OpenMode::BinaryRead, reader), 0);
  // Replace succeeds while a reader holds the target, where an open for output would give 55. It
  // puts another file under the name, and the reader's handle stays with the old one.
  ASSERT_EQ(files_.Replace("YEW.TMP", "PROGS.YEW"), 0);
  char buffer[16] = {};
  std::size_t got = 0;
  ASSERT_EQ(files_.Read(reader, 0, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "old packet");
  files_.CloseQuietly(reader);
  EXPECT_EQ(Read("progs.yew"), "new packet");
  EXPECT_FALSE(fs::exists(root_ / "YEW.TMP"));
  EXPECT_FALSE(fs::exists(root_ / "PROGS.YEW"));  // the existing name is kept

  Write("IDX.TMP", "index");
  // Without an existing target there is no spelling to keep, so the file takes the name as given.
  ASSERT_EQ(files_.Replace("IDX.TMP", "PROGS.IDX"), 0);  // no target yet
  EXPECT_EQ(Read("PROGS.IDX"), "index");
  EXPECT_TRUE(reported_.empty());
}

// The injector is asked before an operation takes effect. A number other than 0 makes the
// operation fail with it, and 0 lets it go on, so each refused step must leave the disk as it was.
TEST_F(DosFilesTest, InjectedFaultsFailWithoutEffect) {
  Write("PROGS.YEW", "old");
  Write("YEW.TMP", "new");
  std::vector<std::string> asked;
  // Gets the name as the caller wrote it and not as the disk spells it: the file is PROGS.YEW, but
  // the handle opened as "progs.yew" is asked about under that spelling.
  files_.SetFaultInjector([&asked](FileOp op, std::string_view name) {
    asked.push_back(std::to_string(static_cast<int>(op)) + ":" + std::string(name));
    if (op == FileOp::Open && name == "NEW.TXT") return 57;
    if (op == FileOp::Write && name == "progs.yew") return 61;
    if (op == FileOp::Replace) return 57;
    if (op == FileOp::Kill) return 70;
    return 0;
  });
  FileHandle handle = 0;
  EXPECT_EQ(files_.Open("NEW.TXT", OpenMode::Output, handle), 57);
  EXPECT_FALSE(fs::exists(root_ / "NEW.TXT"));
  ASSERT_EQ(files_.Open("progs.yew", OpenMode::Binary, handle), 0);
  EXPECT_EQ(files_.Write(handle, 0, "xyz", 3), 61);
  // A quiet close asks the injector like any other operation, which is why a close stands in the
  // list expected below.
  files_.CloseQuietly(handle);
  EXPECT_EQ(files_.Replace("YEW.TMP", "PROGS.YEW"), 57);
  EXPECT_EQ(files_.Kill("YEW.TMP"), 70);
  EXPECT_EQ(Read("PROGS.YEW"), "old");
  EXPECT_EQ(Read("YEW.TMP"), "new");
  EXPECT_EQ(reported_, (std::vector<int>{57, 61, 57, 70}));
  // The handle's operations are asked with the name it was opened by.
  const std::string open = std::to_string(static_cast<int>(FileOp::Open));
  const std::string write = std::to_string(static_cast<int>(FileOp::Write));
  const std::string close = std::to_string(static_cast<int>(FileOp::Close));
  const std::string replace = std::to_string(static_cast<int>(FileOp::Replace));
  const std::string kill = std::to_string(static_cast<int>(FileOp::Kill));
  // The refused open of NEW.TXT gave no handle, so no close follows it. Replace is asked once,
  // under the name of its target.
  EXPECT_EQ(asked, (std::vector<std::string>{open + ":NEW.TXT", open + ":progs.yew",
                                             write + ":progs.yew", close + ":progs.yew",
                                             replace + ":PROGS.YEW", kill + ":YEW.TMP"}));
}

// A search by names only tells files, folders and links apart as a full search does.
TEST_F(DosFilesTest, ASearchByNamesFindsWhatAFullSearchFinds) {
  for (const char* name : {"AI.YEW", "progs.yew", "readme.txt"}) Write(name, "1234");
  fs::create_directory(root_ / "sub.yew");
  fs::create_symlink(root_ / "AI.YEW", root_ / "link.yew");
  fs::create_directory_symlink(root_ / "sub.yew", root_ / "dirlink.yew");
  fs::create_symlink(root_ / "gone.yew", root_ / "broken.yew");
  // With mask 0 a search gives files alone; 16 lets directories in as well.
  for (const int mask : {0, 16}) {
    std::vector<FindEntry> full;
    std::vector<FindEntry> names;
    EXPECT_EQ(files_.FindAll("*.YEW", mask, full), files_.FindNames("*.YEW", mask, names));
    ASSERT_EQ(names.size(), full.size()) << mask;
    // Comparing index by index makes the order part of the promise, not just the set of names.
    for (std::size_t i = 0; i < full.size(); ++i) {
      EXPECT_EQ(names[i].name, full[i].name);
      // The read-only bit is left out on both sides, so a search by names need not agree with the
      // full one about it.
      EXPECT_EQ(names[i].attributes & ~dos_attribute::kReadOnly,
                full[i].attributes & ~dos_attribute::kReadOnly);
    }
  }
  std::vector<FindEntry> names;
  ASSERT_EQ(files_.FindNames("*.YEW", 0, names), 0);
  std::string listed;
  for (const FindEntry& entry : names) listed += entry.name + " ";
  // The link to a file counts as a file. The directory, the link to it and the broken link do not
  // appear.
  EXPECT_EQ(listed, "AI.YEW LINK.YEW PROGS.YEW ");
}

TEST_F(DosFilesTest, SearchesFollowDosWildcardsAndAttributeMasks) {
  // The mix is deliberate: "toolongname.yew", "a.b.yew", ".hidden" and "with space.yew" break the
  // 8.3 rules and must not turn up in any result below.
  for (const char* name :
       {"AI.YEW", "Mixed.Yew", "progs.yew", "zebra.yew", "toolongname.yew", "a.b.yew", "noext",
        ".hidden", "readme.txt", "with space.yew", "ab.cde"}) {
    Write(name, "1234");
  }
  fs::create_directory(root_ / "sub.yew");
  Write("BASICS/Deep.Yew", "x");
  fs::permissions(root_ / "readme.txt", fs::perms::owner_read);

  // Steps through a search one entry at a time until an error ends it. A search that fails at once
  // and one that finds nothing both give an empty string, so the error numbers are checked
  // separately further down.
  auto all = [this](std::string_view pattern, int mask) {
    std::string names;
    FindEntry entry;
    for (int error = files_.FindFirst(pattern, mask, entry); error == 0;
         error = files_.FindNext(entry)) {
      names += entry.name + " ";
    }
    return names;
  };
  // FindAll gives the same names in the same order, all at once.
  auto atOnce = [this](std::string_view pattern, int mask) {
    std::string names;
    std::vector<FindEntry> found;
    static_cast<void>(files_.FindAll(pattern, mask, found));  // none found: no names
    for (const FindEntry& entry : found) names += entry.name + " ";
    return names;
  };
  // Names come back in upper case but in the byte order of their spelling on the disk, so
  // "Mixed.Yew" stands before "ab.cde". README.TXT is read-only and is listed even with mask 0,
  // while mask 8 gives nothing although ab.cde matches the pattern.
  const struct {
    std::string_view pattern;
    int mask;
    std::string_view expected;
  } cases[] = {
      {"*.YEW", 0, "AI.YEW MIXED.YEW PROGS.YEW ZEBRA.YEW "},
      {"*.yew", 16, "AI.YEW MIXED.YEW PROGS.YEW SUB.YEW ZEBRA.YEW "},
      {"*.*", 0, "AI.YEW MIXED.YEW AB.CDE NOEXT PROGS.YEW README.TXT ZEBRA.YEW "},
      {"*", 0, "NOEXT "},
      {"NOEXT", 0, "NOEXT "},
      {"A?.*", 0, "AI.YEW AB.CDE "},
      {"?????.YEW", 0, "AI.YEW MIXED.YEW PROGS.YEW ZEBRA.YEW "},
      {"P*X.YEW", 0, "PROGS.YEW "},
      {"BASICS\\*.YEW", 0, "DEEP.YEW "},
      {"c:/basics/*.*", 0, "DEEP.YEW "},
      {"*.TXT", 39, "README.TXT "},
      {"*.CDE", 8, ""},
      {"*.NUL", 0, ""},
      {"NODIR\\*.*", 0, ""},
  };
  for (const auto& c : cases) {
    // Both ways of searching are held to the same expected text, so they cannot drift apart in
    // choice or order.
    EXPECT_EQ(all(c.pattern, c.mask), c.expected) << c.pattern;
    EXPECT_EQ(atOnce(c.pattern, c.mask), c.expected) << c.pattern;
  }

  FindEntry entry;
  ASSERT_EQ(files_.FindFirst("README.TXT", 0, entry), 0);
  EXPECT_EQ(entry.attributes & dos_attribute::kReadOnly, dos_attribute::kReadOnly);
  EXPECT_EQ(entry.size, 4u);
  ASSERT_EQ(files_.FindFirst("AI.YEW", 0, entry), 0);
  EXPECT_EQ(entry.attributes & dos_attribute::kReadOnly, 0);
  EXPECT_EQ(files_.FindFirst("NODIR\\*.*", 0, entry), 76);
  EXPECT_EQ(files_.FindFirst("*.NUL", 0, entry), 53);
  EXPECT_EQ(files_.FindFirst("Q:*.*", 0, entry), 71);
  // The searches just before this failed, so there is none to go on with and FindNext answers like
  // a search that has run out.
  EXPECT_EQ(files_.FindNext(entry), 53);
  EXPECT_TRUE(reported_.empty()) << "searches never report to the error trap";

  // FindAny leaves the running search where it was.
  ASSERT_EQ(files_.FindFirst("*.YEW", 0, entry), 0);
  // Writes into the same entry the running search uses. FindNext still goes on to MIXED.YEW, so
  // the position is kept in the layer and not in the entry.
  ASSERT_EQ(files_.FindAny("*.CDE", 0, entry), 0);
  EXPECT_EQ(entry.name, "AB.CDE");
  std::vector<FindEntry> found;
  ASSERT_EQ(files_.FindAll("*.TXT", 0, found), 0);
  ASSERT_EQ(files_.FindNext(entry), 0);
  EXPECT_EQ(entry.name, "MIXED.YEW");
}

// Dot files stay out even under the mask 2 | 4 | 16. Of two names that differ only in case one is
// given, so the second call already finds the end.
TEST_F(DosFilesTest, SearchesSkipHiddenAndCollapseNamesThatDifferInCase) {
  Write("PROGS.YEW", "upper");
  Write("progs.yew", "lower");
  Write(".quill", "dot file");
  FindEntry entry;
  ASSERT_EQ(files_.FindFirst("*.*", 2 | 4 | 16, entry), 0);
  EXPECT_EQ(entry.name, "PROGS.YEW");
  EXPECT_EQ(files_.FindNext(entry), 53);
}

TEST_F(DosFilesTest, EveryOperationTellsTheActivityHook) {
  int calls = 0;
  files_.SetActivityHook([&calls] { ++calls; });
  FileHandle handle = 0;
  FindEntry entry;
  // What each operation gives is beside the point: only that the hook hears of it.
  const std::function<void()> operations[] = {
      [&] { static_cast<void>(files_.Open("A.TXT", OpenMode::Output, handle)); },
      [&] { static_cast<void>(files_.Write(handle, 0, "a", 1)); },
      [&] { files_.CloseQuietly(handle); },
      [&] { static_cast<void>(files_.Open("MISSING.TXT", OpenMode::Input, handle)); },
      [&] { static_cast<void>(files_.FindFirst("*.*", 0, entry)); },
      [&] { static_cast<void>(files_.FindNext(entry)); },
      [&] { files_.DriveReady('C'); },
      [&] { static_cast<void>(files_.Kill("A.TXT")); },
  };
  for (std::size_t i = 0; i < std::size(operations); ++i) {
    const int before = calls;
    operations[i]();
    // Asks for at least one more call, not exactly one, so an operation may tell the hook more
    // than once.
    EXPECT_GT(calls, before) << "operation " << i;
  }
}

TEST_F(DosFilesTest, TruncateCutsAWritableFileOnly) {
  Write("PROGS.YEW", "0123456789");
  FileHandle handle = 0;
  ASSERT_EQ(files_.Open("progs.yew", OpenMode::Binary, handle), 0);
  // Keeps the first four of the ten bytes.
  EXPECT_EQ(files_.Truncate(handle, 4), 0);
  files_.CloseQuietly(handle);
  EXPECT_EQ(Read("PROGS.YEW"), "0123");

  ASSERT_EQ(files_.Open("PROGS.YEW", OpenMode::BinaryRead, handle), 0);
  // A handle opened for reading refuses the cut with the bad-mode error, and that one failure
  // reaches the error sink.
  EXPECT_EQ(files_.Truncate(handle, 0), dos_error::kBadFileMode);
  files_.CloseQuietly(handle);
  EXPECT_EQ(Read("PROGS.YEW"), "0123");
  EXPECT_EQ(reported_, std::vector<int>{dos_error::kBadFileMode});
}

// A plain name is answered by its look-up, as a listing of its directory would answer it;
// OpenIfThere takes a missing file (or a directory) quietly.
TEST_F(DosFilesTest, APlainNameIsFoundWithoutAListingAndOpenIfThereIsQuiet) {
  Write("mixed.Txt", "12345");
  fs::create_directories(root_ / "SUB");
  FindEntry entry;
  ASSERT_EQ(files_.FindAny("MIXED.TXT", 0, entry), 0);
  EXPECT_EQ(entry.name, "MIXED.TXT");
  EXPECT_EQ(entry.size, 5u);
  // An ordinary writable file carries the archive attribute and nothing else.
  EXPECT_EQ(entry.attributes, dos_attribute::kArchive);
  // Without the directory bit in the mask a directory counts as not found, though the name exists.
  EXPECT_EQ(files_.FindAny("SUB", 0, entry), dos_error::kFileNotFound);
  ASSERT_EQ(files_.FindAny("SUB", dos_attribute::kDirectory, entry), 0);
  EXPECT_EQ(entry.attributes, dos_attribute::kDirectory);
  EXPECT_EQ(files_.FindAny("ABSENT.TXT", 0, entry), dos_error::kFileNotFound);
  // FindAny tells a missing directory from a missing file. OpenIfThere, further down, gives
  // file-not-found for both.
  EXPECT_EQ(files_.FindAny("NOWHERE\\ABSENT.TXT", 0, entry), dos_error::kPathNotFound);
  EXPECT_TRUE(reported_.empty());

  FileHandle handle = 0;
  EXPECT_EQ(files_.OpenIfThere("ABSENT.TXT", OpenMode::BinaryRead, handle),
            dos_error::kFileNotFound);
  EXPECT_EQ(files_.OpenIfThere("SUB", OpenMode::BinaryRead, handle), dos_error::kFileNotFound);
  EXPECT_EQ(files_.OpenIfThere("NOWHERE\\ABSENT.TXT", OpenMode::Input, handle),
            dos_error::kFileNotFound);
  EXPECT_TRUE(reported_.empty());
  uint64_t length = 0;
  // The optional last argument returns the length with the open, which saves a separate call to
  // Length.
  ASSERT_EQ(files_.OpenIfThere("mixed.txt", OpenMode::BinaryRead, handle, &length), 0);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(files_.Close(handle), 0);
  // Output would create the file, which goes against opening only what is there, so the mode is
  // refused and nothing is made.
  EXPECT_EQ(files_.OpenIfThere("NEW.TXT", OpenMode::Output, handle), dos_error::kBadFileMode);
  EXPECT_FALSE(fs::exists(root_ / "NEW.TXT"));
}

// A file opened to read on its own finds names as Open does and reads the same bytes, from
// several threads at once, telling neither the error sink nor the activity hook; injected
// faults still reach it.
TEST_F(DosFilesTest, AReadOnlyFileReadsOnItsOwnFromAnyThread) {
  Write("packet.yew", "0123456789");
  fs::create_directories(root_ / "SUB");
  int touches = 0;
  files_.SetActivityHook([&touches] { ++touches; });
  ReadOnlyFile file;
  EXPECT_EQ(files_.OpenToRead("ABSENT.YEW", file), dos_error::kFileNotFound);
  EXPECT_EQ(files_.OpenToRead("SUB", file), dos_error::kFileNotFound);
  EXPECT_EQ(files_.OpenToRead("NOWHERE\\PACKET.YEW", file), dos_error::kFileNotFound);
  // The failed opens must leave the object closed.
  EXPECT_FALSE(file.IsOpen());
  if (fs::exists("/dev/null")) {
    EXPECT_EQ(files_.OpenToRead("Z:\\dev\\null", file), dos_error::kNotARegularFile);
  }

  // Sized before the threads start, and each thread writes to its own element, so the strings need
  // no lock.
  std::vector<std::string> seen(4);
  {
    // A jthread joins when it is destroyed, so the end of this block waits for the readers and the
    // results can be compared after it.
    std::vector<std::jthread> readers;
    for (std::size_t t = 0; t < seen.size(); ++t) {
      readers.emplace_back([this, &seen, t] {
        for (int round = 0; round < 50; ++round) {
          ReadOnlyFile own;
          if (files_.OpenToRead("PACKET.YEW", own) != 0) return;
          std::string bytes(own.size(), ' ');
          std::size_t got = 0;
          // The thread's number serves as the read offset: thread 1 asks for ten bytes from offset
          // 1 and gets nine, "123456789".
          if (own.Read(t, bytes.data(), bytes.size(), got) != 0) return;
          seen[t] = bytes.substr(0, got);
        }
      });
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0123456789", "123456789", "23456789", "3456789"}));
  // The failed opens above and the threads' reads have all stayed silent towards the sink and the
  // hook.
  EXPECT_TRUE(reported_.empty());
  EXPECT_EQ(touches, 0);

  // The name as written wins; another case finds the first name in byte order.
  Write("Exact.Idx", "written");
  Write("EXACT.IDX", "upper");
  // "exact.idx" matches neither spelling, and 'X' sorts before 'x', so EXACT.IDX is taken. The
  // same file object is opened again for each name.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"Exact.Idx", "written"}, {"EXACT.IDX", "upper"}, {"exact.idx", "upper"}}) {
    ASSERT_EQ(files_.OpenToRead(name, file), 0) << name;
    std::string read(file.size(), ' ');
    std::size_t got = 0;
    EXPECT_EQ(file.Read(0, read.data(), read.size(), got), 0) << name;
    EXPECT_EQ(read, bytes) << name;
  }

  std::vector<std::string> asked;
  // Set after the threads have finished, because the list it fills has no lock. It lets the open
  // pass and fails the read, under the name given to OpenToRead.
  files_.SetFaultInjector([&asked](FileOp op, std::string_view name) {
    asked.push_back((op == FileOp::Open ? "open " : "read ") + std::string(name));
    return op == FileOp::Read ? dos_error::kDeviceIoError : 0;
  });
  ASSERT_EQ(files_.OpenToRead("packet.YEW", file), 0);
  char byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(file.Read(0, &byte, 1, got), dos_error::kDeviceIoError);
  // A failed read gives a count of 0, so a caller that uses the count takes no stale bytes.
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(asked, (std::vector<std::string>{"open packet.YEW", "read packet.YEW"}));
  EXPECT_TRUE(reported_.empty());
  // Since such a file reports nothing itself, its user can pass a failure or activity on through
  // these two calls.
  files_.ReportFailure(dos_error::kDeviceIoError);
  files_.NoteActivity();
  EXPECT_EQ(reported_, std::vector<int>{dos_error::kDeviceIoError});
  EXPECT_EQ(touches, 1);
}

// The names a search finds, or "<error n>".
std::string Names(const DosFiles& files, std::string_view pattern, int mask = 0) {
  std::vector<FindEntry> found;
  if (const int error = files.FindAll(pattern, mask, found); error != 0) {
    return "<error " + std::to_string(error) + ">";
  }
  std::string names;
  for (const FindEntry& entry : found) names += (names.empty() ? "" : " ") + entry.name;
  return names;
}

// Inside a listing scope a directory is read once: the searches and the look-ups that miss
// their exact name answer from that listing, with the same choices, and the program's own
// creates, renames and deletes are seen at once.
TEST_F(DosFilesTest, AScopeReadsADirectoryOnceAndSeesTheProgramsOwnChanges) {
  Write("p1.yew", "p1");
  Write("P2.YEW", "P2");
  Write("P2.IDX", "1234");
  Write("Ab.txt", "first by byte order");
  Write("aB.txt", "exact");
  Write("ab.TXT", "last");
  Write("Sub/x.txt", "");
  // Gives the name and size found, such as "P2.IDX 4", or the error number, so that a step can be
  // compared as one string.
  auto any = [this](std::string_view name, int mask = 0) {
    FindEntry entry;
    const int error = files_.FindAny(name, mask, entry);
    return error != 0 ? "<error " + std::to_string(error) + ">"
                      : entry.name + " " + std::to_string(entry.size);
  };
  // Always returns an empty string to fit the type of a step; whether the file was made shows in
  // the search that follows.
  auto create = [this](std::string_view name) {
    FileHandle handle = 0;
    if (files_.Open(name, OpenMode::Output, handle) == 0) files_.CloseQuietly(handle);
    return std::string();
  };
  // The steps build on each other and must run in this order. A change costs no directory read
  // itself but drops the listing of its directory, so the next search there costs one. After
  // SUB\NEW.TXT is created, "*.TXT" in the root is still free, while "SUB\*.*" reads again.
  const struct {
    std::function<std::string()> step;
    std::string expected;
    uint64_t reads;  // directory reads the step makes
  } steps[] = {
      // Find-next order is the byte order of the names on the disk.
      {[&] { return Names(files_, "*.YEW"); }, "P2.YEW P1.YEW", 1},
      {[&] { return any("P1.YEW"); }, "P1.YEW 2", 0},  // not the exact name: from the listing
      {[&] { return any("p2.idx"); }, "P2.IDX 4", 0},
      {[&] { return any("ABSENT.TXT"); }, "<error 53>", 0},
      {[&] { return ReadThrough("AB.TXT"); }, "first by byte order", 0},
      {[&] { return ReadThrough("aB.txt"); }, "exact", 0},
      {[&] { return Names(files_, "*.TXT"); }, "AB.TXT", 0},
      {[&] { return Names(files_, "sub\\*.*"); }, "X.TXT", 1},  // another directory
      {[&] { return Names(files_, "SUB\\*.*"); }, "X.TXT", 0},
      // A file created in one directory leaves the other's listing kept.
      {[&] { return create("SUB\\NEW.TXT"); }, "", 0},
      {[&] { return Names(files_, "*.TXT"); }, "AB.TXT", 0},
      {[&] { return Names(files_, "SUB\\*.*"); }, "NEW.TXT X.TXT", 1},
      {[&] { return create("New.Yew"); }, "", 0},
      {[&] { return Names(files_, "*.YEW"); }, "NEW.YEW P2.YEW P1.YEW", 1},
      {[&] { return any("NEW.YEW"); }, "NEW.YEW 0", 0},
      {[&] { return std::to_string(files_.Rename("P1.YEW", "Q1.YEW")); }, "0", 0},
      {[&] { return Names(files_, "*.YEW"); }, "NEW.YEW P2.YEW Q1.YEW", 1},
      {[&] { return any("p1.yew"); }, "<error 53>", 0},
      {[&] { return std::to_string(files_.Kill("p2.yew")); }, "0", 0},
      {[&] { return any("p2.yew"); }, "<error 53>", 1},
      {[&] { return std::to_string(files_.Replace("NEW.YEW", "q1.yew")); }, "0", 0},
      {[&] { return Names(files_, "*.YEW"); }, "Q1.YEW", 1},
      {[&] { return std::to_string(files_.MakeDirectory("Dir")); }, "0", 0},
      {[&] { return any("DIR", dos_attribute::kDirectory); }, "DIR 0", 1},
      {[&] { return std::to_string(files_.RemoveDirectory("dir")); }, "0", 0},
      {[&] { return any("DIR", dos_attribute::kDirectory); }, "<error 53>", 1},
  };
  // Opened after the files are written, since what Write does goes around the layer and would not
  // be seen in a listing already kept.
  const DosFiles::ListingScope scope(files_);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const uint64_t before = files_.DirectoryReads();
    EXPECT_EQ(steps[i].step(), steps[i].expected) << "step " << i;
    // The counter only grows, so the difference gives the reads of this one step.
    EXPECT_EQ(files_.DirectoryReads() - before, steps[i].reads) << "step " << i;
  }
  EXPECT_TRUE(reported_.empty());
}

// Outside every scope each search reads its directory afresh and sees what others have put
// there; a scope's listing goes with the scope, or when it is dropped (as at a wait for input).
TEST_F(DosFilesTest, AListingIsKeptOnlyInsideAScope) {
  Write("P1.YEW", "");
  EXPECT_EQ(Names(files_, "*.YEW"), "P1.YEW");
  Write("P2.YEW", "");
  EXPECT_EQ(Names(files_, "*.YEW"), "P1.YEW P2.YEW");
  // Two searches outside a scope, two reads: nothing was kept from the first.
  EXPECT_EQ(files_.DirectoryReads(), 2u);
  {
    const DosFiles::ListingScope scope(files_);
    // An inner scope shares the listings of the outer one; the two searches below cost one read
    // between them.
    const DosFiles::ListingScope nested(files_);
    EXPECT_EQ(Names(files_, "*.YEW"), "P1.YEW P2.YEW");
    Write("P3.YEW", "");  // by another program: the kept listing does not know it
    EXPECT_EQ(Names(files_, "*.YEW"), "P1.YEW P2.YEW");
    EXPECT_EQ(files_.DirectoryReads(), 3u);
    // Drops the listings while the scope goes on, so the next search reads the directory again and
    // finds P3.YEW.
    files_.ForgetListings();
    EXPECT_EQ(Names(files_, "*.YEW"), "P1.YEW P2.YEW P3.YEW");
    EXPECT_EQ(files_.DirectoryReads(), 4u);
  }
  Write("P4.YEW", "");
  // Both scopes have ended and taken their listing with them, so this costs a fifth read.
  EXPECT_EQ(Names(files_, "*.YEW"), "P1.YEW P2.YEW P3.YEW P4.YEW");
  EXPECT_EQ(files_.DirectoryReads(), 5u);
  // A directory that cannot be read gives its error, in a scope as outside one.
  const DosFiles::ListingScope scope(files_);
  EXPECT_EQ(Names(files_, "GONE\\*.*"), "<error 76>");
  // P1.YEW is a file, so using it as a directory gives the same error as a directory that does not
  // exist.
  EXPECT_EQ(Names(files_, "P1.YEW\\*.*"), "<error 76>");
}

// A search gives the names in the byte order of the names on the disk, one for each spelling
// that differs only in case (the first by that order), whatever the order the directory gives
// them in; a look-up that misses its exact name takes the first such spelling, long names too.
TEST_F(DosFilesTest, SearchesAndLookUpsFollowTheByteOrderOfTheNames) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::map<std::string, std::string> firstSpelling;  // upper case -> first name by byte order
  // A set of strings sorts by unsigned bytes, the same order the layer promises, so a byte such as
  // \xE9 comes after '~'.
  std::set<std::string> onDisk;
  for (int i = 0; i < 150; ++i) {
    std::string base;
    const std::size_t length = 1 + random() % 8;
    // Few letters in both cases make clashes likely. '_' lies between the upper-case and
    // lower-case letters, so sorting by the names on the disk and sorting by their upper-case
    // forms give different orders.
    for (std::size_t k = 0; k < length; ++k) base += "aAbB_1~\xE9"[random() % 8];
    // Names of a family share their first eight bytes when the base name has eight.
    for (unsigned long member = 0, members = 1 + random() % 3; member < members; ++member) {
      std::string name = base;
      if (random() % 4 != 0) name += std::string(".") + "yYw"[random() % 3] + "eE"[random() % 2];
      // About one name in ten becomes too long for 8.3. Searches must skip it, but a look-up by
      // name can still reach it.
      if (random() % 10 == 0) name += "-a-long-unix-name";
      // Each file holds its own name, so reading one tells which spelling the layer chose. A name
      // drawn twice is written once.
      if (onDisk.insert(name).second) Write(name, name);
    }
  }
  for (const std::string& name : onDisk) {
    if (!DosFiles::IsValidShortName(name)) continue;
    std::string upper = name;
    // Changes only the 26 ASCII letters and is worked out here, so the expected names do not
    // depend on the code being tested.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    firstSpelling.emplace(upper, name);  // `onDisk` is in byte order: the first stays
  }
  std::vector<std::pair<std::string, std::string>> expected(firstSpelling.begin(),
                                                            firstSpelling.end());
  // The map is ordered by the upper-case names, so the pairs are sorted again by the spelling on
  // the disk, which is the order a search follows.
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  std::string names;
  for (const auto& [upper, name] : expected) names += (names.empty() ? "" : " ") + upper;
  const DosFiles::ListingScope scope(files_);
  EXPECT_EQ(Names(files_, "*.*"), names);
  for (const auto& [upper, name] : firstSpelling) {
    // If the upper-case spelling is itself on the disk it is found as the exact name and says
    // nothing about the choice among spellings.
    if (onDisk.count(upper) == 0) {
      EXPECT_EQ(ReadThrough(upper), name) << upper;
    }
  }
  for (const std::string& name : onDisk) {
    if (name.find("-a-long") == std::string::npos) continue;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (onDisk.count(upper) == 0) {
      // Several long names may share one upper-case form, so this asks only that a long name was
      // reached, not which one.
      EXPECT_NE(ReadThrough(upper).find("-a-long"), std::string::npos);
    }
  }
  // One read has served the search and all the look-ups after it; opening files to read does not
  // drop the listing.
  EXPECT_EQ(files_.DirectoryReads(), 1u);
}

}  // namespace
}  // namespace quill::platform
