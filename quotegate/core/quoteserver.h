#pragma once

#include "historybar.h"
#include "httpserver.h"
#include "quotesource.h"
#include "quotesourceid.h"

#include <functional>

class CHistoryRequest;

// The gateway: answers GET /download/quotes.csv?SYMBOLS=... from its source in the reply format,
// GET /download/history.csv?SYMBOL=..&from=..&to=.. (or SYMBOLS=A,B,..) from its history source,
// GET /status with the name of its source, and writes one log line per request. Every answer names
// the source in its X-Quote-Source header, so no client takes one market's prices for another's.
class CQuoteServer : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString&)>;

    CQuoteServer(CQuoteSource* pSource, LogSink log, QObject* parent = nullptr);

    // Without one, history requests are answered 503.
    void SetHistorySource(CHistorySource* pHistory);
    // The name given on every answer and at GET /status.
    void SetSourceId(const CQuoteSourceId& id);

    bool Listen(const QHostAddress& address, quint16 nPort);
    QString ErrorString() const;
    quint16 Port() const;
    void Close();

    static QByteArray ReplyBody(const QStringList& tickers, const CQuoteSource::Lines& lines);
    static QString LogLine(const QDateTime& at, int nTickers, int nStatus, qint64 nMsecs);

private:
    void Handle(const CHttpRequest& request, const CHttpResponder& responder);
    void HandleHistory(const CHttpRequest& request, const CHttpResponder& responder);
    void HandleHistoryList(const CHistoryRequest& request,
                           const std::function<void(const CHttpResponse&)>& answer);
    void HandleStatus(const CHttpRequest& request, const CHttpResponder& responder);

    CQuoteSource* m_pSource;
    CHistorySource* m_pHistory = nullptr;
    CQuoteSourceId m_sourceId;
    LogSink m_log;
    CHttpServer* m_pHttp;
};
