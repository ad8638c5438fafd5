#include "quoteitems.h"

#include "cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The reply is read 64 bytes at a time: one bit per byte for the bytes that end a
// field (comma, line feed, zero byte) and for those that are dropped (double quote,
// carriage return).
constexpr size_t kChunk = 64;
// A stored reply is followed by this much room of zero bytes: its last chunk is read
// where it lies, and a field's bytes may be read and written 16 at a time.
constexpr size_t kRoom = kChunk;

struct Masks {
    quint64 ends;
    quint64 drops;
};

inline Masks Classify(const unsigned char* chunk) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r');
    quint64 ends = 0;
    quint64 drops = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * i));
        const __m128i e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, feed)),
                                       _mm_cmpeq_epi8(v, zero));
        const __m128i d = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, cr));
        ends |= quint64(unsigned(_mm_movemask_epi8(e))) << (16 * i);
        drops |= quint64(unsigned(_mm_movemask_epi8(d))) << (16 * i);
    }
    return {ends, drops};
#else
    Masks m{0, 0};
    for (size_t i = 0; i < kChunk; ++i) {
        const unsigned char c = chunk[i];
        if (c == ',' || c == '\n' || c == 0)
            m.ends |= quint64(1) << i;
        else if (c == '"' || c == '\r')
            m.drops |= quint64(1) << i;
    }
    return m;
#endif
}

// Bits from..to-1 (0 <= from, to <= 64).
inline quint64 Bits(size_t from, size_t to) {
    if (from >= to)
        return 0;
    const quint64 below = to >= 64 ? ~quint64(0) : (quint64(1) << to) - 1;
    return below & (~quint64(0) << from);
}

constexpr const char* kDefaults[8] = {"", "0", "1/1/1970", "00:00:00", "0", "0", "0", "0"};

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

// How many bits d has: 0, 1, 2, or 3 for three or more (all a field's drops need).
inline size_t FewBits(quint64 d) {
    if (!d)
        return 0;
    d &= d - 1;
    if (!d)
        return 1;
    d &= d - 1;
    return d ? 3 : 2;
}

inline bool IsDropped(char c) {
    return c == '"' || c == '\r';
}

// Upper-cases the n bytes at p in place, 16 bytes at a time when they are plain ASCII
// (p has 16 bytes of room).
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

// A field of the stored text: where its bytes are and how many there are.
struct FieldSpan {
    size_t from;
    size_t len;
};

// The field [from, to) of the stored text with its quotes and carriage returns
// (drops of them) left out and cut to the longest field. A plain or a quoted field
// (or one with a carriage return at its end) stays where it is; any other is moved
// together to dest (at most from), as is a
// field that does not start at or before far.
inline FieldSpan ResolveField(char* buf, size_t from, size_t to, size_t drops, size_t far, size_t dest) {
    const size_t maxLen = size_t(CQuoteItems::kMaxFieldLength);
    if (from <= far) {
        if (drops == 0)
            return {from, std::min(to - from, maxLen)};
        // Quotes around it, or a carriage return at its end (the volume's).
        const size_t front = IsDropped(buf[from]);
        const size_t back = IsDropped(buf[to - 1]);
        if (drops == front + back && to - from >= drops)
            return {from + front, std::min(to - from - drops, maxLen)};
        dest = from;
    }
    size_t w = dest;
    for (size_t i = from; i < to && w - dest < maxLen; ++i) {
        if (!IsDropped(buf[i]))
            buf[w++] = buf[i];
    }
    return {dest, w - dest};
}

// The number of line feeds in [p, p + n).
size_t CountLines(const char* p, size_t n) {
    size_t lines = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Each lane counts its line feeds (a match is -1) for up to 255 blocks at a time.
    const __m128i feed = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i counts = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, feed));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lines += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < n; ++i)
        lines += p[i] == '\n';
    return lines;
}

} // namespace

void CQuoteItems::Clear() {
    m_items.clear();
    m_items.shrink_to_fit();
    m_text.reset();
    m_nTextSize = m_nTextCapacity = 0;
    m_index.clear();
    m_bIndexed = false;
}

void CQuoteItems::ReserveText(size_t size) {
    if (size <= m_nTextCapacity)
        return;
    const size_t capacity = std::max(size, 2 * m_nTextCapacity);
    auto text = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_nTextSize)
        std::memcpy(text.get(), m_text.get(), m_nTextSize);
    m_text = std::move(text);
    m_nTextCapacity = capacity;
}

