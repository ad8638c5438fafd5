#pragma once

#include "httpserver.h"
#include "quotesource.h"

#include <functional>

// The gateway: answers GET /download/quotes.csv?SYMBOLS=... from its source in the reply format and
// writes one log line per request.
class CQuoteServer : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString&)>;

    CQuoteServer(CQuoteSource* pSource, LogSink log, QObject* parent = nullptr);

    bool Listen(const QHostAddress& address, quint16 nPort);
    QString ErrorString() const;
    quint16 Port() const;
    void Close();

    static QByteArray ReplyBody(const QStringList& tickers, const CQuoteSource::Lines& lines);
    static QString LogLine(const QDateTime& at, int nTickers, int nStatus, qint64 nMsecs);

private:
    void Handle(const CHttpRequest& request, const CHttpResponder& responder);

    CQuoteSource* m_pSource;
    LogSink m_log;
    CHttpServer* m_pHttp;
};
