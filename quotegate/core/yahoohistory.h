#pragma once

#include "livehistory.h"

#include <QUrl>

// The chart endpoint's daily range: GET <base>/v8/finance/chart/<SYMBOL>?period1=..&period2=..
// &interval=1d&events=split. Its prices are adjusted for splits; the split events undo that.
class CYahooHistory : public CLiveHistory {
    Q_OBJECT
public:
    explicit CYahooHistory(const QUrl& base, QObject* parent = nullptr);

    static QUrl Url(const QUrl& base, const QString& strSymbol, const QDate& from, const QDate& to);
    static CHistoryResult MapReply(const QString& strSymbol, const CUpstreamReply& reply);

protected:
    QNetworkRequest MakeRequest(const QString& strSymbol, const QDate& from, const QDate& to) const override;
    CHistoryResult Map(const QString& strSymbol, const CUpstreamReply& reply) const override;

private:
    QUrl m_base;
};
