// Load on quotegate: N clients in parallel on loopback, each asking the same M tickers again and
// again on one kept-alive connection for S seconds, against the simulated source. Prints requests per
// second, latency percentiles and errors.

#include "loopbackport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ClientResult {
    std::vector<double> m_latenciesMs;
    long m_nErrors = 0;
    QString m_strFirstError;
};

QByteArray RequestFor(int nClient, int nTickers) {
    // Clients share tickers, as portfolios do: each takes 50 out of a pool of 500, named in letters
    // as listed symbols are ("SAA" to "STF"), so each gets a price.
    QByteArray symbols;
    for (int i = 0; i < nTickers; ++i) {
        const int n = (nClient * 37 + i) % 500;
        symbols += (i ? "," : "") + QByteArray("S") + char('A' + n / 26) + char('A' + n % 26);
    }
    return "GET /download/quotes.csv?SYMBOLS=" + symbols +
           "&format=sl&ext=.csv HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// One answer on a blocking socket; the body's line count, or -1 with pError set.
int ReadAnswer(QTcpSocket& socket, QByteArray& buffer, QString* pError) {
    for (;;) {
        const qsizetype nHead = buffer.indexOf("\r\n\r\n");
        if (nHead >= 0) {
            const QByteArray head = buffer.left(nHead);
            const qsizetype nAt = head.toLower().indexOf("content-length:");
            const qsizetype nLength =
                nAt < 0 ? -1 : head.mid(nAt + 15, head.indexOf('\r', nAt) - nAt - 15).trimmed().toLongLong();
            if (nLength < 0) {
                *pError = QStringLiteral("an answer without Content-Length");
                return -1;
            }
            if (buffer.size() >= nHead + 4 + nLength) {
                const QByteArray body = buffer.mid(nHead + 4, nLength);
                buffer.remove(0, nHead + 4 + nLength);
                if (!head.startsWith("HTTP/1.1 200")) {
                    *pError = QString::fromLatin1(head.left(head.indexOf('\r')));
                    return -1;
                }
                return int(body.count("\r\n"));
            }
        }
        if (!socket.waitForReadyRead(5000)) {
            *pError = QStringLiteral("no answer within 5 s: %1").arg(socket.errorString());
            return -1;
        }
        buffer += socket.readAll();
    }
}

void RunClient(int nClient, quint16 nPort, int nTickers, Clock::time_point until, ClientResult* pResult) {
    const QByteArray request = RequestFor(nClient, nTickers);
    QTcpSocket socket;
    QByteArray buffer;
    auto connect = [&] {
        socket.abort();
        buffer.clear();
        socket.connectToHost(QStringLiteral("127.0.0.1"), nPort);
        return socket.waitForConnected(5000);
    };
    if (!connect()) {
        pResult->m_nErrors++;
        pResult->m_strFirstError = socket.errorString();
        return;
    }
    while (Clock::now() < until) {
        const auto start = Clock::now();
        socket.write(request);
        QString strError;
        const int nLines = ReadAnswer(socket, buffer, &strError);
        const auto end = Clock::now();
        if (nLines != nTickers) {
            if (nLines >= 0)
                strError = QStringLiteral("%1 lines for %2 tickers").arg(nLines).arg(nTickers);
            if (pResult->m_strFirstError.isEmpty())
                pResult->m_strFirstError = strError;
            pResult->m_nErrors++;
            if (!connect())
                return;
            continue;
        }
        pResult->m_latenciesMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    const size_t n = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())));
    return sorted[n];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Load on quotegate --source simulate"));
    parser.addHelpOption();
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("clients in parallel"),
                                     QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption tickers(QStringLiteral("tickers"), QStringLiteral("tickers a request"),
                                     QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("how long"),
                                     QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption gateway(QStringLiteral("gateway"), QStringLiteral("the quotegate program"),
                                     QStringLiteral("PATH"), QStringLiteral(QUOTEGATE_PROGRAM));
    parser.addOptions({clients, tickers, seconds, gateway});
    parser.process(app);
    const int nClients = parser.value(clients).toInt();
    const int nTickers = parser.value(tickers).toInt();
    const int nSeconds = parser.value(seconds).toInt();
    if (nClients < 1 || nTickers < 1 || nTickers > 200 || nSeconds < 1) {
        std::fprintf(stderr, "bench_quotegate_load: --clients >= 1, 1 <= --tickers <= 200, --seconds >= 1\n");
        return 2;
    }

    const quint16 nPort = FreeLoopbackPort();
    QProcess gate;
    // The gateway writes its request log as usual; it goes nowhere here.
    gate.setStandardErrorFile(QProcess::nullDevice());
    gate.setStandardOutputFile(QProcess::nullDevice());
    gate.start(parser.value(gateway),
               {QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--listen"),
                QStringLiteral("127.0.0.1:%1").arg(nPort)});
    if (!gate.waitForStarted(5000)) {
        std::fprintf(stderr, "bench_quotegate_load: cannot start %s\n", qPrintable(parser.value(gateway)));
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), nPort);
        if (probe.waitForConnected(200))
            break;
        if (wait.elapsed() > 5000) {
            std::fprintf(stderr, "bench_quotegate_load: the gateway does not answer\n");
            return 1;
        }
        QThread::msleep(20);
    }

    std::vector<ClientResult> results(static_cast<size_t>(nClients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(nSeconds);
    for (int i = 0; i < nClients; ++i)
        threads.emplace_back(RunClient, i, nPort, nTickers, until, &results[size_t(i)]);
    for (std::thread& t : threads)
        t.join();
    const double dElapsed = std::chrono::duration<double>(Clock::now() - start).count();

    gate.terminate();
    gate.waitForFinished(5000);

    std::vector<double> all;
    long nErrors = 0;
    QString strFirstError;
    for (const ClientResult& r : results) {
        all.insert(all.end(), r.m_latenciesMs.begin(), r.m_latenciesMs.end());
        nErrors += r.m_nErrors;
        if (strFirstError.isEmpty())
            strFirstError = r.m_strFirstError;
    }
    std::sort(all.begin(), all.end());
    std::printf(
        "quotegate --source simulate, %d clients x %d tickers, %d s on loopback, kept-alive connections\n",
        nClients, nTickers, nSeconds);
    std::printf("  requests        %zu\n", all.size());
    std::printf("  requests/s      %.0f\n", double(all.size()) / dElapsed);
    std::printf("  quotes/s        %.0f\n", double(all.size()) * nTickers / dElapsed);
    std::printf("  latency p50     %.2f ms\n", Percentile(all, 50));
    std::printf("  latency p99     %.2f ms\n", Percentile(all, 99));
    std::printf("  latency max     %.2f ms\n", all.empty() ? 0.0 : all.back());
    std::printf("  errors          %ld%s%s\n", nErrors,
                strFirstError.isEmpty() ? "" : ", first: ", qPrintable(strFirstError));
    return nErrors == 0 ? 0 : 1;
}
