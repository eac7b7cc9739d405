#include "platform/file_change.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/temporary_files.h"
#include "platform/temporary_names.h"

namespace quill::platform {

namespace {

// The record: a first line, "undo" or "steps", one line per entry with its fields between tab
// characters, and a last line, so that a record is known to be whole.
constexpr std::string_view kRecordFirstLine = "quill change";
constexpr std::string_view kRecordLastLine = "end";

constexpr int kEveryEntry = dos_attribute::kHidden | dos_attribute::kSystem;

std::string DirectoryPart(std::string_view dosName) {
  const std::size_t cut = dosName.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? std::string_view()
                                                   : dosName.substr(0, cut + 1));
}

bool IsThere(const DosFiles& files, std::string_view name) {
  FindEntry entry;
  return files.FindAny(name, kEveryEntry, entry) == dos_error::kNone;
}

// The host's view of a name: whether it is there and what it is.
bool HostStat(const DosFiles& files, std::string_view name, struct stat& info) {
  std::string hostPath;
  return files.Resolve(name, hostPath) == dos_error::kNone && ::stat(hostPath.c_str(), &info) == 0;
}

// Gives `copy` the permission bits of `original` and, where the user may, its owner and group.
void CopyModeAndOwner(const DosFiles& files, std::string_view original, std::string_view copy) {
  struct stat info {};
  std::string copyPath;
  if (!HostStat(files, original, info) || files.Resolve(copy, copyPath) != dos_error::kNone) {
    return;
  }
  if (::chown(copyPath.c_str(), info.st_uid, info.st_gid) != 0) {
    // Not the owner's to give away: the group alone, when the user is one of it.
    [[maybe_unused]] const int ignored =
        ::chown(copyPath.c_str(), static_cast<uid_t>(-1), info.st_gid);
  }
  ::chmod(copyPath.c_str(), info.st_mode & 07777);
}

[[nodiscard]] int WriteWhole(DosFiles& files, std::string_view name, std::string_view bytes,
                             bool flush) {
  FileHandle handle = 0;
  int error = files.Open(name, OpenMode::Output, handle);
  if (error != dos_error::kNone) return error;
  if (!bytes.empty()) error = files.Write(handle, 0, bytes.data(), bytes.size());
  if (error == dos_error::kNone && flush) error = files.Flush(handle);
  const int closeError = files.Close(handle);
  if (closeError != dos_error::kNone) files.CloseQuietly(handle);
  return error != dos_error::kNone ? error : closeError;
}

[[nodiscard]] int ReadWhole(DosFiles& files, std::string_view name, std::string& bytes) {
  FileHandle handle = 0;
  int error = files.Open(name, OpenMode::BinaryRead, handle);
  if (error != dos_error::kNone) return error;
  uint64_t length = 0;
  error = files.Length(handle, length);
  std::size_t got = 0;
  if (error == dos_error::kNone) {
    bytes.assign(static_cast<std::size_t>(length), '\0');
    error = files.Read(handle, 0, bytes.data(), bytes.size(), got);
  }
  if (files.Close(handle) != dos_error::kNone) files.CloseQuietly(handle);
  return error;
}

// A file cut back to `length`, or deleted when the change created it.
[[nodiscard]] int CutBack(DosFiles& files, std::string_view name, bool existed, uint64_t length) {
  if (!IsThere(files, name)) return dos_error::kNone;
  if (!existed) return files.Kill(name);
  FileHandle handle = 0;
  int error = files.Open(name, OpenMode::Binary, handle);
  if (error != dos_error::kNone) return error;
  uint64_t now = 0;
  error = files.Length(handle, now);
  if (error == dos_error::kNone && now > length) error = files.Truncate(handle, length);
  if (error == dos_error::kNone) error = files.Flush(handle);
  const int closeError = files.Close(handle);
  if (closeError != dos_error::kNone) files.CloseQuietly(handle);
  return error != dos_error::kNone ? error : closeError;
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t tab = line.find('\t', at);
    fields.emplace_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  return fields;
}

// The lines of a whole record, or nothing for one that is not ours or not whole.
std::vector<std::string> RecordLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) return {};
    lines.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 3 || lines.front() != kRecordFirstLine || lines.back() != kRecordLastLine) {
    return {};
  }
  return lines;
}

}  // namespace

