/*
 * Finds the first of two byte values in a block of memory with the widest comparison the processor
 * offers. Equal values go straight to memchr, and other pairs go through a scanner picked on first
 * use. The AVX2 loop takes blocks of 64 bytes and passes its tail to the SSE2 loop, which takes 16
 * at a time and passes its own tail to the plain loop, so no load reaches past the end.
 */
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

// Two bytes that differ only in bit 5 (a letter's two cases) are found with one comparison of
// each byte with that bit set; other pairs with one comparison for each.
struct EitherOfTwo {
  char a, b;
};

__attribute__((target("sse2"))) inline __m128i Hits(__m128i bytes, const EitherOfTwo& want) {
  // For 'A' (0x41) and 'a' (0x61), setting bit 5 turns both into 0x61 and no other byte into that
  // value, so the single comparison gives no false hits.
  if ((want.a ^ want.b) == 0x20) {
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)),
                          _mm_set1_epi8(static_cast<char>(want.a | 0x20)));
  }
  return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(want.a)),
                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(want.b)));
}

__attribute__((target("avx2"))) inline __m256i Hits(__m256i bytes, const EitherOfTwo& want) {
  if ((want.a ^ want.b) == 0x20) {
    return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)),
                             _mm256_set1_epi8(static_cast<char>(want.a | 0x20)));
  }
  return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(want.a)),
                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(want.b)));
}

// SSE2 is part of every x86-64 processor.
__attribute__((target("sse2"))) const char* FindEitherByteSse2(const char* from, std::size_t size,
                                                               char a, char b) {
  const EitherOfTwo want{a, b};
  const char* p = from;
  const char* const end = from + size;
  for (; end - p >= 16; p += 16) {
    const __m128i hits = Hits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), want);
    // The mask has one bit per byte, lowest address in bit 0, so the trailing zeros give the first
    // hit: mask 0x28 means p + 3. The count is undefined for zero, hence the test before it.
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(mask);
  }
  return FindEitherBytePlain(p, static_cast<std::size_t>(end - p), a, b);
}

__attribute__((target("avx2"))) const char* FindEitherByteAvx2(const char* from, std::size_t size,
                                                               char a, char b) {
  const EitherOfTwo want{a, b};
  const char* p = from;
  const char* const end = from + size;
  for (; end - p >= 64; p += 64) {
    const __m256i lowHits = Hits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), want);
    const __m256i highHits =
        Hits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), want);
    // Tested against all ones, the result is true just when neither half has a hit.
    if (_mm256_testz_si256(_mm256_or_si256(lowHits, highHits), _mm256_set1_epi8(-1))) continue;
    const auto lowMask = static_cast<uint32_t>(_mm256_movemask_epi8(lowHits));
    // The low half goes first because its bytes come earlier in memory. If it is empty, the high
    // mask cannot be zero.
    if (lowMask != 0) return p + __builtin_ctz(lowMask);
    return p + 32 + __builtin_ctz(static_cast<uint32_t>(_mm256_movemask_epi8(highHits)));
  }
  return FindEitherByteSse2(p, static_cast<std::size_t>(end - p), a, b);
}

#endif

using Scanner = const char* (*)(const char*, std::size_t, char, char);

Scanner ChooseScanner() {
#ifdef QUILL_X86_SCAN
  // The AVX2 function may run only after this test, as its instructions fault on a processor
  // without them.
  if (__builtin_cpu_supports("avx2")) return FindEitherByteAvx2;
  if (__builtin_cpu_supports("sse2")) return FindEitherByteSse2;
#endif
  return FindEitherBytePlain;
}

}  // namespace

const char* FindEitherByte(const char* from, std::size_t size, char a, char b) {
  if (a == b) return static_cast<const char*>(std::memchr(from, a, size));
  // Initialised once even when several threads make the first call together.
  static const Scanner scanner = ChooseScanner();
  return scanner(from, size, a, b);
}

}  // namespace quill::search
