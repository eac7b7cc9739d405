#include "search/body_query.h"

#include <algorithm>
#include <cstring>

#include "search/byte_scan.h"

namespace quill::search {

namespace {

constexpr std::array<uint8_t, 256> MakeUpperCaseTable() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] =
        static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  return table;
}

// How common a byte is in BASIC source, roughly: the finder looks for the least common byte
// of its needle, so that memchr stops seldom.
int Commonness(unsigned char c) {
  constexpr std::string_view kLettersByFrequency = "ETAOINSRHLDCUMFPGWYBVKXJQZ";
  if (c == ' ') return 255;
  const unsigned char upper = kUpperCaseTable[c];
  if (const auto rank = kLettersByFrequency.find(static_cast<char>(upper));
      rank != std::string_view::npos) {
    return 220 - 8 * static_cast<int>(rank);
  }
  if (c >= '0' && c <= '9') return 120;
  if (std::string_view("=(),\".'$:;+-*/<>").find(static_cast<char>(c)) != std::string_view::npos)
    return 150;
  return 10;
}

}  // namespace

const std::array<uint8_t, 256> kUpperCaseTable = MakeUpperCaseTable();

void FoldCase(const char* from, char* to, std::size_t size) {
  const auto* in = reinterpret_cast<const unsigned char*>(from);
  auto* out = reinterpret_cast<unsigned char*>(to);
  for (std::size_t i = 0; i < size; ++i) out[i] = kUpperCaseTable[in[i]];
}

std::string FoldedCopy(std::string_view text) {
  std::string folded(text.size(), ' ');
  FoldCase(text.data(), folded.data(), text.size());
  return folded;
}

TextFinder::TextFinder(std::string needle, bool caseBlind)
    : needle_(std::move(needle)), caseBlind_(caseBlind) {
  int least = 256;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    const int commonness = Commonness(static_cast<unsigned char>(needle_[i]));
    if (commonness < least) {
      least = commonness;
      rareOffset_ = i;
    }
  }
}

bool TextFinder::SameAt(const char* start) const {
  if (!caseBlind_) return std::memcmp(start, needle_.data(), needle_.size()) == 0;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    if (kUpperCaseTable[static_cast<unsigned char>(start[i])] !=
        static_cast<unsigned char>(needle_[i])) {
      return false;
    }
  }
  return true;
}

std::size_t TextFinder::Find(std::string_view haystack) const {
  const std::size_t n = needle_.size();
  if (n == 0) return 0;
  if (haystack.size() < n) return std::string_view::npos;
  const char* base = haystack.data();
  const char rare = needle_[rareOffset_];
  // The needle is upper case when the case does not count: its letter stands for both.
  const char other = caseBlind_ && rare >= 'A' && rare <= 'Z' ? static_cast<char>(rare + 32) : rare;
  const char* scan = base + rareOffset_;
  const char* const scanEnd = base + (haystack.size() - n) + rareOffset_ + 1;
  while (scan < scanEnd) {
    const char* hit = FindEitherByte(scan, static_cast<std::size_t>(scanEnd - scan), rare, other);
    if (hit == nullptr) return std::string_view::npos;
    const char* start = hit - rareOffset_;
    if (SameAt(start)) return static_cast<std::size_t>(start - base);
    scan = hit + 1;
  }
  return std::string_view::npos;
}

std::string_view TextInMemory::Bytes(std::size_t from, std::size_t to) {
  from = std::min(from, text_.size());
  to = std::clamp(to, from, text_.size());
  return text_.substr(from, to - from);
}

BodyQuery::BodyQuery(std::string_view bodyText, bool caseBlind) {
  std::size_t longest = 0;
  for (;;) {
    const std::size_t bar = bodyText.find('|');
    std::string_view alternativeText = bodyText.substr(0, bar);
    Alternative alternative;
    for (;;) {
      const std::size_t ampersand = alternativeText.find('&');
      const std::string_view termText = alternativeText.substr(0, ampersand);
      const std::size_t wordEnd = termText.find_last_not_of(' ');
      Term term;
      // A term of blanks only asks for nothing, like an empty one.
      if (wordEnd != std::string_view::npos) {
        term.word = TextFinder(std::string(termText.substr(0, wordEnd + 1)), caseBlind);
        term.length = termText.size();
      }
      longest = std::max(longest, term.length);
      longestWord_ = std::max(longestWord_, term.word.size());
      alternative.push_back(std::move(term));
      if (ampersand == std::string_view::npos) break;
      alternativeText.remove_prefix(ampersand + 1);
    }
    firstTerm_.push_back(termCount_);
    termCount_ += alternative.size();
    alternatives_.push_back(std::move(alternative));
    if (bar == std::string_view::npos) break;
    bodyText.remove_prefix(bar + 1);
  }
  overlap_ = longest > 0 ? longest - 1 : 0;
}

bool BodyQuery::Matches(std::string_view text) const {
  TextInMemory source(text);
  return Matches(source);
}

