#include "quoteserver.h"
#include "gaterequest.h"
#include "historyformat.h"
#include "historyrequest.h"
#include "replyformat.h"
#include "tickerrules.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <memory>

CQuoteServer::CQuoteServer(CQuoteSource* pSource, LogSink log, QObject* parent)
    : QObject(parent), m_pSource(pSource), m_log(std::move(log)),
      m_pHttp(
          new CHttpServer([this](const CHttpRequest& r, const CHttpResponder& a) { Handle(r, a); }, this)) {
    connect(m_pSource, &CQuoteSource::Note, this, [this](const QString& strText) { m_log(strText); });
    connect(m_pHttp, &CHttpServer::Refused, this,
            [this](int nStatus) { m_log(LogLine(QDateTime::currentDateTime(), 0, nStatus, 0)); });
}

void CQuoteServer::SetHistorySource(CHistorySource* pHistory) {
    m_pHistory = pHistory;
    if (m_pHistory)
        connect(m_pHistory, &CHistorySource::Note, this, [this](const QString& strText) { m_log(strText); });
}

void CQuoteServer::SetSourceId(const CQuoteSourceId& id) {
    m_sourceId = id;
    if (id.IsEmpty())
        m_pHttp->SetCommonHeaders({});
    else
        m_pHttp->SetCommonHeaders({{QByteArray(CQuoteSourceId::kHeader), id.ToHeader()}});
}

bool CQuoteServer::Listen(const QHostAddress& address, quint16 nPort) {
    return m_pHttp->Listen(address, nPort);
}

QString CQuoteServer::ErrorString() const {
    return m_pHttp->ErrorString();
}

quint16 CQuoteServer::Port() const {
    return m_pHttp->Port();
}

void CQuoteServer::Close() {
    m_pHttp->Close();
}

QByteArray CQuoteServer::ReplyBody(const QStringList& tickers, const CQuoteSource::Lines& lines) {
    QByteArray body;
    body.reserve(tickers.size() * 64);
    for (const QString& s : tickers) {
        const auto it = lines.constFind(s);
        body += (it != lines.constEnd() ? *it : CReplyFormat::UnknownLine(s)) + "\r\n";
    }
    return body;
}

