#pragma once

#include "gateclock.h"
#include "historybar.h"
#include "upstreamreply.h"

#include <QHash>
#include <QMap>
#include <QNetworkRequest>
#include <QSet>

class QNetworkAccessManager;
class QNetworkReply;

// What the live history sources share: one upstream request a history request, and the days each
// symbol was answered with kept, so that an upstream failure is answered with what is kept (503 only
// when nothing is).
class CLiveHistory : public CHistorySource {
    Q_OBJECT
public:
    static constexpr int kTimeoutMsecs = 20000;

    explicit CLiveHistory(QObject* parent);
    ~CLiveHistory() override;

    void FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to, Done done) override;

protected:
    virtual QNetworkRequest MakeRequest(const QString& strSymbol, const QDate& from,
                                        const QDate& to) const = 0;
    // Replies that are neither refusals nor HTML pages.
    virtual CHistoryResult Map(const QString& strSymbol, const CUpstreamReply& reply) const = 0;

private:
    void OnFinished(QNetworkReply* pReply, const QString& strSymbol, const QDate& from, const QDate& to,
                    const Done& done);

    QNetworkAccessManager* m_pNetwork;
    QSet<QNetworkReply*> m_inFlight;
    QHash<QString, QMap<QDate, CHistoryBar>> m_kept;
};
