#include "historyrows.h"

#include "listcells.h"
#include "numberformat.h"

namespace {

bool IsSale(const CTickerObj& e) {
    return e.m_nType == CTickerObj::Sale;
}

double Price(const CTickerObj& e) {
    return IsSale(e) ? e.m_dSalePrice : e.m_dPurchasePrice;
}

} // namespace

bool IsKnownHistoryType(const CTickerObj& entry) {
    return entry.m_nType >= CTickerObj::Purchase && entry.m_nType <= CTickerObj::Other;
}

// The export writes ISO dates, the empty field as the sell date of an entry
// that is not a sale, and the total as price x shares.
constexpr std::array<CListColumn, kHistoryColumnCount> kHistoryColumns = [] {
    // The cells' names for this table alone: in a unity batch the file scope is shared.
    using namespace listcells;
    return std::array<CListColumn, kHistoryColumnCount>{{
        {.title = u"Type",
         .defaultWidth = 80,
         .widest = u"Purchase\nDividend\nInterest",
         .text = Formatted<&CTickerObj::GetTypeName>,
         .csv = [](const CTickerObj& e) { return CTickerObj::TypeName(e.m_nType); }},
        {.title = u"Purchase Date",
         .defaultWidth = 60,
         .dateTime = true,
         .text = [](CTickerObj& e, CTimeTexts*) { return e.m_dtPurchase.Format(); },
         .csv = [](const CTickerObj& e) { return CCsvWriter::Date(e.m_dtPurchase); }},
        {.title = u"Sell Date",
         .defaultWidth = 60,
         .dateTime = true,
         .text = [](CTickerObj& e,
                    CTimeTexts*) { return IsSale(e) ? e.m_dtSale.Format() : QStringLiteral("0"); },
         .csv = [](const CTickerObj& e) { return IsSale(e) ? CCsvWriter::Date(e.m_dtSale) : QString(); }},
        {.title = u"Ticker",
         .defaultWidth = 60,
         .widest = kWidestTicker,
         .left = true,
         .text = TickerText,
         .csv = TickerCsv},
        {.title = u"Shares",
         .defaultWidth = 70,
         .widest = kWidestShares,
         .text = Formatted<&CTickerObj::FormatShares>,
         .csv = [](const CTickerObj& e) { return CCsvWriter::Number(e.m_dShares); }},
        {.title = u"Price",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = [](CTickerObj& e,
                    CTimeTexts*) { return IsSale(e) ? e.FormatSalePrice() : e.FormatPurchasePrice(); },
         .csv = [](const CTickerObj& e) { return CCsvWriter::Amount(Price(e)); }},
        {.title = u"Total",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = [](CTickerObj& e, CTimeTexts*) { return IsSale(e) ? e.FormatSaleTotal() : e.FormatCost(); },
         .csv = [](const CTickerObj& e) { return CCsvWriter::Amount(Price(e) * e.m_dShares); }},
        {.title = u"Profit/Loss",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatProfit>,
         .csv = Amount<&CTickerObj::m_dProfit>},
    }};
}();

CHistoryRowTexts HistoryRowTexts(CTickerObj& entry) {
    CHistoryRowTexts texts;
    texts[0] = CellText(kHistoryColumns, entry, 0);
    if (!IsKnownHistoryType(entry))
        return texts;
    for (int c = 1; c < kHistoryColumnCount; ++c)
        texts[size_t(c)] = CellText(kHistoryColumns, entry, c);
    return texts;
}

QString RealisedTip(double realised) {
    return QStringLiteral("Realised %1: the proceeds less the sale commission and the cost of the lot sold, "
                          "its purchase commission pro rata")
        .arg(CNumberFormat::Dollars(realised));
}
