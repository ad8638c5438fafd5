// The reply scan 32 bytes at a time, built for processors with AVX2, BMI1 and the
// population count: the build gives this file alone those instructions and keeps it out
// of the unity build. It uses nothing with linkage from a header, so none of its
// instructions reach code that other processors run, and it is called only after
// ReplyScanAvx2Runs() has asked the processor.

#include "quotereplyscan.h"

#if defined(__x86_64__) && defined(__AVX2__) && defined(__BMI__) && defined(__POPCNT__)
#include <immintrin.h>

#include "quotereplyscan.inc"

namespace quotectl {
namespace {

struct ReplyWordAvx2 {
    static ReplyScanWord Classify(const unsigned char* p, unsigned char* copy) {
        const __m256i comma = _mm256_set1_epi8(',');
        const __m256i feed = _mm256_set1_epi8('\n');
        const __m256i quote = _mm256_set1_epi8('"');
        const __m256i cr = _mm256_set1_epi8('\r');
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy), v0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + 32), v1);
        const __m256i f0 = _mm256_cmpeq_epi8(v0, feed);
        const __m256i f1 = _mm256_cmpeq_epi8(v1, feed);
        const __m256i e0 = _mm256_or_si256(_mm256_cmpeq_epi8(v0, comma), f0);
        const __m256i e1 = _mm256_or_si256(_mm256_cmpeq_epi8(v1, comma), f1);
        const __m256i d0 = _mm256_or_si256(_mm256_cmpeq_epi8(v0, quote), _mm256_cmpeq_epi8(v0, cr));
        const __m256i d1 = _mm256_or_si256(_mm256_cmpeq_epi8(v1, quote), _mm256_cmpeq_epi8(v1, cr));
        const __m256i z = _mm256_cmpeq_epi8(_mm256_min_epu8(v0, v1), _mm256_setzero_si256());
        ReplyScanWord w;
        w.ends = uint64_t(uint32_t(_mm256_movemask_epi8(e0))) | uint64_t(uint32_t(_mm256_movemask_epi8(e1)))
                                                                    << 32;
        w.feeds = uint64_t(uint32_t(_mm256_movemask_epi8(f0))) | uint64_t(uint32_t(_mm256_movemask_epi8(f1)))
                                                                     << 32;
        w.drops = uint64_t(uint32_t(_mm256_movemask_epi8(d0))) | uint64_t(uint32_t(_mm256_movemask_epi8(d1)))
                                                                     << 32;
        w.zero = !_mm256_testz_si256(z, z);
        return w;
    }
    // 64 for zero.
    static int32_t Lowest(uint64_t w) { return int32_t(_tzcnt_u64(w)); }
    static int Count(uint64_t w) { return int(_mm_popcnt_u64(w)); }
};

} // namespace

extern const bool kReplyScanAvx2Built = true;

void ScanReplyBlockAvx2(const unsigned char* p, size_t readable, unsigned char* copy, size_t n,
                        CReplyScan& scan) {
    ScanReplyWith<ReplyWordAvx2>(p, readable, copy, n, scan);
}

} // namespace quotectl

#else

namespace quotectl {

extern const bool kReplyScanAvx2Built = false;

void ScanReplyBlockAvx2(const unsigned char* p, size_t readable, unsigned char* copy, size_t n,
                        CReplyScan& scan) {
    ScanReplyBlockSse2(p, readable, copy, n, scan);
}

} // namespace quotectl

#endif
