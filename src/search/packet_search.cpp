#include "search/packet_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "library/packet_files.h"
#include "search/body_query.h"
#include "text/text.h"

namespace quill::search {

using library::FoundRecord;
using library::SnippetHeader;
using library::SnippetIndexRecord;
using platform::DosFiles;
using platform::FileHandle;
namespace dos_error = platform::dos_error;

namespace {

constexpr std::size_t kCodeOfOffset = 116;
constexpr std::size_t kCodeOfWidth = 23;
constexpr std::size_t kByteCountOffset = 144;
constexpr std::size_t kByteCountWidth = 9;
constexpr std::size_t kHeaderLineCountWidth = 4;

// An index of up to 1,680 records fits the buffer whole (a longer one is read a buffer at a
// time). The packet's buffer holds about two of the body's read pieces and is small enough to
// stay in the processor's cache between the read and the search; it is larger only for a body
// text of terms far longer than any snippet line, whose pieces would not fit it. Each thread
// that searches has one of each.
constexpr std::size_t kIndexBuffer = 128 * 1024;
constexpr std::size_t kPacketBuffer = 128 * 1024;

// Records in a file of `size` bytes: rounded to the nearest whole number, halves to even.
int RoundedCount(uint64_t size, std::size_t recordSize) {
  uint64_t count = size / recordSize;
  const uint64_t twiceRest = 2 * (size % recordSize);
  if (twiceRest > recordSize || (twiceRest == recordSize && count % 2 != 0)) ++count;
  return static_cast<int>(std::min<uint64_t>(count, INT32_MAX));
}

// A file read through a buffer: most requests are served from bytes read earlier, and a
// request that is not refills the buffer from its first byte on. The buffer is not filled in
// advance, so a small file touches only the pages its bytes go to.
class BufferedFile {
 public:
  explicit BufferedFile(std::size_t capacity) : capacity_(capacity) {}

  // A missing file is an empty one.
  [[nodiscard]] int Open(const DosFiles& files, std::string_view name) {
    Close();
    const int error = files.OpenToRead(name, file_);
    return error == dos_error::kFileNotFound ? dos_error::kNone : error;
  }

  void Close() {
    file_.Close();
    bufferFrom_ = 0;
    bufferSize_ = 0;
    readError_ = dos_error::kNone;
  }

  uint64_t size() const { return file_.size(); }
  // False for a missing file, which reads as empty.
  bool isOpen() const { return file_.IsOpen(); }
  // The first read that failed since the file was opened.
  int readError() const { return readError_; }

  // The bytes [offset, offset + count) as far as the file holds them (count at most the
  // buffer's capacity); fewer when the file could not be read.
  std::string_view Bytes(uint64_t offset, std::size_t count) {
    const uint64_t size = file_.size();
    if (offset >= size) return {};
    count = static_cast<std::size_t>(std::min<uint64_t>(count, size - offset));
    if (offset < bufferFrom_ || offset + count > bufferFrom_ + bufferSize_) {
      if (!buffer_) buffer_.reset(new char[capacity_]);
      const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(capacity_, size - offset));
      std::size_t got = 0;
      const int error = file_.Read(offset, buffer_.get(), wanted, got);
      if (error != dos_error::kNone && readError_ == dos_error::kNone) readError_ = error;
      bufferFrom_ = offset;
      bufferSize_ = error == dos_error::kNone ? got : 0;
    }
    const auto start = static_cast<std::size_t>(offset - bufferFrom_);
    return std::string_view(buffer_.get() + start,
                            std::min(count, bufferSize_ - std::min(bufferSize_, start)));
  }

 private:
  const std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  platform::ReadOnlyFile file_;
  uint64_t bufferFrom_ = 0;
  std::size_t bufferSize_ = 0;
  int readError_ = dos_error::kNone;
};

// One snippet's text in its packet file, as it is stored.
class PacketText final : public TextSource {
 public:
  explicit PacketText(BufferedFile& packet) : packet_(packet) {}