int WhereChangesGo(const DosFiles& files, std::string_view dosName, std::string& target) {
  target = std::string(dosName);
  std::string hostPath;
  if (files.Resolve(dosName, hostPath) != dos_error::kNone) return dos_error::kNone;
  struct stat link {};
  if (::lstat(hostPath.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return dos_error::kNone;
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return dos_error::kNotARegularFile;
  }
  char real[PATH_MAX];
  if (::realpath(hostPath.c_str(), real) == nullptr || !files.DosPathOf(real, target)) {
    target = std::string(dosName);
    return dos_error::kNotARegularFile;
  }
  return dos_error::kNone;
}

FileChange::~FileChange() {
  if (!committed_) Abandon();
}

int FileChange::Lock() { return lock_.TakeLibrary(files_); }

int FileChange::WillAppend(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    Append append{name, false, 0};
    struct stat info {};
    if (HostStat(files_, name, info)) {
      if (!S_ISREG(info.st_mode)) return dos_error::kNotARegularFile;
      append.existed = true;
      append.length = static_cast<uint64_t>(info.st_size);
    }
    appends_.push_back(std::move(append));
  }
  return WriteRecord(false);
}

int FileChange::NewFile(std::string_view target, std::string& temporary) {
  std::string where;
  if (const int error = WhereChangesGo(files_, target, where); error != dos_error::kNone) {
    return error;
  }
  FileHandle handle = 0;
  if (const int error = CreateTemporaryBeside(files_, where, temporary, handle);
      error != dos_error::kNone) {
    return error;
  }
  temporaries_.push_back(temporary);
  steps_.push_back({temporary, where});
  int error = files_.Close(handle);
  if (error != dos_error::kNone) files_.CloseQuietly(handle);
  // A temporary file outside the library is named in the record, so that a kill does not
  // leave it behind where the next start does not look.
  if (error == dos_error::kNone && where != target && recordWritten_) error = WriteRecord(false);
  return error;
}

int FileChange::NewFileWith(std::string_view target, std::string_view bytes) {
  std::string temporary;
  if (const int error = NewFile(target, temporary); error != dos_error::kNone) return error;
  return WriteWhole(files_, temporary, bytes, false);
}

void FileChange::Remove(std::string_view target) { steps_.push_back({"", std::string(target)}); }

int FileChange::FlushFile(std::string_view name) {
  FileHandle handle = 0;
  int error = files_.Open(name, OpenMode::BinaryRead, handle);
  if (error != dos_error::kNone) return error;
  error = files_.Flush(handle);
  const int closeError = files_.Close(handle);
  if (closeError != dos_error::kNone) files_.CloseQuietly(handle);
  return error != dos_error::kNone ? error : closeError;
}

// The directories the change writes in, but the library's own: that one is flushed with each
// change of the record, which comes after the files' names in it and which a journalling file
// system puts on the disk after them.
int FileChange::FlushOtherDirectories() {
  std::set<std::string> directories;
  for (const Step& step : steps_) directories.insert(DirectoryPart(step.target));
  for (const Append& append : appends_) directories.insert(DirectoryPart(append.name));
  directories.erase(DirectoryPart(kChangeRecordName));
  for (const std::string& directory : directories) {
    if (const int error = files_.FlushDirectoryOf(directory + kChangeRecordName);
        error != dos_error::kNone) {
      return error;
    }
  }
  return dos_error::kNone;
}

// The record goes in place whole: written to a temporary file, flushed, renamed over the
// record's name, and the directory flushed.
int FileChange::WriteRecord(bool steps) {
  std::string text = std::string(kRecordFirstLine) + "\n" + (steps ? "steps\n" : "undo\n");
  if (steps) {
    for (const Step& step : steps_) {
      text += step.temporary.empty() ? "kill\t" + step.target + "\n"
                                     : "move\t" + step.temporary + "\t" + step.target + "\n";
    }
  } else {
    for (const Append& append : appends_) {
      text += append.existed ? "cut\t" + std::to_string(append.length) + "\t" + append.name + "\n"
                             : "gone\t" + append.name + "\n";
    }
    for (const std::string& temporary : temporaries_) text += "temp\t" + temporary + "\n";
  }
  text += std::string(kRecordLastLine) + "\n";

  std::string temporary;
  FileHandle handle = 0;
  int error = CreateTemporaryBeside(files_, kChangeRecordName, temporary, handle);
  if (error != dos_error::kNone) return error;
  if (files_.Close(handle) != dos_error::kNone) files_.CloseQuietly(handle);
  error = WriteWhole(files_, temporary, text, true);
  // From the moment the record of steps is in place, the files it names are needed: an
  // ending signal must no longer remove them.
  if (error == dos_error::kNone && steps) {
    for (const std::string& name : temporaries_) TemporaryPutInPlace(files_, name);
  }
  if (error == dos_error::kNone) error = files_.Replace(temporary, kChangeRecordName);
  if (error != dos_error::kNone) {
    RemoveTemporary(files_, temporary);
    return error;
  }
  TemporaryPutInPlace(files_, temporary);
  recordWritten_ = true;
  return files_.FlushDirectoryOf(kChangeRecordName);
}

