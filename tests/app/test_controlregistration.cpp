// Tavinel registers the quote control beside it when the class registry lacks it.

#include "controlregistration.h"
#include "registryhive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The library's path is stored under this key without a value name: the tests write it with a null
// name and read it back by the key alone.
const QString kInproc = u"CLSID\\{1138B53D-6B1E-11D1-B954-0000F654E814}\\InprocServer32"_s;
}

// The rows share one temporary folder and one hive path, so each test first puts the hive file
// into the state it needs and does not count on what ran before.
class TestControlRegistration : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strProgram; // a folder with the control, as installed
    QString m_strHive;

    // Loads a fresh hive from disk on each call, so it shows what was saved. An empty result means
    // that no library is named, which differs from a hive that cannot be loaded.
    QString Registered() const {
        CRegistryHive hive(m_strHive);
        return hive.Load() ? hive.StringValue(kInproc) : u"<unreadable>"_s;
    }

private slots:
    // Runs once before the tests and again from the damaged-registry test, which deletes the
    // folder first.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_strProgram = m_dir.filePath(u"program"_s);
        m_strHive = m_dir.filePath(u"classes.json"_s);
        QVERIFY(QDir().mkpath(m_strProgram));
        QVERIFY(QDir().mkpath(m_dir.filePath(u"empty"_s)));
        // QFile::copy does not overwrite, so a second run succeeds only after the old folder is
        // gone.
        QVERIFY(QFile::copy(QStringLiteral(TICORA_LIBRARY), m_strProgram + u"/libticora.so"_s));
        qputenv("TAVINEL_CLASSES_HIVE", m_strHive.toLocal8Bit());
    }

    void registersWhenMissing_data() {
        QTest::addColumn<QString>("before"); // the library the hive names, "" for none
        QTest::addColumn<QString>("folder"); // where the program runs from
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("after");
        const QString lib = u"program/libticora.so"_s;
        QTest::newRow("not registered") << u""_s << u"program"_s << true << lib;
        QTest::newRow("registered library gone") << u"gone/libticora.so"_s << u"program"_s << true << lib;
        // The hive file itself serves as the other library: it exists once Save has run, so the
        // entry must be left alone.
        QTest::newRow("another library that is there stays")
            << u"classes.json"_s << u"program"_s << true << u"classes.json"_s;
        QTest::newRow("no library beside the program") << u""_s << u"empty"_s << false << u""_s;
    }
    void registersWhenMissing() {
        QFETCH(QString, before);
        QFETCH(QString, folder);
        QFETCH(bool, registered);
        QFETCH(QString, after);
        // Drops what the previous row stored. The result is ignored because the first row has no
        // file to remove.
        QFile::remove(m_strHive);
        if (!before.isEmpty()) {
            CRegistryHive hive(m_strHive);
            hive.SetValue(kInproc, QString(), m_dir.filePath(before));
            QVERIFY(hive.Save());
        }
        QCOMPARE(EnsureQuoteControlRegistered(m_dir.filePath(folder)), registered);
        // An empty name needs its own case, since filePath of an empty name still gives the
        // folder's path.
        QCOMPARE(Registered(), after.isEmpty() ? QString() : m_dir.filePath(after));
    }

    void damagedRegistryIsSetAsideAndMadeAgain_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        // The first row breaks the JSON inside a string; the second is valid JSON with the wrong
        // format name, so the two fail at different stages.
        QTest::newRow("cut short") << QByteArray("{\"format\": \"Kestrune class reg")
                                   << u"unterminated string"_s;
        QTest::newRow("not a class registry")
            << QByteArray("{\"format\": \"other\"}") << u"it is not a class registry file"_s;
    }
    void damagedRegistryIsSetAsideAndMadeAgain() {
        // Not a silent start without quotes: the user is told once, the file kept for a look.
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        // Also removes the copy the previous row set aside, which keeps the count of one below
        // true.
        QDir(m_dir.path()).removeRecursively();
        initTestCase();
        {
            QFile f(m_strHive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QString notice;
        QVERIFY(EnsureQuoteControlRegistered(m_strProgram, &notice));
        QCOMPARE(Registered(), m_strProgram + u"/libticora.so"_s);
        // The end of the name is not fixed, so the copy is looked up by pattern.
        const QStringList aside = QDir(m_dir.path()).entryList({u"classes.json.damaged-*"_s});
        QCOMPARE(aside.size(), 1);
        QFile kept(m_dir.filePath(aside.front()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        QVERIFY2(notice.startsWith(u"The class registry %1 cannot be read: "_s.arg(m_strHive)),
                 qPrintable(notice));
        QVERIFY2(notice.contains(why), qPrintable(notice));
        QVERIFY(notice.endsWith(u". It was kept as %1 and the quote control was registered again."_s.arg(
            m_dir.filePath(aside.front()))));
        // Once: the next start finds a good registry and says nothing.
        QVERIFY(EnsureQuoteControlRegistered(m_strProgram, &notice));
        // The variable still held the first notice, so the second call has to clear it.
        QCOMPARE(notice, QString());
    }
};

QTEST_GUILESS_MAIN(TestControlRegistration)
#include "test_controlregistration.moc"
