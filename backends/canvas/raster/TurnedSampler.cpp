#include "backends/canvas/raster/TurnedSampler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMBRIX_TURNED_AVX2 1
#endif

namespace lumbrix::canvas {

namespace {

using Body = TurnedSampler::Body;

// Where the row stands: each body draws what it can of the pixels left and hands the rest on.
struct Walk {
    int64_t U;
    int64_t V;
    int64_t DU;
    int64_t DV;
    uint32_t* Out;
    int Left;
};

// The colour as RGBA channels, as the texels hold them in memory.
struct Channels {
    uint32_t R, G, B, A;
    explicit Channels(uint32_t argb)
        : R(argb >> 16 & 0xFFu), G(argb >> 8 & 0xFFu), B(argb & 0xFFu), A(argb >> 24) {}
    bool Grey() const { return R == A && G == A && B == A; }
};

int Column(const TurnedSampler& s, int64_t x) {
    if (s.Repeat) {
        const int64_t r = x % s.Width;
        return static_cast<int>(r < 0 ? r + s.Width : r);
    }
    return static_cast<int>(std::clamp<int64_t>(x, 0, s.Width - 1));
}

int Line(const TurnedSampler& s, int64_t y) {
    if (s.Repeat) {
        const int64_t r = y % s.Height;
        return static_cast<int>(r < 0 ? r + s.Height : r);
    }
    return static_cast<int>(std::clamp<int64_t>(y, 0, s.Height - 1));
}

// Two RGBA pixels' channels mixed by w/128 of the second, two channels to a 32-bit multiply.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t k = 128 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * k + (b & 0x00FF00FFu) * w + 0x00400040u) >> 7) & 0x00FF00FFu;
    const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * k + ((b >> 8) & 0x00FF00FFu) * w + 0x00400040u) >> 7) & 0x00FF00FFu;
    return rb | ag << 8;
}

// Every channel times f/255, rounded.
uint32_t Times(uint32_t s, uint32_t f) {
    uint32_t rb = (s & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((s >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | ag << 8;
}

// Channel by channel, a + b, at most 255.
uint32_t AddSaturated(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00010001u))) & 0x00FF00FFu;
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00010001u))) & 0x00FF00FFu;
    return rb | ag << 8;
}

// A pixel at a time: the sums every other body makes too.
template <bool Inside, bool Grey, int Mode>
void Singles(const TurnedSampler& s, Walk& walk) {
    const Channels c(s.Colour);
    const uint32_t* texels = s.Texels;
    const int w = s.Width;
    int64_t u = walk.U, v = walk.V;
    uint32_t* out = walk.Out;
    for (int i = 0; i < walk.Left; ++i, u += walk.DU, v += walk.DV, ++out) {
        const int64_t x0 = u >> 16, y0 = v >> 16;
        const uint32_t wx = static_cast<uint32_t>(u >> 9) & 0x7Fu, wy = static_cast<uint32_t>(v >> 9) & 0x7Fu;
        uint32_t t00, t01, t10, t11;
        if constexpr (Inside) {
            const uint32_t* top = texels + static_cast<size_t>(y0) * w + static_cast<size_t>(x0);
            t00 = top[0];
            t01 = top[1];
            t10 = top[w];
            t11 = top[w + 1];
        } else {
            const uint32_t* top = texels + static_cast<size_t>(Line(s, y0)) * w;
            const uint32_t* bottom = texels + static_cast<size_t>(Line(s, y0 + 1)) * w;
            const int c0 = Column(s, x0), c1 = Column(s, x0 + 1);
            t00 = top[c0];
            t01 = top[c1];
            t10 = bottom[c0];
            t11 = bottom[c1];
        }
        // Clear texels (a sprite's margins) leave the target as it is but when replacing.
        if (Mode != 0 && (t00 | t01 | t10 | t11) == 0)
            continue;
        uint32_t p = Mix(Mix(t00, t01, wx), Mix(t10, t11, wx), wy);
        if constexpr (Grey) {
            if (c.A != 255)
                p = Times(p, c.A);
        } else {
            const auto channel = [p](int shift, uint32_t f) {
                const uint32_t t = (p >> shift & 0xFFu) * f + 128;
                return ((t + (t >> 8)) >> 8) << shift;
            };
            // In memory R, G, B, A: bits 0, 8, 16, 24 of the little-endian word.
            p = channel(0, c.R) | channel(8, c.G) | channel(16, c.B) | channel(24, c.A);
        }
        if constexpr (Mode == 0)
            *out = p;
        else if constexpr (Mode == 1)
            *out = AddSaturated(*out, p);
        else
            *out = AddSaturated(p, Times(*out, 255 - (p >> 24)));
    }
    walk.U = u;
    walk.V = v;
    walk.Out = out;
    walk.Left = 0;
}

