#include "search/byte_scan.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILL_X86_SCAN 1
#endif

namespace quill::search {

namespace {

const char* FindEitherBytePlain(const char* from, std::size_t size, char a, char b) {
  for (const char* p = from; p < from + size; ++p) {
    if (*p == a || *p == b) return p;
  }
  return nullptr;
}

#ifdef QUILL_X86_SCAN

// SSE2 is part of every x86-64 processor.
__attribute__((target("sse2"))) const char* FindEitherByteSse2(const char* from, std::size_t size,
                                                               char a, char b) {
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  const char* p = from;
  const char* const end = from + size;
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(mask);
  }
  return FindEitherBytePlain(p, static_cast<std::size_t>(end - p), a, b);
}

__attribute__((target("avx2"))) const char* FindEitherByteAvx2(const char* from, std::size_t size,
                                                               char a, char b) {
  const __m256i wantA = _mm256_set1_epi8(a);
  const __m256i wantB = _mm256_set1_epi8(b);
  const char* p = from;
  const char* const end = from + size;
  for (; end - p >= 64; p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i lowHits =
        _mm256_or_si256(_mm256_cmpeq_epi8(low, wantA), _mm256_cmpeq_epi8(low, wantB));
    const __m256i highHits =
        _mm256_or_si256(_mm256_cmpeq_epi8(high, wantA), _mm256_cmpeq_epi8(high, wantB));
    if (_mm256_testz_si256(_mm256_or_si256(lowHits, highHits), _mm256_set1_epi8(-1))) continue;
    const auto lowMask = static_cast<uint32_t>(_mm256_movemask_epi8(lowHits));
    if (lowMask != 0) return p + __builtin_ctz(lowMask);
    return p + 32 + __builtin_ctz(static_cast<uint32_t>(_mm256_movemask_epi8(highHits)));
  }
  return FindEitherByteSse2(p, static_cast<std::size_t>(end - p), a, b);
}

#endif

using Scanner = const char* (*)(const char*, std::size_t, char, char);

Scanner ChooseScanner() {
#ifdef QUILL_X86_SCAN
  if (__builtin_cpu_supports("avx2")) return FindEitherByteAvx2;
  if (__builtin_cpu_supports("sse2")) return FindEitherByteSse2;
#endif
  return FindEitherBytePlain;
}

}  // namespace

const char* FindEitherByte(const char* from, std::size_t size, char a, char b) {
  if (a == b) return static_cast<const char*>(std::memchr(from, a, size));
  static const Scanner scanner = ChooseScanner();
  return scanner(from, size, a, b);
}

}  // namespace quill::search
