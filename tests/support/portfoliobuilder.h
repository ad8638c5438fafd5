#pragma once
// A portfolio (or, by its extension, stock watch) file written as the program writes it, for a test
// to open.

#include "oledatetime.h"
#include "tavineldoc.h"
#include "tickerobj.h"
#include "userobj.h"

#include <QList>
#include <QString>

#include <memory>

struct CTestHolding {
    QString ticker;
    double shares = 0;
    double price = 0;
    double last = 0;
    COleDateTime bought = COleDateTime();
};

struct CTestSale {
    QString ticker;
    double profit = 0;
};

// Writes the file at path and returns path; a test that cannot write its own file stops at once.
inline QString WriteTestPortfolio(const QString& path, const QString& name, double cash,
                                  const QList<CTestHolding>& holdings = {},
                                  const QList<CTestSale>& history = {}) {
    CTavinelDoc doc;
    doc.SetPathName(path);
    doc.m_pUserObj = std::make_unique<CUserObj>(name, cash);
    for (const CTestHolding& h : holdings) {
        CTickerObj* r = doc.m_pUserObj->m_holdings.AddNew();
        r->m_strTicker = h.ticker;
        r->m_dShares = h.shares;
        r->m_dPurchasePrice = h.price;
        r->m_dLastTrade = h.last;
        r->m_dtPurchase = h.bought;
        r->UpdateValues();
    }
    for (const CTestSale& e : history) {
        CTickerObj* r = doc.m_pUserObj->m_history.AddNew();
        r->m_strTicker = e.ticker;
        r->m_nType = CTickerObj::Sale;
        r->m_dProfit = e.profit;
    }
    if (!doc.SaveToFile())
        qFatal("cannot write the test portfolio %s", qPrintable(path));
    return path;
}
