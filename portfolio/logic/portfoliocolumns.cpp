#include "portfoliocolumns.h"

#include "listcells.h"

namespace {

// The export writes cost, value and profit as UpdateValues makes them, without
// touching the record.
double Cost(const CTickerObj& h) {
    return h.m_dShares * h.m_dPurchasePrice;
}

double Value(const CTickerObj& h) {
    return h.m_dShares * h.m_dLastTrade;
}

} // namespace

// The widths of the first nine are stored as "Column 1".."Column 9", which older
// settings files and builds read; a column added later names its own entry after
// its title.
constexpr std::array<CListColumn, kPortfolioColumnCount> kPortfolioColumns = [] {
    // The cells' names for this table alone: in a unity batch the file scope is shared.
    using namespace listcells;
    return std::array<CListColumn, kPortfolioColumnCount>{{
        {.title = u"Ticker",
         .defaultWidth = 60,
         .widest = kWidestTicker,
         .left = true,
         .text = TickerText,
         .order = ByTicker,
         .sortKey = TickerKey,
         .highFirst = true,
         .csv = TickerCsv,
         .widthKey = u"Column 1"},
        {.title = u"Shares",
         .defaultWidth = 60,
         .widest = kWidestShares,
         .text = Formatted<&CTickerObj::FormatShares>,
         .order = ByNumber<&CTickerObj::m_dShares>,
         .csv = [](const CTickerObj& h) { return CCsvWriter::Number(h.m_dShares); },
         .beforeQuote = true,
         .widthKey = u"Column 2"},
        {.title = u"Pur Price",
         .defaultWidth = 60,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatPurchasePrice>,
         .order = ByNumber<&CTickerObj::m_dPurchasePrice>,
         .csv = Amount<&CTickerObj::m_dPurchasePrice>,
         .beforeQuote = true,
         .widthKey = u"Column 3"},
        {.title = u"Pur Cost",
         .defaultWidth = 60,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatCost>,
         .order = ByNumber<&CTickerObj::m_dCost>,
         .csv = [](const CTickerObj& h) { return CCsvWriter::Amount(Cost(h)); },
         .beforeQuote = true,
         .widthKey = u"Column 4"},
        {.title = u"Curr Price",
         .defaultWidth = 70,
         .widest = kWidestPrice,
         .text = Formatted<&CTickerObj::FormatLastTrade>,
         .order = ByNumber<&CTickerObj::m_dLastTrade>,
         .csv = Amount<&CTickerObj::m_dLastTrade>,
         .widthKey = u"Column 5"},
        {.title = u"Change",
         .defaultWidth = 70,
         .widest = kWidestChange,
         .text = ChangeText,
         .order = ByNumber<&CTickerObj::m_dChange>,
         .csv = Amount<&CTickerObj::m_dChange>,
         .gainLoss = true,
         .changeIcon = true,
         .widthKey = u"Column 6"},
        {.title = u"Curr Value",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatValue>,
         .order = ByNumber<&CTickerObj::m_dValue>,
         .csv = [](const CTickerObj& h) { return CCsvWriter::Amount(Value(h)); },
         .widthKey = u"Column 7"},
        {.title = u"Profit/Loss",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatProfit>,
         .order = ByNumber<&CTickerObj::m_dProfit>,
         .csv = [](const CTickerObj& h) { return CCsvWriter::Amount(Value(h) - Cost(h)); },
         .gainLoss = true,
         .widthKey = u"Column 8"},
        {.title = u"Last Trade Time",
         .defaultWidth = 70,
         .dateTime = true,
         .text = LastTradeTimeText,
         .order = ByDate<&CTickerObj::m_dtLastTrade>,
         .csv = [](const CTickerObj& h) { return CCsvWriter::Date(h.m_dtLastTrade); },
         .widthKey = u"Column 9"},
    }};
}();
