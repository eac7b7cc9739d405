#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/dos_names.h"
#include "platform/dosfiles.h"
#include "text/text.h"

namespace quill::platform {

namespace {

constexpr char kHostSeparator = '/';
// The separators of a path below a drive's root as the drive table keeps it.
constexpr std::string_view kHostSeparators{&kHostSeparator, 1};

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.empty() || path.back() != kHostSeparator) path += kHostSeparator;
    path += part;
  }
  return path;
}

std::string JoinHost(const std::string& directory, const std::string& name) {
  if (name.empty()) return directory;
  std::string path = directory;
  if (path.empty() || path.back() != kHostSeparator) path += kHostSeparator;
  return path + name;
}

// A host directory as the drive table keeps it: absolute, no trailing separator (but "/").
std::string NormalHostDirectory(const std::string& hostDirectory) {
  std::string normal = std::filesystem::path(hostDirectory).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == kHostSeparator) normal.pop_back();
  return normal.empty() ? std::string(1, kHostSeparator) : normal;
}

// The part of `path` below `root` ("" for the root itself), or false when it lies elsewhere.
bool BelowRoot(const std::string& root, const std::string& path, std::string& below) {
  if (path == root) {
    below.clear();
    return true;
  }
  const std::string prefix = root == "/" ? root : root + kHostSeparator;
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  below = path.substr(prefix.size());
  return true;
}

std::string Canonical(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : NormalHostDirectory(canonical.string());
}

int ErrorOfErrno(int code) {
  switch (code) {
    case ENOENT: return dos_error::kFileNotFound;
    case ENOTDIR: return dos_error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return dos_error::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos_error::kDiskFull;
    case EEXIST: return dos_error::kFileAlreadyExists;
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    case EINVAL:
    case ELOOP: return dos_error::kPathFileAccessError;
    case EMFILE:
    case ENFILE: return dos_error::kTooManyFiles;
    case ENAMETOOLONG: return dos_error::kBadFileName;
    case EXDEV: return dos_error::kRenameAcrossDisks;
    default: return dos_error::kDeviceIoError;
  }
}

bool IsWriteMode(OpenMode mode) { return mode == OpenMode::Output || mode == OpenMode::Append; }

// A file whose owner may not write it carries the read-only attribute, whoever runs the
// program (as DOS keeps the attribute on the file, not with the user).
bool HasReadOnlyAttribute(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

}  // namespace

struct DosFiles::OpenFile {
  int descriptor = -1;
  OpenMode mode = OpenMode::Input;
  std::string name;  // as the program gave it
  bool canWrite = false;
  uint64_t device = 0;
  uint64_t inode = 0;
};

struct DosFiles::Search {
  std::vector<FindEntry> entries;
  std::size_t next = 0;
};

struct DosFiles::Location {
  char drive = 'C';
  std::string root;                // the drive's host root
  std::vector<std::string> parts;  // host names from the root down to `directory`
  std::string directory;           // the host directory that holds the entry
  std::string leaf;     // the entry's real name, or as written when missing; "" for a directory
  std::string written;  // the last component as the program wrote it
  bool exists = false;
  struct stat info {};
  std::string hostPath;
};

namespace {

// An entry form as two numbers, so that a directory's worth of names is compared with a
// pattern in two steps each.
struct FormWords {
  uint64_t base = 0;       // the base name's eight characters
  uint32_t extension = 0;  // the extension's three

  static FormWords Of(const dos_names::EntryFormBytes& form) {
    FormWords words;
    std::memcpy(&words.base, form.data(), 8);
    std::memcpy(&words.extension, form.data() + 8, 3);
    return words;
  }
};

// A search pattern's entry form, its `?` characters matching anything.
class FormPattern {
 public:
  explicit FormPattern(const dos_names::EntryFormBytes& pattern) {
    dos_names::EntryFormBytes wanted = pattern;
    dos_names::EntryFormBytes care;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const bool any = pattern[i] == '?';
      care[i] = any ? '\0' : '\xFF';
      if (any) wanted[i] = '\0';
    }
    wanted_ = FormWords::Of(wanted);
    care_ = FormWords::Of(care);
  }
  bool Matches(const FormWords& entry) const {
    return (entry.base & care_.base) == wanted_.base &&
           (entry.extension & care_.extension) == wanted_.extension;
  }

 private:
  FormWords wanted_;
  FormWords care_;
};

}  // namespace

// A directory as one reading gave it: every entry but "." and "..", in byte order of the names,
// with what the searches and the case-blind look-ups compare worked out once.
struct DosFiles::Listing {
  struct Entry {
    uint32_t at = 0;       // where the name, as the host has it, begins in `names`
    uint32_t upperAt = 0;  // where it begins in upper case: `at` when that is the same
    uint32_t length = 0;
    FormWords form;                   // the entry form of a valid 8.3 name
    unsigned char type = DT_UNKNOWN;  // the directory entry's type
    bool shortName = false;           // a valid 8.3 name, which searches can return
    bool twin = false;                // another entry differs from it only in letter case
  };
  // Every name, and the upper-case spelling of each that has a lower-case letter, each ended by
  // a NUL.
  std::string names;
  std::vector<Entry> entries;
  // The directory itself, which another path may lead to as well.
  dev_t device = 0;
  ino_t inode = 0;
  // For each upper-case name the first entry by byte order that has it: an open-addressing
  // table of entry numbers plus one (0 is an empty slot), its size a power of two.
  std::vector<uint32_t> byUpper;

  // Reads `directory`; false with errno set when it cannot be read.
  bool Read(const std::string& directory);
  const Entry* FirstIgnoringCase(std::string_view upper) const;
  const char* Name(const Entry& entry) const { return names.data() + entry.at; }
  // In upper case: what look-ups compare and searches return.
  std::string_view Upper(const Entry& entry) const {
    return std::string_view(names).substr(entry.upperAt, entry.length);
  }
};

