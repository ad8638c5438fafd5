#include "historyrows.h"

#include "entrytypes.h"
#include "listcells.h"
#include "numberformat.h"

#include <cmath>

namespace {

bool IsSale(const CTickerObj& e) {
    return e.m_nType == CTickerObj::Sale;
}

double Price(const CTickerObj& e) {
    return IsSale(e) ? e.m_dSalePrice : e.m_dPurchasePrice;
}

bool IsSplit(const CTickerObj& e) {
    return e.m_nType == CTickerObj::Split;
}

// An Other Entry's amount (a dividend, interest, other cash) is booked as its profit.
bool IsCashEntry(const CTickerObj& e) {
    const EntryType* t = EntryTypeOf(e.m_nType);
    return t && t->cash;
}

// What "Total" shows: the sale's proceeds, a cash entry's amount, a purchase's cost; a split moves
// no money and has none.
double TotalOf(const CTickerObj& e) {
    if (IsSplit(e))
        return 0.0;
    if (IsCashEntry(e))
        return e.m_dProfit;
    return Price(e) * e.m_dShares;
}

bool Valid(const COleDateTime& d) {
    return d.GetStatus() == COleDateTime::valid && d.m_dt != 0.0;
}

int ByType(const CTickerObj& a, const CTickerObj& b) {
    const int r = CTickerObj::TypeName(a.m_nType).compare(CTickerObj::TypeName(b.m_nType));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int BySellDate(const CTickerObj& a, const CTickerObj& b) {
    return Ascending(IsSale(a) ? a.m_dtSale.m_dt : 0.0, IsSale(b) ? b.m_dtSale.m_dt : 0.0);
}

int ByPrice(const CTickerObj& a, const CTickerObj& b) {
    return Ascending(Price(a), Price(b));
}

int ByTotal(const CTickerObj& a, const CTickerObj& b) {
    return Ascending(TotalOf(a), TotalOf(b));
}

} // namespace

double HistoryEntryDate(const CTickerObj& entry) {
    if ((IsSale(entry) || IsSplit(entry)) && Valid(entry.m_dtSale))
        return entry.m_dtSale.m_dt;
    return entry.m_dtPurchase.m_dt;
}

int CompareHistoryEntries(const CTickerObj& a, int aIndex, const CTickerObj& b, int bIndex, int column,
                          int direction) {
    if (column >= 0) {
        if (const int r = CompareByColumn(kHistoryColumns, &a, &b, column, direction))
            return r;
    }
    if (const int r = Ascending(HistoryEntryDate(a), HistoryEntryDate(b)))
        return r;
    return aIndex < bIndex ? -1 : (aIndex > bIndex ? 1 : 0);
}

QString HistoryComment(const CTickerObj& entry, bool isoDate) {
    if (!IsSplit(entry))
        return entry.m_strComment;
    // The lot before the split: its cost at its old price tells its shares then.
    const double before = entry.m_dPurchasePrice > 0.0 ? entry.m_dCost / entry.m_dPurchasePrice : 0.0;
    QString ratio;
    if (before > 0.0 && entry.m_dShares > 0.0 && std::isfinite(before)) {
        const double r = entry.m_dShares / before;
        // The smallest "a for b" that gives the ratio, as the split dialog offers them.
        for (int b = 1; b <= 100 && ratio.isEmpty(); ++b) {
            const double a = r * b;
            if (std::abs(a - std::round(a)) < 1e-6 * std::max(1.0, a) && std::round(a) >= 1.0)
                ratio = QStringLiteral("%1 for %2").arg(qint64(std::round(a))).arg(b);
        }
    }
    const QString on = !Valid(entry.m_dtSale) ? QString()
                       : isoDate              ? entry.m_dtSale.ToQDate().toString(Qt::ISODate)
                                              : entry.m_dtSale.Format(COleDateTime::VAR_DATEVALUEONLY);
    QString text = ratio.isEmpty() ? QStringLiteral("Stock split") : ratio + QStringLiteral(" stock split");
    if (!on.isEmpty())
        text += QStringLiteral(" on ") + on;
    // The user's own words after it, unless they only repeat the ratio the dialog proposed.
    const QString own = entry.m_strComment.trimmed();
    if (!own.isEmpty() && own.compare(ratio + QStringLiteral(" Stock Split"), Qt::CaseInsensitive) != 0)
        text += QStringLiteral(": ") + own;
    return text;
}

bool IsKnownHistoryType(const CTickerObj& entry) {
    return EntryTypeOf(entry.m_nType) != nullptr;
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
         .order = ByType,
         .csv = [](const CTickerObj& e) { return CTickerObj::TypeName(e.m_nType); }},
        {.title = u"Purchase Date",
         .defaultWidth = 60,
         .dateTime = true,
         .text = [](CTickerObj& e, CTimeTexts*) { return e.m_dtPurchase.Format(); },
         .order = ByDate<&CTickerObj::m_dtPurchase>,
         .csv = [](const CTickerObj& e) { return CCsvWriter::Date(e.m_dtPurchase); }},
        {.title = u"Sell Date",
         .defaultWidth = 60,
         .dateTime = true,
         .text = [](CTickerObj& e,
                    CTimeTexts*) { return IsSale(e) ? e.m_dtSale.Format() : QStringLiteral("0"); },
         .order = BySellDate,
         .csv = [](const CTickerObj& e) { return IsSale(e) ? CCsvWriter::Date(e.m_dtSale) : QString(); }},
        {.title = u"Ticker",
         .defaultWidth = 60,
         .widest = kWidestTicker,
         .left = true,
         .text = TickerText,
         .order = ByTicker,
         .csv = TickerCsv},
        {.title = u"Shares",
         .defaultWidth = 70,
         .widest = kWidestShares,
         .text = Formatted<&CTickerObj::FormatShares>,
         .order = ByNumber<&CTickerObj::m_dShares>,
         .csv = [](const CTickerObj& e) { return CCsvWriter::Number(e.m_dShares); }},
        {.title = u"Price",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = [](CTickerObj& e,
                    CTimeTexts*) { return IsSale(e) ? e.FormatSalePrice() : e.FormatPurchasePrice(); },
         .order = ByPrice,
         .csv = [](const CTickerObj& e) { return CCsvWriter::Amount(Price(e)); }},
        {.title = u"Total",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = [](CTickerObj& e, CTimeTexts*) -> QString {
             if (IsSplit(e))
                 return QString();
             if (IsCashEntry(e))
                 return e.FormatProfit();
             return IsSale(e) ? e.FormatSaleTotal() : e.FormatCost();
         },
         .order = ByTotal,
         .csv = [](const CTickerObj& e) { return IsSplit(e) ? QString() : CCsvWriter::Amount(TotalOf(e)); }},
        {.title = u"Profit/Loss",
         .defaultWidth = 70,
         .widest = kWidestMoney,
         .text = Formatted<&CTickerObj::FormatProfit>,
         .order = ByNumber<&CTickerObj::m_dProfit>,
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