#if defined(__SSE2__)
// Two pixels a step, their channels in 16-bit lanes.
template <bool Inside, bool Grey, int Mode>
void Pairs(const TurnedSampler& s, Walk& walk) {
    const Channels c(s.Colour);
    const uint32_t* texels = s.Texels;
    const int w = s.Width;
    int64_t u = walk.U, v = walk.V;
    const int64_t du = walk.DU, dv = walk.DV;
    uint32_t* out = walk.Out;
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), eighth = _mm_set1_epi16(128);
    const __m128i half = _mm_set1_epi16(64), round = _mm_set1_epi16(128);
    const auto lane = [](uint32_t f) { return static_cast<int16_t>(f); };
    const __m128i tint = _mm_set_epi16(lane(c.A), lane(c.B), lane(c.G), lane(c.R), lane(c.A), lane(c.B), lane(c.G),
                                       lane(c.R));
    const auto mix = [&](__m128i p, __m128i q, __m128i weight) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, _mm_sub_epi16(eighth, weight)), _mm_mullo_epi16(q, weight));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 7);
    };
    const auto times = [&](__m128i p, __m128i f) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(p, f), round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    // A pixel's texels, the top pair and the bottom pair, two to a 64-bit half.
    const auto fetch = [&](int64_t at, int64_t down, __m128i& top, __m128i& bottom) {
        const int64_t x0 = at >> 16, y0 = down >> 16;
        if constexpr (Inside) {
            const uint32_t* t = texels + static_cast<size_t>(y0) * w + static_cast<size_t>(x0);
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + w));
        } else {
            const uint32_t* t = texels + static_cast<size_t>(Line(s, y0)) * w;
            const uint32_t* d = texels + static_cast<size_t>(Line(s, y0 + 1)) * w;
            const int c0 = Column(s, x0), c1 = Column(s, x0 + 1);
            top = _mm_set_epi32(0, 0, static_cast<int>(t[c1]), static_cast<int>(t[c0]));
            bottom = _mm_set_epi32(0, 0, static_cast<int>(d[c1]), static_cast<int>(d[c0]));
        }
    };
    // The two pixels' weights are bits 9 to 15 of their coordinates: stepped in 16-bit lanes, whose
    // sums keep those bits as the 64-bit ones do.
    const auto lanes = [](int64_t at, int64_t next) {
        const int16_t a = static_cast<int16_t>(at & 0xFFFF), b = static_cast<int16_t>(next & 0xFFFF);
        return _mm_set_epi16(b, b, b, b, a, a, a, a);
    };
    __m128i fu = lanes(u, u + du), fv = lanes(v, v + dv);
    const __m128i stepU = _mm_set1_epi16(static_cast<int16_t>((2 * du) & 0xFFFF)),
                  stepV = _mm_set1_epi16(static_cast<int16_t>((2 * dv) & 0xFFFF));
    int i = 0;
    for (; i + 2 <= walk.Left;
         i += 2, u += 2 * du, v += 2 * dv, out += 2, fu = _mm_add_epi16(fu, stepU), fv = _mm_add_epi16(fv, stepV)) {
        __m128i topA, bottomA, topB, bottomB;
        fetch(u, v, topA, bottomA);
        fetch(u + du, v + dv, topB, bottomB);
        const __m128i top = _mm_unpacklo_epi32(topA, topB);          // t00 A, t00 B, t01 A, t01 B
        const __m128i bottom = _mm_unpacklo_epi32(bottomA, bottomB); // t10 A, t10 B, t11 A, t11 B
        if (Mode != 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top, bottom), zero)) == 0xFFFF)
            continue;
        const __m128i wx = _mm_srli_epi16(fu, 9), wy = _mm_srli_epi16(fv, 9);
        const __m128i upper = mix(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), wx);
        const __m128i lower = mix(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), wx);
        __m128i p = mix(upper, lower, wy);
        if (!Grey || c.A != 255)
            p = times(p, tint);
        const __m128i packed = _mm_packus_epi16(p, zero);
        __m128i result;
        if constexpr (Mode == 0) {
            result = packed;
        } else {
            const __m128i target = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
            if constexpr (Mode == 1) {
                result = _mm_adds_epu8(target, packed);
            } else {
                const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF);
                const __m128i kept = times(_mm_unpacklo_epi8(target, zero), _mm_sub_epi16(full, alpha));
                result = _mm_adds_epu8(packed, _mm_packus_epi16(kept, zero));
            }
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), result);
    }
    walk.U = u;
    walk.V = v;
    walk.Out = out;
    walk.Left -= i;
}
#endif

