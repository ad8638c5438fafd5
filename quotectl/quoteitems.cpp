#include "quoteitems.h"

#include "cp1252.h"

#include <cstring>

namespace {

enum ByteClass : unsigned char { Plain, Skip, Comma, LineFeed, End };

struct ClassTable {
    unsigned char map[256];
    constexpr ClassTable() : map() {
        for (unsigned char& c : map)
            c = Plain;
        map[0] = End;
        map[int('\r')] = Skip;
        map[int('"')] = Skip;
        map[int(',')] = Comma;
        map[int('\n')] = LineFeed;
    }
};
constexpr ClassTable kClass;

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
    constexpr qint64 kLimit = 2147483648LL;
    qint64 v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
        if (v <= kLimit)
            v = v * 10 + (p[i] - '0');
    if (negative)
        v = std::min(v, kLimit);
    else
        v = std::min(v, kLimit - 1);

    char digits[10];
    int nd = 0;
    do {
        digits[nd++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    int w = 0;
    if (negative && !(nd == 1 && digits[0] == '0'))
        out[w++] = '-';
    for (int k = nd - 1; k >= 0; --k) {
        out[w++] = digits[k];
        if (k > 0 && k % 3 == 0)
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
    // Stored fields are pieces of the reply, so they never need more room than it.
    const size_t base = m_text.size();
    m_text.resize(base + size_t(size));
    char* const buf = m_text.data();
    size_t w = base;
    size_t fieldStart = base;
    size_t lineStart = base;
    int commas = 0;
    Item item;

    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + size;
    for (; p != end; ++p) {
        const unsigned char c = *p;
        switch (kClass.map[c]) {
        case Plain:
            if (w - fieldStart < size_t(kMaxFieldLength))
                buf[w++] = char(c);
            break;
        case Skip:
            break;
        case Comma: {
            const int k = commas++;
            if (k < 8) {
                if (k == 0)
                    for (size_t i = fieldStart; i < w; ++i)
                        buf[i] = char(UpperCp1252(static_cast<unsigned char>(buf[i])));
                item.off[k] = qsizetype(fieldStart);
                item.len[k] = quint8(w - fieldStart);
                item.set |= quint8(1u << k);
                fieldStart = w;
            } else {
                // The ninth field and later ones: the line feed decides what stays as
                // the volume (always the line's last field), so nothing is kept here.
                w = fieldStart;
            }
            break;
        }
        case LineFeed:
            item.volLen = quint8(FormatVolumeInto(buf + fieldStart, w - fieldStart, item.vol));
            w = fieldStart;
            m_items.push_back(item);
            item = Item();
            lineStart = fieldStart = w;
            commas = 0;
            break;
        case End:
            p = end - 1;
            break;
        }
    }
    // The line under construction is dropped with its fields.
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
