#pragma once

#include "livesource.h"

#include <QUrl>

class CTwelveDataSource : public CLiveSource {
    Q_OBJECT
public:
    CTwelveDataSource(const QUrl& base, const QByteArray& key, CGateClock clock, QObject* parent = nullptr);
    QString Description() const override;

protected:
    int BatchSize() const override;
    QNetworkRequest MakeRequest(const QStringList& batch) const override;
    CUpstreamResult Map(const QStringList& batch, const CUpstreamReply& reply) const override;

private:
    QUrl m_base;
    QByteArray m_key; // only ever sent in the Authorization header, so no address carries it
};