  void Select(uint64_t start, std::size_t size) {
    start_ = start;
    size_ = size;
  }
  std::size_t size() const override { return size_; }
  std::string_view Bytes(std::size_t from, std::size_t to) override {
    from = std::min(from, size_);
    to = std::clamp(to, from, size_);
    return packet_.Bytes(start_ + from, to - from);
  }

 private:
  BufferedFile& packet_;
  uint64_t start_ = 0;
  std::size_t size_ = 0;
};

bool Contains(std::string_view field, std::string_view text, bool fold) {
  if (!fold) return field.find(text) != std::string_view::npos;
  char folded[64];
  const std::size_t n = std::min(field.size(), sizeof folded);
  FoldCase(field.data(), folded, n);
  return std::string_view(folded, n).find(text) != std::string_view::npos;
}

// The criteria as each packet is compared with them; read only while the search runs, so the
// threads that search packets share them.
struct Comparison {
  explicit Comparison(const SearchCriteria& criteria)
      // The texts as they are compared: upper case unless their case counts. The dialog hands
      // the subject over in upper case, and the records' subjects are compared in upper case
      // too, so that a subject stored in mixed case is found as well.
      : subject(FoldedCopy(criteria.subjectText)),
        author(criteria.authorCaseSensitive ? criteria.authorText
                                            : FoldedCopy(criteria.authorText)),
        codeOf(criteria.codeOfCaseSensitive ? criteria.codeOfText
                                            : FoldedCopy(criteria.codeOfText)),
        foldAuthor(!criteria.authorCaseSensitive),
        foldCodeOf(!criteria.codeOfCaseSensitive),
        anything(!criteria.Empty()) {
    if (!criteria.bodyText.empty()) {
      body.emplace(criteria.bodyCaseSensitive ? criteria.bodyText : FoldedCopy(criteria.bodyText),
                   !criteria.bodyCaseSensitive);
    }
  }

  const std::string subject;
  const std::string author;
  const std::string codeOf;
  const bool foldAuthor;
  const bool foldCodeOf;
  const bool anything;
  std::optional<BodyQuery> body;
};

// What the search of one packet found: its matching index records in index order, as they are
// stored, and the first failure to open or read one of its files (which ended the packet).
struct PacketFindings {
  std::string records;
  int count = 0;
  int error = dos_error::kNone;
  uint64_t bytes = 0;  // the sizes of the files it opened
  PacketCheck check;   // when the search checks packets

  std::string_view Record(int r) const {
    return std::string_view(records).substr(static_cast<std::size_t>(r) * SnippetIndexRecord::kSize,
                                            SnippetIndexRecord::kSize);
  }
  void Clear() {
    records.clear();
    count = 0;
    error = dos_error::kNone;
    bytes = 0;
    check = {};
  }
};

// Searches packets one at a time through two buffers of its own; one for each thread. It
// calls the file layer only through OpenToRead and the files it opens.
class PacketSearcher {
 public:
  PacketSearcher(const DosFiles& files, PacketKind kind, const Comparison& comparison,
                 bool checking)
      : files_(files),
        kind_(kind),
        comparison_(comparison),
        checking_(checking),
        index_(kIndexBuffer),
        packet_(std::max(kPacketBuffer, comparison.body ? comparison.body->LargestRequest() : 0)),
        text_(packet_) {}

  // Searches packet `name` (trimmed) for its first `limit` matches; `stop` ends it between
  // records.
  void Search(std::string_view name, int limit, const std::atomic<bool>& stop,
              PacketFindings& found);

 private:
  bool Matches(std::string_view record);
  void OpenPacket();

