#pragma once
// The content of every document file: a name, the cash and two owned lists
// (holdings or watch entries, then the history, oldest first).

#include "tickerlist.h"

#include <QString>

class CArchive;

class CUserObj {
public:
    // Name, cash and two counts of an account record with an empty name.
    static constexpr qint64 kMinStoredSize = 1 + 8 + 4 + 4;

    CUserObj() = default;
    CUserObj(const QString& name, double cash) : m_strName(name), m_dCash(cash) {}
    // Destroys the holdings, then the history.
    virtual ~CUserObj();
    CUserObj(const CUserObj&) = delete;
    CUserObj& operator=(const CUserObj&) = delete;

    // Loading appends the records read to the lists.
    virtual void Serialize(CArchive& ar);

    // "$ %.2f" of the cash in m_strText; valid until the next call.
    const QString& FormatCash();

    QString m_strName;
    double m_dCash = 2000.0;
    CTickerList m_holdings;
    CTickerList m_history;
    QString m_strText;
};