QString CQuoteServer::LogLine(const QDateTime& at, int nTickers, int nStatus, qint64 nMsecs) {
    return QStringLiteral("%1 tickers=%2 status=%3 ms=%4")
        .arg(at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
        .arg(nTickers)
        .arg(nStatus)
        .arg(nMsecs);
}

void CQuoteServer::HandleHistory(const CHttpRequest& http, const CHttpResponder& responder) {
    QElapsedTimer timer;
    timer.start();
    auto answer = [this, timer, responder](const CHttpResponse& response) {
        responder.Send(response);
        m_log(LogLine(QDateTime::currentDateTime(), 1, response.m_nStatus, timer.elapsed()));
    };
    const CHistoryRequest request = CHistoryRequest::Parse(http.m_method, http.m_target);
    if (request.Status() != 200) {
        answer(CHttpResponse::Text(request.Status(), request.Problem()));
        return;
    }
    if (!m_pHistory) {
        answer(CHttpResponse::Text(503, QStringLiteral("This source keeps no history")));
        return;
    }
    if (request.IsList()) {
        HandleHistoryList(request, answer);
        return;
    }
    QPointer<CQuoteServer> self(this);
    m_pHistory->FetchHistory(request.Symbol(), request.From(), request.To(),
                             [self, answer](const CHistoryResult& result) {
                                 if (!self)
                                     return;
                                 if (result.m_nStatus != 200) {
                                     answer(CHttpResponse::Text(result.m_nStatus, result.m_strWhy));
                                     return;
                                 }
                                 CHttpResponse response;
                                 response.m_contentType = QByteArrayLiteral("text/csv");
                                 response.m_body = CHistoryFormat::Body(result.m_bars);
                                 answer(response);
                             });
}

void CQuoteServer::HandleHistoryList(const CHistoryRequest& request,
                                     const std::function<void(const CHttpResponse&)>& answer) {
    // Every symbol is asked of the source at once; the answer goes when the last is in, in the
    // order asked.
    struct Pending {
        QStringList symbols;
        QList<QByteArray> sections;
        qsizetype left = 0;
    };
    auto pending = std::make_shared<Pending>();
    pending->symbols = request.Symbols();
    pending->sections.resize(pending->symbols.size());
    pending->left = pending->symbols.size();
    QPointer<CQuoteServer> self(this);
    for (qsizetype i = 0; i < pending->symbols.size(); ++i) {
        const QString& symbol = pending->symbols.at(i);
        const auto done = [self, pending, i, answer](const CHistoryResult& result) {
            if (!self)
                return;
            pending->sections[i] = CHistoryFormat::Section(pending->symbols.at(i), result);
            if (--pending->left > 0)
                return;
            CHttpResponse response;
            response.m_contentType = QByteArrayLiteral("text/csv");
            for (const QByteArray& section : std::as_const(pending->sections))
                response.m_body += section;
            answer(response);
        };
        if (!CTickerRules::IsValid(symbol))
            done(CHistoryResult::Unknown(CTickerRules::Cleaned(symbol)));
        else
            m_pHistory->FetchHistory(symbol, request.From(), request.To(), done);
    }
}

void CQuoteServer::HandleStatus(const CHttpRequest& http, const CHttpResponder& responder) {
    CHttpResponse response;
    if (http.m_method != "GET" && http.m_method != "HEAD") {
        response = CHttpResponse::Text(405, QStringLiteral("Only GET is answered here"));
    } else {
        QJsonObject status{{QStringLiteral("source"), QString::fromLatin1(m_sourceId.ToHeader())},
                           {QStringLiteral("name"), m_sourceId.Name()},
                           {QStringLiteral("description"), m_pSource->Description()},
                           {QStringLiteral("history"), m_pHistory != nullptr}};
        for (const QString& key : {QStringLiteral("seed"), QStringLiteral("file"), QStringLiteral("base")}) {
            if (const QString value = m_sourceId.Param(key); !value.isEmpty())
                status.insert(key, value);
        }
        response.m_contentType = QByteArrayLiteral("application/json");
        response.m_body = QJsonDocument(status).toJson(QJsonDocument::Compact) + '\n';
    }
    responder.Send(response);
    m_log(LogLine(QDateTime::currentDateTime(), 0, response.m_nStatus, 0));
}

void CQuoteServer::Handle(const CHttpRequest& http, const CHttpResponder& responder) {
    static const QByteArray kStatus(CQuoteSourceId::kStatusPath);
    if (http.m_target == kStatus || http.m_target.startsWith(QByteArray(kStatus + '?'))) {
        HandleStatus(http, responder);
        return;
    }
    if (http.m_target.startsWith(CHistoryRequest::kPath) &&
        (http.m_target.size() == CHistoryRequest::kPath.size() ||
         http.m_target.at(CHistoryRequest::kPath.size()) == '?')) {
        HandleHistory(http, responder);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const CQuoteRequest request = CQuoteRequest::Parse(http.m_method, http.m_target);
    const int nTickers = request.TickerCount();
    auto answer = [this, timer, nTickers, responder](const CHttpResponse& response) {
        responder.Send(response);
        m_log(LogLine(QDateTime::currentDateTime(), nTickers, response.m_nStatus, timer.elapsed()));
    };
    if (request.Status() != 200) {
        answer(CHttpResponse::Text(request.Status(), request.Problem()));
        return;
    }

    QStringList symbols;
    QSet<QString> seen;
    for (const QString& s : request.Tickers()) {
        if (CTickerRules::IsValid(s) && !seen.contains(s)) {
            seen.insert(s);
            symbols += s;
        }
    }
    const QStringList tickers = request.Tickers();
    QPointer<CQuoteServer> self(this);
    m_pSource->Fetch(symbols, [self, tickers, answer](const CQuoteSource::Answer& lines) {
        if (!self)
            return;
        // Nothing but "N/A" for want of an upstream would read as prices gone: say it is a failure.
        if (lines.isEmpty() && lines.m_nUnavailable > 0) {
            answer(CHttpResponse::Text(503,
                                       QStringLiteral("The quote source does not answer; try again later")));
            return;
        }
        CHttpResponse response;
        response.m_contentType = QByteArrayLiteral("text/csv");
        response.m_body = ReplyBody(tickers, lines);
        answer(response);
    });
}
