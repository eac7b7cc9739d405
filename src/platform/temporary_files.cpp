/*
 * Keeps a fixed table of host paths that RemoveAll can walk and unlink without allocating or
 * locking. Add and Drop work on host paths, while the ByName pair first resolves a DOS name and
 * does nothing when that fails. Add looks for the path before it takes a slot, so a path fills at
 * most one.
 */
#include "platform/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/dosfiles.h"

namespace quill::platform::temporary_files {

namespace {

// Plain data, so that a signal handler may walk it: a slot is taken when its path is set.
constexpr int kSlots = 16;
struct Slot {
  volatile sig_atomic_t taken = 0;
  char path[PATH_MAX] = {};
};
Slot gSlots[kSlots];

}  // namespace

bool Add(const std::string& hostPath) {
  // The longest path accepted has PATH_MAX - 1 characters, which leaves room for the terminating
  // zero.
  if (hostPath.empty() || hostPath.size() >= PATH_MAX) return false;
  for (Slot& slot : gSlots) {
    if (slot.taken && std::strcmp(slot.path, hostPath.c_str()) == 0) return true;
  }
  for (Slot& slot : gSlots) {
    if (slot.taken) continue;
    std::memcpy(slot.path, hostPath.c_str(), hostPath.size() + 1);
    // Set after the copy, because RemoveAll unlinks the path of each taken slot.
    slot.taken = 1;
    return true;
  }
  return false;
}

void Drop(const std::string& hostPath) {
  for (Slot& slot : gSlots) {
    if (slot.taken && std::strcmp(slot.path, hostPath.c_str()) == 0) slot.taken = 0;
  }
}

void AddByName(const DosFiles& files, std::string_view dosName) {
  std::string hostPath;
  if (files.Resolve(dosName, hostPath) == dos_error::kNone) Add(hostPath);
}

void DropByName(const DosFiles& files, std::string_view dosName) {
  std::string hostPath;
  if (files.Resolve(dosName, hostPath) == dos_error::kNone) Drop(hostPath);
}

void RemoveAll() {
  for (Slot& slot : gSlots) {
    if (!slot.taken) continue;
    unlink(slot.path);
    slot.taken = 0;
  }
}

int Count() {
  int count = 0;
  for (const Slot& slot : gSlots) count += slot.taken ? 1 : 0;
  return count;
}

}  // namespace quill::platform::temporary_files
