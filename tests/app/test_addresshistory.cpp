// The address box's history in the settings store.
#include "addresshistory.h"
#include "profile.h"

#include <QTemporaryDir>
#include <QTest>

class TestAddressHistory : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir.reset(new QTemporaryDir);
        m_profile.reset(new CProfile(m_dir->filePath(QStringLiteral("settings.ini"))));
    }

    void readingStopsAtTheFirstGap_data() {
        QTest::addColumn<QStringList>("stored"); // Address0, Address1, ...
        QTest::addColumn<QStringList>("loaded");
        const QString a = QStringLiteral("http://a/"), b = QStringLiteral("http://b/"),
                      c = QStringLiteral("http://c/");
        QTest::newRow("all") << QStringList{a, b, c} << QStringList{a, b, c};
        QTest::newRow("gap in the middle") << QStringList{a, QString(), c} << QStringList{a};
        QTest::newRow("empty first hides the rest") << QStringList{QString(), b, c} << QStringList{};
        QTest::newRow("same address in another case")
            << QStringList{a, QStringLiteral("HTTP://A/"), b} << QStringList{a, b};
    }
    void readingStopsAtTheFirstGap() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, loaded);
        for (int i = 0; i < stored.size(); ++i) {
            if (!stored[i].isEmpty())
                m_profile->WriteProfileString(QStringLiteral("Settings\\Browser View"),
                                              QStringLiteral("Address%1").arg(i), stored[i]);
        }
        CAddressHistory history;
        history.Load(*m_profile);
        QCOMPARE(history.Addresses(), loaded);
    }

    void readsNoMoreThanThirty() {
        for (int i = 0; i < 35; ++i)
            m_profile->WriteProfileString(QStringLiteral("Settings\\Browser View"),
                                          QStringLiteral("Address%1").arg(i),
                                          QStringLiteral("http://site%1/").arg(i));
        CAddressHistory history;
        history.Load(*m_profile);
        QCOMPARE(history.Addresses().size(), 30);
        QCOMPARE(history.Addresses().last(), QStringLiteral("http://site29/"));
    }

    void aVisitedAddressIsAppendedOnce() {
        CAddressHistory history;
        QVERIFY(history.Add(QStringLiteral("http://a/")));
        QVERIFY(history.Add(QStringLiteral("http://b/")));
        QVERIFY(!history.Add(QStringLiteral("HTTP://A/")));
        QVERIFY(!history.Add(QString()));
        QCOMPARE(history.Addresses(),
                 (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
        QCOMPARE(history.IndexOf(QStringLiteral("http://B/")), 1);
    }

    void exactlyThirtyKeepsTheFirst() {
        CAddressHistory history;
        for (int i = 0; i < 30; ++i)
            QVERIFY(history.Add(QStringLiteral("http://site%1/").arg(i)));
        QCOMPARE(history.Addresses().size(), 30);
        QCOMPARE(history.Addresses().first(), QStringLiteral("http://site0/"));
        QCOMPARE(history.Addresses().last(), QStringLiteral("http://site29/"));
    }

    void aFullHistoryKeepsTheLatest() {
        CAddressHistory history;
        for (int i = 0; i < 31; ++i)
            QVERIFY(history.Add(QStringLiteral("http://site%1/").arg(i)));
        QCOMPARE(history.Addresses().size(), 30);
        QCOMPARE(history.Addresses().first(), QStringLiteral("http://site1/"));
        QCOMPARE(history.Addresses().last(), QStringLiteral("http://site30/"));
    }

    void savedAndReadBack() {
        // An older, longer history: the values beyond the new one stay.
        for (int i = 0; i < 4; ++i)
            m_profile->WriteProfileString(QStringLiteral("Settings\\Browser View"),
                                          QStringLiteral("Address%1").arg(i),
                                          QStringLiteral("http://old%1/").arg(i));
        CAddressHistory history;
        history.Add(QStringLiteral("http://new0/"));
        history.Add(QStringLiteral("http://new1/") + QString(600, u'x'));
        history.Save(*m_profile);
        m_profile->Flush();

        CProfile again(m_dir->filePath(QStringLiteral("settings.ini")));
        CAddressHistory read;
        read.Load(again);
        QCOMPARE(read.Addresses().size(), 4);
        QCOMPARE(read.Addresses()[0], QStringLiteral("http://new0/"));
        QCOMPARE(read.Addresses()[1].size(), 511);
        QCOMPARE(read.Addresses()[2], QStringLiteral("http://old2/"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CProfile> m_profile;
};

QTEST_GUILESS_MAIN(TestAddressHistory)
#include "test_addresshistory.moc"
