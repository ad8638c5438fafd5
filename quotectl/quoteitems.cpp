/*
 * Looks up and reads back the items that ParseReply stored. A field is returned as a view into the
 * one text buffer, except the volume, which lies in the item itself. Find builds a ticker map on
 * first use, whose keys also point into that buffer, so moving or freeing the text must go with
 * resetting m_bIndexed.
 */
#include "quoteitems.h"

#include "cp1252.h"

#include <algorithm>
#include <cstring>

namespace quotectl {
namespace {

constexpr const char* kDefaults[8] = {"", "0", "1/1/1970", "00:00:00", "0", "0", "0", "0"};

inline bool IsQuoteOrReturn(char c) {
    return c == '"' || c == '\r';
}

} // namespace
} // namespace quotectl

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
    // At least doubling keeps the copying low over many batches: with 10000 held, asking for 10100
    // gives 20000.
    const size_t capacity = std::max(size, 2 * m_nTextCapacity);
    auto text = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_nTextSize)
        std::memcpy(text.get(), m_text.get(), m_nTextSize);
    m_text = std::move(text);
    m_nTextCapacity = capacity;
}

QByteArrayView CQuoteItems::FieldBytes(qsizetype index, QuoteField field) const {
    if (index < 0 || index >= Count())
        return {};
    const Item& item = m_items[size_t(index)];
    const int k = int(field);
    if (field == QuoteField::Volume)
        return QByteArrayView(item.vol, item.volLen);
    // Only a comma closes a field, so "MSFT,5" has count 1: the 5 is the volume and LastTrade
    // reads "0".
    if (k >= item.count)
        return QByteArrayView(quotectl::kDefaults[k]);
    const char* p = m_text.get() + item.start + item.off[k];
    qsizetype n = item.len[k];
    // The quotes around a field read where it lies.
    if (n && quotectl::IsQuoteOrReturn(p[0])) {
        ++p;
        --n;
    }
    // n is tested again because a field of one lone quote is already empty here.
    if (n && quotectl::IsQuoteOrReturn(p[n - 1]))
        --n;
    return QByteArrayView(p, n);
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
    // The length limit also keeps the loop below within key.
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
