/*
 * Looks up request headers, builds plain text answers and carries an answer back to the connection
 * its request came from. A handler gets a CHttpResponder with the request and passes a
 * CHttpResponse to Send(), which leaves the writing to CHttpConnection::Reply(). The reason
 * phrases serve both the status line written there and the text bodies.
 */
#include "httpmessage.h"
#include "httpconnection.h"

QByteArray CHttpRequest::Header(const QByteArray& name) const {
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

CHttpResponse CHttpResponse::Text(int nStatus, const QString& strText) {
    CHttpResponse r;
    r.m_nStatus = nStatus;
    r.m_contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    // Text(404, "No such page") gives the body "404 Not Found: No such page" and CR LF.
    r.m_body = QByteArray::number(nStatus) + ' ' + ReasonPhrase(nStatus) + ": " + strText.toUtf8() + "\r\n";
    if (nStatus == 405)
        r.m_headers.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("GET")});
    return r;
}

QByteArray CHttpResponse::ReasonPhrase(int nStatus) {
    switch (nStatus) {
    case 200:
        return QByteArrayLiteral("OK");
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 405:
        return QByteArrayLiteral("Method Not Allowed");
    case 408:
        return QByteArrayLiteral("Request Timeout");
    case 429:
        return QByteArrayLiteral("Too Many Requests");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    case 502:
        return QByteArrayLiteral("Bad Gateway");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    default:
        return QByteArrayLiteral("Status");
    }
}

CHttpResponder::CHttpResponder(CHttpConnection* pConnection, quint64 nRequest)
    : m_pConnection(pConnection), m_nRequest(nRequest) {}

// The QPointer is null once the connection is deleted, and Reply() ignores a number that is not
// its request under way, so a second Send() writes nothing.
void CHttpResponder::Send(const CHttpResponse& response) const {
    if (m_pConnection)
        m_pConnection->Reply(m_nRequest, response);
}
