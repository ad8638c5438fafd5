#include "localeforms.h"
#include "oledatetime.h"

#include <QTest>

class TestOleDateTime : public QObject {
    Q_OBJECT
private slots:
    void partsAndValue_data() {
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<double>("value");
        QTest::newRow("epoch") << QList<int>{1899, 12, 30, 0, 0, 0} << 0.0;
        QTest::newRow("day one") << QList<int>{1899, 12, 31, 0, 0, 0} << 1.0;
        QTest::newRow("1900") << QList<int>{1900, 1, 1, 0, 0, 0} << 2.0;
        QTest::newRow("before, with time") << QList<int>{1899, 12, 29, 6, 0, 0} << -1.25;
        QTest::newRow("quote day") << QList<int>{1998, 11, 10, 16, 1, 0} << 36109.0 + 961.0 / 1440.0;
        QTest::newRow("first") << QList<int>{100, 1, 1, 0, 0, 0} << -657434.0;
        QTest::newRow("last") << QList<int>{9999, 12, 31, 0, 0, 0} << 2958465.0;
        QTest::newRow("leap day") << QList<int>{2000, 2, 29, 12, 0, 0} << 36585.5;
    }
    void partsAndValue() {
        QFETCH(QList<int>, parts);
        QFETCH(double, value);
        const COleDateTime dt(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        QCOMPARE(dt.GetStatus(), COleDateTime::valid);
        QCOMPARE(dt.m_dt, value);
        const COleDateTime back(value);
        QCOMPARE((QList<int>{back.GetYear(), back.GetMonth(), back.GetDay(), back.GetHour(), back.GetMinute(),
                             back.GetSecond()}),
                 parts);
        QCOMPARE(back.ToQDateTime(),
                 QDateTime(QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5])));
    }

    void badPartsAreInvalid_data() {
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("month 13") << QList<int>{2000, 13, 1, 0, 0, 0};
        QTest::newRow("30 February") << QList<int>{2001, 2, 30, 0, 0, 0};
        QTest::newRow("year 99") << QList<int>{99, 1, 1, 0, 0, 0};
        QTest::newRow("year 10000") << QList<int>{10000, 1, 1, 0, 0, 0};
        QTest::newRow("hour 24") << QList<int>{2000, 1, 1, 24, 0, 0};
        QTest::newRow("second 60") << QList<int>{2000, 1, 1, 0, 0, 60};
    }
    void badPartsAreInvalid() {
        QFETCH(QList<int>, parts);
        COleDateTime dt;
        QCOMPARE(dt.SetDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]), 1);
        QCOMPARE(dt.GetStatus(), COleDateTime::invalid);
        QCOMPARE(dt.GetYear(), -1);
    }

    void secondsRoundAcrossMidnight() {
        // Just under a day rounds to the next midnight, as the platform rounds to seconds.
        const COleDateTime dt(1.0 - 1e-9);
        QCOMPARE(dt.GetDay(), 31);
        QCOMPARE(dt.GetHour(), 0);
        QCOMPARE(COleDateTime(2958466.5).GetYear(), -1);
        QCOMPARE(COleDateTime(std::numeric_limits<double>::quiet_NaN()).GetYear(), -1);
    }

    void format_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("text");
        const double quote = 36109.0 + 961.0 / 1440.0;
        const QString us = QStringLiteral("en_US");
        const QString de = QStringLiteral("de_DE");
        QTest::newRow("us date and time")
            << us << quote << 0 << 0u << QStringLiteral("11/10/1998 4:01:00 PM");
        QTest::newRow("de date and time") << de << quote << 0 << 0u << QStringLiteral("10.11.1998 16:01:00");
        QTest::newRow("us midnight") << us << 36109.0 << 0 << 0u << QStringLiteral("11/10/1998");
        QTest::newRow("us zero date") << us << 0.0 << 0 << 0u << QStringLiteral("12:00:00 AM");
        QTest::newRow("us date only")
            << us << quote << 0 << uint(COleDateTime::VAR_DATEVALUEONLY) << QStringLiteral("11/10/1998");
        QTest::newRow("de time only")
            << de << quote << 0 << uint(COleDateTime::VAR_TIMEVALUEONLY) << QStringLiteral("16:01:00");
        QTest::newRow("null") << us << quote << 2 << 0u << QString();
        QTest::newRow("invalid") << us << quote << 1 << 0u << QStringLiteral("Invalid DateTime");

        // Edge dates, with the texts the locale's forms gave through Qt for each.
        const QString c = QStringLiteral("C");
        const double sec = 1.0 / 86400;
        const uint dateOnly = COleDateTime::VAR_DATEVALUEONLY;
        const uint timeOnly = COleDateTime::VAR_TIMEVALUEONLY;
        QTest::newRow("us year 100") << us << -657434.0 << 0 << 0u << QStringLiteral("1/1/0100");
        QTest::newRow("de year 100") << de << -657434.0 << 0 << 0u << QStringLiteral("01.01.0100");
        QTest::newRow("c year 100 time") << c << -657434.0 << 0 << timeOnly << QStringLiteral("00:00:00");
        const double last = 2958465.0 + 86399 * sec;
        QTest::newRow("us last second of 9999")
            << us << last << 0 << 0u << QStringLiteral("12/31/9999 11:59:59 PM");
        QTest::newRow("de last second of 9999")
            << de << last << 0 << 0u << QStringLiteral("31.12.9999 23:59:59");
        QTest::newRow("c last second of 9999")
            << c << last << 0 << 0u << QStringLiteral("31 Dec 9999 23:59:59");
        QTest::newRow("us leap day noon")
            << us << 36585.5 << 0 << 0u << QStringLiteral("2/29/2000 12:00:00 PM");
        QTest::newRow("c leap day noon") << c << 36585.5 << 0 << 0u << QStringLiteral("29 Feb 2000 12:00:00");
        QTest::newRow("de leap day 2024 date")
            << de << 45351.0 + sec << 0 << dateOnly << QStringLiteral("29.02.2024");
        QTest::newRow("us second after midnight")
            << us << 45351.0 + sec << 0 << 0u << QStringLiteral("2/29/2024 12:00:01 AM");
        QTest::newRow("us noon of zero date") << us << 0.5 << 0 << 0u << QStringLiteral("12:00:00 PM");
        QTest::newRow("de zero date only") << de << 0.5 << 0 << dateOnly << QStringLiteral("30.12.1899");
        QTest::newRow("us before epoch") << us << -1.25 << 0 << 0u << QStringLiteral("12/29/1899 6:00:00 AM");
        QTest::newRow("c before epoch") << c << -1.25 << 0 << 0u << QStringLiteral("29 Dec 1899 06:00:00");
        QTest::newRow("us rounds to midnight") << us << 1.0 - 1e-9 << 0 << 0u << QStringLiteral("12/31/1899");
        QTest::newRow("us 11 PM") << us << 36109.0 + 86340 * sec << 0 << 0u
                                  << QStringLiteral("11/10/1998 11:59:00 PM");
        QTest::newRow("de 9 AM") << de << 36109.0 + 32707 * sec << 0 << timeOnly
                                 << QStringLiteral("09:05:07");
        QTest::newRow("us 9 AM") << us << 36109.0 + 32707 * sec << 0 << timeOnly
                                 << QStringLiteral("9:05:07 AM");
        QTest::newRow("c null") << c << 36109.5 << 2 << dateOnly << QString();
        QTest::newRow("de invalid") << de << 36109.5 << 1 << timeOnly << QStringLiteral("Invalid DateTime");
        QTest::newRow("status read from a file")
            << c << 36109.5 << 7 << 0u << QStringLiteral("Invalid DateTime");
        QTest::newRow("beyond 9999") << us << 2958466.0 << 0 << 0u << QStringLiteral("Invalid DateTime");
        QTest::newRow("before 100") << de << -657434.5 << 0 << dateOnly << QStringLiteral("Invalid DateTime");
    }
    void format() {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, status);
        QFETCH(uint, flags);
        QFETCH(QString, text);
        const COleDateTime dt(value, COleDateTime::DateTimeStatus(status));
        QCOMPARE(dt.Format(flags, QLocale(locale)), text);
    }

    // The texts are written from the locale's forms read once; in every locale Qt
    // knows they must be what Qt writes for those forms.
    void formatMatchesQtInEveryLocale() {
        QList<QLocale> locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        locales << QLocale::c() << QLocale::system();
        std::vector<COleDateTime> dates = {
            COleDateTime(100, 1, 1, 0, 0, 0),      COleDateTime(9999, 12, 31, 23, 59, 59),
            COleDateTime(2000, 2, 29, 12, 0, 0),   COleDateTime(2024, 2, 29, 0, 0, 1),
            COleDateTime(1899, 12, 30, 13, 5, 9),  COleDateTime(1899, 12, 29, 6, 0, 0),
            COleDateTime(1000, 10, 10, 10, 10, 10)};
        for (int m = 1; m <= 12; ++m)
            dates.push_back(COleDateTime(2026, m, m + 15, 2 * m - 1, m, m));
        for (const QLocale& locale : std::as_const(locales)) {
            const QString dateForm = ShortDateFormat(locale);
            const QString timeForm = TimeFormatWithSeconds(locale);
            for (const COleDateTime& dt : dates) {
                const QDateTime qt = dt.ToQDateTime();
                const QString date = locale.toString(qt.date(), dateForm);
                const QString time = locale.toString(qt.time(), timeForm);
                const QString both = qt.date() == QDate(1899, 12, 30) ? time
                                     : qt.time() == QTime(0, 0)       ? date
                                                                      : date + u' ' + time;
                QCOMPARE(dt.Format(COleDateTime::VAR_DATEVALUEONLY, locale), date);
                QCOMPARE(dt.Format(COleDateTime::VAR_TIMEVALUEONLY, locale), time);
                QCOMPARE(dt.Format(0, locale), both);
                QCOMPARE(dt.Format(QStringLiteral("%x|%X|%c"), locale),
                         date + u'|' + time + u'|' + date + u' ' + time);
            }
        }
    }

    // The default locale is read at every call: a change shows in the next text.
    void formatFollowsDefaultLocale() {
        const QLocale before;
        const COleDateTime dt(1998, 11, 10, 16, 1, 0);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QCOMPARE(dt.Format(), QStringLiteral("11/10/1998 4:01:00 PM"));
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(dt.Format(), QStringLiteral("10.11.1998 16:01:00"));
        QLocale::setDefault(before);
    }

    void formatPattern() {
        const COleDateTime dt(2004, 3, 7, 9, 5, 2);
        const QLocale us(QStringLiteral("en_US"));
        QCOMPARE(dt.Format(QStringLiteral("%Y-%m-%d %H:%M:%S %%"), us),
                 QStringLiteral("2004-03-07 09:05:02 %"));
        QCOMPARE(dt.Format(QStringLiteral("%#m/%#d/%y %I%p %a %B %j"), us),
                 QStringLiteral("3/7/04 09AM Sun March 067"));
        QCOMPARE(dt.Format(QStringLiteral("%x|%X"), us), QStringLiteral("3/7/2004|9:05:02 AM"));
    }

    void parse_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime quote(QDate(1998, 11, 10), QTime(16, 1));
        for (const char* l : {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "C"})
            QTest::addRow("quote text, %s", l)
                << QString(QLatin1String(l)) << QStringLiteral("11/10/1998 4:01PM") << quote;
        const QString us = QStringLiteral("en_US");
        const QDate epoch(1899, 12, 30);
        QTest::newRow("lower case pm") << us << QStringLiteral("11/10/1998 4:01pm") << quote;
        QTest::newRow("quote date only") << QStringLiteral("de_DE") << QStringLiteral("11/10/1998")
                                         << QDateTime(QDate(1998, 11, 10), QTime(0, 0));
        QTest::newRow("quote time only")
            << QStringLiteral("de_DE") << QStringLiteral("4:01PM") << QDateTime(epoch, QTime(16, 1));
        QTest::newRow("12 AM is midnight")
            << us << QStringLiteral("1/2/2003 12:30AM") << QDateTime(QDate(2003, 1, 2), QTime(0, 30));
        QTest::newRow("12 PM is noon")
            << us << QStringLiteral("1/2/2003 12:05PM") << QDateTime(QDate(2003, 1, 2), QTime(12, 5));
        QTest::newRow("us typed") << us << QStringLiteral("11/10/1998 4:01:00 PM") << quote;
        QTest::newRow("us short year")
            << us << QStringLiteral("11/10/98") << QDateTime(QDate(1998, 11, 10), QTime(0, 0));
        QTest::newRow("de typed") << QStringLiteral("de_DE") << QStringLiteral("10.11.1998 16:01:00")
                                  << quote;
        QTest::newRow("gb typed is day first") << QStringLiteral("en_GB") << QStringLiteral("10/11/1998")
                                               << QDateTime(QDate(1998, 11, 10), QTime(0, 0));
        QTest::newRow("iso") << QStringLiteral("de_DE") << QStringLiteral("1998-11-10")
                             << QDateTime(QDate(1998, 11, 10), QTime(0, 0));
        QTest::newRow("spaces around") << us << QStringLiteral("  11/10/1998   4:01PM ") << quote;
    }
    void parse() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        COleDateTime dt;
        QVERIFY(dt.ParseDateTime(text, 0, QLocale(locale)));
        QCOMPARE(dt.GetStatus(), COleDateTime::valid);
        QCOMPARE(dt.ToQDateTime(), expected);
    }

    void parseFailures_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("N/A") << QStringLiteral("N/A");
        QTest::newRow("N/A twice") << QStringLiteral("N/A N/A");
        QTest::newRow("month 13") << QStringLiteral("13/10/1998 4:01PM");
        QTest::newRow("minute 61") << QStringLiteral("11/10/1998 4:61PM");
        QTest::newRow("hour 13 PM") << QStringLiteral("11/10/1998 13:01PM");
        QTest::newRow("words") << QStringLiteral("yesterday");
    }
    void parseFailures() {
        QFETCH(QString, text);
        COleDateTime dt(5.0);
        QVERIFY(!dt.ParseDateTime(text, 0, QLocale(QStringLiteral("en_US"))));
        QCOMPARE(dt.GetStatus(), COleDateTime::invalid);
    }

    void parseFlags() {
        COleDateTime dt;
        const QLocale us(QStringLiteral("en_US"));
        QVERIFY(dt.ParseDateTime(QStringLiteral("11/10/1998 4:01PM"), COleDateTime::VAR_DATEVALUEONLY, us));
        QCOMPARE(dt.m_dt, 36109.0);
        QVERIFY(dt.ParseDateTime(QStringLiteral("11/10/1998 6:00AM"), COleDateTime::VAR_TIMEVALUEONLY, us));
        QCOMPARE(dt.m_dt, 0.25);
    }

    void formatThenParse_data() {
        QTest::addColumn<QString>("locale");
        for (const char* l : {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "C", "ru_RU"})
            QTest::newRow(l) << QString(QLatin1String(l));
    }
    void formatThenParse() {
        QFETCH(QString, locale);
        const QLocale loc(locale);
        for (const COleDateTime& dt :
             {COleDateTime(2021, 7, 4, 23, 59, 58), COleDateTime(1999, 1, 31, 0, 0, 0),
              COleDateTime(1899, 12, 30, 9, 30, 0)}) {
            COleDateTime back;
            QVERIFY2(back.ParseDateTime(dt.Format(0, loc), 0, loc), qPrintable(dt.Format(0, loc)));
            QCOMPARE(back.m_dt, dt.m_dt);
        }
    }
};

QTEST_APPLESS_MAIN(TestOleDateTime)
#include "test_oledatetime.moc"
