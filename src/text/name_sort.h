// The program's sort, used for name lists and for the snippet list: a diminishing-gap exchange
// sort over the positions first..last. The gap starts at (first + last) / 2 and halves down
// to 1; after a swap, the smaller element walks back down its chain of the same gap.
#pragma once

#include <span>
#include <string>

namespace quill::text {

// `after(i, j)`: the element at position i belongs after the one at j. `swap(i, j)`.
template <typename After, typename Swap>
void GapSort(int first, int last, After after, Swap swap) {
  if (first >= last) return;
  for (int gap = (first + last) / 2; gap >= 1; gap /= 2) {
    for (int i = first; i <= last - gap; ++i) {
      if (!after(i, i + gap)) continue;
      swap(i, i + gap);
      for (int j = i - gap; j >= first && after(j, j + gap); j -= gap) swap(j, j + gap);
    }
  }
}

// Sorts names[first..last] in place, ascending, ignoring the case of A..Z; a range past the
// end of the list is cut to it.
void SortNames(std::span<std::string> names, int first, int last);

}  // namespace quill::text
