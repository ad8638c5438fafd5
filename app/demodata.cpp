#include "demodata.h"

#include "bookkeeping.h"
#include "datafolder.h"
#include "profile.h"
#include "recentfilelist.h"
#include "stockwatchdoc.h"
#include "tavineldoc.h"

#include <QFileInfo>

#include <algorithm>

namespace {

struct DemoHolding {
    const char16_t* ticker;
    const char16_t* company;
    double shares;
    double price;
    double last;
    int year, month, day;
    double change;
};

constexpr DemoHolding kHoldings[] = {
    {u"IBM", u"International Business Machines", 100, 120.50, 138.25, 2023, 3, 14, 1.15},
    {u"MSFT", u"Microsoft", 40, 285.10, 331.40, 2023, 5, 2, -2.35},
    {u"INTC", u"Intel", 250, 38.75, 31.20, 2022, 11, 21, -0.40},
    {u"DELL", u"Dell Technologies", 80, 52.30, 61.05, 2023, 8, 9, 0.85},
    {u"CSCO", u"Cisco Systems", 150, 48.90, 48.90, 2024, 1, 17, 0.00},
};

struct DemoWatch {
    const char16_t* ticker;
    const char16_t* company;
    double low;
    double high;
    double last;
    double change;
};

// Two of them past an alarm, so the alarm colours show.
constexpr DemoWatch kWatch[] = {
    {u"AAPL", u"Apple", 150.0, 210.0, 182.60, 1.90},
    {u"AMZN", u"Amazon", 120.0, 150.0, 151.30, 3.20},
    {u"GOOG", u"Alphabet", 110.0, 160.0, 139.80, -0.75},
    {u"ORCL", u"Oracle", 90.0, 130.0, 114.70, 0.30},
    {u"HPQ", u"HP", 30.0, 35.0, 29.40, -0.55},
    {u"TXN", u"Texas Instruments", 150.0, 190.0, 168.10, 0.00},
};

// The quote fields as a last refresh left them, so the windows show a market day.
void SetQuote(CTickerObj& r, double last, double change) {
    r.m_dLastTrade = last;
    r.m_dChange = change;
    r.m_dOpen = last - change;
    r.m_dHigh = std::max(last, last - change) + last * 0.006;
    r.m_dLow = std::min(last, last - change) - last * 0.004;
    r.m_dVolume = double(int(last * 97331) % 9000000 + 250000);
    r.m_dtLastTrade.SetDateTime(2024, 1, 19, 16, 0, 0);
}

std::unique_ptr<CUserObj> DemoPortfolio() {
    auto account = std::make_unique<CUserObj>(QStringLiteral("Demo"), 60000.0);
    for (const DemoHolding& d : kHoldings) {
        auto h = std::make_unique<CTickerObj>();
        h->m_strTicker = QString::fromUtf16(d.ticker);
        h->m_strCompany = QString::fromUtf16(d.company);
        h->m_dShares = d.shares;
        h->m_dPurchasePrice = d.price;
        h->m_dCommission = 9.99;
        h->m_dtPurchase.SetDate(d.year, d.month, d.day);
        BookPurchase(*account, *h);
        SetQuote(*h, d.last, d.change);
        h->UpdateValues();
        account->m_holdings.AddTail(std::move(h));
    }
    // One sale, so the history shows a profit of its own.
    if (CTickerObj* intel = FindHolding(*account, QStringLiteral("INTC"))) {
        SaleValues sale;
        sale.quantity = 50;
        sale.price = 44.10;
        sale.commission = 9.99;
        sale.when.SetDate(2023, 7, 12);
        BookSale(*account, intel, sale);
    }
    return account;
}

std::unique_ptr<CUserObj> DemoStockWatch() {
    auto account = std::make_unique<CUserObj>();
    for (const DemoWatch& d : kWatch) {
        CTickerObj* e = account->m_holdings.AddNew();
        e->m_strTicker = QString::fromUtf16(d.ticker);
        e->m_strCompany = QString::fromUtf16(d.company);
        e->m_dLowAlarm = d.low;
        e->m_dHighAlarm = d.high;
        SetQuote(*e, d.last, d.change);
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

bool DemoData::WriteDemoFiles(const QString& folder, QStringList* paths) {
    const QString portfolio = folder + u'/' + kPortfolioFile;
    const QString watch = folder + u'/' + kWatchFile;
    CTavinelDoc portfolioDoc;
    CStockWatchDoc watchDoc;
    if (!Write(portfolioDoc, portfolio, DemoPortfolio()) || !Write(watchDoc, watch, DemoStockWatch()))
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
