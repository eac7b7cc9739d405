#include "text/name_sort.h"

#include <algorithm>
#include <utility>

#include "text/text.h"

namespace quill::text {

void SortNames(std::span<std::string> names, int first, int last) {
  if (names.empty()) return;
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(names.size()) - 1);
  if (first >= last) return;
  auto at = [&names](int index) -> std::string& { return names[static_cast<std::size_t>(index)]; };
  // Byte by byte on the lower-cased texts; a prefix sorts first.
  auto after = [&](int i, int j) { return LowerCase(at(i)) > LowerCase(at(j)); };
  GapSort(first, last, after, [&](int i, int j) { std::swap(at(i), at(j)); });
}

}  // namespace quill::text
