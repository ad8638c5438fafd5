// The import of a CSV file of transactions (purchases, sales, dividends and
// interest of 1,000 tickers, dates in no order) into a portfolio of 1,000
// holdings: the file read, its forms guessed, its rows booked in date order, the
// portfolio saved. Python's csv module reading the same file is measured in the
// same run as the reference. Goals: 100,000 rows in under 1 s, within 5 times
// Python's reading, and the import's own memory within 4 times the file.
//
//   build/bin/bench_import [--rows N] [--runs N]
// The files go to $TAVINEL_BENCH_DIR (default: the system's temporary folder).

#include "importdoc.h"
#include "tavineldoc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kHoldings = 1000;

QString BenchFolder() {
    const QByteArray dir = qgetenv("TAVINEL_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

QByteArray MakePortfolio(const QString& path) {
    CTavinelDoc doc;
    doc.OnNewDocument();
    doc.SetPathName(path);
    CUserObj& u = *doc.m_pUserObj;
    u.m_dCash = 1e9;
    for (int i = 0; i < kHoldings; ++i) {
        CTickerObj* r = u.m_holdings.AddNew();
        r->m_strTicker = QStringLiteral("T%1").arg(i);
        r->m_strCompany = QStringLiteral("Company %1 Inc.").arg(i);
        r->m_dShares = 100000;
        r->m_dPurchasePrice = 20;
        r->m_dtPurchase = COleDateTime(2020, 1, 2, 0, 0, 0);
        r->UpdateValues();
    }
    return doc.StoreToBytes();
}

// A broker-like export: semicolons, European dates in no order, decimal commas, euro amounts.
QByteArray MakeCsv(int rows) {
    QByteArray csv = "Datum;Typ;Ticker;Wertpapier;St\xc3\xbc"
                     "ck;Kurs;Geb\xc3\xbchren;Betrag\r\n";
    for (int i = 0; i < rows; ++i) {
        const QByteArray ticker = "T" + QByteArray::number(i % kHoldings);
        const int day = int((i * 7919L) % 28) + 1;
        const int month = int((i * 104729L) % 12) + 1;
        const QByteArray date = (day < 10 ? "0" : "") + QByteArray::number(day) + (month < 10 ? ".0" : ".") +
                                QByteArray::number(month) + ".2024";
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            csv += date + ";Kauf;" + ticker + ";Company Inc.;10;21,50;4,95;219,95 \xe2\x82\xac\r\n";
            break;
        case 4:
        case 5:
        case 6:
            csv += date + ";Verkauf;" + ticker + ";Company Inc.;5;22,25;4,95;106,30 \xe2\x82\xac\r\n";
            break;
        case 7:
        case 8:
            csv += date + ";Dividende;" + ticker + ";Company Inc.;;;;1.234,56 \xe2\x82\xac\r\n";
            break;
        default:
            csv += date + ";Zinsen;;;;;;0,42 \xe2\x82\xac\r\n";
            break;
        }
    }
    return csv;
}

struct Run {
    double seconds = 0.0;
    int booked = 0;
};

// The whole import as the command does it: the file read, guessed, booked and saved.
Run ImportOnce(const QString& csvPath, const QString& path, const QByteArray& portfolio) {
    CTavinelDoc doc;
    doc.SetPathName(path);
    doc.LoadFromBytes(portfolio, path);
    QElapsedTimer t;
    t.start();
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the CSV file");
    QByteArray bytes = f.readAll();
    const double t0 = double(t.nsecsElapsed()) / 1e9;
    CsvImportRequest request;
    request.settings = GuessImportSettings(bytes, &request.table);
    const double t1 = double(t.nsecsElapsed()) / 1e9;
    const double t2 = double(t.nsecsElapsed()) / 1e9;
    bytes = QByteArray();
    request.today = COleDateTime(2024, 12, 31, 0, 0, 0);
    QString error;
    if (qEnvironmentVariableIsSet("PHASES")) {
        PreviewImport(doc, request);
        const double t3 = double(t.nsecsElapsed()) / 1e9;
        std::printf("read %.3f guess %.3f table %.3f preview %.3f\n", t0, t1 - t0, t2 - t1, t3 - t2);
        t.restart();
    }
    const ImportOutcome outcome = ImportIntoDocument(doc, std::move(request), &error);
    if (!error.isEmpty())
        qFatal("the save failed: %s", qPrintable(error));
    return {double(t.nsecsElapsed()) / 1e9, outcome.BookedCount()};
}

double PythonOnce(const QString& csvPath) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv,sys,time\n"
                            "t=time.perf_counter()\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                            "    n=sum(len(r) for r in csv.reader(f, delimiter=';'))\n"
                            "print(time.perf_counter()-t)\n"),
             csvPath});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1.0;
    return p.readAllStandardOutput().trimmed().toDouble();
}

long KiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// What a fresh process of this program measures: the resident set it grew by,
// after the portfolio was loaded, at the peak of reading the file and of the
// whole import (KiB), or the growth of loading the portfolio the import wrote.
long KiBAfterReset() {
    // The kernel's peak of the resident set goes back to what the process holds now.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    return KiB("VmRSS:");
}

