// A folder's packet names, numbered from 1 as the directory counts them. The list holds as
// many names as the folder has files; an entry past the last one reads as "" (the blank row
// under a folder's last packet).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quill {

class NameList {
 public:
  // Entry `entry` (1..Size()); "" for any other number.
  const std::string& operator[](int entry) const {
    return entry >= 1 && entry <= Size() ? names_[static_cast<std::size_t>(entry)] : Empty();
  }
  const std::string& operator[](std::size_t entry) const {
    return entry >= 1 && entry < names_.size() ? names_[entry] : Empty();
  }
  // Entry `entry` (from 1) for writing; the list grows to reach it.
  std::string& operator[](int entry) {
    return Writable(static_cast<std::size_t>(entry < 0 ? 0 : entry));
  }
  std::string& operator[](std::size_t entry) { return Writable(entry); }

  // The highest entry held.
  int Size() const { return static_cast<int>(names_.size()) - 1; }
  void Clear() { names_.resize(1); }
  // `name` as entry Size() + 1.
  void Add(std::string name) { names_.push_back(std::move(name)); }
  // Entry `entry` goes; the names after it move up one place.
  void Remove(int entry) {
    if (entry >= 1 && entry <= Size()) names_.erase(names_.begin() + entry);
  }

  // Entries 0..Size(), entry 0 unused: for the name sort over 1..count, and for taking a range
  // of names (begin() + 1 is entry 1).
  std::span<std::string> Entries() { return names_; }
  std::vector<std::string>::const_iterator begin() const { return names_.begin(); }
  std::vector<std::string>::const_iterator end() const { return names_.end(); }

 private:
  static const std::string& Empty() {
    static const std::string kEmpty;
    return kEmpty;
  }
  std::string& Writable(std::size_t entry) {
    if (entry >= names_.size()) names_.resize(entry + 1);
    return names_[entry];
  }

  std::vector<std::string> names_ = std::vector<std::string>(1);  // [0] unused
};

}  // namespace quill