  const DosFiles& files_;
  const PacketKind kind_;
  const Comparison& comparison_;
  const bool checking_;  // every record's position looked at, for a PacketCheck
  BufferedFile index_;
  BufferedFile packet_;
  PacketText text_;
  std::string_view name_;  // of the packet being searched
  bool packetOpened_ = false;
  int packetError_ = dos_error::kNone;  // of opening the packet file
};

void PacketSearcher::Search(std::string_view name, int limit, const std::atomic<bool>& stop,
                            PacketFindings& found) {
  found.Clear();
  if (limit <= 0) return;
  if (const int error = index_.Open(files_, library::IndexFileName(name, kind_));
      error != dos_error::kNone) {
    found.error = error;
    return;
  }
  found.bytes = index_.size();
  const int count = RoundedCount(index_.size(), SnippetIndexRecord::kSize);
  name_ = name;
  packetOpened_ = false;
  packetError_ = dos_error::kNone;
  if (checking_) OpenPacket();
  std::array<char, SnippetIndexRecord::kSize> record{};
  int j = 0;
  for (; j < count; ++j) {
    // A check goes on through the records after the last match.
    const bool matching = found.count < limit && !stop.load(std::memory_order_relaxed);
    if (!matching && !checking_) break;
    const std::string_view bytes = index_.Bytes(
        static_cast<uint64_t>(j) * SnippetIndexRecord::kSize, SnippetIndexRecord::kSize);
    // An index that cannot be read further ends the packet.
    if (index_.readError() != dos_error::kNone) break;
    std::copy(bytes.begin(), bytes.end(), record.begin());
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(bytes.size()), record.end(),
              ' ');  // a last record cut short reads padded
    const std::string_view view(record.data(), record.size());
    if (checking_ && found.check.firstOutside == 0 &&
        !library::PositionInsidePacket(
            library::DecodeDecimal(view.substr(SnippetIndexRecord::kPositionOffset,
                                               SnippetIndexRecord::kPositionWidth)),
            packet_.size(), kind_)) {
      found.check.firstOutside = j + 1;
    }
    if (!matching || !Matches(view)) continue;
    found.records.append(view);
    ++found.count;
  }
  for (const int error : {index_.readError(), packetError_, packet_.readError()}) {
    if (found.error == dos_error::kNone) found.error = error;
  }
  found.check.complete = checking_ && j == count && found.error == dos_error::kNone &&
                         index_.isOpen() && packet_.isOpen();
  if (packetOpened_) found.bytes += packet_.size();
  index_.Close();
  packet_.Close();
}

void PacketSearcher::OpenPacket() {
  packetOpened_ = true;
  // A packet that cannot be opened reads as empty: no header of it matches.
  if (const int error = packet_.Open(files_, library::PacketFileName(name_, kind_));
      error != dos_error::kNone) {
    packetError_ = error;
  }
}

bool PacketSearcher::Matches(std::string_view record) {
  const Comparison& c = comparison_;
  if (!c.anything) return false;
  if (!c.subject.empty() &&
      !Contains(record.substr(SnippetIndexRecord::kSubjectOffset, SnippetIndexRecord::kTextWidth),
                c.subject, true)) {
    return false;
  }
  if (!c.author.empty() &&
      !Contains(record.substr(SnippetIndexRecord::kAuthorOffset, SnippetIndexRecord::kTextWidth),
                c.author, c.foldAuthor)) {
    return false;
  }
  if (c.codeOf.empty() && !c.body) return true;

  // The header, as far as the packet holds it: a position outside the packet has none.
  if (!packetOpened_) OpenPacket();
  const int64_t position = library::DecodeDecimal(
      record.substr(SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth));
  if (position < 1 || static_cast<uint64_t>(position) > packet_.size()) return false;
  const auto headerAt = static_cast<uint64_t>(position - 1);
  const std::string_view header = packet_.Bytes(headerAt, SnippetHeader::kSize);
  if (!c.codeOf.empty()) {
    const std::string_view field =
        header.size() > kCodeOfOffset ? header.substr(kCodeOfOffset, kCodeOfWidth) : "";
    if (!Contains(field, c.codeOf, c.foldCodeOf)) return false;
  }
  if (!c.body) return true;
  if (header.size() < SnippetHeader::kSize) return false;

  // The text is stored with one terminator per line where its byte count counts two.
  const int64_t byteCount =
      library::DecodeDecimal(header.substr(kByteCountOffset, kByteCountWidth));
  const int64_t lineCount =
      library::DecodeDecimal(header.substr(SnippetHeader::kLineCountOffset, kHeaderLineCountWidth));
  if (byteCount <= lineCount) return false;
  const uint64_t textAt = headerAt + SnippetHeader::kSize;
  const uint64_t length =
      std::min(static_cast<uint64_t>(byteCount - lineCount), packet_.size() - textAt);
  text_.Select(textAt, static_cast<std::size_t>(length));
  return c.body->Matches(text_);
}

