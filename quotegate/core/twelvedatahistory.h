#pragma once

#include "livehistory.h"

#include <QUrl>

// The daily time series: GET <base>/time_series?symbol=..&interval=1day&start_date=..&end_date=..
// &order=ASC&adjust=none, the key in the Authorization header.
class CTwelveDataHistory : public CLiveHistory {
    Q_OBJECT
public:
    static constexpr int kMaxDays = 5000; // the most one reply holds

    CTwelveDataHistory(const QUrl& base, const QByteArray& key, QObject* parent = nullptr);

    static QUrl Url(const QUrl& base, const QString& strSymbol, const QDate& from, const QDate& to);
    static CHistoryResult MapReply(const QString& strSymbol, const CUpstreamReply& reply);

protected:
    QNetworkRequest MakeRequest(const QString& strSymbol, const QDate& from, const QDate& to) const override;
    CHistoryResult Map(const QString& strSymbol, const CUpstreamReply& reply) const override;

private:
    QUrl m_base;
    QByteArray m_key;
};