// The listings kept while a scope is open, by host directory; the lock lets files be looked up
// from more than one thread.
struct DosFiles::Listings {
  std::mutex lock;
  int scopes = 0;
  std::map<std::string, std::shared_ptr<const Listing>> kept;
  uint64_t reads = 0;
};

namespace {

// The first eight bytes of a name as one number, which settles most comparisons of byte order.
uint64_t NamePrefix(std::string_view name) {
  uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return prefix;
}

// A name as a directory reading gives it, kept in a buffer of names.
struct ReadName {
  uint64_t prefix;  // NamePrefix
  uint32_t at;
  uint32_t length;
  unsigned char type;
};

// Puts names in byte order: a radix sort on their first eight bytes (a byte that all names
// share costs nothing), then the rest of the names that share those eight bytes.
void SortByName(std::vector<ReadName>& names, std::string_view bytes) {
  std::vector<ReadName> spare(names.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const ReadName& name : names) ++start[((name.prefix >> shift) & 0xFF) + 1];
    if (std::find(start.begin(), start.end(), names.size()) != start.end()) continue;
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    for (const ReadName& name : names) spare[start[(name.prefix >> shift) & 0xFF]++] = name;
    names.swap(spare);
  }
  auto rest = [bytes](const ReadName& name) {
    return name.length <= 8 ? std::string_view() : bytes.substr(name.at + 8, name.length - 8);
  };
  for (auto run = names.begin(); run != names.end();) {
    const auto end = std::find_if(
        run, names.end(), [run](const ReadName& name) { return name.prefix != run->prefix; });
    if (end - run > 1) {
      std::sort(run, end,
                [&rest](const ReadName& a, const ReadName& b) { return rest(a) < rest(b); });
    }
    run = end;
  }
}

// A quick hash of an upper-case name, from its first and last eight bytes and its length.
std::size_t UpperHash(std::string_view upper) {
  uint64_t head = 0;
  uint64_t tail = 0;
  std::memcpy(&head, upper.data(), std::min<std::size_t>(upper.size(), 8));
  if (upper.size() > 8) {
    const std::size_t count = std::min<std::size_t>(upper.size() - 8, 8);
    std::memcpy(&tail, upper.data() + upper.size() - count, count);
  }
  uint64_t mixed = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ upper.size()) * 0xBF58476D1CE4E5B9ull;
  return static_cast<std::size_t>(mixed ^ (mixed >> 31));
}

}  // namespace

bool DosFiles::Listing::Read(const std::string& directory) {
  // The names as they come, in one buffer, put in order before each entry is made.
  std::vector<ReadName> raw;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return false;
  // Room for about as many names as the directory's size suggests (a directory entry takes at
  // least 16 bytes on the common file systems), so that a large one is not copied as it grows.
  struct stat info {};
  const bool known = ::fstat(::dirfd(listing), &info) == 0;
  device = known ? info.st_dev : 0;
  inode = known ? info.st_ino : 0;
  if (known && info.st_size > 0) {
    const auto guess = std::min<std::size_t>(static_cast<std::size_t>(info.st_size) / 16, 1 << 20);
    raw.reserve(guess);
    names.reserve(guess * 13);
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    raw.push_back({NamePrefix(name), static_cast<uint32_t>(names.size()),
                   static_cast<uint32_t>(name.size()), entry->d_type});
    names += name;
    names += '\0';
  }
  ::closedir(listing);
  SortByName(raw, names);
  entries.reserve(raw.size());
  for (const ReadName& r : raw) {
    const std::string_view name(names.data() + r.at, r.length);
    Entry& added = entries.emplace_back();
    added.at = r.at;
    added.upperAt = r.at;
    added.length = r.length;
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      added.upperAt = static_cast<uint32_t>(names.size());
      names += text::UpperCase(name);
      names += '\0';
    }
    added.type = r.type;
    // `name` may have moved with the names it was appended to.
    const std::string_view moved(Name(added), added.length);
    added.shortName = dos_names::IsValidShortName(moved);
    if (added.shortName) added.form = FormWords::Of(dos_names::EntryFormOf(moved));
  }

  std::size_t slots = 16;
  while (slots < 2 * entries.size()) slots *= 2;
  byUpper.assign(slots, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    std::size_t slot = UpperHash(Upper(entry)) & (slots - 1);
    for (; byUpper[slot] != 0; slot = (slot + 1) & (slots - 1)) {
      Entry& first = entries[byUpper[slot] - 1];
      if (Upper(first) == Upper(entry)) {
        first.twin = entry.twin = true;
        break;
      }
    }
    if (byUpper[slot] == 0) byUpper[slot] = static_cast<uint32_t>(i + 1);
  }
  return true;
}

const DosFiles::Listing::Entry* DosFiles::Listing::FirstIgnoringCase(std::string_view upper) const {
  const std::size_t mask = byUpper.size() - 1;
  for (std::size_t slot = UpperHash(upper) & mask; byUpper[slot] != 0; slot = (slot + 1) & mask) {
    const Entry& entry = entries[byUpper[slot] - 1];
    if (Upper(entry) == upper) return &entry;
  }
  return nullptr;
}

DosFiles::ListingScope::ListingScope(const DosFiles& files) : files_(files) {
  const std::lock_guard hold(files_.listings_->lock);
  ++files_.listings_->scopes;
}

DosFiles::ListingScope::~ListingScope() {
  const std::lock_guard hold(files_.listings_->lock);
  if (--files_.listings_->scopes == 0) files_.listings_->kept.clear();
}

void DosFiles::ForgetListings() const {
  const std::lock_guard hold(listings_->lock);
  listings_->kept.clear();
}

