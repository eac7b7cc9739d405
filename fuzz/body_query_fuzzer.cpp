// The group search's body query on arbitrary queries and texts, against a plain reading of
// its rules.
//
// Input: the query up to the first line feed, then a byte that puts up to 255 × 512 filler
// bytes in front of the text (so texts cross the pieces the search reads at once), then the
// text. The search's reading, window by window: the text in chunks of 250 bytes, each seen
// with the longest term's length − 1 bytes before it; an alternative matches in a window when
// each of its terms' words occurs there and, where the term ends in blanks, the byte at the
// term's last blank after the word's first occurrence is at most code 64 or past the end.
//
// Properties: the search and that reading agree; a text that cannot be read past some byte is
// searched as the text cut there; the search never asks for bytes outside the text nor more
// at once than it says.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "search/body_query.h"

namespace {

using quill::search::BodyQuery;
using quill::search::kBodyChunkSize;
using quill::search::TextSource;

struct Term {
  std::string word;
  std::size_t length = 0;
};

std::vector<std::vector<Term>> Alternatives(std::string_view query) {
  std::vector<std::vector<Term>> alternatives(1);
  Term term;
  auto endTerm = [&] {
    const std::size_t wordEnd = term.word.find_last_not_of(' ');
    term.length = wordEnd == std::string::npos ? 0 : term.word.size();
    term.word = wordEnd == std::string::npos ? std::string() : term.word.substr(0, wordEnd + 1);
    alternatives.back().push_back(term);
    term = Term{};
  };
  for (const char c : query) {
    if (c == '|') {
      endTerm();
      alternatives.emplace_back();
    } else if (c == '&') {
      endTerm();
    } else {
      term.word += c;
    }
  }
  endTerm();
  return alternatives;
}

bool Reference(std::string_view query, std::string_view text) {
  const auto alternatives = Alternatives(query);
  std::size_t longest = 0;
  for (const auto& alternative : alternatives) {
    for (const Term& term : alternative) longest = std::max(longest, term.length);
  }
  const std::size_t overlap = longest > 0 ? longest - 1 : 0;
  for (std::size_t chunk = 0; chunk < text.size(); chunk += kBodyChunkSize) {
    const std::size_t begin = chunk >= overlap ? chunk - overlap : 0;
    const std::size_t end = std::min(text.size(), chunk + kBodyChunkSize);
    const std::string_view window = text.substr(begin, end - begin);
    for (const auto& alternative : alternatives) {
      bool all = true;
      for (const Term& term : alternative) {
        if (term.word.empty()) continue;
        const std::size_t p = window.find(term.word);
        if (p == std::string_view::npos) {
          all = false;
          break;
        }
        const std::size_t check = begin + p + term.length - 1;
        if (term.length > term.word.size() && check < text.size() &&
            static_cast<uint8_t>(text[check]) > 64) {
          all = false;
          break;
        }
      }
      if (all) return true;
    }
  }
  return false;
}

// A text that gives at most `readable` bytes, and checks what it is asked for.
class CutText final : public TextSource {
 public:
  CutText(std::string_view text, std::size_t readable, std::size_t largest)
      : text_(text), readable_(readable), largest_(largest) {}
  std::size_t size() const override { return text_.size(); }
  std::string_view Bytes(std::size_t from, std::size_t to) override {
    FUZZ_CHECK(from <= to && to <= text_.size());
    FUZZ_CHECK(to - from <= largest_);
    const std::size_t end = std::min(to, readable_);
    return from < end ? text_.substr(from, end - from) : std::string_view();
  }

 private:
  std::string_view text_;
  std::size_t readable_;
  std::size_t largest_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  if (newline == std::string_view::npos || newline > 200) return 0;
  const std::string_view query = input.substr(0, newline);
  input.remove_prefix(newline + 1);
  std::string text;
  if (!input.empty()) {
    text.assign(static_cast<std::size_t>(static_cast<uint8_t>(input[0])) * 512, '.');
    input.remove_prefix(1);
  }
  text += input;

  const BodyQuery bodyQuery(query);
  const bool expected = Reference(query, text);
  CutText whole(text, text.size(), bodyQuery.LargestRequest());
  FUZZ_CHECK(bodyQuery.Matches(whole) == expected);
  FUZZ_CHECK(bodyQuery.Matches(std::string_view(text)) == expected);

  // Cut where the text's own bytes begin and somewhere inside them.
  const std::size_t textStart = text.size() - input.size();
  for (const std::size_t cut : {textStart, textStart + input.size() / 2}) {
    CutText cutText(text, cut, bodyQuery.LargestRequest());
    FUZZ_CHECK(bodyQuery.Matches(cutText) == Reference(query, std::string_view(text).substr(0, cut)));
  }
  return 0;
}
