// The Favorites drop-down's model: which shortcuts and folders it lists, in
// which order, with which command indexes and addresses.
#include "favorites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parent folders are made first, so a path such as root/Zed/c.url needs no preparation. A failed
// QVERIFY here marks the test as failed but returns from this helper alone. The file is flushed
// and closed when f goes out of scope, before the caller reads it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The address is written unchecked, so tests can use plain words such as "delta" as addresses and
// look for them in the URL list.
void WriteShortcut(const QString& path, const QString& url) {
    WriteFile(path, "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n");
}

// "Zed(c) A b": folders as name(children), items as title.
QString Describe(const CFavoritesMenu& menu) {
    QStringList parts;
    // Folders are written ahead of items whatever numbers they carry, so the numbering order shows
    // in the indexes and not in the text.
    for (const auto& f : menu.folders)
        parts << f.name + u'(' + Describe(*f.menu) + u')';
    for (const auto& i : menu.items)
        parts << i.title + u'=' + QString::number(i.index);
    return parts.join(u' ');
}

} // namespace

// QtTest runs the private slots one after another; a slot ending in _data fills the table of rows
// for the slot of the same name. What they share is m_dir.
class TestFavorites : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and again before each data row, so the files of one row can't show up
    // in the next. Replacing the old QTemporaryDir also removes its folder from the disk.
    void init() {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }

    void foldersComeFirstAndIndexesFollowTheSortedShortcuts() {
        const QString root = m_dir->path();
        WriteShortcut(root + u"/b.url", QStringLiteral("http://b.example/"));
        WriteShortcut(root + u"/A.url", QStringLiteral("http://a.example/"));
        WriteShortcut(root + u"/Zed/c.url", QStringLiteral("http://c.example/"));

        CFavoritesMenu menu;
        QStringList urls;
        // A level's own shortcuts are numbered before its subfolders are entered: A and b take 0
        // and 1, then c in Zed gets 2. The index is also the position in urls.
        QCOMPARE(BuildFavoritesMenu(root, 0, menu, urls), 3);
        QCOMPARE(Describe(menu), QStringLiteral("Zed(c=2) A=0 b=1"));
        QCOMPARE(urls, (QStringList{QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"),
                                    QStringLiteral("http://c.example/")}));
    }

    void whatIsNotListed_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("upper-case extension") << QStringLiteral("Upper.URL");
        QTest::newRow("mixed-case extension") << QStringLiteral("Mixed.Url");
        QTest::newRow("other file") << QStringLiteral("notes.txt");
        QTest::newRow("hidden shortcut") << QStringLiteral(".hidden.url");
    }
    // The extra file holds valid shortcut content in each row, so its name alone decides. keep.url
    // shows that the scan ran and that the extra file uses up no index.
    void whatIsNotListed() {
        QFETCH(QString, file);
        const QString root = m_dir->path();
        WriteShortcut(root + u"/keep.url", QStringLiteral("http://keep.example/"));
        WriteShortcut(root + u'/' + file, QStringLiteral("http://other.example/"));
        CFavoritesMenu menu;
        QStringList urls;
        QCOMPARE(BuildFavoritesMenu(root, 0, menu, urls), 1);
        QCOMPARE(Describe(menu), QStringLiteral("keep=0"));
    }

    // A folder stays when a listed shortcut lies at some depth below it: Deep has none of its own
    // but is kept for d in Inner. Deeper goes, because the one file below it ends in upper-case
    // .URL.
    void aFolderWithoutShortcutsGivesNoPopup() {
        const QString root = m_dir->path();
        WriteFile(root + u"/Empty/readme.txt", "not a shortcut");
        WriteFile(root + u"/Deeper/Inner/UPPER.URL", "[InternetShortcut]\nURL=http://x/\n");
        QDir().mkpath(root + u"/Nothing");
        WriteShortcut(root + u"/Deep/Inner/d.url", QStringLiteral("http://d.example/"));
        CFavoritesMenu menu;
        QStringList urls;
        QCOMPARE(BuildFavoritesMenu(root, 0, menu, urls), 1);
        QCOMPARE(Describe(menu), QStringLiteral("Deep(Inner(d=0))"));
    }

    void sortingIgnoresCaseAndEqualTitlesKeepTheirOrder() {
        const QString root = m_dir->path();
        for (const char* name : {"delta", "Alpha", "charlie", "Bravo"})
            WriteShortcut(root + u'/' + QLatin1String(name) + u".url", QLatin1String(name));
        // The folder names show that case is ignored: by character code, Yankee would come before
        // xray, as capitals sort ahead of small letters.
        for (const char* name : {"zulu", "Yankee", "xray"})
            WriteShortcut(root + u'/' + QLatin1String(name) + u"/s.url", QLatin1String(name));
        CFavoritesMenu menu;
        QStringList urls;
        // The return value is the next free index, not a count: starting at 5, the four root
        // shortcuts take 5 to 8, the three in folders 9 to 11, and 12 comes next.
        QCOMPARE(BuildFavoritesMenu(root, 5, menu, urls), 12);
        QCOMPARE(Describe(menu),
                 QStringLiteral("xray(s=9) Yankee(s=10) zulu(s=11) Alpha=5 Bravo=6 charlie=7 delta=8"));
        // The list keeps what lay below the first index.
        QCOMPARE(urls.size(), 12);
        QCOMPARE(urls[5], QStringLiteral("Alpha"));
        QCOMPARE(urls[11], QStringLiteral("zulu"));
    }

    void theUrlListKeepsEntriesOfAnEarlierLongerMenu() {
        QStringList urls = {QStringLiteral("old0"), QStringLiteral("old1"), QStringLiteral("old2")};
        WriteShortcut(m_dir->path() + u"/only.url", QStringLiteral("http://only/"));
        CFavoritesMenu menu;
        // Slot 0 is overwritten and the list isn't shortened, so the end of the valid entries is
        // given by the return value and not by urls.size().
        QCOMPARE(BuildFavoritesMenu(m_dir->path(), 0, menu, urls), 1);
        QCOMPARE(urls, (QStringList{QStringLiteral("http://only/"), QStringLiteral("old1"),
                                    QStringLiteral("old2")}));
    }

    void aMissingFolderGivesAnEmptyMenu() {
        CFavoritesMenu menu;
        QStringList urls;
        // An absent folder is no error: the start index comes back unchanged and neither the menu
        // nor the list gains an entry.
        QCOMPARE(BuildFavoritesMenu(m_dir->path() + u"/absent", 0, menu, urls), 0);
        QVERIFY(menu.IsEmpty());
        QVERIFY(urls.isEmpty());
    }

    void aLinkBackToItsParentEnds() {
        const QString root = m_dir->path();
        WriteShortcut(root + u"/Loop/l.url", QStringLiteral("http://l/"));
        // The link leads to the root, which holds Loop and so the link again; following it blindly
        // would not end. It must not appear as a popup either, since the expected text has nothing
        // beside l.
        QVERIFY(QFile::link(root, root + u"/Loop/back"));
        CFavoritesMenu menu;
        QStringList urls;
        QCOMPARE(BuildFavoritesMenu(root, 0, menu, urls), 1);
        QCOMPARE(Describe(menu), QStringLiteral("Loop(l=0)"));
    }

    // Commands 3584 to 4095 open favourites: 512 of them, however many shortcuts there are.
    void noMoreThanTheCommandsCanOpen_data() {
        // The range holds 4095 - 3584 + 1 = 512 commands. The rows lie on both sides of that: 511
        // shortcuts are listed in full, while 513 lose one and 515 lose three.
        QTest::addColumn<int>("shortcuts");
        QTest::addColumn<int>("listed");
        QTest::newRow("511") << 511 << 511;
        QTest::newRow("exactly 512") << 512 << 512;
        QTest::newRow("513") << 513 << 512;
        QTest::newRow("515") << 515 << 512;
    }
    void noMoreThanTheCommandsCanOpen() {
        QFETCH(int, shortcuts);
        QFETCH(int, listed);
        const QString root = m_dir->path();
        // Padding to four digits makes name order equal number order (f0002 before f0010), so
        // shortcut i gets index i and address i. With 515 files the last one listed is therefore
        // 511.
        for (int i = 0; i < shortcuts; ++i)
            WriteShortcut(root + QStringLiteral("/f%1.url").arg(i, 4, 10, QLatin1Char('0')),
                          QString::number(i));
        CFavoritesMenu menu;
        QStringList urls;
        QCOMPARE(BuildFavoritesMenu(root, 0, menu, urls), listed);
        QCOMPARE(menu.items.size(), listed);
        QCOMPARE(menu.items.last().index, listed - 1);
        QCOMPARE(urls.value(listed - 1), QString::number(listed - 1));
    }

    void shortcutValues_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << QByteArray("[InternetShortcut]\r\nURL=http://a/b?c=1,2\r\n")
                               << QStringLiteral("http://a/b?c=1,2");
        // BASEURL merely ends in the wanted key, and URL=x stands in another section, so both must
        // be passed over. The right key is in small letters with blanks around the equals sign.
        QTest::newRow("other sections first")
            << QByteArray("[DEFAULT]\nBASEURL=http://base/\n[{000214A0-0000-0000-C000-000000000046}]\nURL=x\n"
                          "[InternetShortcut]\nIconIndex=0\nurl = http://right/\n")
            << QStringLiteral("http://right/");
        QTest::newRow("section name in another case")
            << QByteArray("[internetshortcut]\nURL=http://c/\n") << QStringLiteral("http://c/");
        QTest::newRow("quoted") << QByteArray("[InternetShortcut]\nURL=\"http://q/\"\n")
                                << QStringLiteral("http://q/");
        QTest::newRow("no value") << QByteArray("[InternetShortcut]\nIconIndex=1\n") << QString();
        QTest::newRow("value outside the section")
            << QByteArray("URL=http://no/\n[Other]\nURL=http://no/\n") << QString();
        // A lone 0xE9 byte is not valid UTF-8, yet it must come out as one accented letter. In the
        // next row the same letter takes two bytes, and the byte order mark in front calls for
        // UTF-8.
        QTest::newRow("Windows code page")
            << QByteArray("[InternetShortcut]\nURL=http://caf\xe9/\n") << QStringLiteral("http://caf\u00e9/");
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xef\xbb\xbf[InternetShortcut]\nURL=http://caf\xc3\xa9/\n")
            << QStringLiteral("http://caf\u00e9/");
        QTest::newRow("cut at 2047 characters")
            << QByteArray("[InternetShortcut]\nURL=http://x/" + QByteArray(3000, 'a') + "\n")
            << QString(QStringLiteral("http://x/") + QString(3000, u'a')).left(2047);
    }
    void shortcutValues() {
        QFETCH(QByteArray, content);
        QFETCH(QString, url);
        const QString path = m_dir->filePath(QStringLiteral("s.url"));
        WriteFile(path, content);
        QCOMPARE(ReadInternetShortcutUrl(path), url);
    }