void CQuoteItems::ParseReply(const char* text, qsizetype size) {
    if (!text || size <= 0 || text[0] == 0)
        return;
    const size_t total = size_t(size);

    // One item more for the line under construction, dropped again when it stays
    // open; the list grows by halves of itself over the batches of a request.
    const size_t needed = m_items.size() + CountLines(text, total) + 1;
    if (needed > m_items.capacity())
        m_items.reserve(std::max(needed, m_items.capacity() + m_items.capacity() / 2));

    // The reply is kept whole, in one copy; its fields are read where they lie.
    const size_t base = m_nTextSize;
    ReserveText(base + total + kRoom);
    char* const buf = m_text.get();
    std::memcpy(buf + base, text, total);
    std::memset(buf + base + total, 0, kRoom);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(buf);

    // A line's fields are placed within the first 32 KiB of it (or moved there), so
    // their places fit the item's 16-bit offsets.
    constexpr size_t kFar = 0x8000;
    size_t lineStart = base;
    size_t lineUsed = base; // where the line's last stored field ends
    size_t fieldStart = base;
    size_t fieldDrops = 0;
    int commas = 0;
    Item* item = &m_items.emplace_back(); // the line under construction
    item->start = qsizetype(base);

    for (size_t off = 0; off < total; off += kChunk) {
        const size_t at = base + off;
        const size_t n = std::min(kChunk, total - off);
        Masks m = Classify(bytes + at);
        if (n < kChunk) {
            m.ends &= Bits(0, n);
            m.drops &= Bits(0, n);
        }
        size_t pos = 0;
        for (quint64 ends = m.ends; ends; ends &= ends - 1) {
            const size_t k = size_t(__builtin_ctzll(ends));
            fieldDrops += FewBits(m.drops & Bits(pos, k));
            pos = k + 1;
            const size_t end = at + k;
            const unsigned char c = bytes[end];
            if (c == ',') {
                const int f = commas++;
                // The ninth field and later ones: the line feed decides what stays as
                // the volume (always the line's last field), so nothing is kept.
                if (f < 8) {
                    const FieldSpan span =
                        ResolveField(buf, fieldStart, end, fieldDrops, lineStart + kFar, lineUsed);
                    if (f == 0)
                        FoldTicker(buf + span.from, span.len);
                    item->off[f] = quint16(span.from - lineStart);
                    item->len[f] = quint8(span.len);
                    item->count = quint8(f + 1);
                    lineUsed = span.from + span.len;
                }
            } else if (c == '\n') {
                const FieldSpan span = ResolveField(buf, fieldStart, end, fieldDrops, end, fieldStart);
                item->volLen = quint8(FormatStoredVolumeInto(buf + span.from, span.len, item->vol));
                item = &m_items.emplace_back();
                lineStart = lineUsed = end + 1;
                item->start = qsizetype(lineStart);
                commas = 0;
            } else {
                // A zero byte ends the text; the line under construction is dropped.
                m_items.pop_back();
                m_nTextSize = lineStart;
                m_bIndexed = false;
                return;
            }
            fieldStart = end + 1;
            fieldDrops = 0;
        }
        fieldDrops += FewBits(m.drops & Bits(pos, n));
    }
    // So is a last line without a line feed.
    m_items.pop_back();
    m_nTextSize = lineStart;
    m_bIndexed = false;
}

QByteArrayView CQuoteItems::FieldBytes(qsizetype index, QuoteField field) const {
    if (index < 0 || index >= Count())
        return {};
    const Item& item = m_items[size_t(index)];
    const int k = int(field);
    if (field == QuoteField::Volume)
        return QByteArrayView(item.vol, item.volLen);
    if (k >= item.count)
        return QByteArrayView(kDefaults[k]);
    return QByteArrayView(m_text.get() + item.start + item.off[k], item.len[k]);
}

QString CQuoteItems::Field(qsizetype index, QuoteField field) const {
    return FromCp1252(FieldBytes(index, field));
}

void CQuoteItems::Index() const {
    m_index.clear();
    m_index.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QByteArrayView t = FieldBytes(qsizetype(i), QuoteField::Ticker);
        // emplace keeps the first item of a ticker.
        m_index.emplace(std::string_view(t.data(), size_t(t.size())), qsizetype(i));
    }
    m_bIndexed = true;
}

qsizetype CQuoteItems::Find(QStringView ticker) const {
    if (ticker.isNull() || ticker.size() > kMaxFieldLength)
        return -1;
    char key[kMaxFieldLength];
    qsizetype n = 0;
    for (QChar qc : ticker) {
        const int b = Cp1252Byte(qc.unicode());
        if (b < 0)
            return -1;
        key[n++] = char(b);
    }
    if (!m_bIndexed)
        Index();
    auto it = m_index.find(std::string_view(key, size_t(n)));
    return it == m_index.end() ? -1 : it->second;
}

QByteArray FormatVolume(QByteArrayView text) {
    char out[CQuoteItems::kVolumeRoom];
    const int n = FormatVolumeInto(text.data(), size_t(text.size()), out);
    return QByteArray(out, n);
}
