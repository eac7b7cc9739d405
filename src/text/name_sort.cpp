#include "text/name_sort.h"

#include <algorithm>
#include <utility>

#include "text/text.h"

namespace quill::text {

namespace {

// A byte as LowerCase leaves it, compared as the unsigned byte it is.
unsigned char Lower(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

void SortNames(std::span<std::string> names, int first, int last) {
  if (names.empty()) return;
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(names.size()) - 1);
  if (first >= last) return;
  auto at = [&names](int index) -> std::string& { return names[static_cast<std::size_t>(index)]; };
  // Byte by byte on the lower-cased texts; a prefix sorts first.
  auto after = [&](int i, int j) {
    return std::lexicographical_compare(at(j).begin(), at(j).end(), at(i).begin(), at(i).end(),
                                        [](char a, char b) { return Lower(a) < Lower(b); });
  };
  // A list in order already (a folder read from a directory, most often) is left as it is, as
  // the sort would leave it.
  bool ordered = true;
  for (int i = first; i < last && ordered; ++i) ordered = !after(i, i + 1);
  if (ordered) return;
  GapSort(first, last, after, [&](int i, int j) { std::swap(at(i), at(j)); });
}

}  // namespace quill::text
