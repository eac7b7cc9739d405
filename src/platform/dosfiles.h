// DOS file names on a Unix file system.
//
// - Both `\` and `/` separate; a drive letter is mapped through the drive table: by default
//   C: is the user's home directory (so C:\QB\ is ~/QB/) and Z: the host's root `/`; other
//   letters are not ready until a drive table (ReadDriveTable) maps them. The current drive is
//   the one whose root holds the directory the program starts in most closely. A name without a
//   drive that begins with `/` is a Unix path, taken from the host's root as it is; a relative
//   name is relative to the current directory of its drive.
// - Lookup ignores letter case component by component, an exact match winning, so PROGS.IDX
//   finds progs.idx; a file the program creates gets its name as the program wrote it.
// - Directory searches return only valid 8.3 names, in upper case, with the attribute-mask
//   rules of find-first/find-next.
// - Only regular files are opened (directly or through a symbolic link); any other kind of
//   entry is refused with kNotARegularFile before a byte is read or written.
// - Failures are the BASIC runtime error numbers (DosError). Every operation but the searches
//   and the drive test also reports its failure to the error sink, the program's error trap;
//   a failed operation has no effect.
//
// - A name without wildcards is looked up, never found by listing its directory. Inside a
//   listing scope (ListingScope) each directory is read at most once: the searches and the
//   case-blind look-ups that find no exact name answer from that one listing, which the
//   program's own changes through these calls drop at once and which is never kept across a
//   wait for input (ForgetListings).
//
// The name rules themselves, which need no disk, are in dos_names.h; dosfiles_posix.cpp applies
// them to the directories of a POSIX host.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace quill::platform {

namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
// A name that is a directory, a device, a pipe, a socket or a link that leads nowhere: the
// program opens only regular files, and says so as of a bad file name.
inline constexpr int kNotARegularFile = kBadFileName;
}  // namespace dos_error

// Attribute bits of directory entries and search masks.
namespace dos_attribute {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kSystem = 4;
inline constexpr int kVolumeLabel = 8;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;
}  // namespace dos_attribute

enum class OpenMode {
  Input,       // read only; the file must exist
  Output,      // created or truncated, write only
  Append,      // created if missing, writes go to the end
  Binary,      // read and write; created if missing (the program means to write)
  BinaryRead,  // read only in binary; the file must exist, nothing is created
};

// The operations a test can make fail (the virtual host's fault injection).
enum class FileOp {
  Open,
  Read,
  Write,
  Close,
  Kill,
  Rename,
  MakeDirectory,
  RemoveDirectory,
  Replace,
  Truncate,
  Flush
};

struct FindEntry {
  std::string name;  // 8.3, upper case, as a directory search returns it
  int attributes = 0;
  uint64_t size = 0;
};

using FileHandle = int;

class DosFiles;

// A file opened only to be read, apart from the handles (DosFiles::OpenToRead). Its reads touch
// nothing the file layer shares: no handle table, no activity hook, no error sink. So several
// threads may each read files of their own at once; what they met is told on the program's
// thread (DosFiles::NoteActivity, DosFiles::ReportFailure). Closed when it goes.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile() { Close(); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  // The file's length when it was opened.
  uint64_t size() const { return size_; }
  // Reads up to `size` bytes at byte offset `offset`; `got` tells how many came.
  [[nodiscard]] int Read(uint64_t offset, void* data, std::size_t size, std::size_t& got) const;
  void Close();

 private:
  friend class DosFiles;

  int descriptor_ = -1;
  uint64_t size_ = 0;
  // Only while a test's fault injector is set: the layer that consults it, and the name.
  const DosFiles* faults_ = nullptr;
  std::string name_;
};

class DosFiles {
 public:
  DosFiles();
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // The drive table. `hostDirectory` is the Unix directory that is the drive's root.
  void MapDrive(char letter, std::string hostDirectory);
  // The drives a user's table file maps, one a line: the letter, a colon and the Unix
  // directory that is its root ("C: /home/anne/dos"); blank lines and lines beginning with '#'
  // are skipped. A line that is not of that form is returned in `rejected`.
  void ReadDriveTable(std::string_view table, std::vector<std::string>& rejected);
  void UnmapDrive(char letter);
  // Makes `letter` the current drive; false when it is not mapped.
  bool SetCurrentDrive(char letter);
  char CurrentDrive() const { return currentDrive_; }
  // Sets the current directory from a Unix path, on the drive whose root holds it most
  // closely (the current drive among equals), which becomes the current drive (used once at
  // start-up with the directory the program was started in). False when no drive holds it.
  bool SetCurrentHostDirectory(const std::string& hostDirectory);
  // The current directory as DOS shows it, for example "C:\HOME\ANNE\YEW".
  std::string CurrentDirectory() const;

  // Whether a drive answers: mapped and its root directory exists. '@' is the current drive.
  bool DriveReady(char letter) const;

