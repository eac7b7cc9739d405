// The body text of a group search: a query of alternatives ("|") made of terms ("&"), looked
// for in a snippet's text chunk by chunk.
//
// The text is examined in chunks of 250 bytes. Each chunk is seen through a window that also
// holds the bytes of the previous chunk a term could still need (the longest term's length - 1),
// so a term that straddles two chunks is found; all terms of one alternative must lie in the
// same window, so words far apart still do not match. A term's trailing blanks ask for a word
// end: the character at the term's last blank must be a blank, a digit or punctuation (code 64
// or less), or lie past the end of the text. Only the first occurrence in a window counts. An
// empty term is found in every window. A text of no bytes has no chunk and matches nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::search {

inline constexpr std::size_t kBodyChunkSize = 250;

// Upper case as the search compares texts: a..z become A..Z, every other byte stays.
extern const std::array<uint8_t, 256> kUpperCaseTable;
void FoldCase(const char* from, char* to, std::size_t size);
std::string FoldedCopy(std::string_view text);

// A fixed text found quickly in longer ones: the needle's rarest byte is looked for with
// memchr and each hit compared in full. A case-blind finder takes its needle in upper case
// and the text as it is stored: it looks for both cases of the rarest byte and compares each
// hit through kUpperCaseTable.
class TextFinder {
 public:
  explicit TextFinder(std::string needle = "", bool caseBlind = false);
  // The offset of the first occurrence in `haystack`, or npos. An empty needle is at 0.
  std::size_t Find(std::string_view haystack) const;
  const std::string& needle() const { return needle_; }
  std::size_t size() const { return needle_.size(); }

 private:
  bool SameAt(const char* start) const;

  std::string needle_;
  std::size_t rareOffset_ = 0;
  bool caseBlind_ = false;
};

// Where the text of one snippet comes from: the bytes [from, to) of it. The view lasts until the
// next call; a view shorter than asked for means the text could not be read further.
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::size_t size() const = 0;
  virtual std::string_view Bytes(std::size_t from, std::size_t to) = 0;
};

// A text held in memory.
class TextInMemory final : public TextSource {
 public:
  explicit TextInMemory(std::string_view text) : text_(text) {}
  std::size_t size() const override { return text_.size(); }
  std::string_view Bytes(std::size_t from, std::size_t to) override;

 private:
  std::string_view text_;
};

class BodyQuery {
 public:
  // Pieces of the text read at once while looking for terms anywhere in it.
  static constexpr std::size_t kScanPiece = 64 * 1024;

  // `bodyText` as the search compares it: already upper case when the case does not count
  // (`caseBlind`), the texts then given as they are stored.
  explicit BodyQuery(std::string_view bodyText, bool caseBlind = false);

  // The bytes of the previous chunk a window carries, and as many after the chunk that a
  // word-end test may look at: the longest term's length - 1.
  std::size_t Overlap() const { return overlap_; }
  // The most bytes Matches asks its source for at once.
  std::size_t LargestRequest() const { return kScanPiece + overlap_; }

  // Whether some chunk of the text matches. A query is only read while it matches, so several
  // threads may match texts with one query at once.
  bool Matches(TextSource& text) const;
  bool Matches(std::string_view text) const;

 private:
  struct Term {
    TextFinder word;         // the term without its trailing blanks
    std::size_t length = 0;  // with them
  };
  using Alternative = std::vector<Term>;

  // Whether every term of `alternative` is found in the window of text bytes [begin, end),
  // `bytes` holding the text from `bytesFrom` on, `textSize` bytes in all.
  bool WindowMatches(const Alternative& alternative, std::string_view bytes, std::size_t bytesFrom,
                     std::size_t begin, std::size_t end, std::size_t textSize) const;

  // The first window each alternative could match in, given where each term's word first ends
  // (npos for nowhere, counting the terms of all alternatives); the least of them, npos when no
  // alternative can match at all.
  std::size_t FirstWindows(const std::size_t* firstEnd, std::size_t* firstWindow) const;

  std::vector<Alternative> alternatives_;
  std::vector<std::size_t> firstTerm_;  // of each alternative, counting the terms of all
  std::size_t termCount_ = 0;
  std::size_t overlap_ = 0;
  std::size_t longestWord_ = 0;
};

}  // namespace quill::search
