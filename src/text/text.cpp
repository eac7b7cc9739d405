/*
 * Converts numbers to decimal text and back, and cuts, trims, searches and splits byte strings by
 * BASIC's rules. The number forms share one digit generator that works on the magnitude, and each
 * adds its own sign, commas and padding. Lengths and 1-based positions arrive as int and are
 * clamped to unsigned sizes first, so out-of-range arguments give short or empty results. Nothing
 * is kept between calls.
 */
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace quill::text {

namespace {

// The digits of the magnitude of `value` (safe for the most negative number).
std::string Digits(int64_t value) {
  // Unsigned subtraction wraps where negating the signed value would overflow: the lowest int64_t
  // gives 9223372036854775808.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  // The body runs once even for 0, which therefore gives "0" and not an empty text.
  do {
    digits += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string Grouped(const std::string& digits) {
  std::string grouped;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three: with 7 digits that
    // is before i = 1 and i = 4, so 1234567 becomes 1,234,567.
    if (i != 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Clamps negatives to 0; a plain cast would turn -1 into a huge size.
std::size_t Count(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

}  // namespace

std::string NumberText(int64_t value) { return Str(value) + ' '; }

std::string Str(int64_t value) { return (value < 0 ? "-" : " ") + Digits(value); }

std::string Picture(std::string_view picture, int64_t value) {
  const auto width = static_cast<std::size_t>(
      std::count_if(picture.begin(), picture.end(), [](char c) { return c == '#' || c == ','; }));
  const bool grouping = picture.find(',') != std::string_view::npos;
  std::string number = grouping ? Grouped(Digits(value)) : Digits(value);
  // The sign goes in before the width test, so it uses up one place: -12 overflows "##" and gives
  // "%-12".
  if (value < 0) number.insert(number.begin(), '-');
  if (number.size() > width) return '%' + number;
  return std::string(width - number.size(), ' ') + number;
}

std::string FieldPicture(std::string_view picture, int64_t value) {
  const auto width = static_cast<std::size_t>(
      std::count_if(picture.begin(), picture.end(), [](char c) { return c == '#' || c == ','; }));
  // Picture returns exactly the width when the number fits, so the cut only touches overflow: 123
  // in "##" is "%123", then "%1".
  return Picture(picture, value).substr(0, width);
}

int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // Lies just under 2^63 (about 9.223e18), so the cast below stays in range; values beyond it
  // become the int64_t limits.
  constexpr double kLimit = 9.2e18;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  const double below = std::floor(value);
  const double fraction = value - below;
  auto whole = static_cast<int64_t>(below);
  // The floor is the even neighbour or one below it: 2.5 stays 2, 3.5 goes to 4, and -2.5 has
  // floor -3 and goes to -2.
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
  return whole;
}

std::string Repeat(char c, int count) { return std::string(Count(count), c); }

std::string Spaces(int count) { return Repeat(' ', count); }

std::string PadRight(std::string_view s, int width) {
  std::string padded(s.substr(0, Count(width)));
  padded.resize(Count(width), ' ');
  return padded;
}

std::string TrimRight(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string TrimLeft(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  // Only blanks are trimmed, not tabs. An all-blank text is answered separately because substr
  // throws on npos.
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

std::string LowerCase(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string Left(std::string_view s, int count) { return std::string(s.substr(0, Count(count))); }

std::string Right(std::string_view s, int count) {
  // Limiting n to the text's size keeps the subtraction below from wrapping.
  const std::size_t n = std::min(Count(count), s.size());
  return std::string(s.substr(s.size() - n));
}

std::string Mid(std::string_view s, int start, int count) {
  const std::size_t from = Count(start - 1);
  // Tested before substr, which throws when the start is past the end. A negative count means the
  // rest of the text.
  if (from >= s.size() || count == 0) return {};
  return std::string(count < 0 ? s.substr(from) : s.substr(from, Count(count)));
}

int InStr(int start, std::string_view s, std::string_view find) {
  const std::size_t from = Count(start - 1);
  // Comes before the empty-search test, so an empty text gives 0 even when the search text is
  // empty too.
  if (from >= s.size()) return 0;
  if (find.empty()) return static_cast<int>(from) + 1;
  const auto at = s.find(find, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int64_t Val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const int digit = s[i] - '0';
    // Tests before multiplying, so the product cannot overflow. Once at kMax the value stays
    // there, and its negation is still in range.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::vector<std::string> SplitComponents(std::string_view path, std::string_view separators) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (separators.find(c) != std::string_view::npos) {
      if (!part.empty()) parts.push_back(std::move(part));
      // A moved-from string has unspecified contents, so it must be cleared before the next
      // component.
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

}  // namespace quill::text
