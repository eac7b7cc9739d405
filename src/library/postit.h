// PostIt snippets: a binary file carried as a BASIC program. The program's data lines are
// calls of a SUB U with a string of printable characters; run, the program writes the file
// back, and the extraction dialog decodes the same lines without running anything.
//
// The data: one character carries the high parts (0 to 2, base 3) of the next four bytes,
// each following character v the low part, so a byte is high × 86 + v. A character counts
// its code − 37; "#" counts 27 and "$" counts 59. The carry runs on from line to line.
//
// A data line is either U "chars" (the characters from the fourth to the last but one) or
// U"chars (from the third to the end). The line "SUB V1: OPEN "B", #1, "NAME": Z& = SIZE: ..."
// names the file and its size, and "PostIt! 7" within the first lines marks the snippet.
//
// Pure functions over bytes and lines; the screens supply the lines from the text store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::library {

inline constexpr char kPostItSignature[] = "PostIt! 7";
inline constexpr char kPostItDetailsMark[] = "SUB V1:";

// Line n (from 1) of a snippet's text.
using SnippetLineSource = std::function<std::string(std::size_t)>;

// Whether one of the first ten lines that do not start with an apostrophe (fewer when the
// text is shorter) holds "PostIt! 7".
bool IsPostItSnippet(std::size_t lineCount, const SnippetLineSource& line);
bool IsPostItSnippet(const std::vector<std::string>& lines);

// The embedded file's name and size, from the first line that holds "SUB V1:": the name is
// the text between its third and fourth double quote; the size the digits from three
// characters after "Z&" on, over at most 16 characters, up to the first ":".
struct PostItDetails {
  std::string postitName;
  int64_t postitSize = 0;
};
std::optional<PostItDetails> FindPostItDetails(std::size_t lineCount,
                                               const SnippetLineSource& line);
std::optional<PostItDetails> FindPostItDetails(const std::vector<std::string>& lines);

// Decoding, line by line, with the carry kept between lines. Starts afresh for every
// extraction.
struct PostItDecoder {
  int carry = 0;
  int64_t bytesWritten = 0;

  // The bytes one text line carries; empty for a line that is not a data line.
  std::string DecodeLine(std::string_view line);
};

// Every byte the lines carry, in order.
std::string DecodePostIt(const std::vector<std::string>& lines);

// Encoding: the data lines for `bytes` (U "..." lines of at most `lineWidth` characters).
std::vector<std::string> EncodePostItData(std::string_view bytes, std::size_t lineWidth = 70);

// Whether a file name can be carried: an 8.3 name whose "SUB V1:" line the decoder reads
// back (no double quote, no "U" at its end, which would make that line a data line, and no
// "Z&", where the size would be read from inside the name).
bool CanCarryPostItName(std::string_view postitName);

// The whole snippet text: a QBasic program, marked "PostIt! 7", that writes `bytes` to the
// file `postitName` when run, and from which the extraction dialog decodes them. The name
// must pass CanCarryPostItName.
std::vector<std::string> EncodePostIt(std::string_view bytes, std::string_view postitName);

}  // namespace quill::library