#if defined(LUMBRIX_TURNED_AVX2)
// The AVX2 steps are plain functions: a lambda does not take its function's target.
#define LUMBRIX_AVX2 __attribute__((target("avx2")))

LUMBRIX_AVX2 inline __m256i MixLanes(__m256i p, __m256i q, __m256i weight, __m256i rest) {
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(p, rest), _mm256_mullo_epi16(q, weight));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(64)), 7);
}

LUMBRIX_AVX2 inline __m256i TimesLanes(__m256i p, __m256i f) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(p, f), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Four pixels' channels as bytes: packed, A B lie in the low 64 bits of the low half, C D in the
// high half's, gathered into the low one.
LUMBRIX_AVX2 inline __m128i Bytes(__m256i lanes) {
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(lanes, _mm256_setzero_si256()), 0xD8));
}

// Four pixels a step, two to each 128-bit half laid out as the pairs' steps lay them, of a run whose
// texels all lie inside the texture; the last step's missing pixels sample the first one's texels
// and are neither read nor written in the target. The coordinates and texel indices stay below 2^31
// inside, so they step in 32-bit lanes, wrapping as the 64-bit sums' low bits do.
template <bool Grey, int Mode>
LUMBRIX_AVX2 void Quads(const TurnedSampler& s, Walk& walk) {
    const Channels c(s.Colour);
    const uint32_t* top = s.Texels;
    const uint32_t* below = s.Texels + s.Width;
    const int64_t u = walk.U, v = walk.V, du = walk.DU, dv = walk.DV;
    const int left = walk.Left;
    uint32_t* out = walk.Out;
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255), eighth = _mm256_set1_epi16(128);
    const __m256i tint = _mm256_set1_epi64x(static_cast<int64_t>(c.R | c.G << 16 | static_cast<uint64_t>(c.B) << 32 |
                                                                 static_cast<uint64_t>(c.A) << 48));
    const auto low = [](int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x)); };
    const auto fraction = [](int64_t x) { return static_cast<int16_t>(x & 0xFFFF); };
    // Pixel k of a step at u + k du: its 32-bit coordinates, and its weights' 16 bits in its four
    // channels' lanes.
    const __m128i ramp = _mm_set_epi32(3, 2, 1, 0);
    __m128i atU = _mm_add_epi32(_mm_set1_epi32(low(u)), _mm_mullo_epi32(_mm_set1_epi32(low(du)), ramp));
    __m128i atV = _mm_add_epi32(_mm_set1_epi32(low(v)), _mm_mullo_epi32(_mm_set1_epi32(low(dv)), ramp));
    const __m128i stepU = _mm_set1_epi32(low(4 * du)), stepV = _mm_set1_epi32(low(4 * dv));
    const __m128i width = _mm_set1_epi32(s.Width);
    const __m256i ramps = _mm256_set_epi16(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    __m256i fu = _mm256_add_epi16(_mm256_set1_epi16(fraction(u)), _mm256_mullo_epi16(_mm256_set1_epi16(fraction(du)), ramps));
    __m256i fv = _mm256_add_epi16(_mm256_set1_epi16(fraction(v)), _mm256_mullo_epi16(_mm256_set1_epi16(fraction(dv)), ramps));
    const __m256i stepFu = _mm256_set1_epi16(fraction(4 * du)), stepFv = _mm256_set1_epi16(fraction(4 * dv));
    alignas(16) int32_t at[4];
    const auto pair = [](const uint32_t* t) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)); };
    for (int i = 0; i < left; i += 4, out += 4, atU = _mm_add_epi32(atU, stepU), atV = _mm_add_epi32(atV, stepV),
             fu = _mm256_add_epi16(fu, stepFu), fv = _mm256_add_epi16(fv, stepFv)) {
        const int n = left - i;
        const __m128i index = _mm_add_epi32(_mm_mullo_epi32(_mm_srli_epi32(atV, 16), width), _mm_srli_epi32(atU, 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        if (n < 4)
            for (int k = n; k < 4; ++k)
                at[k] = at[0];
        // t00 A, t00 B, t01 A, t01 B | the same of C and D; below them t10 and t11.
        const __m256i upper = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi32(pair(top + at[0]), pair(top + at[1]))),
            _mm_unpacklo_epi32(pair(top + at[2]), pair(top + at[3])), 1);
        const __m256i lower = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi32(pair(below + at[0]), pair(below + at[1]))),
            _mm_unpacklo_epi32(pair(below + at[2]), pair(below + at[3])), 1);
        // A step of clear texels leaves the target as it is; so would each clear pixel's own sums.
        if (Mode != 0) {
            const __m256i any = _mm256_or_si256(upper, lower);
            if (_mm256_testz_si256(any, any))
                continue;
        }
        const __m256i wx = _mm256_srli_epi16(fu, 9), wy = _mm256_srli_epi16(fv, 9);
        const __m256i restX = _mm256_sub_epi16(eighth, wx), restY = _mm256_sub_epi16(eighth, wy);
        const __m256i upperMix =
            MixLanes(_mm256_unpacklo_epi8(upper, zero), _mm256_unpackhi_epi8(upper, zero), wx, restX);
        const __m256i lowerMix =
            MixLanes(_mm256_unpacklo_epi8(lower, zero), _mm256_unpackhi_epi8(lower, zero), wx, restX);
        __m256i p = MixLanes(upperMix, lowerMix, wy, restY);
        if (!Grey || c.A != 255)
            p = TimesLanes(p, tint);
        const __m128i some = _mm_cmpgt_epi32(_mm_set1_epi32(n), ramp); // the pixels of the row
        __m128i result;
        if constexpr (Mode == 0) {
            result = Bytes(p);
        } else {
            const __m128i target = n >= 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out))
                                          : _mm_maskload_epi32(reinterpret_cast<const int*>(out), some);
            if constexpr (Mode == 1) {
                result = _mm_adds_epu8(target, Bytes(p));
            } else {
                const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xFF), 0xFF);
                const __m256i kept = TimesLanes(_mm256_cvtepu8_epi16(target), _mm256_sub_epi16(full, alpha));
                result = _mm_adds_epu8(Bytes(p), Bytes(kept));
            }
        }
        if (n >= 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
        else
            _mm_maskstore_epi32(reinterpret_cast<int*>(out), some, result);
    }
    walk.U = u + left * du;
    walk.V = v + left * dv;
    walk.Out = walk.Out + left;
    walk.Left = 0;
}

