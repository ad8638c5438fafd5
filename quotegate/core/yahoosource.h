#pragma once

#include "livesource.h"

#include <QUrl>

class CYahooSource : public CLiveSource {
    Q_OBJECT
public:
    // Without one the endpoint answers 429.
    static inline const QByteArray kUserAgent = QByteArrayLiteral(
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36");

    CYahooSource(const QUrl& base, CGateClock clock, QObject* parent = nullptr);
    QString Description() const override;

protected:
    int BatchSize() const override { return 1; }
    QNetworkRequest MakeRequest(const QStringList& batch) const override;
    CUpstreamResult Map(const QStringList& batch, const CUpstreamReply& reply) const override;

private:
    QUrl m_base;
};
