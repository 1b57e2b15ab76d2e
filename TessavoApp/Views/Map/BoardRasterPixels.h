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

#if defined(__SSE2__)
// byteMul on channels widened to 16 bits: (t + (t >> 8) + 128) >> 8 with t = c × a, which stays below 2^16.
inline __m128i byteMul16(__m128i c, __m128i a) {
    const __m128i t = _mm_mullo_epi16(c, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(128)), 8);
}

// Four premultiplied pixels `s` laid over `d`.
inline __m128i over4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // Each pixel's alpha in all four of its 16-bit channels.
    const auto alphas = [](__m128i c) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    };
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    const __m128i lo = byteMul16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alphas(slo)));
    const __m128i hi = byteMul16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, alphas(shi)));
    return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
}
#endif

// Lays one premultiplied colour over `count` pixels (out = source + out × (255 − alpha) / 255 per channel,
// rounded), four at a time where the processor allows.
inline void blendRun(std::uint32_t* pixels, int count, std::uint32_t source) {
    if (count <= 0 || source == 0) return;
    const std::uint32_t inverse = 255 - (source >> 24);
    if (inverse == 0) {
        std::fill(pixels, pixels + count, source);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(int(source));
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i low = byteMul16(_mm_unpacklo_epi8(d, zero), factor);
        const __m128i high = byteMul16(_mm_unpackhi_epi8(d, zero), factor);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_add_epi8(_mm_packus_epi16(low, high), colour));
    }
#endif
    for (; i < count; ++i) pixels[i] = source + byteMul(pixels[i], inverse);
}

// A row of premultiplied sprite pixels, each first faded by fade / 255 (when below 255), laid over `out`.
inline void blendSprite(std::uint32_t* out, const std::uint32_t* in, int count, unsigned fade) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fade16 = _mm_set1_epi16(short(fade));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (fade < 255)
            s = _mm_packus_epi16(byteMul16(_mm_unpacklo_epi8(s, zero), fade16),
                                 byteMul16(_mm_unpackhi_epi8(s, zero), fade16));
        // Sprites are mostly clear around their figure: four clear pixels leave the frame as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        auto* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, over4(_mm_loadu_si128(at), s));
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t s = in[i];
        if (fade < 255) s = byteMul(s, fade);
        const std::uint32_t a = s >> 24;
        if (a == 255)
            out[i] = s;
        else if (a != 0)
            over(out[i], s);
    }
}

// floor() of a value well within the range of int, without the library call the baseline instruction set
// needs for it.
inline int floorToInt(float v) {
    const int i = int(v);
    return i - int(v < float(i));
}

// A pixel's share of a shape from its summed cells: non-zero, or even-odd (folded about every odd whole).
template <bool EvenOdd = false>
inline float coverageOf(float sum) {
    const float cover = std::abs(sum);
    if (!EvenOdd || !(cover > 1)) return std::min(cover, 1.0f);
    const float folded = cover - 2 * std::floor(cover * 0.5f);
    return folded > 1 ? 2 - folded : folded;
}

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