void DosFiles::ForgetListingOf(const std::string& directory) const {
  struct stat info {};
  const bool known = ::stat(directory.c_str(), &info) == 0;
  const std::lock_guard hold(listings_->lock);
  if (!known) {
    listings_->kept.clear();
    return;
  }
  std::erase_if(listings_->kept, [&](const auto& kept) {
    const Listing& listing = *kept.second;
    return kept.first == directory || listing.inode == 0 ||
           (listing.device == info.st_dev && listing.inode == info.st_ino);
  });
}

uint64_t DosFiles::DirectoryReads() const {
  const std::lock_guard hold(listings_->lock);
  return listings_->reads;
}

std::shared_ptr<const DosFiles::Listing> DosFiles::ListingOf(const std::string& directory,
                                                             int& code) const {
  const std::lock_guard hold(listings_->lock);
  if (listings_->scopes > 0) {
    if (const auto kept = listings_->kept.find(directory); kept != listings_->kept.end()) {
      return kept->second;
    }
  }
  ++listings_->reads;
  auto listing = std::make_shared<Listing>();
  if (!listing->Read(directory)) {
    code = errno;
    return nullptr;
  }
  if (listings_->scopes > 0) listings_->kept[directory] = listing;
  return listing;
}

int DosFiles::LookUp(const std::string& directory, const std::string& name, std::string& realName,
                     struct stat& info) const {
  if (::stat(JoinHost(directory, name).c_str(), &info) == 0) {
    realName = name;
    return dos_error::kNone;
  }
  if (errno != ENOENT) return ErrorOfErrno(errno);
  int code = 0;
  const std::shared_ptr<const Listing> listing = ListingOf(directory, code);
  if (!listing) return ErrorOfErrno(code);
  const Listing::Entry* best = listing->FirstIgnoringCase(text::UpperCase(name));
  if (best == nullptr || ::stat(JoinHost(directory, listing->Name(*best)).c_str(), &info) != 0) {
    return dos_error::kFileNotFound;
  }
  realName = listing->Name(*best);
  return dos_error::kNone;
}

namespace {

// A directory to search that cannot be read: missing, or the error it gives.
int ErrorOfMissingDirectory(int code) {
  return code == ENOENT || code == ENOTDIR ? dos_error::kPathNotFound : ErrorOfErrno(code);
}

int AttributesOf(std::string_view name, const struct stat& info) {
  int attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= dos_attribute::kDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attributes |= dos_attribute::kArchive;
  } else {
    attributes |= dos_attribute::kSystem;
  }
  if (name.front() == '.') attributes |= dos_attribute::kHidden;
  if (HasReadOnlyAttribute(info)) attributes |= dos_attribute::kReadOnly;
  return attributes;
}

// Hidden and system files and directories are found only when the search asks for them.
bool Wanted(int attributes, int attributeMask) {
  constexpr int kSpecial =
      dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;
  return (attributes & kSpecial & ~attributeMask) == 0;
}

// The file type a directory entry gives, or 0 where only a look at the file can tell: an
// unknown type, or a link, which stands for what it points to.
mode_t ModeOfEntryType(unsigned char type) {
  switch (type) {
    case DT_REG: return S_IFREG;
    case DT_DIR: return S_IFDIR;
    case DT_FIFO: return S_IFIFO;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    case DT_SOCK: return S_IFSOCK;
    default: return 0;
  }
}

uint64_t EntrySize(const struct stat& info) {
  return S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
}

bool RootReady(const std::map<char, std::string>& drives, char letter) {
  const auto drive = drives.find(letter);
  if (drive == drives.end()) return false;
  struct stat info {};
  return ::stat(drive->second.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}


// The user's home directory: $HOME when it is an absolute path, else the user database's.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return "/";
}

// The letter whose root is the host's root, for Unix paths; the current drive when none is.
char HostRootDrive(const std::map<char, std::string>& drives, char current) {
  for (const auto& [letter, root] : drives) {
    if (root == "/") return letter;
  }
  return current;
}

}  // namespace

DosFiles::DosFiles() : listings_(std::make_unique<Listings>()) {
  MapDrive('C', HomeDirectory());
  MapDrive('Z', "/");
}

DosFiles::~DosFiles() {
  for (auto& [handle, file] : open_) ::close(file->descriptor);
}

void DosFiles::MapDrive(char letter, std::string hostDirectory) {
  letter = text::UpperCase(letter);
  const std::unique_lock lock(namesLock_);
  drives_[letter] = NormalHostDirectory(hostDirectory);
  currentDirectory_[letter].clear();
}

void DosFiles::UnmapDrive(char letter) {
  letter = text::UpperCase(letter);
  const std::unique_lock lock(namesLock_);
  drives_.erase(letter);
  currentDirectory_.erase(letter);
}

bool DosFiles::SetCurrentDrive(char letter) {
  letter = text::UpperCase(letter);
  if (drives_.count(letter) == 0) return false;
  const std::unique_lock lock(namesLock_);
  currentDrive_ = letter;
  return true;
}

