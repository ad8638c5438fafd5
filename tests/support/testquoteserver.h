#pragma once
// A quote server for tests: answers the quote request on a loopback port the system
// chooses, with one reply line per ticker asked, and records every request. Each
// request can be answered late, in pieces, with an error status, with garbage, with
// a body of the test's choosing, cut short, with a reset connection, with a redirect,
// or not at all.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class CTestQuoteServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Normal,   // the quote lines, at once
        Late,     // the quote lines after delayMs
        Pieces,   // the quote lines cut into pieces, delayMs apart
        Status,   // status with a short error page
        Garbage,  // status 200 and a page that is not quote data
        Silent,   // reads the request and never answers
        Close,    // closes the connection without a word
        Reset,    // resets the connection (TCP RST) without a word
        CutShort, // the head and the first half of the body, then closes
        Redirect, // status (a 3xx) with a Location header naming location
    };
    struct Answer {
        Mode mode = Mode::Normal;
        int delayMs = 0;
        int pieces = 1;
        int status = 200;
        QByteArray body; // the reply body instead of the quote lines, when set
        bool hasBody = false;
        QByteArray location;

        static Answer Late(int ms);
        static Answer InPieces(int pieces, int gapMs);
        static Answer WithStatus(int status);
        static Answer Garbage();
        static Answer Silent();
        static Answer Closed();
        static Answer Reset();
        static Answer CutShort();
        static Answer WithBody(const QByteArray& body);
        static Answer Redirected(int status, const QByteArray& location);
    };
    struct Request {
        QByteArray method;
        QByteArray target;   // path and query as sent
        QByteArray symbols;  // the SYMBOLS value as sent (still encoded)
        QStringList tickers; // the SYMBOLS value decoded and split at commas
        QList<std::pair<QByteArray, QByteArray>> headers;
        int connection = 0; // the connection it came on (1, 2, ...)
    };

    explicit CTestQuoteServer(QObject* parent = nullptr);
    ~CTestQuoteServer() override;

    // Listens on 127.0.0.1 (or address) with a port of the system's choice.
    bool Listen(const QString& address = QStringLiteral("127.0.0.1"));
    quint16 Port() const;
    // "http://127.0.0.1:<port>" (the address listened on)
    QString BaseUrl() const;

    // The line (without its line end) answered for ticker, instead of the default one.
    void SetLine(const QString& ticker, const QByteArray& line);
    // The ticker is left out of every reply.
    void SetMissing(const QString& ticker);
    // The default line of a ticker: "TICKER",price,"11/10/1998","4:01PM",change,open,high,low,volume
    static QByteArray DefaultLine(const QString& ticker);
    // The reply body the server would give for these tickers.
    QByteArray BodyFor(const QStringList& tickers) const;

    // How requests are answered: queued answers first, one a request in arrival order,
    // then the default answer.
    void SetDefaultAnswer(const Answer& answer);
    void QueueAnswer(const Answer& answer);

    QList<Request> Requests() const;
    int RequestCount() const;
    void ClearRequests();
    // Connections accepted so far.
    int ConnectionCount() const;

signals:
    // A request has been read; index into Requests().
    void RequestReceived(int index);

private:
    struct Connection;
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Serve(QTcpSocket* socket, const Request& request, bool keepAlive);

    QTcpServer* m_pServer;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
    QList<Answer> m_queue;
    Answer m_default;
    QHash<QString, QByteArray> m_lines;
    QSet<QString> m_missing;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, int> m_connectionIds;
    int m_nConnections = 0;
};
