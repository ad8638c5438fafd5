#pragma once
// The kinds of cell the lists' column tables are made of, for the tables'
// sources: a record's formatted field, the number or date it sorts by and
// their export forms, and the cells the lists share.

#include "csvwriter.h"
#include "listcolumn.h"
#include "tickerobj.h"
#include "timetexts.h"

namespace listcells {

// One of the record's number formats.
template <QString (CTickerObj::*Format)()> QString Formatted(CTickerObj& record, CTimeTexts*) {
    return (record.*Format)();
}

template <double CTickerObj::*Field> int ByNumber(const CTickerObj& a, const CTickerObj& b) {
    return Ascending(a.*Field, b.*Field);
}

template <COleDateTime CTickerObj::*Field> int ByDate(const CTickerObj& a, const CTickerObj& b) {
    return Ascending((a.*Field).m_dt, (b.*Field).m_dt);
}

template <double CTickerObj::*Field> QString Amount(const CTickerObj& record) {
    return CCsvWriter::Amount(record.*Field);
}

inline QString TickerText(CTickerObj& record, CTimeTexts*) {
    return record.m_strTicker;
}

inline QString TickerCsv(const CTickerObj& record) {
    return record.m_strTicker;
}

// Tickers ignoring case.
inline int ByTicker(const CTickerObj& a, const CTickerObj& b) {
    const int r = a.m_strTicker.compare(b.m_strTicker, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ByTicker's key: the ticker with the case of each character folded, as its comparison does.
inline void TickerKey(const CTickerObj& record, QString& keys) {
    for (const QChar c : record.m_strTicker) {
        const char16_t u = c.unicode();
        keys += u < 0x80 ? QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u) : c.toCaseFolded();
    }
}

inline QString ChangeText(CTickerObj& record, CTimeTexts*) {
    return SignedChangeText(record);
}

inline QString LastTradeTimeText(CTickerObj& record, CTimeTexts* times) {
    return times ? times->Text(record.m_dtLastTrade) : record.m_dtLastTrade.Format();
}

} // namespace listcells