bool DosFiles::SetCurrentHostDirectory(const std::string& hostDirectory) {
  Touch();
  struct stat info {};
  if (::stat(hostDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // The drive with the nearest root holding the path (C:, the home directory, before Z:, the
  // host's root), the current drive among equals; the names as given first, then the real
  // paths behind links.
  const std::string normal = NormalHostDirectory(hostDirectory);
  for (const bool canonical : {false, true}) {
    char best = 0;
    std::size_t bestRoot = 0;
    std::string bestBelow;
    for (const auto& [letter, root] : drives_) {
      std::string below;
      const std::string rootPath = canonical ? Canonical(root) : root;
      const bool inside = canonical ? BelowRoot(rootPath, Canonical(hostDirectory), below)
                                    : BelowRoot(rootPath, normal, below);
      if (!inside) continue;
      if (best == 0 || rootPath.size() > bestRoot ||
          (rootPath.size() == bestRoot && letter == currentDrive_)) {
        best = letter;
        bestRoot = rootPath.size();
        bestBelow = below;
      }
    }
    if (best != 0) {
      const std::unique_lock lock(namesLock_);
      currentDrive_ = best;
      currentDirectory_[best] = bestBelow;
      return true;
    }
  }
  return false;
}

void DosFiles::ReadDriveTable(std::string_view table, std::vector<std::string>& rejected) {
  std::size_t at = 0;
  while (at < table.size()) {
    std::size_t end = table.find('\n', at);
    if (end == std::string_view::npos) end = table.size();
    std::string_view line = table.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    const char letter = text::UpperCase(line[0]);
    std::string_view directory = line.size() >= 2 ? line.substr(2) : std::string_view();
    while (!directory.empty() && (directory.front() == ' ' || directory.front() == '\t')) {
      directory.remove_prefix(1);
    }
    if (letter < 'A' || letter > 'Z' || line.size() < 2 || line[1] != ':' || directory.empty() ||
        directory.front() != '/') {
      rejected.emplace_back(line);
      continue;
    }
    MapDrive(letter, std::string(directory));
  }
}

std::string DosFiles::CurrentDirectory() const {
  std::string directory = std::string(1, currentDrive_) + ":\\";
  const auto below = currentDirectory_.find(currentDrive_);
  if (below == currentDirectory_.end()) return directory;
  for (char c : below->second) directory += c == kHostSeparator ? '\\' : text::UpperCase(c);
  return directory;
}

bool DosFiles::DriveReady(char letter) const {
  Touch();
  if (letter == '@' || letter == '`') letter = currentDrive_;
  return RootReady(drives_, text::UpperCase(letter));
}

int DosFiles::Locate(std::string_view dosName, bool wildcardLeaf, Location& where) const {
  where.drive = 0;
  where.exists = false;
  const int error = LocateOnDrive(dosName, wildcardLeaf, where);
  // An entry found below the drive's root shows that the root is there, so the common look-up
  // of an existing file costs no call for it; anything else first asks whether the drive
  // answers, as a drive whose root has gone is not ready.
  const bool rootShown = error == dos_error::kNone && where.exists && where.hostPath != where.root;
  if (where.drive != 0 && !rootShown && !RootReady(drives_, where.drive)) {
    return dos_error::kDiskNotReady;
  }
  return error;
}

int DosFiles::LocateOnDrive(std::string_view dosName, bool wildcardLeaf, Location& where) const {
  const dos_names::DosPath name = dos_names::ParseDosPath(dosName, wildcardLeaf);
  if (name.fault == dos_names::NameFault::Blank || name.fault == dos_names::NameFault::BadDrive) {
    return dos_error::kBadFileName;
  }
  const char drive = name.drive != 0     ? name.drive
                     : name.unixAbsolute ? HostRootDrive(drives_, currentDrive_)
                                         : currentDrive_;
  const auto mapped = drives_.find(drive);
  if (mapped == drives_.end()) return dos_error::kDiskNotReady;
  where.drive = drive;
  where.root = mapped->second;
  if (name.fault != dos_names::NameFault::None) return dos_error::kBadFileName;
  const std::vector<std::string>& components = name.components;

  where.parts.clear();
  if (!name.absolute) {
    const auto current = currentDirectory_.find(where.drive);
    if (current != currentDirectory_.end()) {
      where.parts = text::SplitComponents(current->second, kHostSeparators);
    }
  }
  // ".." never climbs above the drive's root.
  auto step = [&where](const std::string& component) {
    if (component == "..") {
      if (!where.parts.empty()) where.parts.pop_back();
      return true;
    }
    return component == ".";
  };
  for (std::size_t k = 0; k + 1 < components.size(); ++k) {
    if (step(components[k])) continue;
    std::string real;
    struct stat info {};
    const int error = LookUp(JoinHost(where.root, where.parts), components[k], real, info);
    if (error == dos_error::kFileNotFound || (error == 0 && !S_ISDIR(info.st_mode))) {
      return dos_error::kPathNotFound;
    }
    if (error != 0) return error;
    where.parts.push_back(real);
  }

  where.leaf.clear();
  where.written.clear();
  where.exists = false;
  if (components.empty() || step(components.back())) {
    // The name is a directory itself: a drive's root, "." or "..".
    where.directory = JoinHost(where.root, where.parts);
    where.hostPath = where.directory;
    if (::stat(where.hostPath.c_str(), &where.info) != 0) return dos_error::kPathNotFound;
    where.exists = true;
    return dos_error::kNone;
  }
  where.directory = JoinHost(where.root, where.parts);
  where.written = components.back();
  where.leaf = where.written;
  if (!dos_names::HasWildcard(where.written)) {
    std::string real;
    const int error = LookUp(where.directory, where.written, real, where.info);
    if (error == dos_error::kNone) {
      where.leaf = real;
      where.exists = true;
    } else if (error != dos_error::kFileNotFound) {
      return error;
    }
  }
  where.hostPath = JoinHost(where.directory, where.leaf);
  return dos_error::kNone;
}

int DosFiles::Resolve(std::string_view dosName, std::string& hostPath) const {
  Touch();
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) return error;
  hostPath = where.hostPath;
  return dos_error::kNone;
}

bool DosFiles::IsOpen(uint64_t device, uint64_t inode, bool writing) const {
  for (const auto& [handle, file] : open_) {
    if (file->device != device || file->inode != inode) continue;
    if (writing || IsWriteMode(file->mode)) return true;
  }
  return false;
}

int DosFiles::Open(std::string_view dosName, OpenMode mode, FileHandle& handle) {
  return OpenFound(dosName, mode, handle, false);
}

int DosFiles::OpenIfThere(std::string_view dosName, OpenMode mode, FileHandle& handle,
                          uint64_t* length) {
  if (mode != OpenMode::Input && mode != OpenMode::BinaryRead) return Fail(dos_error::kBadFileMode);
  return OpenFound(dosName, mode, handle, true, length);
}

int DosFiles::OpenFound(std::string_view dosName, OpenMode mode, FileHandle& handle,
                        bool quietWhenAbsent, uint64_t* length) {
  Touch();
  if (const int error = Inject(FileOp::Open, dosName); error != 0) return Fail(error);
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) {
    return quietWhenAbsent ? dos_error::kFileNotFound : Fail(error);
  }
  if (quietWhenAbsent && (!where.exists || S_ISDIR(where.info.st_mode))) {
    return dos_error::kFileNotFound;
  }
  const bool wantsWrite = mode != OpenMode::Input && mode != OpenMode::BinaryRead;
  bool canWrite = wantsWrite;
  if (where.exists) {
    // Only regular files are opened: a directory, a device, a pipe or a socket, directly or
    // through a symbolic link, is not a file the program may read or write.
    if (!S_ISREG(where.info.st_mode)) return Fail(dos_error::kNotARegularFile);
    if (IsOpen(where.info.st_dev, where.info.st_ino, IsWriteMode(mode))) {
      return Fail(dos_error::kFileAlreadyOpen);
    }
    if (wantsWrite && HasReadOnlyAttribute(where.info)) {
      // BINARY without an access clause falls back to reading; the others cannot open.
      if (mode != OpenMode::Binary) return Fail(dos_error::kPermissionDenied);
      canWrite = false;
    }
  } else {
    // A symbolic link that leads nowhere is not followed to create its target.
    struct stat link {};
    if (::lstat(where.hostPath.c_str(), &link) == 0) return Fail(dos_error::kNotARegularFile);
    if (!wantsWrite) return Fail(dos_error::kFileNotFound);
    if (!IsValidShortName(where.written)) return Fail(dos_error::kBadFileName);
  }

  // Not blocking on the open itself, should the name have become a pipe in the meantime.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case OpenMode::Input:
    case OpenMode::BinaryRead: flags |= O_RDONLY; break;
    case OpenMode::Output: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case OpenMode::Binary: flags |= (canWrite ? O_RDWR : O_RDONLY) | O_CREAT; break;
  }
  if (where.exists) flags &= ~O_CREAT;
  // A new file is created only where no entry is, never through a link or over a file that
  // appeared in the meantime.
  if (!where.exists) flags |= O_EXCL;
  int descriptor = ::open(where.hostPath.c_str(), flags, 0666);
  if (descriptor < 0 && mode == OpenMode::Binary && canWrite && where.exists &&
      (errno == EACCES || errno == EROFS)) {
    canWrite = false;
    descriptor = ::open(where.hostPath.c_str(), O_CLOEXEC | O_NONBLOCK | O_RDONLY);
  }
  if (descriptor < 0) return Fail(ErrorOfErrno(errno));
  // A name is new in its directory: the listings of other directories still hold.
  if (!where.exists) ForgetListingOf(where.directory);

  // What was opened is checked again: the name may lead elsewhere than it did a moment ago.
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return Fail(dos_error::kNotARegularFile);
  }
  // A regular file reads and writes the same with or without O_NONBLOCK; the flag is taken off
  // only where the program writes, so that the common open to read costs no more calls.
  if (canWrite) {
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  }
  if (length != nullptr) *length = static_cast<uint64_t>(info.st_size);
  auto file = std::make_unique<OpenFile>();
  file->descriptor = descriptor;
  file->mode = mode;
  file->name = std::string(dosName);
  file->canWrite = canWrite;
  file->device = info.st_dev;
  file->inode = info.st_ino;
  handle = nextHandle_++;
  open_[handle] = std::move(file);
  return dos_error::kNone;
}

