// Reply parsing: each block of the reply is copied into the stored text by a scan that
// lists the places of its field ends and line feeds, then each line of the block is
// stored from them. A line in the server's form (eight commas, at most 99 bytes, quotes
// and carriage returns only at the ends of fields) takes a few steps; any other line is
// read byte by byte as the reply rules say.

#include "quoteitems.h"

#include "cp1252.h"
#include "quotereplyscan.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quotectl {
namespace {

// A stored reply is followed by this much room of zero bytes: a block's last 64 bytes
// are scanned where they lie, and a field's bytes may be read and written 16 at a time.
constexpr size_t kTextRoom = 64;
// A reply is scanned this many bytes at a time, so its places stay in the cache (the
// fuzz build makes it small, for its short inputs to cross blocks).
#if defined(QUOTECTL_SCAN_BLOCK)
constexpr size_t kScanBlock = QUOTECTL_SCAN_BLOCK;
#else
constexpr size_t kScanBlock = 8192;
#endif
constexpr size_t kScanList = ReplyScanRoom(kScanBlock);
// The longest line of the server's form read from its places alone: every field of it
// fits the stored length.
constexpr qint32 kPlainLine = CQuoteItems::kMaxFieldLength;
// The shortest line of a server reply, for the item list's first room.
constexpr size_t kShortLine = 48;

inline bool IsDroppedByte(char c) {
    return c == '"' || c == '\r';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The longest volume: 19 digits (the 64-bit range) and their 6 commas.
constexpr int kMaxDigits = 19;
constexpr int kMaxGrouped = kMaxDigits + (kMaxDigits - 1) / 3;
// In a grouping, the position that stands for the comma.
constexpr quint8 kComma = kMaxDigits;

// For a number of n digits (1 to kMaxDigits): the length of its grouped text and, for
// each character, the digit it shows (kComma for the comma).
struct CGrouping {
    quint8 length;
    quint8 from[kMaxGrouped];
};

constexpr std::array<CGrouping, kMaxDigits + 1> MakeGroupings() {
    std::array<CGrouping, kMaxDigits + 1> table{};
    for (int n = 1; n <= kMaxDigits; ++n) {
        CGrouping& g = table[size_t(n)];
        int w = 0;
        for (int k = 0; k < n; ++k) {
            g.from[w++] = quint8(k);
            const int left = n - 1 - k;
            if (left > 0 && left % 3 == 0)
                g.from[w++] = kComma;
        }
        g.length = quint8(w);
        while (w < kMaxGrouped)
            g.from[w++] = kComma;
    }
    return table;
}

constexpr auto kGroupings = MakeGroupings();

// Writes the regrouped volume of [p, p + n) into out (kVolumeRoom characters of room;
// those after the returned length are left undefined).
int FormatVolumeInto(const char* p, size_t n, char* out) {
    size_t i = 0;
    while (i < n && IsBlank(p[i]))
        ++i;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
        negative = p[i] == '-';
        ++i;
    }
    while (i < n && p[i] == '0')
        ++i;
    // The digits as they stand (one more than fits is enough to see the overflow),
    // unless they leave the 64-bit range.
    char digits[kMaxDigits + 1] = {};
    size_t nd = 0;
    for (; i < n && unsigned(p[i] - '0') <= 9; ++i, ++nd) {
        if (nd < size_t(kMaxDigits))
            digits[nd] = p[i];
    }
    const char* limit = negative ? "9223372036854775808" : "9223372036854775807";
    if (nd > size_t(kMaxDigits) || (nd == size_t(kMaxDigits) && std::memcmp(digits, limit, kMaxDigits) > 0)) {
        std::memcpy(digits, limit, kMaxDigits);
        nd = kMaxDigits;
    }
    if (nd == 0) {
        out[0] = '0';
        return 1;
    }
    digits[kComma] = ',';
    char* w = out;
    if (negative)
        *w++ = '-';
    const CGrouping& g = kGroupings[nd];
    for (int k = 0; k < kMaxGrouped; ++k)
        w[k] = digits[g.from[k]];
    return int(w - out) + g.length;
}

// FormatVolumeInto for a field whose bytes are followed by at least 16 readable ones
// (the stored text keeps that much room): a plain number of up to nine digits, the
// common case, is checked in one step and written a group at a time.
int FormatStoredVolumeInto(const char* p, size_t n, char* out) {
#if defined(__SSE2__)
    if (n > 0 && n <= 9 && p[0] != '0') {
        const __m128i v =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
        const unsigned digits =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v)));
        const unsigned all = (1u << n) - 1;
        if ((digits & all) == all) {
            // The leading one to three digits, then a comma and three digits at a time
            // (four bytes read from the digit before the group, its place taken by
            // the comma; x86 is little-endian).
            const size_t head = n - 3 * ((n - 1) / 3);
            std::memcpy(out, p, 4);
            size_t w = head;
            for (size_t i = head; i < n; i += 3, w += 4) {
                quint32 group;
                std::memcpy(&group, p + i - 1, 4);
                group = (group & ~quint32(0xFF)) | quint32(',');
                std::memcpy(out + w, &group, 4);
            }
            return int(w);
        }
    }
