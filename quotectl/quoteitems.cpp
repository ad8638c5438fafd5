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
// Runs are copied 16 bytes at a time, so reads and writes may go that far past a run.
constexpr size_t kCopy = 16;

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
// common case, is grouped without looking at its digits one by one.
int FormatStoredVolumeInto(const char* p, size_t n, char* out) {
#if defined(__SSE2__)
    if (n > 0 && n <= 9 && p[0] != '0') {
        char d[kMaxDigits + 1];
        std::memcpy(d, p, 16);
        const __m128i v =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), _mm_set1_epi8('0'));
        const unsigned digits =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v)));
        const unsigned all = (1u << n) - 1;
        if ((digits & all) == all) {
            d[kComma] = ',';
            const CGrouping& g = kGroupings[n];
            for (int k = 0; k < kMaxGrouped; ++k)
                out[k] = d[g.from[k]];
            return g.length;
        }
    }
#endif
    return FormatVolumeInto(p, n, out);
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
    const auto* const src = reinterpret_cast<const unsigned char*>(text);
    const size_t total = size_t(size);

    // One item more for the line under construction, dropped again when it stays
    // open; the list grows by halves of itself over the batches of a request.
    const size_t needed = m_items.size() + CountLines(text, total) + 1;
    if (needed > m_items.capacity())
        m_items.reserve(std::max(needed, m_items.capacity() + m_items.capacity() / 2));

    // Stored fields are pieces of the reply, so they never need more room than it,
    // and a copy's worth more lets runs be copied in whole moves.
    const size_t base = m_nTextSize;
    ReserveText(base + total + kCopy);
    char* const buf = m_text.get();
    size_t w = base;
    size_t fieldStart = base;
    size_t lineStart = base;
    int commas = 0;
    Item* item = &m_items.emplace_back(); // the line under construction
    item->start = qsizetype(base);

    // Text of a run goes to the field, as far as the field has room.
    auto copyRun = [&](const unsigned char* from, size_t len) {
        const size_t used = w - fieldStart;
        if (len <= kCopy && used + len <= size_t(kMaxFieldLength)) {
            std::memcpy(buf + w, from, kCopy);
            w += len;
            return;
        }
        const size_t take =
            std::min(len, used < size_t(kMaxFieldLength) ? size_t(kMaxFieldLength) - used : 0);
        for (size_t i = 0; i < take; i += kCopy)
            std::memcpy(buf + w + i, from + i, kCopy);
        w += take;
    };
    // Bytes [from, to) of the chunk without the dropped ones.
    auto copyField = [&](const unsigned char* chunk, size_t from, size_t to, quint64 drops) {
        quint64 d = drops & Bits(from, to);
        // Mostly a field is plain or in quotes.
        if (d == 0) {
            copyRun(chunk + from, to - from);
            return;
        }
        if (to - from >= 2 && d == ((quint64(1) << from) | (quint64(1) << (to - 1)))) {
            copyRun(chunk + from + 1, to - from - 2);
            return;
        }
        while (d) {
            const size_t k = size_t(__builtin_ctzll(d));
            d &= d - 1;
            copyRun(chunk + from, k - from);
            from = k + 1;
        }
        copyRun(chunk + from, to - from);
    };

    unsigned char staged[kChunk + kCopy];
    for (size_t off = 0; off < total; off += kChunk) {
        const size_t n = std::min(kChunk, total - off);
        // Far enough from the end the bytes are read where they are; near it they are
        // staged, so that no read reaches past the text.
        const unsigned char* chunk = src + off;
        if (off + kChunk + kCopy > total) {
            std::memset(staged, 0, sizeof staged);
            std::memcpy(staged, chunk, n);
            chunk = staged;
        }
        Masks m = Classify(chunk);
        if (n < kChunk) {
            m.ends &= Bits(0, n);
            m.drops &= Bits(0, n);
        }
        size_t pos = 0;
        for (quint64 ends = m.ends; ends; ends &= ends - 1) {
            const size_t k = size_t(__builtin_ctzll(ends));
            copyField(chunk, pos, k, m.drops);
            pos = k + 1;
            if (chunk[k] == ',') {
                const int f = commas++;
                if (f < 8) {
                    if (f == 0)
                        for (size_t i = fieldStart; i < w; ++i)
                            buf[i] = char(UpperCp1252(static_cast<unsigned char>(buf[i])));
                    item->end[f] = quint16(w - lineStart);
                    item->count = quint8(f + 1);
                    fieldStart = w;
                } else {
                    // The ninth field and later ones: the line feed decides what stays
                    // as the volume (always the line's last field), so nothing is kept.
                    w = fieldStart;
                }
            } else if (chunk[k] == '\n') {
                item->volLen = quint8(FormatStoredVolumeInto(buf + fieldStart, w - fieldStart, item->vol));
                w = fieldStart;
                item = &m_items.emplace_back();
                item->start = qsizetype(w);
                lineStart = w;
                commas = 0;
            } else {
                // A zero byte ends the text; the line under construction is dropped.
                m_items.pop_back();
                m_nTextSize = lineStart;
                m_bIndexed = false;
                return;
            }
        }
        copyField(chunk, pos, n, m.drops);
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
    const qsizetype from = k ? item.end[k - 1] : 0;
    return QByteArrayView(m_text.get() + item.start + from, item.end[k] - from);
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
