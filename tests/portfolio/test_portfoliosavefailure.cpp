// A portfolio window whose file cannot be written: purchases booked through the
// dialog while the disk is full, the file is read-only or the folder is. The user
// is told once, the old file stays as it was, the window keeps showing every
// change, and the next save that can write stores them all.

#include "filesizelimit.h"
#include "portfoliofixture.h"

#include <QFileInfo>

#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

enum Obstacle { DiskFull, ReadOnlyFile, ReadOnlyFolder };

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Root writes over any permission; while this lives a root process acts as the
// user "nobody" (real and effective ids; the saved id keeps the way back), so that
// read-only means read-only. Other users stay who they are.
class CUnprivileged {
public:
    CUnprivileged() {
        if (::geteuid() != 0) {
            m_bActive = true;
            return;
        }
        const passwd* pw = ::getpwnam("nobody");
        const uid_t uid = pw ? pw->pw_uid : 65534;
        const gid_t gid = pw ? pw->pw_gid : 65534;
        if (::setresgid(gid, gid, 0) != 0)
            return;
        if (::setresuid(uid, uid, 0) != 0) {
            ::setresgid(0, 0, 0);
            return;
        }
        m_bSwitched = true;
        m_bActive = true;
    }
    ~CUnprivileged() {
        if (!m_bSwitched)
            return;
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
            qFatal("cannot return to the root user");
    }
    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive = false;
    bool m_bSwitched = false;
};

} // namespace

class TestPortfolioSaveFailure : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    QString m_folder;

    void Buy(const QString& ticker, const QString& shares, const QString& price) {
        WhenDialog([=](QDialog* dlg) {
            Type(dlg, 1014, ticker);
            Type(dlg, 1015, shares);
            Type(dlg, 1016, price);
            Type(dlg, 1017, u"0"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
    }
    static QStringList Rows(CTavinelView* view) {
        QStringList rows;
        CListCtrl& list = view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows << list.ItemText(row, 0) + u' ' + list.ItemText(row, 1);
        rows.sort();
        return rows;
    }

private slots:
    void init() {
        f.Init();
        m_folder = f.dir->path();
    }
    void cleanup() {
        // The temporary folder must be writable again to go.
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.Cleanup();
    }

    void bookingKeepsTheChange_data() {
        QTest::addColumn<int>("obstacle");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full") << int(DiskFull) << u"Destination disk drive is full."_s;
        QTest::newRow("read-only portfolio file") << int(ReadOnlyFile) << u"Access to %1 was denied."_s;
        QTest::newRow("read-only data folder") << int(ReadOnlyFolder) << u"Access to %1 was denied."_s;
    }
    void bookingKeepsTheChange() {
        QFETCH(int, obstacle);
        QFETCH(QString, message);
        const QString path = f.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        const QByteArray old = Contents(path);

        {
            std::unique_ptr<CFileSizeLimit> limit;
            std::unique_ptr<CUnprivileged> user;
            if (obstacle == DiskFull) {
                // Each purchase makes the file longer than the one on disk.
                limit = std::make_unique<CFileSizeLimit>(rlim_t(old.size()));
                QVERIFY(limit->IsSet());
            } else {
                // A read-only file lies in a folder anyone may write; a read-only folder
                // holds a file anyone may write, so each row shows its own cause.
                const QFile::Permissions read =
                    QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
                const QFile::Permissions write =
                    QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
                const QFile::Permissions enter =
                    QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
                QVERIFY(QFile::setPermissions(path, obstacle == ReadOnlyFile ? read : read | write));
                QVERIFY(QFile::setPermissions(m_folder, obstacle == ReadOnlyFile ? read | write | enter
                                                                                 : read | enter));
                user = std::make_unique<CUnprivileged>();
                if (!user->IsActive())
                    QSKIP("root writes read-only files, and this process may not act as another user");
                if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
                    QSKIP("the unprivileged user cannot reach the temporary folder");
            }
            Buy(u"IBM"_s, u"100"_s, u"10"_s);
            Buy(u"AAPL"_s, u"10"_s, u"20"_s);
        }
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

        // Told once for the cause, not once per save.
        QCOMPARE(f.prompt->texts(), QStringList{QString(message).replace(u"%1"_s, path)});
        QCOMPARE(f.prompt->asked[0].type, MB_OK | MB_ICONEXCLAMATION);
        QCOMPARE(Contents(path), old);
        // The window shows both purchases and the cash they took.
        QCOMPARE(Rows(view), (QStringList{u"AAPL 10"_s, u"IBM 100"_s, u"MSFT 5"_s}));
        QCOMPARE(view->GetUserObj()->m_dCash, 5000.0 - 1000.0 - 200.0);
        QCOMPARE(view->GetUserObj()->m_history.GetCount(), 2);

        // Once the file can be written, the next booking stores everything.
        Buy(u"T"_s, u"1"_s, u"30"_s);
        QCOMPARE(f.prompt->asked.size(), 1);
        auto back = CPortfolioFixture::ReadBack(path);
        QVERIFY(back);
        QCOMPARE(back->m_holdings.GetCount(), 4);
        QCOMPARE(back->m_history.GetCount(), 3);
        QCOMPARE(back->m_dCash, 5000.0 - 1000.0 - 200.0 - 30.0);
    }
};

QTEST_MAIN(TestPortfolioSaveFailure)
#include "test_portfoliosavefailure.moc"