#endif
    return FormatVolumeInto(p, n, out);
}

// Upper-cases the n bytes at p in place, 16 bytes at a time when they are plain ASCII
// (p has 16 bytes of room). Quotes and carriage returns stay as they are.
void FoldTicker(char* p, size_t n) {
#if defined(__SSE2__)
    if (n <= 16) {
        static constexpr signed char kLanes[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   -1, -1, -1, -1, -1, 0,  0,  0,  0,  0,  0,
                                                   0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
        auto* at = reinterpret_cast<__m128i*>(p);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + 16 - n));
        if (_mm_movemask_epi8(_mm_and_si128(v, lanes)) == 0) {
            const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                                _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
            const __m128i fold = _mm_and_si128(_mm_and_si128(lower, lanes), _mm_set1_epi8(0x20));
            _mm_storeu_si128(at, _mm_sub_epi8(v, fold));
            return;
        }
    }
#endif
    for (size_t i = 0; i < n; ++i)
        p[i] = char(UpperCp1252(static_cast<unsigned char>(p[i])));
}

} // namespace
} // namespace quotectl

void CQuoteItems::ParseReply(const char* text, qsizetype size) {
    if (!text || size <= 0 || text[0] == 0)
        return;
    const size_t total = size_t(size);

    // Room for the lines of a server reply; the list grows by halves of itself over
    // the batches of a request.
    const size_t needed = m_items.size() + total / quotectl::kShortLine + 1;
    if (needed > m_items.capacity())
        m_items.reserve(std::max(needed, m_items.capacity() + m_items.capacity() / 2));
    if (m_scan.empty())
        m_scan.resize(3 * quotectl::kScanList);

    // The reply is kept whole, in one copy, made by the scan of each block.
    const size_t base = m_nTextSize;
    ReserveText(base + total + quotectl::kTextRoom);
    char* const buf = m_text.get();
    size_t end = base + total;
    std::memset(buf + end, 0, quotectl::kTextRoom);
    size_t from = base;
    while (from < end) {
        const size_t blockEnd = std::min(end, from + quotectl::kScanBlock);
        // The bytes after the block, which the reading of its last line may look into.
        const size_t after = std::min(end, blockEnd + quotectl::kTextRoom);
        std::memcpy(buf + blockEnd, text + (blockEnd - base), after - blockEnd);
        const size_t next = ParseBlock(text, base, base + total, from, blockEnd, end);
        if (next == from) {
            // No line ends in the block: a line longer than it, or the text's last.
            if (blockEnd >= end)
                break;
            size_t commas = 0;
            const size_t feed = ParseLineByBytes(text, base, from, end, &commas);
            if (feed == size_t(-1))
                break;
            from = feed + 1;
        } else {
            from = next;
        }
    }
    // The line the text ends in is not stored: a last line without a line feed, or
    // the one a zero byte cuts.
    m_nTextSize = from;
    m_bIndexed = false;
}