// Whether a run inside the texture keeps its coordinates and texel indices in 32-bit lanes.
bool FitsLanes(const TurnedSampler& s) {
    return s.Width < 32768 && s.Height < 32768 && static_cast<int64_t>(s.Width) * s.Height <= INT32_MAX;
}
#endif

template <bool Inside, bool Grey, int Mode>
void Draw(Body body, const TurnedSampler& s, Walk& walk) {
#if defined(LUMBRIX_TURNED_AVX2)
    if constexpr (Inside) {
        if (body == Body::Avx2 && FitsLanes(s)) {
            Quads<Grey, Mode>(s, walk);
            return;
        }
    }
#endif
#if defined(__SSE2__)
    if (body != Body::Scalar)
        Pairs<Inside, Grey, Mode>(s, walk);
#endif
    Singles<Inside, Grey, Mode>(s, walk);
}

} // namespace

bool TurnedSampler::Has(Body body) {
    switch (body) {
    case Body::Scalar:
        return true;
    case Body::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case Body::Avx2:
#if defined(LUMBRIX_TURNED_AVX2)
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    }
    return false;
}

TurnedSampler::Body TurnedSampler::Fastest() {
    static const Body fastest = Has(Body::Avx2) ? Body::Avx2 : (Has(Body::Sse2) ? Body::Sse2 : Body::Scalar);
    return fastest;
}

void TurnedSampler::Run(int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int count) const {
    Run(Fastest(), u, v, du, dv, out, count);
}

void TurnedSampler::Run(Body body, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int count) const {
    if (count <= 0)
        return;
    // A run whose four texels stay inside the texture at both ends (the map is affine, so in between
    // too) needs no wrapping or clamping: most of a sprite's.
    const int64_t lastU = u + du * (count - 1), lastV = v + dv * (count - 1);
    const bool inside = std::min(u, lastU) >= 0 && (std::max(u, lastU) >> 16) + 1 < Width &&
                        std::min(v, lastV) >= 0 && (std::max(v, lastV) >> 16) + 1 < Height;
    const bool grey = Channels(Colour).Grey();
    Walk walk{u, v, du, dv, out, count};
    const auto withMode = [&](auto insideTag, auto greyTag) {
        constexpr bool Inside = decltype(insideTag)::value;
        constexpr bool Grey = decltype(greyTag)::value;
        if (Mode == Blend::Replace)
            Draw<Inside, Grey, 0>(body, *this, walk);
        else if (Mode == Blend::Add)
            Draw<Inside, Grey, 1>(body, *this, walk);
        else
            Draw<Inside, Grey, 2>(body, *this, walk);
    };
    const auto withGrey = [&](auto insideTag) {
        if (grey)
            withMode(insideTag, std::true_type{});
        else
            withMode(insideTag, std::false_type{});
    };
    if (inside)
        withGrey(std::true_type{});
    else
        withGrey(std::false_type{});
}

} // namespace lumbrix::canvas
