// Pixel arithmetic shared by the board raster's fills and strokes: premultiplied ARGB32 blending and the
// cell scans of the coverage accumulator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessavo::board_raster {

// x × a / 255 on each byte of a premultiplied pixel.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

inline std::uint32_t scaled(std::uint32_t premultiplied, float coverage) {
    return coverage >= 0.998f ? premultiplied : byteMul(premultiplied, std::uint32_t(coverage * 255 + 0.5f));
}

inline void over(std::uint32_t& pixel, std::uint32_t source) { pixel = source + byteMul(pixel, 255 - (source >> 24)); }

// Lays one premultiplied colour over `count` pixels, four at a time where the processor allows.
inline void blendRun(std::uint32_t* pixels, int count, std::uint32_t source) {
    if (count <= 0 || source == 0) return;
    const std::uint32_t inverse = 255 - (source >> 24);
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(int(source));
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi16(0x80);
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor);
        __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor);
        low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), rounding), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), rounding), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_add_epi8(_mm_packus_epi16(low, high), colour));
    }
#endif
    for (; i < count; ++i) pixels[i] = source + byteMul(pixels[i], inverse);
}

// floor() of a value well within the range of int, without the library call the baseline instruction set
// needs for it.
inline int floorToInt(float v) {
    const int i = int(v);
    return i - int(v < float(i));
}

inline float coverageOf(float sum) { return std::min(std::abs(sum), 1.0f); }

// The first cell from `from` on (at most `last + 1`) that is not zero in any of the layers.
template <int Layers>
inline int nextTouched(const float* const* cells, int from, int last) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    while (from + 3 <= last) {
        int mask = 0;
        for (int layer = 0; layer < Layers; ++layer)
            mask |= _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(cells[layer] + from), zero));
        if (mask) return from + __builtin_ctz(unsigned(mask));
        from += 4;
    }
#endif
    for (; from <= last; ++from)
        for (int layer = 0; layer < Layers; ++layer)
            if (cells[layer][from] != 0) return from;
    return from;
}

}  // namespace tessavo::board_raster