size_t CQuoteItems::ParseBlock(const char* reply, size_t base, size_t textEnd, size_t from, size_t blockEnd,
                               size_t& end) {
    using namespace quotectl;
    char* const buf = m_text.get();
    CReplyScan scan{m_scan.data(), m_scan.data() + kScanList, m_scan.data() + 2 * kScanList};
    ScanReplyBlock(reinterpret_cast<const unsigned char*>(reply + (from - base)), textEnd - from,
                   reinterpret_cast<unsigned char*>(buf + from), blockEnd - from, scan);
    if (scan.zeroAt != size_t(-1))
        end = from + scan.zeroAt;

    const qint32* ends = scan.ends + 1;
    const qint32* misplaced = scan.misplaced;
    char* const block = buf + from;
    for (size_t j = 0; j < scan.feedCount; ++j) {
        const qint32 feed = scan.feeds[j];
        const qint32 start = ends[-1] + 1;
        if (ends[8] == feed && feed - start <= kPlainLine && *misplaced > feed) {
            // Eight commas, then the line feed: fields 1 to 8 lie between the places
            // of the ends, the volume after the last comma.
            Item& item = m_items.emplace_back();
            item.start = qsizetype(from + size_t(start));
#if defined(__SSE2__)
            const __m128i one = _mm_set1_epi32(1);
            const __m128i first = _mm_set1_epi32(start);
            const __m128i before0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends - 1));
            const __m128i before1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + 3));
            const __m128i at0 = _mm_add_epi32(before0, one);
            const __m128i at1 = _mm_add_epi32(before1, one);
            const __m128i end0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends));
            const __m128i end1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(item.off),
                             _mm_packs_epi32(_mm_sub_epi32(at0, first), _mm_sub_epi32(at1, first)));
            const __m128i lens = _mm_packs_epi32(_mm_sub_epi32(end0, at0), _mm_sub_epi32(end1, at1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(item.len), _mm_packus_epi16(lens, lens));
#else
            for (int k = 0; k < 8; ++k) {
                item.off[k] = quint16(ends[k - 1] + 1 - start);
                item.len[k] = quint8(ends[k] - ends[k - 1] - 1);
            }
#endif
            item.count = 8;
            FoldTicker(block + start, size_t(ends[0] - start));
            const char* volume = block + ends[7] + 1;
            size_t n = size_t(feed - ends[7] - 1);
            if (n && IsDroppedByte(volume[0])) {
                ++volume;
                --n;
            }
            if (n && IsDroppedByte(volume[n - 1]))
                --n;
            item.volLen = quint8(FormatStoredVolumeInto(volume, n, item.vol));
            ends += 9;
        } else {
            size_t commas = 0;
            ParseLineByBytes(reply, base, from + size_t(start), from + size_t(feed) + 1, &commas);
            ends += commas + 1;
            while (*misplaced < feed)
                ++misplaced;
        }
    }
    return scan.feedCount ? from + size_t(scan.feeds[scan.feedCount - 1]) + 1 : from;
}

size_t CQuoteItems::ParseLineByBytes(const char* reply, size_t base, size_t from, size_t end,
                                     size_t* commas) {
    char* const buf = m_text.get();
    Item item;
    item.start = qsizetype(from);
    size_t w = from;
    size_t fieldStart = from;
    size_t fieldLen = 0;
    size_t k = 0;
    for (size_t r = from; r < end; ++r) {
        const char c = reply[r - base];
        if (c == 0)
            return size_t(-1);
        if (c == '"' || c == '\r')
            continue;
        if (c == ',') {
            if (k < 8) {
                item.off[k] = quint16(fieldStart - from);
                item.len[k] = quint8(fieldLen);
                item.count = quint8(k + 1);
                fieldStart = w;
            } else {
                // The ninth field and later ones: only the line's last one stays, as
                // the volume.
                w = fieldStart;
            }
            ++k;
            fieldLen = 0;
        } else if (c == '\n') {
            item.volLen = quint8(quotectl::FormatVolumeInto(buf + fieldStart, fieldLen, item.vol));
            m_items.push_back(item);
            *commas = k;
            return r;
        } else if (fieldLen < size_t(kMaxFieldLength)) {
            buf[w++] = k == 0 ? char(UpperCp1252(static_cast<unsigned char>(c))) : c;
            ++fieldLen;
        }
    }
    return size_t(-1);
}

QByteArray FormatVolume(QByteArrayView text) {
    char out[CQuoteItems::kVolumeRoom];
    const int n = quotectl::FormatVolumeInto(text.data(), size_t(text.size()), out);
    return QByteArray(out, n);
}
