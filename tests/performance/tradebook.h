#pragma once
// A portfolio booked through the portfolio window's own bookkeeping, with daily closes beside it.

#include "bookkeeping.h"
#include "closeseries.h"
#include "tickerobj.h"
#include "userobj.h"

#include <QDate>

#include <memory>

struct TradeBook {
    CUserObj account;
    PriceBook prices;

    static COleDateTime at(const QDate& d) { return COleDateTime(d.year(), d.month(), d.day(), 10, 30, 0); }

    void buy(const QDate& d, const QString& ticker, double shares, double price, double commission = 0.0) {
        auto r = std::make_unique<CTickerObj>();
        r->m_strTicker = ticker;
        r->m_dShares = shares;
        r->m_dPurchasePrice = price;
        r->m_dCommission = commission;
        r->m_dtPurchase = at(d);
        BookPurchase(account, *r);
        ConsolidateHolding(account, std::move(r));
    }
    // A purchase kept as a lot of its own beside the ticker's other holdings.
    CTickerObj* buyLot(const QDate& d, const QString& ticker, double shares, double price,
                       double commission = 0.0) {
        auto r = std::make_unique<CTickerObj>();
        r->m_strTicker = ticker;
        r->m_dShares = shares;
        r->m_dPurchasePrice = price;
        r->m_dCommission = commission;
        r->m_dtPurchase = at(d);
        r->UpdateValues();
        BookPurchase(account, *r);
        return account.m_holdings.AddTail(std::move(r));
    }
    void sell(const QDate& d, const QString& ticker, double shares, double price, double commission = 0.0) {
        BookSale(account, FindHolding(account, ticker), {shares, price, commission, at(d)});
    }
    void split(const QDate& d, const QString& ticker, double factor) {
        split(d, FindHolding(account, ticker), factor);
    }
    void split(const QDate& d, CTickerObj* h, double factor) {
        SplitValues v;
        v.shares = h->m_dShares;
        v.price = h->m_dPurchasePrice;
        v.sharesAfter = h->m_dShares * factor;
        v.priceAfter = h->m_dPurchasePrice / factor;
        v.purchaseDate = h->m_dtPurchase;
        v.splitDate = at(d);
        BookSplit(account, h, v);
    }
    void other(const QDate& d, int type, const QString& ticker, double amount) {
        OtherEntryValues v;
        v.type = type;
        v.ticker = ticker;
        v.cash = amount;
        v.date = at(d);
        BookOtherEntry(account, v);
    }
    void close(const QString& ticker, const QDate& d, double price) { prices[ticker].push_back({d, price}); }
};
