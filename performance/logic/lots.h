#pragma once
// The lots of one ticker while its trades are walked oldest first: what each sale costs. A lot is
// one purchase; its cost is what was paid for it, price x shares and its purchase commission. A
// sale takes the cost of the shares it sells, pro rata, from the lot its entry was copied from
// (found by that lot's purchase date and its price or shares), or from the oldest lots first when
// no lot is that one (a consolidated holding, an older file). A split scales the lot its entry
// names.

#include "trades.h"

#include <QHash>

#include <vector>

class CUserObj;

class LotBook {
public:
    void Buy(const Trade& t);
    // The cost of the shares sold (at most those held).
    double Sell(const Trade& t);
    void Split(const Trade& t);

    double Shares() const;
    double Cost() const;

private:
    struct Lot {
        double time = 0.0; // purchase date and time
        double shares = 0.0;
        double cost = 0.0;
        double price = 0.0; // per share, after the splits so far
        QDate splitOn;      // the day of the last split applied
    };
    // Takes q shares (and their cost) from lot i; returns the cost taken.
    double Take(size_t i, double q);
    void Scale(Lot& lot, double factor, const QDate& day);

    std::vector<Lot> m_lots; // oldest first
};

// realised = proceeds - sale commission - cost of the shares sold: the one realised figure of a
// sale, as the figures count it.
double RealisedOf(const Trade& sale, double soldCost);

// Every sale entry of the account's history with its realised figure.
QHash<const CTickerObj*, double> RealisedBySale(const CUserObj& account);