int DosFiles::Close(FileHandle handle) {
  Touch();
  const auto file = open_.find(handle);
  if (file == open_.end()) return Fail(dos_error::kBadFileNameOrNumber);
  if (const int error = Inject(FileOp::Close, file->second->name); error != 0) return Fail(error);
  const int result = ::close(file->second->descriptor);
  const int code = errno;
  open_.erase(file);
  // The descriptor is gone either way; a failed close means data did not reach the disk.
  if (result != 0 && code != EINTR) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::Read(FileHandle handle, uint64_t offset, void* data, std::size_t size,
                   std::size_t& got) {
  Touch();
  got = 0;
  const auto found = open_.find(handle);
  if (found == open_.end()) return Fail(dos_error::kBadFileNameOrNumber);
  const OpenFile& file = *found->second;
  if (const int error = Inject(FileOp::Read, file.name); error != 0) return Fail(error);
  if (IsWriteMode(file.mode)) return Fail(dos_error::kBadFileMode);
  auto* bytes = static_cast<char*>(data);
  while (got < size) {
    const ssize_t count =
        ::pread(file.descriptor, bytes + got, size - got, static_cast<off_t>(offset + got));
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = ErrorOfErrno(errno);
      got = 0;
      return Fail(error);
    }
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  return dos_error::kNone;
}

int DosFiles::Write(FileHandle handle, uint64_t offset, const void* data, std::size_t size) {
  Touch();
  const auto found = open_.find(handle);
  if (found == open_.end()) return Fail(dos_error::kBadFileNameOrNumber);
  const OpenFile& file = *found->second;
  if (const int error = Inject(FileOp::Write, file.name); error != 0) return Fail(error);
  if (file.mode == OpenMode::Input || file.mode == OpenMode::BinaryRead) {
    return Fail(dos_error::kBadFileMode);
  }
  if (!file.canWrite) return Fail(dos_error::kPermissionDenied);
  struct stat before {};
  const bool sized = ::fstat(file.descriptor, &before) == 0;
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  const bool positioned = file.mode != OpenMode::Append;
  while (done < size) {
    ssize_t count = positioned ? ::pwrite(file.descriptor, bytes + done, size - done,
                                          static_cast<off_t>(offset + done))
                               : ::write(file.descriptor, bytes + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int error = count < 0 ? ErrorOfErrno(errno) : dos_error::kDiskFull;
      // A write that failed half-way leaves the file no longer than it was.
      if (sized) {
        struct stat after {};
        if (::fstat(file.descriptor, &after) == 0 && after.st_size > before.st_size) {
          [[maybe_unused]] const int ignored = ::ftruncate(file.descriptor, before.st_size);
        }
      }
      return Fail(error);
    }
    done += static_cast<std::size_t>(count);
  }
  return dos_error::kNone;
}

int DosFiles::Length(FileHandle handle, uint64_t& length) {
  Touch();
  const auto found = open_.find(handle);
  if (found == open_.end()) return Fail(dos_error::kBadFileNameOrNumber);
  struct stat info {};
  if (::fstat(found->second->descriptor, &info) != 0) return Fail(ErrorOfErrno(errno));
  length = static_cast<uint64_t>(info.st_size);
  return dos_error::kNone;
}

int DosFiles::Truncate(FileHandle handle, uint64_t length) {
  Touch();
  const auto found = open_.find(handle);
  if (found == open_.end()) return Fail(dos_error::kBadFileNameOrNumber);
  const OpenFile& file = *found->second;
  if (const int error = Inject(FileOp::Truncate, file.name); error != 0) return Fail(error);
  if (file.mode == OpenMode::Input || file.mode == OpenMode::BinaryRead) {
    return Fail(dos_error::kBadFileMode);
  }
  if (!file.canWrite) return Fail(dos_error::kPermissionDenied);
  if (::ftruncate(file.descriptor, static_cast<off_t>(length)) != 0) {
    return Fail(ErrorOfErrno(errno));
  }
  return dos_error::kNone;
}

int DosFiles::Flush(FileHandle handle) {
  Touch();
  const auto found = open_.find(handle);
  if (found == open_.end()) return Fail(dos_error::kBadFileNameOrNumber);
  if (const int error = Inject(FileOp::Flush, found->second->name); error != 0) return Fail(error);
  if (flushes_ && ::fsync(found->second->descriptor) != 0) return Fail(ErrorOfErrno(errno));
  return dos_error::kNone;
}

int DosFiles::FlushDirectoryOf(std::string_view dosName) {
  Touch();
  if (const int error = Inject(FileOp::Flush, dosName); error != 0) return Fail(error);
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) return Fail(error);
  if (!flushes_) return dos_error::kNone;
  const int descriptor = ::open(where.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return Fail(ErrorOfErrno(errno));
  const int result = ::fsync(descriptor);
  const int code = errno;
  ::close(descriptor);
  // Some file systems cannot flush a directory; their renames are then as safe as they get.
  if (result != 0 && code != EINVAL && code != EROFS) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::Kill(std::string_view dosName) {
  Touch();
  if (const int error = Inject(FileOp::Kill, dosName); error != 0) return Fail(error);
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) return Fail(error);
  if (!where.exists) return Fail(dos_error::kFileNotFound);
  if (S_ISDIR(where.info.st_mode)) return Fail(dos_error::kPathFileAccessError);
  if (IsOpen(where.info.st_dev, where.info.st_ino, true)) return Fail(dos_error::kFileAlreadyOpen);
  if (HasReadOnlyAttribute(where.info)) return Fail(dos_error::kPermissionDenied);
  const int result = ::unlink(where.hostPath.c_str());
  const int code = errno;
  ForgetListings();
  if (result != 0) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::Rename(std::string_view from, std::string_view to) {
  Touch();
  if (const int error = Inject(FileOp::Rename, from); error != 0) return Fail(error);
  Location source;
  if (const int error = Locate(from, false, source); error != 0) return Fail(error);
  if (!source.exists || source.leaf.empty()) return Fail(dos_error::kFileNotFound);
  Location target;
  if (const int error = Locate(to, false, target); error != 0) return Fail(error);
  if (target.drive != source.drive) return Fail(dos_error::kRenameAcrossDisks);
  if (target.leaf.empty()) return Fail(dos_error::kFileAlreadyExists);
  const bool sameEntry = target.exists && target.info.st_dev == source.info.st_dev &&
                         target.info.st_ino == source.info.st_ino;
  if (target.exists && !sameEntry) return Fail(dos_error::kFileAlreadyExists);
  if (!IsValidShortName(target.written)) return Fail(dos_error::kBadFileName);
  // A new spelling of the same name keeps the letters as the program wrote them.
  const std::string destination = JoinHost(target.directory, target.written);
  if (destination == source.hostPath) return dos_error::kNone;
  int result = ::renameat2(AT_FDCWD, source.hostPath.c_str(), AT_FDCWD, destination.c_str(),
                           sameEntry ? 0 : RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS) && !sameEntry) {
    result = ::rename(source.hostPath.c_str(), destination.c_str());
  }
  const int code = errno;
  ForgetListings();
  if (result != 0) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::Replace(std::string_view source, std::string_view target) {
  Touch();
  if (const int error = Inject(FileOp::Replace, target); error != 0) return Fail(error);
  Location from;
  if (const int error = Locate(source, false, from); error != 0) return Fail(error);
  if (!from.exists) return Fail(dos_error::kFileNotFound);
  if (S_ISDIR(from.info.st_mode)) return Fail(dos_error::kPathFileAccessError);
  Location to;
  if (const int error = Locate(target, false, to); error != 0) return Fail(error);
  if (to.drive != from.drive) return Fail(dos_error::kRenameAcrossDisks);
  if (to.exists && S_ISDIR(to.info.st_mode)) return Fail(dos_error::kPathFileAccessError);
  if (!to.exists && !IsValidShortName(to.written)) return Fail(dos_error::kBadFileName);
  if (to.hostPath == from.hostPath) return dos_error::kNone;
  const int result = ::rename(from.hostPath.c_str(), to.hostPath.c_str());
  const int code = errno;
  ForgetListings();
  if (result != 0) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::MakeDirectory(std::string_view dosName) {
  Touch();
  if (const int error = Inject(FileOp::MakeDirectory, dosName); error != 0) return Fail(error);
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) return Fail(error);
  if (where.exists) return Fail(dos_error::kPathFileAccessError);
  if (!IsValidShortName(where.written)) return Fail(dos_error::kBadFileName);
  const int result = ::mkdir(where.hostPath.c_str(), 0777);
  const int code = errno;
  ForgetListings();
  if (result != 0) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::RemoveDirectory(std::string_view dosName) {
  Touch();
  if (const int error = Inject(FileOp::RemoveDirectory, dosName); error != 0) return Fail(error);
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) return Fail(error);
  if (!where.exists || !S_ISDIR(where.info.st_mode)) return Fail(dos_error::kPathNotFound);
  if (where.leaf.empty()) return Fail(dos_error::kPathFileAccessError);
  // No drive's current directory is taken away from under it.
  for (const auto& [letter, below] : currentDirectory_) {
    const auto root = drives_.find(letter);
    if (root == drives_.end()) continue;
    std::string ignored;
    if (BelowRoot(where.hostPath,
                  JoinHost(root->second, text::SplitComponents(below, kHostSeparators)), ignored)) {
      return Fail(dos_error::kPathFileAccessError);
    }
  }
  const int result = ::rmdir(where.hostPath.c_str());
  const int code = errno;
  ForgetListings();
  if (result != 0) return Fail(ErrorOfErrno(code));
  return dos_error::kNone;
}

int DosFiles::ChangeDirectory(std::string_view dosName) {
  Touch();
  Location where;
  if (const int error = Locate(dosName, false, where); error != 0) {
    return Fail(error == dos_error::kFileNotFound ? dos_error::kPathNotFound : error);
  }
  if (!where.exists || !S_ISDIR(where.info.st_mode)) return Fail(dos_error::kPathNotFound);
  std::vector<std::string> parts = where.parts;
  if (!where.leaf.empty()) parts.push_back(where.leaf);
  std::string below;
  for (const std::string& part : parts) {
    if (!below.empty()) below += kHostSeparator;
    below += part;
  }
  const std::unique_lock lock(namesLock_);
  currentDirectory_[where.drive] = below;
  return dos_error::kNone;
}

int DosFiles::Collect(std::string_view pattern, int attributeMask, std::vector<FindEntry>& found,
                      bool namesOnly) const {
  found.clear();
  Location where;
  if (const int error = Locate(pattern, true, where); error != 0) return error;
  if (where.written.empty()) return dos_error::kFileNotFound;
  if (std::count(where.written.begin(), where.written.end(), '.') > 1) {
    return dos_error::kBadFileName;
  }
  // A search for the volume label alone finds nothing: these drives have none.
  if (attributeMask == dos_attribute::kVolumeLabel) return dos_error::kFileNotFound;

  // A plain name needs no listing: the look-up has found its entry, or that there is none.
  if (!dos_names::HasWildcard(where.written) && IsValidShortName(where.written)) {
    return CollectNamed(where, attributeMask, found);
  }
  int code = 0;
  const std::shared_ptr<const Listing> listing = ListingOf(where.directory, code);
  if (!listing) return ErrorOfMissingDirectory(code);
  const FormPattern wanted(dos_names::EntryFormOf(where.written));
  // Opened for the first name that needs a look at its file, which then costs no look-up of
  // the directory.
  int directory = -1;
  // Of names that differ only in case, the first the search takes stands for them all.
  std::set<std::string_view> twinsTaken;
  for (const Listing::Entry& entry : listing->entries) {
    if (!entry.shortName || !wanted.Matches(entry.form)) continue;
    const std::string_view upper = listing->Upper(entry);
    if (entry.twin && twinsTaken.count(upper) != 0) continue;
    struct stat info {};
    const mode_t mode = namesOnly ? ModeOfEntryType(entry.type) : 0;
    if (mode != 0) {
      info.st_mode = mode | S_IWUSR;
    } else {
      if (directory < 0) {
        directory = ::open(where.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      }
      if (directory < 0 || ::fstatat(directory, listing->Name(entry), &info, 0) != 0) continue;
    }
    const int attributes = AttributesOf(listing->Name(entry), info);
    if (!Wanted(attributes, attributeMask)) continue;
    if (entry.twin) twinsTaken.insert(upper);
    found.push_back({std::string(upper), attributes, namesOnly ? 0 : EntrySize(info)});
  }
  if (directory >= 0) ::close(directory);
  return found.empty() ? dos_error::kFileNotFound : dos_error::kNone;
}

int DosFiles::CollectNamed(const Location& where, int attributeMask,
                           std::vector<FindEntry>& found) const {
  if (!where.exists) {
    struct stat directory {};
    if (::stat(where.directory.c_str(), &directory) != 0) return ErrorOfMissingDirectory(errno);
    if (!S_ISDIR(directory.st_mode)) return dos_error::kPathNotFound;
    return dos_error::kFileNotFound;
  }
  const int attributes = AttributesOf(where.leaf, where.info);
  if (!Wanted(attributes, attributeMask)) return dos_error::kFileNotFound;
  found.push_back({text::UpperCase(where.leaf), attributes, EntrySize(where.info)});
  return dos_error::kNone;
}

int DosFiles::FindFirst(std::string_view pattern, int attributeMask, FindEntry& entry) {
  Touch();
  search_.reset();
  auto search = std::make_unique<Search>();
  if (const int error = Collect(pattern, attributeMask, search->entries); error != 0) {
    return error;
  }
  search_ = std::move(search);
  entry = search_->entries[search_->next++];
  return dos_error::kNone;
}

int DosFiles::FindNext(FindEntry& entry) {
  Touch();
  if (!search_ || search_->next >= search_->entries.size()) return dos_error::kFileNotFound;
  entry = search_->entries[search_->next++];
  return dos_error::kNone;
}

int DosFiles::FindAny(std::string_view pattern, int attributeMask, FindEntry& entry) const {
  Touch();
  std::vector<FindEntry> found;
  if (const int error = Collect(pattern, attributeMask, found); error != 0) return error;
  entry = found.front();
  return dos_error::kNone;
}

int DosFiles::FindAll(std::string_view pattern, int attributeMask,
                      std::vector<FindEntry>& found) const {
  Touch();
  return Collect(pattern, attributeMask, found);
}

int DosFiles::FindNames(std::string_view pattern, int attributeMask,
                        std::vector<FindEntry>& found) const {
  Touch();
  return Collect(pattern, attributeMask, found, true);
}

bool DosFiles::DosPathOf(const std::string& hostPath, std::string& dosPath) const {
  Touch();
  std::vector<char> order{currentDrive_};
  for (const auto& [letter, root] : drives_) {
    if (letter != currentDrive_) order.push_back(letter);
  }
  const std::string normal = NormalHostDirectory(hostPath);
  for (const bool canonical : {false, true}) {
    for (char letter : order) {
      const auto root = drives_.find(letter);
      if (root == drives_.end()) continue;
      std::string below;
      const bool inside = canonical ? BelowRoot(Canonical(root->second), Canonical(hostPath), below)
                                    : BelowRoot(root->second, normal, below);
      if (!inside) continue;
      dosPath = std::string(1, letter) + ":\\";
      for (char c : below) dosPath += c == kHostSeparator ? '\\' : c;
      return true;
    }
  }
  return false;
}

bool DosFiles::IsValidShortName(std::string_view name) { return dos_names::IsValidShortName(name); }

int DosFiles::Fail(int error) const {
  if (errorSink_) errorSink_(error);
  return error;
}

int DosFiles::Inject(FileOp op, std::string_view name) const {
  if (!injecting_) return dos_error::kNone;
  const std::lock_guard lock(injectorLock_);
  return faultInjector_ ? faultInjector_(op, name) : dos_error::kNone;
}

void DosFiles::Touch() const {
  if (activityHook_) activityHook_();
}

namespace {

// A name of letters, digits and a few signs, not beginning with a dot: one that names an entry
// of the current directory as it is written, if there is one of exactly that name.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '$';
  });
}

// Opened without blocking, should the name have become a pipe in the meantime (a regular file
// reads the same with O_NONBLOCK).
int OpenToReadAt(const std::string& hostPath) {
  return ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

int DosFiles::OpenToRead(std::string_view dosName, ReadOnlyFile& file) const {
  file.Close();
  if (const int error = Inject(FileOp::Open, dosName); error != 0) return error;
  // A plain name is opened as it is written, in one call, when the current directory holds it
  // so; otherwise (another case, another directory, no such file) it is looked up first.
  int descriptor = -1;
  if (IsPlainName(dosName)) {
    std::string hostPath;
    {
      const std::shared_lock lock(namesLock_);
      const auto root = drives_.find(currentDrive_);
      const auto below = currentDirectory_.find(currentDrive_);
      if (root != drives_.end()) {
        // The current directory is kept as host names joined by the host's separator.
        hostPath = root->second;
        if (below != currentDirectory_.end() && !below->second.empty()) {
          if (hostPath.back() != kHostSeparator) hostPath += kHostSeparator;
          hostPath += below->second;
        }
      }
    }
    if (!hostPath.empty()) {
      if (hostPath.back() != kHostSeparator) hostPath += kHostSeparator;
      hostPath += dosName;
      descriptor = OpenToReadAt(hostPath);
    }
  }
  if (descriptor < 0) {
    Location where;
    {
      const std::shared_lock lock(namesLock_);
      if (Locate(dosName, false, where) != 0) return dos_error::kFileNotFound;
    }
    if (!where.exists || S_ISDIR(where.info.st_mode)) return dos_error::kFileNotFound;
    if (!S_ISREG(where.info.st_mode)) return dos_error::kNotARegularFile;
    descriptor = OpenToReadAt(where.hostPath);
    if (descriptor < 0) return ErrorOfErrno(errno);
  }
  // What was opened is checked: the name may lead elsewhere than it did a moment ago.
  struct stat info {};
  const bool checked = ::fstat(descriptor, &info) == 0;
  if (!checked || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return checked && S_ISDIR(info.st_mode) ? dos_error::kFileNotFound
                                            : dos_error::kNotARegularFile;
  }
  file.descriptor_ = descriptor;
  file.size_ = static_cast<uint64_t>(info.st_size);
  if (injecting_) {
    file.faults_ = this;
    file.name_ = std::string(dosName);
  }
  return dos_error::kNone;
}

int ReadOnlyFile::Read(uint64_t offset, void* data, std::size_t size, std::size_t& got) const {
  got = 0;
  if (descriptor_ < 0) return dos_error::kBadFileNameOrNumber;
  if (faults_ != nullptr) {
    if (const int error = faults_->Inject(FileOp::Read, name_); error != 0) return error;
  }
  // O_NONBLOCK has no effect on a regular file's reads.
  auto* bytes = static_cast<char*>(data);
  while (got < size) {
    const ssize_t count =
        ::pread(descriptor_, bytes + got, size - got, static_cast<off_t>(offset + got));
    if (count < 0) {
      if (errno == EINTR) continue;
      got = 0;
      return ErrorOfErrno(errno);
    }
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  return dos_error::kNone;
}

void ReadOnlyFile::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  size_ = 0;
  faults_ = nullptr;
  name_.clear();
}

}  // namespace quill::platform
