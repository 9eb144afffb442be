#pragma once
// The carriage returns and line feeds among 64 bytes as two sets of bits,
// bit i for the byte at i: the long text scans go 64 bytes a step, as a
// line is about 25 bytes and a step for each line costs a mispredicted
// branch.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>

constexpr size_t EndBytesStep = 64;

struct EndBytes {
  uint64_t Cr = 0, Lf = 0;
};

inline EndBytes EndBytesAt(const char* from) {
  EndBytes found;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + std::ptrdiff_t{16} * part));
    const auto bitsOf = [bytes](char c) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
    };
    found.Cr |= bitsOf('\r') << (16 * part);
    found.Lf |= bitsOf('\n') << (16 * part);
  }
#else
  for (unsigned i = 0; i < EndBytesStep; ++i) {
    found.Cr |= uint64_t{from[i] == '\r'} << i;
    found.Lf |= uint64_t{from[i] == '\n'} << i;
  }
#endif
  return found;
}
