/*
 * Recognises BASIC programs that carry a file as coded text, reads the file's name and size from
 * them, decodes their data lines, and writes such programs. Each group of up to four bytes becomes
 * one character holding the bytes' high parts as base-3 digits, then one character per byte for
 * its low part. A group may be split between two lines, so the lines must pass through one decoder
 * in order, which keeps its `carry` from line to line.
 */
#include "library/postit.h"

#include <algorithm>

namespace quill::library {
namespace {

constexpr int kCodeBase = 37;    // the character that counts 0
constexpr int kLowRange = 86;    // a byte is high × 86 + low
// Added to a high character's value (0 to 80), this makes `carry` count the group by itself: four
// divisions by 3 bring 243 to 323 down to 3, and a carry below 4 means that the next character is
// a high one.
constexpr int kHighStart = 243;  // 3^5: the carry after a high character
constexpr int kGroupSize = 4;    // bytes whose high parts one character carries
constexpr std::size_t kSignatureLines = 10;
constexpr std::size_t kSizeDigitsSpan = 16;

// "@" and "`" travel as "#" and "$"; the decoder's rule for codes below 37 maps them back.
char EncodeValue(int value) {
  if (value == 27) return '#';
  if (value == 59) return '$';
  return static_cast<char>(value + kCodeBase);
}

// '#' (35) gives -2 * 32 + 91 = 27 and '$' (36) gives 59, undoing EncodeValue. The unsigned cast
// keeps bytes from 128 up out of the negative branch.
int DecodeValue(char c) {
  int v = static_cast<unsigned char>(c) - kCodeBase;
  if (v < 0) v = v * 32 + 91;
  return v;
}

}  // namespace

bool IsPostItSnippet(std::size_t lineCount, const SnippetLineSource& line) {
  std::size_t counted = 0;
  for (std::size_t n = 1; n <= lineCount && counted < kSignatureLines; ++n) {
    const std::string text = line(n);
    // A line starting with an apostrophe is neither counted nor searched; an empty line does
    // count.
    if (!text.empty() && text.front() == '\'') continue;
    ++counted;
    if (text.find(kPostItSignature) != std::string::npos) return true;
  }
  return false;
}

bool IsPostItSnippet(const std::vector<std::string>& lines) {
  return IsPostItSnippet(lines.size(), [&](std::size_t n) { return lines[n - 1]; });
}

std::optional<PostItDetails> FindPostItDetails(std::size_t lineCount,
                                               const SnippetLineSource& line) {
  for (std::size_t n = 1; n <= lineCount; ++n) {
    const std::string text = line(n);
    if (text.find(kPostItDetailsMark) == std::string::npos) continue;

    PostItDetails details;
    std::size_t quote = std::string::npos;
    // The third quote opens the name: in OPEN "B", #1, "A.ZIP" the first two enclose the B. With
    // no fourth quote the name runs to the end of the line.
    for (int k = 0; k < 3; ++k) {
      quote = text.find('"', quote == std::string::npos ? 0 : quote + 1);
      if (quote == std::string::npos) break;
    }
    if (quote != std::string::npos) {
      const auto fourth = text.find('"', quote + 1);
      details.postitName = text.substr(
          quote + 1, fourth == std::string::npos ? std::string::npos : fourth - quote - 1);
    }
    const auto size = text.find("Z&");
    if (size != std::string::npos && size + 3 < text.size()) {
      // Skips "Z&" and one more character, then gathers digits up to a colon: "Z& = 4096: END SUB"
      // gives 4096.
      const std::string_view digits = std::string_view(text).substr(size + 3, kSizeDigitsSpan);
      for (const char c : digits) {
        if (c == ':') break;
        if (c >= '0' && c <= '9') details.postitSize = details.postitSize * 10 + (c - '0');
      }
    }
    return details;
  }
  return std::nullopt;
}

std::optional<PostItDetails> FindPostItDetails(const std::vector<std::string>& lines) {
  return FindPostItDetails(lines.size(), [&](std::size_t n) { return lines[n - 1]; });
}

// Both forms are cut at fixed positions, so a data line has to begin with its U. Other lines yield
// nothing and leave `carry` untouched.
std::string PostItDecoder::DecodeLine(std::string_view line) {
  std::string_view chars;
  if (line.find("U\"") != std::string_view::npos) {
    chars = line.substr(std::min<std::size_t>(2, line.size()));
  } else if (line.find("U \"") != std::string_view::npos) {
    chars = line.size() > 4 ? line.substr(3, line.size() - 4) : std::string_view();
  } else {
    return {};
  }
  std::string out;
  for (const char c : chars) {
    const int v = DecodeValue(c);
    if (carry < 4) {
      carry = v + kHighStart;
      continue;
    }
    // A damaged line may give values outside a byte; the file gets their low eight bits.
    out.push_back(static_cast<char>(((carry % 3) * kLowRange + v) & 0xFF));
    // Drops the base-3 digit just used. With a high value of 3, carry 246 gives digit 0 for the
    // first byte, then 82 gives digit 1 for the second.
    carry /= 3;
    ++bytesWritten;
  }
  return out;
}

std::string DecodePostIt(const std::vector<std::string>& lines) {
  PostItDecoder decoder;
  std::string bytes;
  for (const auto& line : lines) bytes += decoder.DecodeLine(line);
  return bytes;
}

std::vector<std::string> EncodePostItData(std::string_view bytes, std::size_t lineWidth) {
  std::string chars;
  chars.reserve(bytes.size() / kGroupSize * (kGroupSize + 1) + kGroupSize + 1);
  for (std::size_t group = 0; group < bytes.size(); group += kGroupSize) {
    const std::size_t count = std::min<std::size_t>(kGroupSize, bytes.size() - group);
    int high = 0;
    // Runs backwards so that the first byte's high part becomes the lowest digit, the one the
    // decoder takes first. "Hi" (72, 105) has high parts 0 and 1, so `high` is 3 and the
    // characters are "(m8".
    for (std::size_t k = count; k-- > 0;)
      high = high * 3 + static_cast<unsigned char>(bytes[group + k]) / kLowRange;
    chars += EncodeValue(high);
    for (std::size_t k = 0; k < count; ++k)
      chars += EncodeValue(static_cast<unsigned char>(bytes[group + k]) % kLowRange);
  }

  // U "chars" reads as a call in every BASIC; when the characters end in "U" the closing
  // quote would make the line look like the U"chars form, so that line is written open.
  const std::size_t perLine = std::max<std::size_t>(lineWidth, 5) - 4;
  std::vector<std::string> lines;
  // The closed form adds four characters to its part, and the minimum width of 5 leaves at least
  // one for data, so the loop always advances.
  for (std::size_t at = 0; at < chars.size(); at += perLine) {
    const std::string_view part = std::string_view(chars).substr(at, perLine);
    if (part.back() == 'U') {
      lines.push_back("U\"" + std::string(part));
    } else {
      lines.push_back("U \"" + std::string(part) + "\"");
    }
  }
  return lines;
}

// A final U would meet the closing quote and look like a data line, "Z&" would be found before the
// real size, and a quote would end the BASIC string early.
bool CanCarryPostItName(std::string_view postitName) {
  if (postitName.empty() || postitName.size() > 12 || postitName.back() == 'U') return false;
  if (postitName.find("Z&") != std::string_view::npos) return false;
  return std::all_of(postitName.begin(), postitName.end(),
                     [](char c) { return c > ' ' && c < 127 && c != '"'; });
}

// The name goes into the program as it is, so it must pass CanCarryPostItName beforehand. The
// signature stands in a REM line because IsPostItSnippet skips lines that start with an
// apostrophe.
std::vector<std::string> EncodePostIt(std::string_view bytes, std::string_view postitName) {
  const std::string name(postitName);
  const std::string size = std::to_string(bytes.size());
  std::vector<std::string> lines = {
      "REM " + std::string(kPostItSignature) + " -- " + name + ", " + size +
          " bytes, as a BASIC program.",
      "REM Run it to write the file into the current directory.",
      "DECLARE SUB U (A$)",
      "DECLARE SUB V1 ()",
      "DIM SHARED C%, N&, Z&",
      "V1",
  };
  for (auto& data : EncodePostItData(bytes)) lines.push_back(std::move(data));
  // SUB U repeats DecodeLine in BASIC with the same 37, 86 and 243, so the two must change
  // together. V1 runs before the data lines because it opens the file and sets Z&, the size
  // compared at the end.
  const std::vector<std::string> tail = {
      "CLOSE #1",
      "IF N& = Z& THEN PRINT \"Done:\"; N&; \"bytes written.\" ELSE PRINT \"Damaged! Only\"; N&; "
      "\"of\"; Z&; \"bytes.\"",
      "END",
      "",
      "SUB U (A$)",
      "    FOR I% = 1 TO LEN(A$)",
      "        V% = ASC(MID$(A$, I%, 1)) - 37",
      "        IF V% < 0 THEN V% = V% * 32 + 91",
      "        IF C% < 4 THEN",
      "            C% = V% + 243",
      "        ELSE",
      "            B$ = CHR$((C% MOD 3) * 86 + V%)",
      "            PUT #1, , B$",
      "            C% = C% \\ 3",
      "            N& = N& + 1",
      "        END IF",
      "    NEXT I%",
      "END SUB",
      "",
      "SUB V1: OPEN \"B\", #1, \"" + name + "\": Z& = " + size + ": END SUB",
  };
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

}  // namespace quill::library