// The directory is not flushed after the record goes: should the machine lose power before
// the deletion reaches the disk, the record comes back and the next start makes its steps again
// (each passed over, as made) or cuts the appends back (the library as before the change);
// the next change's record flushes the directory before anything relies on it.
int FileChange::RemoveRecord() {
  if (!recordWritten_) return dos_error::kNone;
  if (const int error = files_.Kill(kChangeRecordName); error != dos_error::kNone) return error;
  recordWritten_ = false;
  return dos_error::kNone;
}

int FileChange::Commit() {
  int error = dos_error::kNone;
  for (const Append& append : appends_) {
    if (error == dos_error::kNone && IsThere(files_, append.name)) error = FlushFile(append.name);
  }
  for (const Step& step : steps_) {
    if (error != dos_error::kNone || step.temporary.empty()) continue;
    if (IsThere(files_, step.target)) CopyModeAndOwner(files_, step.target, step.temporary);
    error = FlushFile(step.temporary);
  }
  if (error == dos_error::kNone) error = FlushOtherDirectories();
  if (error == dos_error::kNone && !steps_.empty()) error = WriteRecord(true);
  if (error != dos_error::kNone) {
    Abandon();
    return error;
  }
  // From here the change is made: a step that fails is tried once more (the steps made are
  // passed over), and what is still left then is finished at the next start.
  committed_ = true;
  temporaries_.clear();
  error = MakeSteps();
  if (error != dos_error::kNone) error = MakeSteps();
  return error;
}

int FileChange::MakeSteps() {
  for (const Step& step : steps_) {
    int error = dos_error::kNone;
    if (step.temporary.empty()) {
      if (IsThere(files_, step.target)) error = files_.Kill(step.target);
    } else if (IsThere(files_, step.temporary)) {
      error = files_.Replace(step.temporary, step.target);
    }
    if (error != dos_error::kNone) return error;
  }
  if (!steps_.empty()) {
    if (const int error = FlushOtherDirectories(); error != dos_error::kNone) return error;
  }
  return RemoveRecord();
}

void FileChange::Abandon() {
  bool clean = true;
  for (auto it = appends_.rbegin(); it != appends_.rend(); ++it) {
    clean = CutBack(files_, it->name, it->existed, it->length) == dos_error::kNone && clean;
  }
  for (const std::string& temporary : temporaries_) RemoveTemporary(files_, temporary);
  for (const std::string& temporary : temporaries_) clean = !IsThere(files_, temporary) && clean;
  // While an append could not be taken back, the record stays for the next start; so does a
  // record that will not go, and the next start takes the change back once more.
  if (clean) static_cast<void>(RemoveRecord());
  appends_.clear();
  temporaries_.clear();
  steps_.clear();
  committed_ = true;
  abandoned_ = true;
}

namespace {

// Takes back a change that had not reached its steps, as its record of lengths says.
[[nodiscard]] int TakeBack(DosFiles& files, const std::vector<std::string>& lines) {
  int failed = dos_error::kNone;
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> fields = Fields(lines[i]);
    int error = dos_error::kNone;
    if (fields[0] == "cut" && fields.size() == 3) {
      error = CutBack(files, fields[2], true, std::strtoull(fields[1].c_str(), nullptr, 10));
    } else if (fields[0] == "gone" && fields.size() == 2) {
      error = CutBack(files, fields[1], false, 0);
    } else if (fields[0] == "temp" && fields.size() == 2) {
      if (IsThere(files, fields[1])) error = files.Kill(fields[1]);
    }
    if (failed == dos_error::kNone) failed = error;
  }
  return failed;
}

