#include "sharedtexts.h"

#include "cp1252.h"

#include <cstring>

namespace records {
namespace {

// Past this many different texts the rest are made each time: those are not names
// that repeat.
constexpr size_t kMostSlots = size_t(1) << 16;

// FNV-1a: tickers are a few bytes, for which a call into a general hash costs more.
size_t hashOf(const char* bytes, qsizetype size) {
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0; i < size; ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return size_t(h ^ (h >> 29));
}

} // namespace
} // namespace records

void CSharedTexts::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
    const size_t mask = m_slots.size() - 1;
    for (Slot& s : old) {
        if (s.size < 0)
            continue;
        size_t i = records::hashOf(s.bytes, s.size) & mask;
        while (m_slots[i].size >= 0)
            i = (i + 1) & mask;
        m_slots[i] = std::move(s);
    }
}

QString CSharedTexts::Get(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    if (size > kLongest)
        return FromCp1252(bytes);
    if (m_nUsed * 2 >= m_slots.size()) {
        if (m_slots.size() >= records::kMostSlots)
            return FromCp1252(bytes);
        Grow();
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = records::hashOf(bytes.data(), size) & mask;
    for (; m_slots[i].size >= 0; i = (i + 1) & mask) {
        if (m_slots[i].size == size && std::memcmp(m_slots[i].bytes, bytes.data(), size_t(size)) == 0)
            return m_slots[i].text;
    }
    Slot& slot = m_slots[i];
    slot.text = FromCp1252(bytes);
    slot.size = qint8(size);
    std::memcpy(slot.bytes, bytes.data(), size_t(size));
    ++m_nUsed;
    return slot.text;
}