// The packets of a search, searched ahead on worker threads while the program's thread takes
// their findings in packet order. Without workers, or when it comes to a packet no worker has
// begun, the program's thread searches it itself; so a search of one packet, or of a few small
// ones, starts no thread at all. Workers are added as the packets searched so far show that
// the rest is worth them (Grow), and are stopped and joined when it goes.
class PacketsAhead {
 public:
  // `workers` as SearchPacketFiles takes it.
  PacketsAhead(const DosFiles& files, PacketKind kind, const Comparison& comparison, bool checking,
               const std::vector<std::string>& names, int workers)
      : files_(files),
        kind_(kind),
        comparison_(comparison),
        checking_(checking),
        names_(names),
        own_(files, kind, comparison, checking),
        slots_(kWindow),
        // Asked once: the library reads it from the system each time.
        mostWorkers_(std::min<std::size_t>(kMostWorkers,
                                           std::max(1u, std::thread::hardware_concurrency()) - 1)),
        fixed_(workers != kWorkersAsWorthIt) {
    if (fixed_) Start(static_cast<std::size_t>(std::max(workers, 0)));
  }
  ~PacketsAhead() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workToDo_.notify_all();
    workers_.clear();  // joins them
  }
  PacketsAhead(const PacketsAhead&) = delete;
  PacketsAhead& operator=(const PacketsAhead&) = delete;

  // The findings of packet `k`, the packets taken in order, each once, with at most `limit`
  // records (the matches the found list still has room for). They last until Release.
  const PacketFindings& Take(std::size_t k, int limit);
  void Release(std::size_t k);
  // Starts the workers that the rest of the packets is worth, judged by the packets taken so
  // far (`taken`, whose files had `bytes` bytes in all).
  void Grow(std::size_t taken, uint64_t bytes);
  // The same before the first packet, judged by the sizes of its files: so that the workers of
  // a search of large packets need not wait for the first to be searched alone.
  void Foresee();

 private:
  // Packets searched ahead of the one taken, at most; the findings wait in their slots.
  static constexpr std::size_t kWindow = 32;
  static constexpr std::size_t kMostWorkers = 6;
  // What opening and reading a packet's two small files costs, in bytes searched in the time.
  static constexpr uint64_t kPacketCost = 16 * 1024;
  // The least work a thread is started for: much more than starting it costs.
  static constexpr uint64_t kWorkForAThread = 1024 * 1024;

  struct Slot {
    PacketFindings findings;
    // What a worker's search of it threw (it runs out of memory), thrown again when it is taken.
    std::exception_ptr failure;
    bool ready = false;
  };

  // For `left` packets of about `bytesPerPacket` bytes each.
  void GrowFor(uint64_t bytesPerPacket, std::size_t left);
  void Start(std::size_t workers);
  void Work();
  // Whether a packet may be begun: one is left, its slot is free, and the found list will not
  // be full before it. With the lock held.
  bool CanBegin() const {
    return next_ < names_.size() && next_ < taken_ + kWindow && known_ < kMaxFoundRecords;
  }
  // Searches the packet no one has begun on the program's thread, the lock let go meanwhile.
  void SearchHere(std::unique_lock<std::mutex>& lock, int limit);
  void Finish(Slot& slot);

  const DosFiles& files_;
  const PacketKind kind_;
  const Comparison& comparison_;
  const bool checking_;
  const std::vector<std::string>& names_;
  PacketSearcher own_;  // the program's thread's
  std::vector<Slot> slots_;
  const std::size_t mostWorkers_;
  const bool fixed_;  // the number of workers was given
  std::vector<std::jthread> workers_;

  std::mutex mutex_;
  std::condition_variable workToDo_;
  std::condition_variable findingsReady_;
  std::atomic<bool> stopping_ = false;
  std::size_t next_ = 0;   // the first packet no one has begun
  std::size_t taken_ = 0;  // the packet the program's thread takes next
  // Matches of the packets searched so far (all before next_): packet next_ needs at most
  // kMaxFoundRecords - known_, and none when the found list will be full before it.
  int known_ = 0;
  int idle_ = 0;  // workers waiting for a packet
};

