#include "timetexts.h"

#include <bit>

const QString& CTimeTexts::Text(const COleDateTime& when) {
    const quint64 key = (quint64(std::bit_cast<quint64>(when.m_dt)) << 2) ^ quint64(when.m_status);
    auto it = m_texts.constFind(key);
    if (it == m_texts.constEnd())
        it = m_texts.insert(key, when.Format());
    return *it;
}
