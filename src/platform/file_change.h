// A change to the library that outlasts a kill at any instant: it leaves the files as they were
// before it or as they are after it, never between.
//
// A change (FileChange) holds the library's lock (change_lock.h) from before it reads what it
// changes to its end. It appends to files in place only after noting their lengths in the
// change record ("QUILL.JNL" in the library), and writes every file it rewrites as a new
// temporary file beside the old one (beside where a link to a regular file points, so the link
// stays a link). At Commit everything written is flushed to the disk, the record is replaced
// by one that names the renames and deletions still to do, the steps are made, and the record
// is removed. At the next start FinishInterruptedChange carries a record of steps to its end,
// or takes back the appends a record of lengths names, before anything is read, and removes
// the temporary files of the program's own that a kill left in the library.
//
// The record and the temporary files are written through the file layer, so a test's fault
// injector sees every step (each write, flush, rename and deletion) and can end the change at
// any of them as a kill would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/change_lock.h"
#include "platform/dosfiles.h"

namespace quill::platform {

inline constexpr char kChangeRecordName[] = "QUILL.JNL";

class FileChange {
 public:
  explicit FileChange(DosFiles& files) : files_(files) {}
  // A change that was not committed is taken back (Abandon).
  ~FileChange();
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;

  // Takes the library's lock. 0, kHeldByAnotherCopy, or the error of the lock file.
  [[nodiscard]] int Lock();

  // The files the change will append to (created when missing). Their lengths now, or that
  // they are not there, go into the change record before a byte is appended, so that a change
  // that does not come to its end is cut back to them. 0 or the error of writing the record.
  [[nodiscard]] int WillAppend(const std::vector<std::string>& names);

  // A new, empty temporary file beside `target` that is to take its place at Commit, closed
  // again; the caller writes it. `target` may be missing, or a link to a regular file (the
  // file is then made beside where it points). At Commit the file gets the target's mode and,
  // where the user may give them, its owner and group. 0, or the error (of the target, or of
  // the create).
  [[nodiscard]] int NewFile(std::string_view target, std::string& temporary);
  // The same, written with `bytes` at once.
  [[nodiscard]] int NewFileWith(std::string_view target, std::string_view bytes);
  // A file to delete at Commit.
  void Remove(std::string_view target);

  // Flushes what was written, records the steps, makes them, removes the record. 0, or the
  // error of the step that failed: before the record of steps is in place the change is taken
  // back (committed() is false); after it the change stands (committed() is true), and what a
  // failure leaves of its steps is finished at the next start.
  [[nodiscard]] int Commit();
  // Takes the change back: appended files cut to their lengths (a file the change created
  // deleted), temporary files removed, the record removed.
  void Abandon();

  bool committed() const { return committed_ && !abandoned_; }

 private:
  struct Append {
    std::string name;
    bool existed = false;
    uint64_t length = 0;
  };
  struct Step {
    std::string temporary;  // empty for a deletion
    std::string target;
  };

  [[nodiscard]] int WriteRecord(bool steps);
  // The renames and deletions, each passed over when made already, then the record removed.
  [[nodiscard]] int MakeSteps();
  [[nodiscard]] int RemoveRecord();
  [[nodiscard]] int FlushFile(std::string_view name);
  [[nodiscard]] int FlushOtherDirectories();

  DosFiles& files_;
  ChangeLock lock_;
  std::vector<Append> appends_;
  std::vector<std::string> temporaries_;  // made by NewFile, not yet in place
  std::vector<Step> steps_;
  bool recordWritten_ = false;
  bool committed_ = false;
  bool abandoned_ = false;
};

// Where a change writes `dosName`: the name itself, or for a symbolic link to a regular file,
// the DOS name of the file it leads to. 0, or kNotARegularFile for a link to anything else.
int WhereChangesGo(const DosFiles& files, std::string_view dosName, std::string& target);

// What the start of the reader or of a shell command found.
struct Recovery {
  bool busy = false;       // another copy holds the lock: nothing was looked at
  bool finished = false;   // a change's last steps were made
  bool takenBack = false;  // a change that had not reached its steps was taken back
  int leftovers = 0;       // temporary files of the program's own removed
  int error = 0;           // a step that failed (the record stays for the next start)
};

// Carries a change record left in the library (the current directory) to its end, or takes
// it back, and removes the temporary files of the program's own there; only when no other copy
// of the reader holds the library's lock.
Recovery FinishInterruptedChange(DosFiles& files);

// Removes the temporary files of the program's own beside `dosName` (the settings save's copy
// of the program file) when no other copy holds a lock on that file. The number removed.
int RemoveLeftoversBeside(DosFiles& files, std::string_view dosName);

}  // namespace quill::platform
