#include "docfixtures.h"
#include "historydoc.h"
#include "scriptedprompt.h"
#include "stockwatchdoc.h"
#include "tavineldoc.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace docfixtures;

namespace {

enum Kind { Portfolio, Watch, History };

std::unique_ptr<CAccountDoc> makeDoc(int kind) {
    switch (kind) {
    case Portfolio:
        return std::make_unique<CTavinelDoc>();
    case Watch:
        return std::make_unique<CStockWatchDoc>();
    default:
        return std::make_unique<CHistoryDoc>();
    }
}

void addKinds() {
    QTest::addColumn<int>("kind");
}

// Makes writes beyond bytes (4096 unless told) fail as on a full disk while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = 4096) {
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = std::min(bytes, m_saved.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = nullptr;
};

// A text as a file stores it: Windows-1252 bytes with the length prefix that fits,
// or the wide form (FF FFFE, the prefix, UTF-16LE).
QByteArray storedPrefix(qsizetype n) {
    ByteBuilder b;
    if (n < 0xFF)
        b.u8(quint8(n));
    else if (n < 0xFFFE)
        b.u8(0xFF).u16(quint16(n));
    else
        b.u8(0xFF).u16(0xFFFF).i32(qint32(n));
    return b;
}
QByteArray storedText(const QByteArray& bytes) {
    return storedPrefix(bytes.size()) + bytes;
}
QByteArray storedWide(const QString& text) {
    ByteBuilder b;
    b.u8(0xFF).u16(0xFFFE).raw(storedPrefix(text.size()));
    for (QChar c : text)
        b.u16(c.unicode());
    return b;
}
QByteArray fullRecord(const QByteArray& ticker, double shares, const QByteArray& comment,
                      const QByteArray& company) {
    ByteBuilder b;
    b.raw(ticker).f64(shares).f64(12.5).date(0, 36000).f64(1).f64(0).date(2, 0);
    for (int i = 0; i < 10; ++i)
        b.f64(i * 0.25); // the derived values as stored, not as worked out
    b.date(0, 40000.5).i32(4).f64(20).f64(10).date(0, 0).raw(comment).raw(company).i32(1);
    return b;
}

// A portfolio of some megabytes: records across the reads of a file read as it goes,
// a text longer than one such read, wide texts, tickers that repeat.
QByteArray largePortfolio(int count) {
    QList<QByteArray> holdings;
    QList<QByteArray> history;
    for (int i = 0; i < count; ++i) {
        const QByteArray ticker = storedText("T" + QByteArray::number(i % 97));
        const QByteArray comment = i == count / 2 ? storedText(QByteArray(3 << 20, 'c'))
                                   : i % 7 == 0   ? storedText(QByteArray())
                                                  : storedText("lot \x80 " + QByteArray::number(i));
        const QByteArray company = i % 5 == 0 ? storedWide(QStringLiteral("\u65E5\u672C %1").arg(i))
                                              : storedText("Company " + QByteArray::number(i));
        holdings << fullRecord(ticker, i, comment, company);
        history << fullRecord(ticker, -i, storedText("h"), company);
    }
    return portfolio("Large", 1234.5, holdings, history);
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void portfolioTestIs30Bytes() {
        CTavinelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.m_pUserObj->m_strName = QStringLiteral("Test");
        doc.m_pUserObj->m_dCash = 2000.99;
        doc.SetPathName(path(QStringLiteral("Test.tvp")));
        QVERIFY(doc.SaveToFile());
        const QByteArray bytes = contents(doc.GetPathName());
        QCOMPARE(bytes, portfolio("Test", 2000.99));
        QCOMPARE(bytes.size(), 30);
        QCOMPARE(bytes.left(8), QByteArray::fromHex("000000000000F03F"));
        QCOMPARE(doc.GetTitle(), QStringLiteral("Portfolio: Test"));
    }

    void watchFileWithOneEntry() {
        const QString p = path(QStringLiteral("Watch.tvpw"));
        QVERIFY(writeFile(p, QByteArray()));
        CStockWatchDoc doc;
        QVERIFY(doc.OnOpenDocument(p));
        QVERIFY(doc.m_pUserObj);
        QCOMPARE(doc.m_pUserObj->m_dCash, 2000.0);
        CTickerObj* entry = doc.m_pUserObj->m_holdings.AddNew();
        entry->m_strTicker = QStringLiteral("IBM");
        QVERIFY(doc.SaveToFile());
        const QByteArray bytes = contents(p);
        QCOMPARE(bytes.size(), 22 + 190 + 4);
        QCOMPARE(bytes.left(22), ByteBuilder().raw(version()).u8(0).u8(0).f64(2000.0).i32(1).bytes());
        QCOMPARE(bytes.mid(22, 190), record("IBM"));
        QCOMPARE(bytes.right(4), QByteArray(4, 0));
        QCOMPARE(doc.GetTitle(), QStringLiteral("Stock Watch: Watch"));
    }

    void titles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("windows path") << int(Portfolio) << QStringLiteral("C:\\Stocks\\Retire.tvp")
                                      << QStringLiteral("Portfolio: Retire");
        QTest::newRow("history") << int(History) << QStringLiteral("C:\\Stocks\\Retire.tvp")
                                 << QStringLiteral("History: Retire");
        QTest::newRow("first dot") << int(Watch) << QStringLiteral("/home/u/my.list.tvpw")
                                   << QStringLiteral("Stock Watch: my");
        QTest::newRow("dot in folder")
            << int(Portfolio) << QStringLiteral("/a.b/c") << QStringLiteral("Portfolio: c");
        QTest::newRow("empty") << int(Portfolio) << QString() << QStringLiteral("Portfolio: ");
    }
    void titles() {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, title);
        auto doc = makeDoc(kind);
        doc->SetPathName(path);
        doc->SetTitle(QStringLiteral("ignored"));
        QCOMPARE(doc->GetTitle(), title);
    }

    void openFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString generic = QStringLiteral("An unknown error occurred while accessing %1.");
        const QString eof = QStringLiteral("Unexpected file format.");
        const QByteArray good = portfolio("P", 5, {record("IBM")}, {record("T")});
        for (int kind : {Portfolio, Watch, History}) {
            const char* k = kind == Portfolio ? "portfolio" : kind == Watch ? "watch" : "history";
            QTest::addRow("%s, version 2", k) << kind << QStringLiteral("v2.tvp")
                                              << ByteBuilder().f64(2.0).raw(good.mid(8)).bytes() << generic;
            QTest::addRow("%s, version only", k) << kind << QStringLiteral("v.tvp") << version() << eof;
            QTest::addRow("%s, one byte short", k)
                << kind << QStringLiteral("short.tvp") << good.chopped(1) << eof;
            QTest::addRow("%s, count past the end", k)
                << kind << QStringLiteral("count.tvp")
                << portfolio("P", 5).chopped(8) + ByteBuilder().i32(2).i32(0).bytes() << eof;
            QTest::addRow("%s, 7 bytes", k)
                << kind << QStringLiteral("seven.tvp") << version().left(7) << eof;
            QTest::addRow("%s, missing", k) << kind << QStringLiteral("missing.tvp")
                                            << QByteArray("<missing>") << QStringLiteral("%1 was not found.");
            QTest::addRow("%s, folder", k) << kind << QStringLiteral("folder.tvp") << QByteArray("<missing>")
                                           << QStringLiteral("Access to %1 was denied.");
            QTest::addRow("%s, read error", k)
                << kind << QStringLiteral("/proc/self/mem") << QByteArray()
                << QStringLiteral("An unexpected error occurred while reading %1.");
        }
    }
    void openFailures() {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString p = file.startsWith(QLatin1Char('/')) ? file : path(file);
        if (file == QStringLiteral("folder.tvp"))
            QDir().mkpath(p);
        else if (bytes != "<missing>" && !file.startsWith(QLatin1Char('/')))
            QVERIFY(writeFile(p, bytes));
        if (file.startsWith(QLatin1Char('/')) && !QFile::exists(file))
            QSKIP("no such file here");

        CNewPortfolioRequest request;
        request.Set(QStringLiteral("New"), 10);
        CScriptedPrompt prompt;
        auto doc = makeDoc(kind);
        if (kind == Portfolio)
            static_cast<CTavinelDoc*>(doc.get())->SetNewPortfolioRequest(&request);
        doc->SetPrompt(&prompt);
        QVERIFY(!doc->OnOpenDocument(p));
        QCOMPARE(prompt.texts(), QStringList{message.arg(p)});
        QVERIFY(!doc->m_pUserObj);
        QVERIFY(!request.m_bPending || kind != Portfolio);
        if (!file.startsWith(QLatin1Char('/')) && file != QStringLiteral("folder.tvp"))
            QCOMPARE(contents(p), bytes);
    }

    void permissionDenied() {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const QString p = path(QStringLiteral("locked.tvp"));
        QVERIFY(writeFile(p, portfolio("L", 1)));
        QFile::setPermissions(p, QFileDevice::WriteOwner);
        CScriptedPrompt prompt;
        CTavinelDoc doc;
        doc.SetPrompt(&prompt);
        QVERIFY(!doc.OnOpenDocument(p));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Access to %1 was denied.").arg(p)});
    }

    void emptyFiles_data() {
        addKinds();
        QTest::newRow("portfolio") << int(Portfolio);
        QTest::newRow("watch") << int(Watch);
        QTest::newRow("history") << int(History);
    }
    void emptyFiles() {
        QFETCH(int, kind);
        const QString p = path(QStringLiteral("empty.tvp"));
        QVERIFY(writeFile(p, QByteArray()));
        auto doc = makeDoc(kind);
        QVERIFY(doc->OnOpenDocument(p));
        QCOMPARE(bool(doc->m_pUserObj), kind == Watch);
        if (kind == Watch) {
            QVERIFY(doc->m_pUserObj->m_strName.isEmpty());
            QCOMPARE(doc->m_pUserObj->m_dCash, 2000.0);
            QCOMPARE(doc->m_pUserObj->m_holdings.GetCount(), 0);
        }
        QCOMPARE(contents(p), QByteArray());
        QCOMPARE(doc->GetPathName(), p);
    }

    void pendingRequest() {
        CNewPortfolioRequest request;
        request.Set(QStringLiteral("Retire"), 1234.5);
        const QString p = path(QStringLiteral("New.tvp"));
        QVERIFY(writeFile(p, QByteArray()));
        CTavinelDoc doc(&request);
        QVERIFY(doc.OnOpenDocument(p));
        QVERIFY(!request.m_bPending);
        QCOMPARE(doc.m_pUserObj->m_strName, QStringLiteral("Retire"));
        QCOMPARE(doc.m_pUserObj->m_dCash, 1234.5);
        QCOMPARE(contents(p), QByteArray()); // the first save fills it
        QVERIFY(doc.SaveToFile());
        QCOMPARE(contents(p), portfolio("Retire", 1234.5));

        // A file with content wins over the request, which is consumed all the same.
        request.Set(QStringLiteral("Other"), 1);
        CTavinelDoc second(&request);
        QVERIFY(second.OnOpenDocument(p));
        QVERIFY(!request.m_bPending);
        QCOMPARE(second.m_pUserObj->m_strName, QStringLiteral("Retire"));
    }

    void storedFormsSurviveASave_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("reserved kept")
            << portfolio("R", 1, {}, {}, "abc") << portfolio("R", 1, {}, {}, "abc");
        QTest::newRow("status 1 rewritten, 2 kept") << portfolio("D", 1, {record("A", 1, 36000.5, 2, 99.0)})
                                                    << portfolio("D", 1, {record("A", 0, 0.0, 2, 99.0)});
        QTest::newRow("trailing bytes ignored and dropped")
            << portfolio("T", 3, {record("X")}) + QByteArray(500, '\x7F') << portfolio("T", 3, {record("X")});
        QTest::newRow("wide name read, written narrow")
            << withStoredName(QByteArray::fromHex("FFFEFF024F006B00")) << portfolio("Ok", 1);
    }
    void storedFormsSurviveASave() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        const QString p = path(QStringLiteral("forms.tvp"));
        QVERIFY(writeFile(p, file));
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(p));
        QVERIFY(doc.SaveToFile());
        QCOMPARE(contents(p), saved);
    }

    void textOutsideTheCodePageKeepsEveryCharacter() {
        const QString p = path(QStringLiteral("wide.tvp"));
        CTavinelDoc doc;
        doc.OnNewDocument();
        doc.SetPathName(p);
        doc.m_pUserObj->m_strName = QStringLiteral("\u041F\u043E\u0440\u0442\u0444\u0435\u043B\u044C");
        doc.m_pUserObj->m_holdings.AddNew()->m_strComment = QStringLiteral("\u65E5\u672C caf\u00E9");
        QVERIFY(doc.SaveToFile());
        CTavinelDoc back;
        QVERIFY(back.OnOpenDocument(p));
        QCOMPARE(back.m_pUserObj->m_strName, doc.m_pUserObj->m_strName);
        QCOMPARE(back.m_pUserObj->m_holdings.GetAt(0)->m_strComment,
                 QStringLiteral("\u65E5\u672C caf\u00E9"));
    }

    void watchFileOpensAsPortfolio() {
        const QString p = path(QStringLiteral("w.tvpw"));
        CStockWatchDoc watch;
        QVERIFY(writeFile(p, QByteArray()));
        QVERIFY(watch.OnOpenDocument(p));
        CTickerObj* e = watch.m_pUserObj->m_holdings.AddNew();
        e->m_strTicker = QStringLiteral("MSFT");
        e->m_dHighAlarm = 300;
        QVERIFY(watch.SaveToFile());
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(p));
        QCOMPARE(doc.m_pUserObj->m_holdings.GetCount(), 1);
        QCOMPARE(doc.m_pUserObj->m_holdings.GetAt(0)->m_dShares, 0.0);
        QCOMPARE(doc.m_pUserObj->m_holdings.GetAt(0)->m_dHighAlarm, 300.0);
    }

    void saveFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("diskFull");
        for (int kind : {Portfolio, Watch, History}) {
            const char* k = kind == Portfolio ? "portfolio" : kind == Watch ? "watch" : "history";
            QTest::addRow("%s, folder gone", k) << kind << false;
            QTest::addRow("%s, disk full", k) << kind << true;
        }
    }
    void saveFailures() {
        QFETCH(int, kind);
        QFETCH(bool, diskFull);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("s.tvp"));
        QList<QByteArray> many;
        for (int i = 0; i < 40; ++i)
            many << record("HOLD");
        const QByteArray original = portfolio("S", 1, many, many);
        QVERIFY(writeFile(p, original));
        CScriptedPrompt prompt;
        auto doc = makeDoc(kind);
        doc->SetPrompt(&prompt);
        QVERIFY(doc->OnOpenDocument(p));
        doc->m_pUserObj->m_holdings.AddNew();
        doc->m_pUserObj->m_history.RemoveAt(0);
        QString message;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (diskFull) {
                limit = std::make_unique<FileSizeLimit>();
                message = QStringLiteral("Destination disk drive is full.");
            } else {
                QDir(dir.path()).removeRecursively();
                message = QStringLiteral("%1 was not found.").arg(p);
            }
            QVERIFY(!doc->SaveToFile());
            QVERIFY(!doc->SaveToFile());
        }
        QCOMPARE(prompt.texts(), QStringList{message});
        // The change stays in memory, the file as it was.
        QCOMPARE(doc->m_pUserObj->m_holdings.GetCount(), 41);
        QCOMPARE(doc->m_pUserObj->m_history.GetCount(), 39);
        if (diskFull) {
            QCOMPARE(contents(p), original);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("s.tvp")});
        } else {
            QVERIFY(!QFile::exists(p));
            QDir().mkpath(dir.path());
            if (kind == History)
                QVERIFY(writeFile(p, original)); // history deletes from what the file holds
        }
        // The next good save clears the state: a later failure is reported again.
        QVERIFY(doc->SaveToFile());
        if (kind == History)
            QCOMPARE(contents(p), portfolio("S", 1, many, many.mid(1)));
        else
            QCOMPARE(contents(p), doc->StoreToBytes());
        {
            FileSizeLimit limit;
            doc->m_pUserObj->m_history.RemoveAt(0);
            QVERIFY(!doc->SaveToFile());
        }
        QCOMPARE(prompt.texts().size(), 2);
    }

    void largeSaveThatFailsLeavesTheOldFile_data() {
        QTest::addColumn<qint64>("limit");
        QTest::newRow("at the first bytes") << qint64(4096);
        // Several pieces of the new file were handed to the disk before the write failed.
        QTest::newRow("after 5 MB") << qint64(5) * 1024 * 1024;
    }

    // A large portfolio is written while it is stored, in parts: a write that fails
    // half way (a full disk) leaves the old file whole and nothing beside it, and the
    // next save writes exactly the bytes the portfolio stores.
    void largeSaveThatFailsLeavesTheOldFile() {
        QFETCH(qint64, limit);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("big.tvp"));
        CScriptedPrompt prompt;
        CTavinelDoc doc;
        doc.SetPrompt(&prompt);
        QVERIFY(doc.OnNewDocument());
        doc.SetPathName(p);
        for (int i = 0; i < 60000; ++i) {
            CTickerObj* r = (i % 2 ? doc.m_pUserObj->m_history : doc.m_pUserObj->m_holdings).AddNew();
            r->m_strTicker = QStringLiteral("T%1").arg(i);
            r->m_strCompany = QStringLiteral("Company %1").arg(i);
            r->m_dShares = i;
        }
        QVERIFY(doc.SaveToFile());
        const QByteArray old = contents(p);
        QCOMPARE(old, doc.StoreToBytes());
        QVERIFY(old.size() > limit * 2);
        doc.m_pUserObj->m_holdings.GetAt(20000)->m_strComment = QStringLiteral("sold half");
        {
            FileSizeLimit full(static_cast<rlim_t>(limit));
            QVERIFY(!doc.SaveToFile());
        }
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Destination disk drive is full.")});
        QVERIFY(doc.HasUnsavedChanges());
        QCOMPARE(contents(p), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("big.tvp")});
        QVERIFY(doc.SaveToFile());
        QVERIFY(!doc.HasUnsavedChanges());
        QCOMPARE(contents(p), doc.StoreToBytes());
        QVERIFY(contents(p) != old);
    }

    void portfolioWithoutPathGoesToTheDataFolder() {
        CTavinelDoc doc;
        doc.OnNewDocument();
        QVERIFY(doc.SaveToFile());
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                 QStringLiteral("/Tavinel/Untitled.tvp");
        QCOMPARE(doc.GetPathName(), expected);
        QCOMPARE(contents(expected), portfolio("", 2000.0));
        QCOMPARE(doc.GetTitle(), QStringLiteral("Portfolio: Untitled"));
        QFile::remove(expected);
    }

    void loadFromFileKeepsOldRecordsAlive() {
        const QString p = path(QStringLiteral("reload.tvp"));
        QVERIFY(writeFile(p, portfolio("A", 1, {record("OLD")})));
        CScriptedPrompt prompt;
        CTavinelDoc doc;
        doc.SetPrompt(&prompt);
        QVERIFY(doc.OnOpenDocument(p));
        CTickerObj* row = doc.m_pUserObj->m_holdings.GetAt(0);

        QVERIFY(writeFile(p, portfolio("B", 2, {record("NEW"), record("TWO")})));
        QVERIFY(doc.LoadFromFile());
        QCOMPARE(doc.m_pUserObj->m_strName, QStringLiteral("B"));
        QCOMPARE(doc.m_pUserObj->m_holdings.GetCount(), 2);
        QCOMPARE(row->m_strTicker, QStringLiteral("OLD")); // a row's pointer still good
        doc.ReleaseOldUserObjs();

        // A damaged file is reported and the document stays as it was.
        QVERIFY(writeFile(p, portfolio("C", 3).chopped(1)));
        QVERIFY(!doc.LoadFromFile());
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Unexpected file format.")});
        QCOMPARE(doc.m_pUserObj->m_strName, QStringLiteral("B"));
        // An empty file, as New Portfolio leaves it, changes nothing.
        QVERIFY(writeFile(p, QByteArray()));
        QVERIFY(doc.LoadFromFile());
        QCOMPARE(doc.m_pUserObj->m_strName, QStringLiteral("B"));
        QCOMPARE(prompt.texts().size(), 1);
    }

    // Opening reads the file as it goes; what it reads is what the file holds, and
    // a save writes it back byte for byte.
    void largeFileReadsBackByteForByte_data() {
        addKinds();
        QTest::newRow("portfolio") << int(Portfolio);
        QTest::newRow("history") << int(History);
    }
    void largeFileReadsBackByteForByte() {
        QFETCH(int, kind);
        const QByteArray file = largePortfolio(12000);
        QVERIFY(file.size() > 5 << 20);
        const QString p = path(QStringLiteral("large.tvp"));
        QVERIFY(writeFile(p, file));
        auto doc = makeDoc(kind);
        QVERIFY(doc->OnOpenDocument(p));
        QCOMPARE(doc->m_pUserObj->m_holdings.GetCount(), 12000);
        QCOMPARE(doc->m_pUserObj->m_history.GetCount(), 12000);
        QCOMPARE(doc->StoreToBytes(), file);

        CTavinelDoc fromBytes;
        fromBytes.LoadFromBytes(file, p);
        for (int i : {0, 5, 6000, 11999}) {
            const CTickerObj* a = doc->m_pUserObj->m_holdings.GetAt(i);
            const CTickerObj* b = fromBytes.m_pUserObj->m_holdings.GetAt(i);
            QCOMPARE(a->m_strTicker, b->m_strTicker);
            QCOMPARE(a->m_strComment, b->m_strComment);
            QCOMPARE(a->m_strCompany, b->m_strCompany);
        }
        QCOMPARE(doc->m_pUserObj->m_holdings.GetAt(6000)->m_strComment.size(), 3 << 20);
        QCOMPARE(doc->m_pUserObj->m_holdings.GetAt(5)->m_strCompany, QStringLiteral("\u65E5\u672C 5"));
        QCOMPARE(doc->m_pUserObj->m_holdings.GetAt(1)->m_strComment, QStringLiteral("lot \u20AC 1"));

        // Equal tickers read once are still each record's own.
        CTickerObj* first = doc->m_pUserObj->m_holdings.GetAt(0);
        CTickerObj* same = doc->m_pUserObj->m_holdings.GetAt(97);
        QCOMPARE(same->m_strTicker, QStringLiteral("T0"));
        first->m_strTicker[0] = QLatin1Char('X');
        QCOMPARE(first->m_strTicker, QStringLiteral("X0"));
        QCOMPARE(same->m_strTicker, QStringLiteral("T0"));
    }

    void largeFileCutShortIsRefused_data() {
        QTest::addColumn<bool>("inLongText");
        QTest::newRow("last byte") << false;
        QTest::newRow("inside the long text") << true;
    }
    void largeFileCutShortIsRefused() {
        QFETCH(bool, inLongText);
        const QByteArray file = largePortfolio(12000);
        const qsizetype keep = inLongText ? file.indexOf(QByteArray(1000, 'c')) + 1000 : file.size() - 1;
        const QString p = path(QStringLiteral("cut.tvp"));
        QVERIFY(writeFile(p, file.left(keep)));
        CScriptedPrompt prompt;
        CTavinelDoc doc;
        doc.SetPrompt(&prompt);
        QVERIFY(!doc.OnOpenDocument(p));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Unexpected file format.")});
        QVERIFY(!doc.m_pUserObj);
        QCOMPARE(contents(p), file.left(keep));
    }

    // The content an undo step starts from is the file as read, though the screen
    // worked the derived values out again since; once another program rewrote the
    // file, it is the content in memory.
    void undoContentIsTheFileAsRead() {
        const QString p = path(QStringLiteral("undo.tvp"));
        const QByteArray file =
            portfolio("U", 10, {fullRecord(storedText("IBM"), 3, storedText(""), storedText("I"))});
        QVERIFY(writeFile(p, file));
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(p));
        doc.m_pUserObj->m_holdings.GetAt(0)->UpdateValues();
        QVERIFY(doc.StoreToBytes() != file);
        QCOMPARE(doc.ContentForUndo(), file);

        const QByteArray other = portfolio("Other", 1);
        QVERIFY(writeFile(p + QStringLiteral(".new"), other));
        QVERIFY(QFile::remove(p));
        QVERIFY(QFile::rename(p + QStringLiteral(".new"), p));
        QCOMPARE(doc.ContentForUndo(), doc.StoreToBytes());
    }

    void historyDeleteKeepsLaterPortfolioChanges() {
        const QString p = path(QStringLiteral("h.tvp"));
        QVERIFY(writeFile(
            p, portfolio("H", 100, {record("IBM")}, {record("A"), record("B"), record("A"), record("C")})));
        CHistoryDoc history;
        QVERIFY(history.OnOpenDocument(p));
        QCOMPARE(history.GetTitle(), QStringLiteral("History: h"));

        // Meanwhile a portfolio window on the same file buys and saves.
        CTavinelDoc portfolioDoc;
        QVERIFY(portfolioDoc.OnOpenDocument(p));
        portfolioDoc.m_pUserObj->m_dCash = 50;
        portfolioDoc.m_pUserObj->m_holdings.AddNew()->m_strTicker = QStringLiteral("NEW");
        portfolioDoc.m_pUserObj->m_history.AddNew()->m_strTicker = QStringLiteral("D");
        QVERIFY(portfolioDoc.SaveToFile());

        // The history window shows its rows (FormatCost stores a cost) and deletes the second A and C.
        CTickerList& list = history.m_pUserObj->m_history;
        for (const auto& r : list) {
            r->m_dShares = 1;
            r->m_dPurchasePrice = 7;
            r->FormatCost();
        }
        list.RemoveAt(3);
        list.RemoveAt(2);
        QVERIFY(history.SaveToFile());
        QCOMPARE(contents(p),
                 portfolio("H", 50, {record("IBM"), record("NEW")}, {record("A"), record("B"), record("D")}));

        // A second delete works on what is left.
        list.RemoveAt(0);
        QVERIFY(history.SaveToFile());
        QCOMPARE(contents(p), portfolio("H", 50, {record("IBM"), record("NEW")}, {record("B"), record("D")}));
    }

    void historyOnEmptyFile() {
        const QString p = path(QStringLiteral("he.tvp"));
        QVERIFY(writeFile(p, QByteArray()));
        CHistoryDoc a;
        CHistoryDoc b;
        QVERIFY(a.OnOpenDocument(p));
        QVERIFY(b.OnOpenDocument(p));
        QVERIFY(!a.m_pUserObj);
        // Nothing to take out: done, and the file stays empty.
        QVERIFY(a.SaveToFile());
        QCOMPARE(contents(p), QByteArray());
    }

    void closeDropsTheRecord() {
        const QString p = path(QStringLiteral("c.tvp"));
        QVERIFY(writeFile(p, portfolio("C", 1)));
        for (int kind : {Portfolio, Watch, History}) {
            auto doc = makeDoc(kind);
            QVERIFY(doc->OnOpenDocument(p));
            QVERIFY(doc->m_pUserObj);
            doc->OnCloseDocument();
            QVERIFY(!doc->m_pUserObj);
        }
    }
};

QTEST_GUILESS_MAIN(TestDocuments)
#include "test_documents.moc"