// Makes the steps of a change whose record of steps was in place: a temporary file that is
// no longer there was put in place already.
[[nodiscard]] int FinishSteps(DosFiles& files, const std::vector<std::string>& lines) {
  std::set<std::string> directories{DirectoryPart(kChangeRecordName)};
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> fields = Fields(lines[i]);
    int error = dos_error::kNone;
    if (fields[0] == "move" && fields.size() == 3) {
      if (IsThere(files, fields[1])) error = files.Replace(fields[1], fields[2]);
      directories.insert(DirectoryPart(fields[2]));
    } else if (fields[0] == "kill" && fields.size() == 2) {
      if (IsThere(files, fields[1])) error = files.Kill(fields[1]);
      directories.insert(DirectoryPart(fields[1]));
    }
    if (error != dos_error::kNone) return error;
  }
  for (const std::string& directory : directories) {
    if (const int error = files.FlushDirectoryOf(directory + kChangeRecordName);
        error != dos_error::kNone) {
      return error;
    }
  }
  return dos_error::kNone;
}

int RemoveTemporariesIn(DosFiles& files, std::string_view directory) {
  std::vector<FindEntry> found;
  if (files.FindAll(std::string(directory) + "QL??????.$$$", kEveryEntry, found) !=
      dos_error::kNone) {
    return 0;
  }
  int removed = 0;
  for (const FindEntry& entry : found) {
    if (!IsTemporaryName(entry.name)) continue;
    if (files.Kill(std::string(directory) + entry.name) == dos_error::kNone) ++removed;
  }
  // Left-overs that come back after a crash are removed again at the next start.
  if (removed > 0) {
    static_cast<void>(files.FlushDirectoryOf(std::string(directory) + kChangeRecordName));
  }
  return removed;
}

// Whether a killed change may have left something in the library: its record or a temporary
// file of ours. Without either there is nothing to do, and the lock file is not made, so a
// start or a command that only reads leaves the library as it found it.
bool AnythingLeftBehind(DosFiles& files) {
  if (IsThere(files, kChangeRecordName)) return true;
  std::vector<FindEntry> found;
  return files.FindAll("QL??????.$$$", kEveryEntry, found) == dos_error::kNone &&
         std::any_of(found.begin(), found.end(),
                     [](const FindEntry& entry) { return IsTemporaryName(entry.name); });
}

}  // namespace

Recovery FinishInterruptedChange(DosFiles& files) {
  Recovery recovery;
  if (!AnythingLeftBehind(files)) return recovery;
  ChangeLock lock;
  const int locked = lock.TakeLibrary(files, 0);
  if (locked == kHeldByAnotherCopy) {
    recovery.busy = true;
    return recovery;
  }
  // A library the user may not write cannot hold a change of ours.
  if (locked != dos_error::kNone) return recovery;

  if (IsThere(files, kChangeRecordName)) {
    std::string bytes;
    recovery.error = ReadWhole(files, kChangeRecordName, bytes);
    const std::vector<std::string> lines = RecordLines(bytes);
    if (recovery.error == dos_error::kNone && lines.empty()) {
      recovery.error = dos_error::kBadFileName;  // not a record of ours: left alone
    }
    if (recovery.error == dos_error::kNone) {
      const bool steps = lines[1] == "steps";
      recovery.error = steps ? FinishSteps(files, lines) : TakeBack(files, lines);
      if (recovery.error == dos_error::kNone) {
        recovery.error = files.Kill(kChangeRecordName);
        // A record that comes back after a crash is finished once more, to the same end.
        if (recovery.error == dos_error::kNone) {
          static_cast<void>(files.FlushDirectoryOf(kChangeRecordName));
        }
      }
      recovery.finished = steps && recovery.error == dos_error::kNone;
      recovery.takenBack = !steps && recovery.error == dos_error::kNone;
    }
  }
  recovery.leftovers = RemoveTemporariesIn(files, "");
  return recovery;
}

int RemoveLeftoversBeside(DosFiles& files, std::string_view dosName) {
  ChangeLock lock;
  if (lock.TakeFile(files, dosName) != dos_error::kNone) return 0;
  return RemoveTemporariesIn(files, DirectoryPart(dosName));
}

}  // namespace quill::platform
