/*
 * Creates temporary files next to a target file and keeps the table of files to clean up in step
 * with them. CreateTemporaryBeside tries candidate names until one can be created, then notes it;
 * RemoveTemporary and TemporaryPutInPlace take it off the table again.
 */
#include "platform/temporary_names.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/temporary_files.h"

namespace quill::platform {

namespace {

constexpr int kAttempts = 64;

// A new candidate on every call: the process, the clock and a counter mixed.
std::string NextName() {
  static uint32_t counter = 0;
  const auto now =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The counter times an odd constant differs on each call, so two calls within one clock tick
  // still start from different values.
  uint64_t mixed = now ^ (static_cast<uint64_t>(::getpid()) << 20) ^
                   (static_cast<uint64_t>(++counter) * 0x9E3779B97F4A7C15ULL);
  mixed ^= mixed >> 29;
  mixed *= 0xBF58476D1CE4E5B9ULL;
  mixed ^= mixed >> 32;
  char name[16];
  // Only 24 bits survive the mask, so a name can repeat; CreateTemporaryBeside then tries another.
  std::snprintf(name, sizeof name, "QL%06X.$$$", static_cast<unsigned>(mixed & 0xFFFFFF));
  return name;
}

std::string DirectoryPart(std::string_view dosName) {
  // The separator stays in the result: "C:\DOCS\A.TXT" gives "C:\DOCS\", "C:A.TXT" gives "C:", and
  // a bare name gives an empty string.
  const std::size_t cut = dosName.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? std::string_view()
                                                   : dosName.substr(0, cut + 1));
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsTemporaryName(std::string_view name) {
  // The length is tested first because substr(8) throws on a name shorter than that.
  if (name.size() != 12 || name.substr(0, 2) != "QL" || name.substr(8) != ".$$$") return false;
  for (char c : name.substr(2, 6)) {
    if (!IsHex(c)) return false;
  }
  return true;
}

int CreateTemporaryBeside(DosFiles& files, std::string_view besideDosName,
                          std::string& temporaryName, FileHandle& handle) {
  const std::string directory = DirectoryPart(besideDosName);
  // Returned as it stands when every attempt finds its name already in use.
  int error = dos_error::kFileAlreadyExists;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string candidate = directory + NextName();
    FindEntry entry;
    constexpr int kEveryEntry =
        dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;
    // Any other result, not just a missing entry, goes on to Open, whose error is the one
    // reported.
    if (files.FindAny(candidate, kEveryEntry, entry) == dos_error::kNone) continue;
    // The file layer creates a missing name exclusively: should the name have appeared in
    // the meantime, the open fails with 58 and another name is tried.
    error = files.Open(candidate, OpenMode::Output, handle);
    if (error == dos_error::kFileAlreadyExists || error == dos_error::kNotARegularFile) continue;
    if (error != dos_error::kNone) return error;
    temporaryName = candidate;
    temporary_files::AddByName(files, candidate);
    return dos_error::kNone;
  }
  return error;
}

void RemoveTemporary(DosFiles& files, std::string_view temporaryName) {
  FindEntry entry;
  if (files.FindAny(temporaryName, 0, entry) == dos_error::kNone) {
    static_cast<void>(files.Kill(temporaryName));
  }
  temporary_files::DropByName(files, temporaryName);
}

void TemporaryPutInPlace(DosFiles& files, std::string_view temporaryName) {
  temporary_files::DropByName(files, temporaryName);
}

}  // namespace quill::platform
