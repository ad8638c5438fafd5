// The reply scan 16 bytes at a time (SSE2, which every x86-64 has), and the choice of
// the widest scan the processor runs.

#include "quotereplyscan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "quotereplyscan.inc"

namespace quotectl {
namespace {

struct ReplyWordSse2 {
    static ReplyScanWord Classify(const unsigned char* p, unsigned char* copy) {
        ReplyScanWord w{0, 0, 0, false};
#if defined(__SSE2__)
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i feed = _mm_set1_epi8('\n');
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i cr = _mm_set1_epi8('\r');
        __m128i least = _mm_set1_epi8(-1);
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 16 * i), v);
            const __m128i f = _mm_cmpeq_epi8(v, feed);
            const __m128i e = _mm_or_si128(_mm_cmpeq_epi8(v, comma), f);
            const __m128i d = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, cr));
            least = _mm_min_epu8(least, v);
            w.ends |= uint64_t(unsigned(_mm_movemask_epi8(e))) << (16 * i);
            w.feeds |= uint64_t(unsigned(_mm_movemask_epi8(f))) << (16 * i);
            w.drops |= uint64_t(unsigned(_mm_movemask_epi8(d))) << (16 * i);
        }
        w.zero = _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
#else
        for (size_t i = 0; i < 64; ++i) {
            const unsigned char c = p[i];
            copy[i] = c;
            const uint64_t bit = uint64_t(1) << i;
            if (c == ',' || c == '\n')
                w.ends |= bit;
            if (c == '\n')
                w.feeds |= bit;
            if (c == '"' || c == '\r')
                w.drops |= bit;
            w.zero |= c == 0;
        }
#endif
        return w;
    }
    static int32_t Lowest(uint64_t w) {
        return int32_t(__builtin_ctzll(w | (uint64_t(1) << 63)));
    }
    static int Count(uint64_t w) {
        // Without a population count instruction: the bits of each byte, then the sum.
        w = w - ((w >> 1) & 0x5555555555555555u);
        w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
        w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return int((w * 0x0101010101010101u) >> 56);
    }
};

} // namespace

bool ReplyScanAvx2Runs() {
#if defined(__x86_64__)
    // Asked here, where nothing is built for a processor more than the baseline.
    static const bool runs = kReplyScanAvx2Built && __builtin_cpu_supports("avx2") &&
                             __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    return runs;
#else
    return false;
#endif
}

void ScanReplyBlockSse2(const unsigned char* p, size_t readable, unsigned char* copy, size_t n,
                        CReplyScan& scan) {
    ScanReplyWith<ReplyWordSse2>(p, readable, copy, n, scan);
}

void ScanReplyBlock(const unsigned char* p, size_t readable, unsigned char* copy, size_t n,
                    CReplyScan& scan) {
    static const auto chosen = ReplyScanAvx2Runs() ? ScanReplyBlockAvx2 : ScanReplyBlockSse2;
    chosen(p, readable, copy, n, scan);
}

} // namespace quotectl
