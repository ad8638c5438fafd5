#include "demodata.h"

#include "bookkeeping.h"
#include "datafolder.h"
#include "profile.h"
#include "recentfilelist.h"
#include "simulatedmarket.h"
#include "stockwatchdoc.h"
#include "tavineldoc.h"

#include <QFileInfo>

#include <cmath>

namespace app {
namespace {

struct DemoHolding {
    const char16_t* ticker;
    const char16_t* company;
    double shares;
    int year, month, day;
};

constexpr DemoHolding kHoldings[] = {
    {u"IBM", u"International Business Machines", 100, 2023, 3, 14},
    {u"MSFT", u"Microsoft", 40, 2023, 5, 2},
    {u"INTC", u"Intel", 250, 2022, 11, 21},
    {u"DELL", u"Dell Technologies", 80, 2023, 8, 9},
    {u"CSCO", u"Cisco Systems", 150, 2024, 1, 17},
};

// The alarms as parts of the ticker's price in the simulated market, far enough from it that a
// row stays as it is on every day of that market, whose closes keep within 8 % of that price.
struct DemoWatch {
    const char16_t* ticker;
    const char16_t* company;
    double low;
    double high;
};

// Two of them past an alarm, so the alarm colours show.
constexpr DemoWatch kWatch[] = {
    {u"AAPL", u"Apple", 0.85, 1.15},    {u"AMZN", u"Amazon", 0.80, 0.88},
    {u"GOOG", u"Alphabet", 0.80, 1.20}, {u"ORCL", u"Oracle", 0.85, 1.20},
    {u"HPQ", u"HP", 1.12, 1.25},        {u"TXN", u"Texas Instruments", 0.82, 1.18},
};

double Cents(double d) {
    return std::round(d * 100.0) / 100.0;
}

// The quote fields as a refresh at now leaves them, from the market the run command starts, so the
// windows show what the first refresh brings.
void SetQuote(CTickerObj& r, CSimulatedMarket& market, const QDateTime& now) {
    const CQuote q = market.QuoteAt(r.m_strTicker, now);
    r.m_dLastTrade = q.m_dLast.value_or(0.0);
    r.m_dChange = q.m_dChange.value_or(0.0);
    r.m_dOpen = q.m_dOpen.value_or(0.0);
    r.m_dHigh = q.m_dHigh.value_or(0.0);
    r.m_dLow = q.m_dLow.value_or(0.0);
    r.m_dVolume = double(q.m_nVolume.value_or(0));
    r.m_dtLastTrade.SetDateTime(q.m_date.year(), q.m_date.month(), q.m_date.day(), q.m_time.hour(),
                                q.m_time.minute(), q.m_time.second());
}

std::unique_ptr<CUserObj> DemoPortfolio(CSimulatedMarket& market, const QDateTime& now) {
    auto account = std::make_unique<CUserObj>(QStringLiteral("Demo"), 75000.0);
    for (const DemoHolding& d : kHoldings) {
        auto h = std::make_unique<CTickerObj>();
        h->m_strTicker = QString::fromUtf16(d.ticker);
        h->m_strCompany = QString::fromUtf16(d.company);
        h->m_dShares = d.shares;
        // Bought at the close of the purchase day, so the gain is the market's move since.
        h->m_dPurchasePrice = market.Close(h->m_strTicker, QDate(d.year, d.month, d.day));
        h->m_dCommission = 9.99;
        h->m_dtPurchase.SetDate(d.year, d.month, d.day);
        BookPurchase(*account, *h);
        SetQuote(*h, market, now);
        h->UpdateValues();
        account->m_holdings.AddTail(std::move(h));
    }
    // One sale, so the history shows a profit of its own.
    if (CTickerObj* intel = FindHolding(*account, QStringLiteral("INTC"))) {
        const QDate day(2023, 7, 12);
        SaleValues sale;
        sale.quantity = 50;
        sale.price = market.Close(intel->m_strTicker, day);
        sale.commission = 9.99;
        sale.when.SetDate(day.year(), day.month(), day.day());
        BookSale(*account, intel, sale);
    }
    return account;
}

std::unique_ptr<CUserObj> DemoStockWatch(CSimulatedMarket& market, const QDateTime& now) {
    auto account = std::make_unique<CUserObj>();
    for (const DemoWatch& d : kWatch) {
        CTickerObj* e = account->m_holdings.AddNew();
        e->m_strTicker = QString::fromUtf16(d.ticker);
        e->m_strCompany = QString::fromUtf16(d.company);
        const double price = market.StartPrice(e->m_strTicker);
        e->m_dLowAlarm = Cents(price * d.low);
        e->m_dHighAlarm = Cents(price * d.high);
        SetQuote(*e, market, now);
        e->m_dtStart.SetDate(2024, 1, 2);
    }
    return account;
}

template <class Doc> bool Write(Doc& doc, const QString& path, std::unique_ptr<CUserObj> account) {
    doc.SetPathName(path);
    doc.m_pUserObj = std::move(account);
    return doc.SaveToFile();
}

} // namespace
} // namespace app

bool DemoData::WriteDemoFiles(const QString& folder, QStringList* paths, const QDateTime& now) {
    const QString portfolio = folder + u'/' + kPortfolioFile;
    const QString watch = folder + u'/' + kWatchFile;
    CSimulatedMarket market(CSimulatedMarket::kDefaultSeed, {});
    CTavinelDoc portfolioDoc;
    CStockWatchDoc watchDoc;
    if (!app::Write(portfolioDoc, portfolio, app::DemoPortfolio(market, now)) ||
        !app::Write(watchDoc, watch, app::DemoStockWatch(market, now)))
        return false;
    if (paths)
        *paths = {portfolio, watch};
    return true;
}

QStringList DemoData::MakeForFirstRun(CProfile& profile) {
    const QString section = QString::fromUtf16(CRecentFileList::kSection);
    const QString first = QString::fromUtf16(CRecentFileList::kEntryFormat).arg(1);
    if (!profile.GetProfileString(section, first).isEmpty())
        return {};
    const QString folder = TavinelDataFolder();
    if (folder.isEmpty() || QFileInfo::exists(folder + u'/' + kPortfolioFile) ||
        QFileInfo::exists(folder + u'/' + kWatchFile))
        return {};
    QStringList paths;
    if (!WriteDemoFiles(folder, &paths))
        return {};
    CRecentFileList list;
    for (const QString& p : paths)
        list.Add(p);
    list.WriteList(profile);
    profile.Flush();
    return paths;
}
