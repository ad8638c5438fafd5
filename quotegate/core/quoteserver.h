#pragma once

#include "historybar.h"
#include "httpserver.h"
#include "quotesource.h"

#include <functional>

class CHistoryRequest;

// The gateway: answers GET /download/quotes.csv?SYMBOLS=... from its source in the reply format,
// GET /download/history.csv?SYMBOL=..&from=..&to=.. (or SYMBOLS=A,B,..) from its history source, and
// writes one log line per request.
class CQuoteServer : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString&)>;

    CQuoteServer(CQuoteSource* pSource, LogSink log, QObject* parent = nullptr);

    // Without one, history requests are answered 503.
    void SetHistorySource(CHistorySource* pHistory);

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

    CQuoteSource* m_pSource;
    CHistorySource* m_pHistory = nullptr;
    LogSink m_log;
    CHttpServer* m_pHttp;
};
