#include "quoteitems.h"

#include "cp1252.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBlock = 16;

// Bit i is set when byte i of the block ends or interrupts a field: a comma, a line
// feed, a carriage return, a double quote or a zero byte.
inline unsigned SpecialMask(const unsigned char* block) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i m = _mm_cmpeq_epi8(v, _mm_set1_epi8(','));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return unsigned(_mm_movemask_epi8(m));
#else
    unsigned mask = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        const unsigned char c = block[i];
        if (c == ',' || c == '"' || c == '\n' || c == '\r' || c == 0)
            mask |= 1u << i;
    }
    return mask;
#endif
}

constexpr const char* kDefaults[8] = {"", "0", "1/1/1970", "00:00:00", "0", "0", "0", "0"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Writes the regrouped volume of [p, p + n) into out (at most 14 characters).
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
    size_t end = i;
    while (end < n && p[end] >= '0' && p[end] <= '9')
        ++end;
    // The digits as they stand, unless they leave the 32-bit range.
    const char* digits = p + i;
    size_t nd = end - i;
    const char* limit = negative ? "2147483648" : "2147483647";
    if (nd > 10 || (nd == 10 && std::memcmp(digits, limit, 10) > 0)) {
        digits = limit;
        nd = 10;
    }
    if (nd == 0) {
        out[0] = '0';
        return 1;
    }
    int w = 0;
    if (negative)
        out[w++] = '-';
    for (size_t k = 0; k < nd; ++k) {
        out[w++] = digits[k];
        const size_t left = nd - 1 - k;
        if (left > 0 && left % 3 == 0)
            out[w++] = ',';
    }
    return w;
}

} // namespace

void CQuoteItems::Clear() {
    m_items.clear();
    m_items.shrink_to_fit();
    m_text.clear();
    m_text.shrink_to_fit();
    m_index.clear();
    m_bIndexed = false;
}

void CQuoteItems::ParseReply(const char* text, qsizetype size) {
    if (!text || size <= 0 || text[0] == 0)
        return;
    const auto* const src = reinterpret_cast<const unsigned char*>(text);
    const size_t total = size_t(size);

    size_t lines = 0;
    for (const void* q = text; (q = std::memchr(q, '\n', total - size_t(static_cast<const char*>(q) - text)));
         q = static_cast<const char*>(q) + 1)
        ++lines;
    // One item more for the line under construction, dropped again when it stays open.
    m_items.reserve(m_items.size() + lines + 1);

    // Stored fields are pieces of the reply, so they never need more room than it;
    // a block's worth more lets a run of text be copied in one move.
    const size_t base = m_text.size();
    m_text.resize(base + total + kBlock);
    char* const buf = m_text.data();
    size_t w = base;
    size_t fieldStart = base;
    size_t lineStart = base;
    int commas = 0;
    Item* item = &m_items.emplace_back();

    // Text up to the next special byte goes to the field, as far as the field has room.
    auto copyRun = [&](const unsigned char* from, size_t len) {
        const size_t used = w - fieldStart;
        const size_t room = used < size_t(kMaxFieldLength) ? size_t(kMaxFieldLength) - used : 0;
        std::memcpy(buf + w, from, kBlock);
        w += std::min(len, room);
    };

    unsigned char block[2 * kBlock] = {};
    bool ended = false;
    for (size_t off = 0; off < total && !ended; off += kBlock) {
        const size_t n = std::min<size_t>(kBlock, total - off);
        // Far enough from the end, the bytes are read where they are; near it they are
        // staged, so that no read reaches past the text.
        const unsigned char* here = src + off;
        if (off + 2 * kBlock > total) {
            std::memcpy(block, here, n);
            here = block;
        }
        unsigned mask = SpecialMask(here);
        if (n < kBlock)
            mask &= (1u << n) - 1;
        size_t pos = 0;
        while (mask) {
            const size_t k = size_t(__builtin_ctz(mask));
            mask &= mask - 1;
            copyRun(here + pos, k - pos);
            pos = k + 1;
            switch (here[k]) {
            case '\r':
            case '"':
                break;
            case ',': {
                const int f = commas++;
                if (f < 8) {
                    if (f == 0)
                        for (size_t i = fieldStart; i < w; ++i)
                            buf[i] = char(UpperCp1252(static_cast<unsigned char>(buf[i])));
                    item->off[f] = qsizetype(fieldStart);
                    item->len[f] = quint8(w - fieldStart);
                    item->set |= quint8(1u << f);
                    fieldStart = w;
                } else {
                    // The ninth field and later ones: the line feed decides what stays
                    // as the volume (always the line's last field), so nothing is kept.
                    w = fieldStart;
                }
                break;
            }
            case '\n':
                item->volLen = quint8(FormatVolumeInto(buf + fieldStart, w - fieldStart, item->vol));
                w = fieldStart;
                item = &m_items.emplace_back();
                lineStart = fieldStart = w;
                commas = 0;
                break;
            default: // a zero byte ends the text
                ended = true;
                mask = 0;
                break;
            }
        }
        if (!ended)
            copyRun(here + pos, n - pos);
    }
    // The line under construction is dropped with its fields.
    m_items.pop_back();
    m_text.resize(lineStart);
    m_bIndexed = false;
}

QByteArrayView CQuoteItems::FieldBytes(qsizetype index, QuoteField field) const {
    if (index < 0 || index >= Count())
        return {};
    const Item& item = m_items[size_t(index)];
    const int k = int(field);
    if (field == QuoteField::Volume)
        return QByteArrayView(item.vol, item.volLen);
    if (!(item.set & (1u << k)))
        return QByteArrayView(kDefaults[k]);
    return QByteArrayView(m_text.data() + item.off[k], item.len[k]);
}

QString CQuoteItems::Field(qsizetype index, QuoteField field) const {
    return DecodeCp1252(FieldBytes(index, field));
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
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            key[n++] = char(c);
            continue;
        }
        QByteArray one;
        if (!EncodeCp1252(QStringView(&qc, 1), &one))
            return -1;
        key[n++] = one[0];
    }
    if (!m_bIndexed)
        Index();
    auto it = m_index.find(std::string_view(key, size_t(n)));
    return it == m_index.end() ? -1 : it->second;
}

QByteArray FormatVolume(QByteArrayView text) {
    char out[14];
    const int n = FormatVolumeInto(text.data(), size_t(text.size()), out);
    return QByteArray(out, n);
}