bool BodyQuery::WindowMatches(const Alternative& alternative, std::string_view bytes,
                              std::size_t bytesFrom, std::size_t begin, std::size_t end,
                              std::size_t textSize) const {
  const std::string_view window = bytes.substr(begin - bytesFrom, end - begin);
  for (const Term& term : alternative) {
    if (term.word.size() == 0) continue;
    const std::size_t p = term.word.Find(window);
    if (p == std::string_view::npos) return false;
    if (term.length > term.word.size()) {
      // The word must end here: the character at the term's last blank may not be a letter
      // (or anything above code 64). Past the end of the text the word has ended.
      const std::size_t check = begin + p + term.length - 1;
      if (check < textSize && check - bytesFrom < bytes.size() &&
          static_cast<unsigned char>(bytes[check - bytesFrom]) > 64) {
        return false;
      }
    }
  }
  return true;
}

std::size_t BodyQuery::FirstWindows(const std::size_t* firstEnd, std::size_t* firstWindow) const {
  constexpr std::size_t kNowhere = std::string_view::npos;
  std::size_t start = kNowhere;
  for (std::size_t a = 0; a < alternatives_.size(); ++a) {
    std::size_t window = 0;
    for (std::size_t t = 0; t < alternatives_[a].size(); ++t) {
      const std::size_t end = firstEnd[firstTerm_[a] + t];
      if (end == kNowhere) {
        window = kNowhere;
        break;
      }
      window = std::max(window, end / kBodyChunkSize);
    }
    firstWindow[a] = window;
    start = std::min(start, window);
  }
  return start;
}

bool BodyQuery::Matches(TextSource& text) const {
  std::size_t textSize = text.size();
  if (textSize == 0) return false;

  // First, where each word first occurs anywhere in the text. A word that occurs nowhere rules
  // out its alternative in every window, and no window before the one that holds the word's
  // first occurrence whole can hold it: so most texts are read once, in large pieces.
  constexpr std::size_t kNowhere = std::string_view::npos;
  // Where each term's word first ends (counting the terms of all alternatives), and the first
  // window each alternative could match in: on the stack for the queries people type.
  constexpr std::size_t kOnStack = 16;
  std::array<std::size_t, kOnStack> endsOnStack;
  std::array<std::size_t, kOnStack> windowsOnStack;
  std::vector<std::size_t> endsOnHeap;
  std::vector<std::size_t> windowsOnHeap;
  std::size_t* const firstEnd = termCount_ <= kOnStack
                                    ? endsOnStack.data()
                                    : (endsOnHeap.resize(termCount_), endsOnHeap.data());
  std::size_t* const firstWindow =
      alternatives_.size() <= kOnStack
          ? windowsOnStack.data()
          : (windowsOnHeap.resize(alternatives_.size()), windowsOnHeap.data());
  std::size_t pending = 0;
  for (std::size_t a = 0; a < alternatives_.size(); ++a) {
    for (std::size_t t = 0; t < alternatives_[a].size(); ++t) {
      const bool empty = alternatives_[a][t].word.size() == 0;
      firstEnd[firstTerm_[a] + t] = empty ? 0 : kNowhere;
      if (!empty) ++pending;
    }
  }
  const std::size_t wordOverlap = longestWord_ > 0 ? longestWord_ - 1 : 0;
  for (std::size_t x = 0; x < textSize && pending > 0; x += kScanPiece) {
    const std::size_t from = x >= wordOverlap ? x - wordOverlap : 0;
    const std::size_t to = std::min(textSize, x + kScanPiece);
    const std::string_view piece = text.Bytes(from, to);
    if (piece.size() < to - from) textSize = from + piece.size();
    for (std::size_t a = 0; a < alternatives_.size(); ++a) {
      for (std::size_t t = 0; t < alternatives_[a].size(); ++t) {
        std::size_t& end = firstEnd[firstTerm_[a] + t];
        if (end != kNowhere) continue;
        const TextFinder& word = alternatives_[a][t].word;
        if (const std::size_t p = word.Find(piece); p != std::string_view::npos) {
          end = from + p + word.size() - 1;
          --pending;
        }
      }
    }
  }

  const std::size_t start = FirstWindows(firstEnd, firstWindow);
  if (start == kNowhere) return false;

  // Then chunk by chunk, from the first window that could match.
  for (std::size_t k = start; k * kBodyChunkSize < textSize; ++k) {
    const std::size_t chunkBegin = k * kBodyChunkSize;
    std::size_t chunkEnd = std::min(textSize, chunkBegin + kBodyChunkSize);
    const std::size_t begin = chunkBegin >= overlap_ ? chunkBegin - overlap_ : 0;
    const std::size_t to = std::min(textSize, chunkEnd + overlap_);
    const std::string_view bytes = text.Bytes(begin, to);
    if (bytes.size() < to - begin) {
      textSize = begin + bytes.size();
      chunkEnd = std::min(chunkEnd, textSize);
      if (chunkEnd <= chunkBegin) break;
    }
    for (std::size_t a = 0; a < alternatives_.size(); ++a) {
      if (firstWindow[a] > k) continue;
      if (WindowMatches(alternatives_[a], bytes, begin, begin, chunkEnd, textSize)) return true;
    }
  }
  return false;
}

}  // namespace quill::search