int MeasureInThisProcess(const QString& what, const QString& csvPath, const QString& path,
                         const QString& portfolioPath) {
    QFile original(portfolioPath);
    original.open(QIODevice::ReadOnly);
    const QByteArray portfolio = original.readAll();
    if (what == QLatin1String("booked")) {
        const long start = KiBAfterReset();
        CTavinelDoc before;
        before.LoadFromBytes(portfolio, path);
        const long one = KiB("VmRSS:");
        QFile written(path);
        written.open(QIODevice::ReadOnly);
        const QByteArray booked = written.readAll();
        const long two = KiB("VmRSS:");
        CTavinelDoc after;
        after.LoadFromBytes(booked, path);
        std::printf("%ld\n", (KiB("VmRSS:") - two) - (one - start));
        return 0;
    }
    CTavinelDoc doc;
    doc.SetPathName(path);
    doc.LoadFromBytes(portfolio, path);
    const long before = KiBAfterReset();
    QFile f(csvPath);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    CsvImportRequest request;
    request.settings = GuessImportSettings(bytes, &request.table);
    bytes = QByteArray();
    const long readPeak = KiB("VmHWM:") - before;
    request.today = COleDateTime(2024, 12, 31, 0, 0, 0);
    QString error;
    ImportIntoDocument(doc, std::move(request), &error);
    std::printf("%ld %ld\n", readPeak, KiB("VmHWM:") - before);
    return 0;
}

struct Memory {
    long readPeak = 0;
    long importPeak = 0;
    long bookedGrowth = 0;
};
Memory MeasureMemory(const QString& self, const QString& csvPath, const QString& path,
                     const QString& portfolioPath) {
    auto run = [&](const char* what) {
        QProcess p;
        p.start(self, {QStringLiteral("--measure"), QString::fromLatin1(what), csvPath, path, portfolioPath});
        p.waitForFinished(600000);
        return p.readAllStandardOutput().trimmed().split(' ');
    };
    const QList<QByteArray> import = run("import");
    const QList<QByteArray> booked = run("booked");
    Memory m;
    if (import.size() == 2 && booked.size() == 1)
        m = {import[0].toLong(), import[1].toLong(), booked[0].toLong()};
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && qstrcmp(argv[1], "--measure") == 0)
        return MeasureInThisProcess(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                    QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    int rows = 100000;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--rows") == 0)
            rows = atoi(argv[i + 1]);
        else if (qstrcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[i + 1]));
    }
    QTemporaryDir dir(BenchFolder() + QStringLiteral("/tavinel-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Import.tvp"));
    const QString csvPath = dir.filePath(QStringLiteral("trades.csv"));
    const QByteArray portfolio = MakePortfolio(path);
    const QString portfolioPath = dir.filePath(QStringLiteral("Before.tvp"));
    QFile before(portfolioPath);
    if (!before.open(QIODevice::WriteOnly) || before.write(portfolio) != portfolio.size())
        qFatal("cannot write the portfolio");
    before.close();
    const QByteArray csv = MakeCsv(rows);
    QFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size())
        qFatal("cannot write the CSV file");
    out.close();

    double best = 1e9;
    int booked = 0;
    for (int i = 0; i < runs; ++i) {
        const Run r = ImportOnce(csvPath, path, portfolio);
        best = std::min(best, r.seconds);
        booked = r.booked;
    }
    double python = 1e9;
    for (int i = 0; i < runs; ++i) {
        const double p = PythonOnce(csvPath);
        if (p > 0)
            python = std::min(python, p);
    }
    const Memory m = MeasureMemory(QString::fromLocal8Bit(argv[0]), csvPath, path, portfolioPath);
    const double fileKiB = double(csv.size()) / 1024.0;
    std::printf("rows %d, file %.1f MB, %d rows booked\n", rows, double(csv.size()) / 1e6, booked);
    std::printf("import (read, guess, book in date order, save): %.3f s, best of %d (goal: under 1 s)\n",
                best, runs);
    if (python < 1e9)
        std::printf("python3 csv.reader of the same file: %.3f s; ratio %.2f (goal: at most 5)\n", python,
                    best / python);
    else
        std::printf("python3 could not be run: no ratio\n");
    // The stored portfolio is what any save of the booked records holds in memory once.
    const double storedKiB = double(QFile(path).size()) / 1024.0;
    std::printf(
        "memory: reading the file %.1f MB at its peak (%.2f x the file); the whole import %.1f MB at "
        "its peak, of which %.1f MB are the booked records the portfolio keeps and %.1f MB the stored "
        "portfolio saved: the import's own %.2f x the file (goal: at most 4)\n",
        double(m.readPeak) / 1024.0, double(m.readPeak) / fileKiB, double(m.importPeak) / 1024.0,
        double(m.bookedGrowth) / 1024.0, storedKiB / 1024.0,
        (double(m.importPeak - m.bookedGrowth) - storedKiB) / fileKiB);
    return 0;
}