void PacketsAhead::Finish(Slot& slot) {
  known_ += slot.findings.count;
  slot.ready = true;
}

const PacketFindings& PacketsAhead::Take(std::size_t k, int limit) {
  Slot& slot = slots_[k % kWindow];
  std::unique_lock lock(mutex_);
  while (!slot.ready) {
    if (next_ == k) {
      // No worker has begun it.
      SearchHere(lock, limit);
    } else if (CanBegin()) {
      // A worker has it: the next packet no one has begun is searched here meanwhile.
      SearchHere(lock, kMaxFoundRecords - known_);
    } else {
      findingsReady_.wait(lock);
    }
  }
  if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
  return slot.findings;
}

void PacketsAhead::SearchHere(std::unique_lock<std::mutex>& lock, int limit) {
  const std::size_t j = next_++;
  Slot& slot = slots_[j % kWindow];
  lock.unlock();
  own_.Search(text::TrimRight(names_[j]), limit, stopping_, slot.findings);
  lock.lock();
  Finish(slot);
}

void PacketsAhead::Release(std::size_t k) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    Slot& slot = slots_[k % kWindow];
    slot.findings.Clear();
    slot.ready = false;
    taken_ = k + 1;
    wake = idle_ > 0;
  }
  if (wake) workToDo_.notify_one();
}

void PacketsAhead::Work() {
  PacketSearcher searcher(files_, kind_, comparison_, checking_);
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    workToDo_.wait(lock, [this] { return stopping_ || CanBegin(); });
    --idle_;
    if (stopping_) return;
    const std::size_t k = next_++;
    const int limit = kMaxFoundRecords - known_;
    Slot& slot = slots_[k % kWindow];
    lock.unlock();
    try {
      searcher.Search(text::TrimRight(names_[k]), limit, stopping_, slot.findings);
    } catch (...) {
      slot.failure = std::current_exception();
    }
    lock.lock();
    Finish(slot);
    // Only the program's thread waits for findings, and only for the packet it takes next.
    if (k == taken_) findingsReady_.notify_one();
  }
}

void PacketsAhead::Grow(std::size_t taken, uint64_t bytes) {
  if (taken > 0) GrowFor(bytes / taken, names_.size() - std::min(names_.size(), taken));
}

void PacketsAhead::GrowFor(uint64_t bytesPerPacket, std::size_t left) {
  if (fixed_ || left < 2 || workers_.size() >= mostWorkers_) return;
  const std::size_t most = std::min(mostWorkers_, left - 1);
  const uint64_t work = (bytesPerPacket + kPacketCost) * left;
  Start(static_cast<std::size_t>(std::min<uint64_t>(most, work / kWorkForAThread)));
}

void PacketsAhead::Foresee() {
  const std::string name = text::TrimRight(names_.front());
  uint64_t bytes = 0;
  platform::ReadOnlyFile file;
  if (files_.OpenToRead(library::IndexFileName(name, kind_), file) == dos_error::kNone) {
    bytes += file.size();
  }
  if (checking_ || !comparison_.codeOf.empty() || comparison_.body) {
    if (files_.OpenToRead(library::PacketFileName(name, kind_), file) == dos_error::kNone) {
      bytes += file.size();
    }
  }
  GrowFor(bytes, names_.size());
}

