// The temporary files the program has made and not yet put in place or removed. Should the
// program be ended by a signal or lose its terminal meanwhile, they are removed before it
// ends, so that no half-written copy is left in the user's folder.
#pragma once

#include <string>
#include <string_view>

namespace quill::platform {

class DosFiles;

namespace temporary_files {

// Notes a temporary file by its host path; false when too many are noted already (the file
// is then simply not removed by a signal).
bool Add(const std::string& hostPath);
// The file was put in place or removed: it is no longer the program's to remove.
void Drop(const std::string& hostPath);
// The same by DOS name, as the file layer resolves it now.
void AddByName(const DosFiles& files, std::string_view dosName);
void DropByName(const DosFiles& files, std::string_view dosName);

// Removes every noted file. Async-signal-safe: the crash handler runs it too.
void RemoveAll();

// How many files are noted (for tests).
int Count();

}  // namespace temporary_files
}  // namespace quill::platform