  // Where a DOS name lives on the host. For an existing file or directory, its real name;
  // otherwise the directory it would be created in and the name as written. 0 or an error.
  [[nodiscard]] int Resolve(std::string_view dosName, std::string& hostPath) const;

  [[nodiscard]] int Open(std::string_view dosName, OpenMode mode, FileHandle& handle);
  // Opens an existing file to read (Input or BinaryRead). A name that leads to no file (nor to
  // a directory) gives kFileNotFound without the error sink hearing of it: for a reader that
  // takes a missing file as an empty one, in one look-up instead of a search and an open.
  // `length`, when given, is the file's length as it was opened.
  [[nodiscard]] int OpenIfThere(std::string_view dosName, OpenMode mode, FileHandle& handle,
                                uint64_t* length = nullptr);
  // Opens an existing regular file to read, as OpenIfThere does (a name that leads to no file
  // gives kFileNotFound), into a file object of the caller's instead of a handle. Safe to call
  // from several threads at once while the program's thread goes on with its own calls (those
  // that change a drive or a current directory wait for the look-ups); a file the program has
  // open for writing is not refused. Neither the error sink nor the activity hook hears of it.
  [[nodiscard]] int OpenToRead(std::string_view dosName, ReadOnlyFile& file) const;
  // For readers of ReadOnlyFiles, on the program's thread: that files were read, and a failure
  // that they met, for the error trap.
  void NoteActivity() const { Touch(); }
  void ReportFailure(int error) const { static_cast<void>(Fail(error)); }
  [[nodiscard]] int Close(FileHandle handle);
  // A close whose outcome has nothing left to tell: of a file that was only read, of one on a
  // path that has already failed, or the second close after a failed one. The error sink still
  // hears of a failure.
  void CloseQuietly(FileHandle handle) { static_cast<void>(Close(handle)); }
  // Reads up to `size` bytes at byte offset `offset` (0-based); `got` tells how many came.
  [[nodiscard]] int Read(FileHandle handle, uint64_t offset, void* data, std::size_t size,
                         std::size_t& got);
  // Writes at byte offset `offset` (0-based); Append handles write at the end whatever it is.
  [[nodiscard]] int Write(FileHandle handle, uint64_t offset, const void* data, std::size_t size);
  [[nodiscard]] int Length(FileHandle handle, uint64_t& length);
  // Cuts a file open for writing to `length` bytes (the bytes beyond are dropped); for taking
  // back what a failed step appended.
  [[nodiscard]] int Truncate(FileHandle handle, uint64_t length);

  // Sends what was written to an open file to the disk (fsync), so that it outlasts a crash of
  // the machine or of the program. Without flushes (SetFlushes) it only checks the handle.
  [[nodiscard]] int Flush(FileHandle handle);
  // The same for the directory that holds `dosName` (new, renamed and deleted names in it).
  [[nodiscard]] int FlushDirectoryOf(std::string_view dosName);
  // Whether Flush and FlushDirectoryOf reach the disk (on by default; benchmarks compare).
  void SetFlushes(bool on) { flushes_ = on; }

  [[nodiscard]] int Kill(std::string_view dosName);  // delete a file (no wildcards)
  // Fails with 58 when `to` exists.
  [[nodiscard]] int Rename(std::string_view from, std::string_view to);
  // Puts `source` in place of `target` in one step (rename over it), so that a reader sees
  // either the old target or the new one; `target` need not exist.
  [[nodiscard]] int Replace(std::string_view source, std::string_view target);
  [[nodiscard]] int MakeDirectory(std::string_view dosName);
  [[nodiscard]] int RemoveDirectory(std::string_view dosName);
  [[nodiscard]] int ChangeDirectory(std::string_view dosName);

  // Find-first and find-next over a pattern such as "BASICS\*.YEW" with a DOS attribute mask
  // (normal files always match; hidden, system and directory entries only when their bit is
  // in the mask). 0 and the entry, or an error (18 none left is given as kFileNotFound).
  // These never report to the error sink.
  [[nodiscard]] int FindFirst(std::string_view pattern, int attributeMask, FindEntry& entry);
  [[nodiscard]] int FindNext(FindEntry& entry);
  // The first match of a pattern, leaving the running search where it is (a find-first into
  // a private transfer area). Never reports to the error sink.
  [[nodiscard]] int FindAny(std::string_view pattern, int attributeMask, FindEntry& entry) const;
  // Every match of a pattern at once, in the order find-next gives them, leaving the running
  // search where it is. Never reports to the error sink.
  [[nodiscard]] int FindAll(std::string_view pattern, int attributeMask,
                            std::vector<FindEntry>& found) const;
  // The same matches by name only: the attributes say directory, system and hidden but not
  // read-only, and the sizes are 0, so that a large folder is listed without looking at every
  // file (the directory entry's type answers what the attribute mask asks).
  [[nodiscard]] int FindNames(std::string_view pattern, int attributeMask,
                              std::vector<FindEntry>& found) const;

