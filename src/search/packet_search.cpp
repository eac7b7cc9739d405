#include "search/packet_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>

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
// time), and the body's read pieces stay well inside the buffer.
constexpr std::size_t kIndexBuffer = 128 * 1024;
constexpr std::size_t kPacketBuffer = 256 * 1024;

// Records in a file of `size` bytes: rounded to the nearest whole number, halves to even.
int RoundedCount(uint64_t size, std::size_t recordSize) {
  uint64_t count = size / recordSize;
  const uint64_t twiceRest = 2 * (size % recordSize);
  if (twiceRest > recordSize || (twiceRest == recordSize && count % 2 != 0)) ++count;
  return static_cast<int>(std::min<uint64_t>(count, INT32_MAX));
}

// A file read through a buffer: most requests are served from bytes read earlier, and a
// request that is not refills the buffer from its first byte on.
class BufferedFile {
 public:
  BufferedFile(DosFiles& files, std::size_t capacity) : files_(files), buffer_(capacity) {}
  ~BufferedFile() { Close(); }
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // A missing file is an empty one, and the error trap does not hear of it.
  [[nodiscard]] int Open(std::string_view name) {
    Close();
    if (const int error = files_.OpenIfThere(name, platform::OpenMode::BinaryRead, handle_);
        error != dos_error::kNone) {
      return error == dos_error::kFileNotFound ? dos_error::kNone : error;
    }
    open_ = true;
    if (const int error = files_.Length(handle_, size_); error != dos_error::kNone) {
      Close();
      return error;
    }
    return dos_error::kNone;
  }

  void Close() {
    if (open_) files_.CloseQuietly(handle_);
    open_ = false;
    size_ = 0;
    bufferFrom_ = 0;
    bufferSize_ = 0;
  }

  uint64_t size() const { return size_; }

  // The bytes [offset, offset + count) as far as the file holds them (count at most the
  // buffer's capacity); fewer when the file could not be read.
  std::string_view Bytes(uint64_t offset, std::size_t count) {
    if (offset >= size_) return {};
    count = static_cast<std::size_t>(std::min<uint64_t>(count, size_ - offset));
    if (offset < bufferFrom_ || offset + count > bufferFrom_ + bufferSize_) {
      const auto wanted =
          static_cast<std::size_t>(std::min<uint64_t>(buffer_.size(), size_ - offset));
      std::size_t got = 0;
      const int error = files_.Read(handle_, offset, buffer_.data(), wanted, got);
      bufferFrom_ = offset;
      bufferSize_ = error == dos_error::kNone ? got : 0;
    }
    const auto start = static_cast<std::size_t>(offset - bufferFrom_);
    return std::string_view(buffer_.data() + start,
                            std::min(count, bufferSize_ - std::min(bufferSize_, start)));
  }

 private:
  DosFiles& files_;
  std::vector<char> buffer_;
  FileHandle handle_ = 0;
  bool open_ = false;
  uint64_t size_ = 0;
  uint64_t bufferFrom_ = 0;
  std::size_t bufferSize_ = 0;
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

class Search {
 public:
  Search(DosFiles& files, PacketKind kind, const SearchCriteria& criteria, SearchProgress& progress)
      : files_(files),
        kind_(kind),
        progress_(progress),
        // The texts as they are compared: upper case unless their case counts. The dialog
        // hands the subject over in upper case, and the records' subjects are compared in
        // upper case too, so that a subject stored in mixed case is found as well.
        subject_(FoldedCopy(criteria.subjectText)),
        author_(criteria.authorCaseSensitive ? criteria.authorText
                                             : FoldedCopy(criteria.authorText)),
        codeOf_(criteria.codeOfCaseSensitive ? criteria.codeOfText
                                             : FoldedCopy(criteria.codeOfText)),
        foldAuthor_(!criteria.authorCaseSensitive),
        foldCodeOf_(!criteria.codeOfCaseSensitive),
        index_(files, kIndexBuffer),
        packet_(files, kPacketBuffer) {
    if (!criteria.bodyText.empty()) {
      body_.emplace(criteria.bodyCaseSensitive ? criteria.bodyText : FoldedCopy(criteria.bodyText),
                    !criteria.bodyCaseSensitive);
      text_.emplace(packet_);
    }
    anything_ = !criteria.Empty();
  }

  SearchResult Run(const std::vector<std::string>& packets, bool askBetweenPackets,
                   std::string_view foundListName);

 private:
  // Goes through one packet; false when the search must end.
  bool SearchPacket(const std::string& base);
  bool Matches(std::string_view record);
  bool AddFound(const std::string& base, std::string_view record);

