#include "watchrows.h"

#include "listcells.h"

constexpr std::array<CListColumn, kWatchColumnCount> kWatchColumns = [] {
    // The cells' names for this table alone: in a unity batch the file scope is shared.
    using namespace listcells;
    return std::array<CListColumn, kWatchColumnCount>{{
        {.title = u"Ticker",
         .defaultWidth = 60,
         .widest = kWidestTicker,
         .left = true,
         .text = TickerText,
         .order = ByTicker,
         .sortKey = TickerKey,
         .highFirst = true},
        {.title = u"Open",
         .defaultWidth = 60,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatOpen>,
         .order = ByNumber<&CTickerObj::m_dOpen>},
        {.title = u"LastTrade",
         .defaultWidth = 60,
         .widest = kWidestPrice,
         .text = Formatted<&CTickerObj::FormatLastTrade>,
         .order = ByNumber<&CTickerObj::m_dLastTrade>},
        {.title = u"Change",
         .defaultWidth = 60,
         .widest = kWidestChange,
         .text = ChangeText,
         .order = ByNumber<&CTickerObj::m_dChange>},
        {.title = u"High",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatHigh>,
         .order = ByNumber<&CTickerObj::m_dHigh>},
        {.title = u"Low",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatLow>,
         .order = ByNumber<&CTickerObj::m_dLow>},
        {.title = u"Volume",
         .defaultWidth = 70,
         .widest = kWidestVolume,
         .text = Formatted<&CTickerObj::FormatVolume>,
         .order = ByNumber<&CTickerObj::m_dVolume>},
        {.title = u"High Alarm",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatHighAlarm>,
         .order = ByNumber<&CTickerObj::m_dHighAlarm>},
        {.title = u"Low Alarm",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatLowAlarm>,
         .order = ByNumber<&CTickerObj::m_dLowAlarm>},
        {.title = u"Last Trade Time",
         .defaultWidth = 100,
         .dateTime = true,
         .text = LastTradeTimeText,
         .order = ByDate<&CTickerObj::m_dtLastTrade>},
    }};
}();

QString WatchCellText(CTickerObj& entry, int column, CTimeTexts* times) {
    return CellText(kWatchColumns, entry, column, times);
}

int CompareWatchEntries(const CTickerObj* a, const CTickerObj* b, int column, int direction) {
    return CompareByColumn(kWatchColumns, a, b, column, direction);
}