  // While a scope is open (scopes nest), a directory read for a search or a case-blind look-up
  // is kept, with each entry's upper-case and entry forms, and every later search or look-up
  // in it answers from that listing: one command's steps (the reader's start up to its ready
  // screen, a shell command) read a large library once. A change the program makes through
  // these calls (a file created, Kill, Rename, Replace, MakeDirectory, RemoveDirectory) drops
  // the kept listings, so its own changes are seen at once; when the last scope closes they go
  // too, and outside every scope each search reads its directory afresh.
  class ListingScope {
   public:
    explicit ListingScope(const DosFiles& files);
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;

   private:
    const DosFiles& files_;
  };
  // Drops the kept listings: when the program waits (for the user, another copy or the user may
  // change the library meanwhile) and after a change made to a directory by other means.
  void ForgetListings() const;
  // Drops the kept listing of one host directory, by whichever path it was read.
  void ForgetListingOf(const std::string& directory) const;
  // How many times a directory has been read for a search or a look-up, for tests.
  uint64_t DirectoryReads() const;

  // The DOS name of a host path on the drive whose root holds it (the current drive first),
  // for example "C:\usr\bin\quill"; letter case is kept. False when no drive holds it.
  bool DosPathOf(const std::string& hostPath, std::string& dosPath) const;

  // Whether a name is a valid DOS 8.3 file name (without path).
  static bool IsValidShortName(std::string_view name);

  // The error trap. It is told of every failure of the reporting operations.
  void SetErrorSink(std::function<void(int)> sink) { errorSink_ = std::move(sink); }
  // Called on every operation, so that a busy work loop is not made to wait.
  void SetActivityHook(std::function<void()> hook) { activityHook_ = std::move(hook); }
  // For tests: consulted before each operation; a non-zero answer fails the operation with
  // that error number and no effect. `name` is the DOS name the operation was given (for
  // Read, Write, Close the name the handle was opened with; for Rename the old name, for
  // Replace the target).
  // The injector is called by one thread at a time, also for ReadOnlyFiles read elsewhere.
  void SetFaultInjector(std::function<int(FileOp, std::string_view name)> injector) {
    const std::lock_guard lock(injectorLock_);
    faultInjector_ = std::move(injector);
    injecting_ = static_cast<bool>(faultInjector_);
  }

 private:
  friend class ReadOnlyFile;
  struct OpenFile;
  struct Search;
  struct Location;
  struct Listing;
  struct Listings;

  // The exact name first, else the first entry (by byte order) of `directory` that differs from
  // `name` only in letter case. 0, 53, or the error of the directory itself.
  int LookUp(const std::string& directory, const std::string& name, std::string& realName,
             struct ::stat& info) const;
  // The entries of a host directory: the kept listing inside a scope, else a fresh one. Null
  // with the errno value in `code` when the directory cannot be read.
  std::shared_ptr<const Listing> ListingOf(const std::string& directory, int& code) const;

  // Where a DOS name leads: its drive, the host directory that holds it, and its entry there.
  // `wildcardLeaf` lets the last component be a search pattern.
  // OpenToRead calls it from several threads at once (under namesLock_, shared): whatever it
  // might keep between calls needs a lock of its own.
  int Locate(std::string_view dosName, bool wildcardLeaf, Location& where) const;
  // The same without asking whether the drive's root is there.
  int LocateOnDrive(std::string_view dosName, bool wildcardLeaf, Location& where) const;
  // Every entry of a directory search, in the order the searches return them.
  int Collect(std::string_view pattern, int attributeMask, std::vector<FindEntry>& found,
              bool namesOnly = false) const;
  int CollectNamed(const Location& where, int attributeMask, std::vector<FindEntry>& found) const;
  bool IsOpen(uint64_t device, uint64_t inode, bool writing) const;
  int OpenFound(std::string_view dosName, OpenMode mode, FileHandle& handle, bool quietWhenAbsent,
                uint64_t* length = nullptr);

  int Fail(int error) const;
  int Inject(FileOp op, std::string_view name) const;
  void Touch() const;

  std::map<char, std::string> drives_;            // letter -> host root
  std::map<char, std::string> currentDirectory_;  // letter -> DOS path below the root, "" root
  char currentDrive_ = 'C';
  std::map<FileHandle, std::unique_ptr<OpenFile>> open_;
  FileHandle nextHandle_ = 1;
  std::unique_ptr<Search> search_;
  std::function<void(int)> errorSink_;
  std::function<void()> activityHook_;
  std::function<int(FileOp, std::string_view)> faultInjector_;
  mutable std::recursive_mutex injectorLock_;
  std::atomic<bool> injecting_ = false;
  // Held shared by OpenToRead's look-ups, alone by the calls that change the drive table or a
  // current directory.
  mutable std::shared_mutex namesLock_;
  bool flushes_ = true;
  std::unique_ptr<Listings> listings_;
};

}  // namespace quill::platform