private:
    // Owns the current test's folder; init must have filled it before a test uses it.
    std::unique_ptr<QTemporaryDir> m_dir;

    void favoriteFileName_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("a plain title") << QStringLiteral("IBM Quote") << QStringLiteral("http://127.0.0.1/q")
                                       << QStringLiteral("IBM Quote.url");
        QTest::newRow("characters no file name holds")
            << QStringLiteral("A/B: C*D? \"E\" <F> | G\\H") << QStringLiteral("http://127.0.0.1/")
            << QStringLiteral("A B C D E F G H.url");
        QTest::newRow("control characters and blank runs")
            << QStringLiteral("Tab\tand\nline   end") << QStringLiteral("http://127.0.0.1/")
            << QStringLiteral("Tab and line end.url");
        QTest::newRow("dots at the ends")
            << QStringLiteral("..hidden.") << QStringLiteral("http://127.0.0.1/")
            << QStringLiteral("hidden.url");
        QTest::newRow("no title: the host")
            << QString() << QStringLiteral("http://quotes.example/x") << QStringLiteral("quotes.example.url");
        QTest::newRow("nothing at all") << QStringLiteral(" ?? ") << QStringLiteral("file:///tmp/a.htm")
                                        << QStringLiteral("Favorite.url");
        QTest::newRow("long titles cut at 100")
            << QString(98, u'x') + QStringLiteral(" yz") << QStringLiteral("http://127.0.0.1/")
            << QString(98, u'x') + QStringLiteral(".url");
        QTest::newRow("accented letters stay")
            << QStringLiteral("Soci\u00e9t\u00e9") << QStringLiteral("http://127.0.0.1/")
            << QStringLiteral("Soci\u00e9t\u00e9.url");
    }
    void favoriteFileName() {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(FavoriteFileName(title, QUrl(url)), name);
    }

    void writtenShortcutsReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quote.url"));
        QString error;
        const QUrl url(QStringLiteral("http://127.0.0.1:8080/q?s=IBM&f=x y"));
        QVERIFY(WriteInternetShortcut(path, url, &error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 QByteArray("[InternetShortcut]\r\nURL=http://127.0.0.1:8080/q?s=IBM&f=x%20y\r\n"));
        QCOMPARE(ReadInternetShortcutUrl(path), QStringLiteral("http://127.0.0.1:8080/q?s=IBM&f=x%20y"));
        QVERIFY(!WriteInternetShortcut(dir.filePath(QStringLiteral("none/Quote.url")), url, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFavorites)
#include "test_favorites.moc"
