#pragma once
// The money moves of a portfolio's history, read from its entries: what the figures are made of.

#include <QDate>
#include <QString>

#include <vector>

class CTickerObj;
class CUserObj;

struct Trade {
    enum Kind { Buy, Sell, Split, Dividend, Interest };
    Kind kind = Buy;
    QDate date;
    QString ticker;
    double shares = 0.0;       // bought or sold; for a split the shares of its lot after it
    double sharesBefore = 0.0; // for a split, the shares of its lot before it; for a sale, the shares of
                               // the holding it sold from; 0 when the entry cannot tell
    double price = 0.0;        // per share, bought or sold at
    double commission = 0.0;   // of the purchase or of the sale
    double amount = 0.0;       // of a dividend or interest
    // The lot a sale or split entry was copied from: its purchase date and time and, for a sale,
    // its purchase price per share then. A purchase names itself.
    double lotTime = 0.0;
    double lotPrice = 0.0;
    const CTickerObj* entry = nullptr; // the history entry read
};

// The entries that move money or shares, oldest first (entries of one day keep their order).
// Entries of type Other and of unknown types take no part; neither do entries without a date.
std::vector<Trade> TradesFromHistory(const std::vector<const CTickerObj*>& history);

// The trades of a portfolio's history list.
std::vector<Trade> TradesOf(const CUserObj& account);

// Sorts by date, keeping the order of one day's trades.
void SortTrades(std::vector<Trade>& trades);