void PacketsAhead::Start(std::size_t wanted) {
  while (workers_.size() < wanted) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      return;  // no more threads to be had: the program's thread does the rest
    }
  }
}

// The search as the program's thread runs it: the found list written in packet order, the
// progress told, and the questions asked between packets.
class Search {
 public:
  Search(DosFiles& files, PacketKind kind, const SearchCriteria& criteria, SearchProgress& progress)
      : files_(files), kind_(kind), progress_(progress), comparison_(criteria) {}

  SearchResult Run(const std::vector<std::string>& packets, bool askBetweenPackets,
                   std::string_view foundListName, int workers);

 private:
  // Adds the findings of one packet to the found list; false when the search must end.
  bool AddFindings(const std::string& name, const PacketFindings& found);

  DosFiles& files_;
  const PacketKind kind_;
  SearchProgress& progress_;
  const Comparison comparison_;
  FileHandle found_ = 0;
  std::string foundRecord_;
  SearchResult result_;
};

SearchResult Search::Run(const std::vector<std::string>& packets, bool askBetweenPackets,
                         std::string_view foundListName, int workers) {
  // A found list of an earlier run, even one that was cut off, is replaced.
  if (const int error = files_.Open(foundListName, platform::OpenMode::Output, found_);
      error != dos_error::kNone) {
    result_.error = error;
    return result_;
  }
  {
    const bool checking = progress_.ChecksPackets();
    PacketsAhead ahead(files_, kind_, comparison_, checking, packets, workers);
    if (packets.size() > 1) ahead.Foresee();
    uint64_t bytes = 0;
    for (std::size_t k = 0; k < packets.size(); ++k) {
      const std::string name = text::TrimRight(packets[k]);
      progress_.PacketStarted(name);
      const PacketFindings& found = ahead.Take(k, kMaxFoundRecords - result_.matches);
      bytes += found.bytes;
      const bool goOn = AddFindings(name, found);
      if (checking) progress_.PacketChecked(name, found.check);
      ahead.Release(k);
      if (!goOn) break;
      if (askBetweenPackets && progress_.StopRequested()) {
        result_.stopped = true;
        break;
      }
      ahead.Grow(k + 1, bytes);
    }
  }
  const int closed = files_.Close(found_);
  if (result_.error == dos_error::kNone && closed != dos_error::kNone) result_.error = closed;
  if (result_.matches == 0 || result_.error != dos_error::kNone) {
    // Nothing found, or a list that could not be written whole: no found list is left.
    static_cast<void>(files_.Kill(foundListName));
    result_.matches = 0;
  }
  return result_;
}

bool Search::AddFindings(const std::string& name, const PacketFindings& found) {
  // The packet's files were read on whichever thread: the error trap and the wait for input
  // hear of it here.
  files_.NoteActivity();
  if (found.error != dos_error::kNone) files_.ReportFailure(found.error);
  for (int r = 0; r < found.count; ++r) {
    foundRecord_ = library::EncodeText(name, FoundRecord::kPacketWidth);
    foundRecord_ += found.Record(r);
    const uint64_t offset = static_cast<uint64_t>(result_.matches) * FoundRecord::kSize;
    if (const int error = files_.Write(found_, offset, foundRecord_.data(), foundRecord_.size());
        error != dos_error::kNone) {
      result_.error = error;
      return false;
    }
    ++result_.matches;
    progress_.MatchFound(result_.matches);
    if (result_.matches >= kMaxFoundRecords) return false;
  }
  return true;
}

}  // namespace

SearchResult SearchPacketFiles(DosFiles& files, PacketKind kind,
                               const std::vector<std::string>& packets,
                               const SearchCriteria& criteria, SearchProgress& progress,
                               std::string_view foundListName, int workers) {
  Search search(files, kind, criteria, progress);
  return search.Run(packets, criteria.scopeAll, foundListName, workers);
}

}  // namespace quill::search
