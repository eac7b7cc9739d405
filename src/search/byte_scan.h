// The first of either of two bytes in a stretch of memory: the case-blind search looks for
// both cases of its needle's rarest letter in the text as it is stored, without a folded copy.
#pragma once

#include <cstddef>

namespace quill::search {

// The first byte of [from, from + size) that is `a` or `b`, or nullptr. Sixteen or thirty-two
// bytes at a time where the processor can compare them so (chosen once, at the first call).
const char* FindEitherByte(const char* from, std::size_t size, char a, char b);

}  // namespace quill::search