  DosFiles& files_;
  const PacketKind kind_;
  SearchProgress& progress_;
  const std::string subject_;
  const std::string author_;
  const std::string codeOf_;
  const bool foldAuthor_;
  const bool foldCodeOf_;
  bool anything_ = false;
  std::optional<BodyQuery> body_;
  BufferedFile index_;
  BufferedFile packet_;
  std::string name_;  // of the packet being searched
  bool packetOpened_ = false;
  std::optional<PacketText> text_;
  FileHandle found_ = 0;
  SearchResult result_;
};

SearchResult Search::Run(const std::vector<std::string>& packets, bool askBetweenPackets,
                         std::string_view foundListName) {
  // A found list of an earlier run, even one that was cut off, is replaced.
  if (const int error = files_.Open(foundListName, platform::OpenMode::Output, found_);
      error != dos_error::kNone) {
    result_.error = error;
    return result_;
  }
  for (const std::string& base : packets) {
    if (!SearchPacket(base)) break;
    if (askBetweenPackets && progress_.StopRequested()) {
      result_.stopped = true;
      break;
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

bool Search::SearchPacket(const std::string& base) {
  const std::string name = text::TrimRight(base);
  progress_.PacketStarted(name);
  if (index_.Open(library::IndexFileName(name, kind_)) != dos_error::kNone) return true;
  const int count = RoundedCount(index_.size(), SnippetIndexRecord::kSize);
  name_ = name;
  packetOpened_ = false;
  bool goOn = true;
  for (int j = 0; j < count && goOn; ++j) {
    std::string record(index_.Bytes(static_cast<uint64_t>(j) * SnippetIndexRecord::kSize,
                                    SnippetIndexRecord::kSize));
    record.resize(SnippetIndexRecord::kSize, ' ');  // a last record cut short reads padded
    if (!Matches(record)) continue;
    goOn = AddFound(name, record);
  }
  index_.Close();
  packet_.Close();
  return goOn;
}

bool Search::Matches(std::string_view record) {
  if (!anything_) return false;
  if (!subject_.empty() &&
      !Contains(record.substr(SnippetIndexRecord::kSubjectOffset, SnippetIndexRecord::kTextWidth),
                subject_, true)) {
    return false;
  }
  if (!author_.empty() &&
      !Contains(record.substr(SnippetIndexRecord::kAuthorOffset, SnippetIndexRecord::kTextWidth),
                author_, foldAuthor_)) {
    return false;
  }
  if (codeOf_.empty() && !body_) return true;

  // The header, as far as the packet holds it: a position outside the packet has none.
  if (!packetOpened_) {
    packetOpened_ = true;
    // A failure leaves it empty: no header of this packet matches.
    static_cast<void>(packet_.Open(library::PacketFileName(name_, kind_)));
  }
  const int64_t position = library::DecodeDecimal(
      record.substr(SnippetIndexRecord::kPositionOffset, SnippetIndexRecord::kPositionWidth));
  if (position < 1 || static_cast<uint64_t>(position) > packet_.size()) return false;
  const auto headerAt = static_cast<uint64_t>(position - 1);
  const std::string_view header = packet_.Bytes(headerAt, SnippetHeader::kSize);
  if (!codeOf_.empty()) {
    const std::string_view field =
        header.size() > kCodeOfOffset ? header.substr(kCodeOfOffset, kCodeOfWidth) : "";
    if (!Contains(field, codeOf_, foldCodeOf_)) return false;
  }
  if (!body_) return true;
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
  text_->Select(textAt, static_cast<std::size_t>(length));
  return body_->Matches(*text_);
}

bool Search::AddFound(const std::string& base, std::string_view record) {
  const std::string bytes =
      library::EncodeText(base, FoundRecord::kPacketWidth) + std::string(record);
  const uint64_t offset = static_cast<uint64_t>(result_.matches) * FoundRecord::kSize;
  if (const int error = files_.Write(found_, offset, bytes.data(), bytes.size());
      error != dos_error::kNone) {
    result_.error = error;
    return false;
  }
  ++result_.matches;
  progress_.MatchFound(result_.matches);
  return result_.matches < kMaxFoundRecords;
}

}  // namespace

SearchResult SearchPacketFiles(DosFiles& files, PacketKind kind,
                               const std::vector<std::string>& packets,
                               const SearchCriteria& criteria, SearchProgress& progress,
                               std::string_view foundListName) {
  Search search(files, kind, criteria, progress);
  return search.Run(packets, criteria.scopeAll, foundListName);
}

}  // namespace quill::search
