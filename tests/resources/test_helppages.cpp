// The help pages as the program finds them beside itself: valid, linked, every link landing.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

static QString helpDir() {
    return QStringLiteral(HELP_DIR);
}

static QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

static QStringList helpPages() {
    QStringList pages{QDir(helpDir()).filePath(QStringLiteral("default.htm"))};
    QDirIterator it(QDir(helpDir()).filePath(QStringLiteral("guide")), {QStringLiteral("*.htm")},
                    QDir::Files);
    while (it.hasNext())
        pages.append(it.next());
    pages.sort();
    return pages;
}

static QSet<QString> idsOf(const QString& html) {
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]*)\""));
    QSet<QString> out;
    for (auto it = id.globalMatch(html); it.hasNext();)
        out.insert(it.next().captured(1));
    return out;
}

// The relative references of a page (href and src), without the scheme-ful web addresses.
static QStringList referencesOf(const QString& html) {
    static const QRegularExpression ref(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QStringList out;
    for (auto it = ref.globalMatch(html); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

static bool hasScheme(const QString& ref) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(ref).hasMatch();
}

// Open and close tags must nest; void elements stand alone. Returns the first fault or "".
static QString nestingFault(const QString& html) {
    static const QSet<QString> voids{
        QStringLiteral("meta"), QStringLiteral("link"), QStringLiteral("img"),
        QStringLiteral("br"),   QStringLiteral("hr"),   QStringLiteral("input"),
        QStringLiteral("col"),  QStringLiteral("wbr"),  QStringLiteral("source")};
    static const QRegularExpression tag(QStringLiteral(R"(<(/?)([A-Za-z][A-Za-z0-9]*)\b[^>]*>)"));
    QStringList open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        const int line = int(html.left(m.capturedStart()).count(u'\n')) + 1;
        if (m.captured(1).isEmpty()) {
            if (!voids.contains(name))
                open.append(name);
        } else if (open.isEmpty() || open.last() != name) {
            return QStringLiteral("line %1: </%2> closes <%3>")
                .arg(line)
                .arg(name, open.isEmpty() ? QString() : open.last());
        } else {
            open.removeLast();
        }
    }
    return open.isEmpty() ? QString() : QStringLiteral("<%1> never closed").arg(open.last());
}

class TestHelpPages : public QObject {
    Q_OBJECT
private slots:
    void startPageBesideTheProgram() {
        QVERIFY(QFileInfo::exists(QDir(helpDir()).filePath(QStringLiteral("default.htm"))));
        QVERIFY2(helpPages().size() >= 8, "the guide pages were not copied");
    }

    void pagesAreValid_data() {
        QTest::addColumn<QString>("page");
        for (const QString& p : helpPages())
            QTest::newRow(qPrintable(QDir(helpDir()).relativeFilePath(p))) << p;
    }
    void pagesAreValid() {
        QFETCH(QString, page);
        const QString html = readText(page);
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>\n")));
        QVERIFY(html.contains(QStringLiteral("<html lang=\"en\">")));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        static const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
        QVERIFY(title.match(html).hasMatch());
        QCOMPARE(nestingFault(html), QString());
        // Text the browser would take for markup must be written as an entity.
        static const QRegularExpression strayAmp(QStringLiteral("&(?![a-z]+;|#[0-9]+;)"));
        QVERIFY2(!strayAmp.match(html).hasMatch(), "a bare & in the text");
        QCOMPARE(idsOf(html).size(), html.count(QStringLiteral(" id=\"")));
    }

    void linksLand_data() { pagesAreValid_data(); }
    void linksLand() {
        QFETCH(QString, page);
        const QString html = readText(page);
        const QDir here = QFileInfo(page).dir();
        for (const QString& ref : referencesOf(html)) {
            if (hasScheme(ref))
                continue;
            QVERIFY2(!ref.startsWith(u'/'), qPrintable(ref + QStringLiteral(": not a relative link")));
            const qsizetype hash = ref.indexOf(u'#');
            const QString file = hash < 0 ? ref : ref.left(hash);
            const QString target = file.isEmpty() ? page : QDir::cleanPath(here.filePath(file));
            QVERIFY2(QFileInfo(target).isFile(), qPrintable(ref + QStringLiteral(": no such file")));
            if (hash >= 0)
                QVERIFY2(idsOf(readText(target)).contains(ref.mid(hash + 1)),
                         qPrintable(ref + QStringLiteral(": no such anchor")));
        }
    }

    void oneStylesheet() {
        const QString css = QDir::cleanPath(QDir(helpDir()).filePath(QStringLiteral("guide/tavinel.css")));
        static const QRegularExpression sheet(QStringLiteral("<link rel=\"stylesheet\" href=\"([^\"]+)\">"));
        for (const QString& page : helpPages()) {
            const QString html = readText(page);
            QCOMPARE(html.count(QStringLiteral("rel=\"stylesheet\"")), 1);
            const auto m = sheet.match(html);
            QVERIFY2(m.hasMatch(), qPrintable(page));
            QCOMPARE(QDir::cleanPath(QFileInfo(page).dir().filePath(m.captured(1))), css);
        }
    }

    void everyPageReachableFromTheStart() {
        QSet<QString> seen;
        QStringList todo{QDir::cleanPath(QDir(helpDir()).filePath(QStringLiteral("default.htm")))};
        while (!todo.isEmpty()) {
            const QString page = todo.takeLast();
            if (seen.contains(page))
                continue;
            seen.insert(page);
            for (QString ref : referencesOf(readText(page))) {
                ref = ref.section(u'#', 0, 0);
                if (!hasScheme(ref) && ref.endsWith(QStringLiteral(".htm")))
                    todo.append(QDir::cleanPath(QFileInfo(page).dir().filePath(ref)));
            }
        }
        for (const QString& page : helpPages())
            QVERIFY2(seen.contains(QDir::cleanPath(page)),
                     qPrintable(page + QStringLiteral(" is not linked")));
    }

    // A help request on a menu command opens default.htm at "#0x" + 0x10000 + the command, in five
    // hexadecimal digits; every command of the menus, their right-click menus and the tool bar has one.
    void commandAnchors_data() {
        QTest::addColumn<int>("command");
        const std::pair<const char*, int> commands[] = {
            {"New Portfolio", 57600},
            {"New Stock Watch", 32829},
            {"Open Portfolio", 57601},
            {"Open Stock Watch", 32793},
            {"Close", 57602},
            {"Save", 57603},
            {"Save As", 57604},
            {"Print Setup", 57606},
            {"Print Preview", 57609},
            {"recent file", 57616},
            {"Exit", 57665},
            {"Undo", 57643},
            {"Redo", 57644},
            {"Import Transactions", 32841},
            {"Add Current Page", 32842},
            {"Cut", 57635},
            {"Copy", 57634},
            {"Paste", 57637},
            {"History", 32783},
            {"Export to CSV", 32840},
            {"Portfolio Properties", 32781},
            {"Stock Purchase", 32772},
            {"Stock Sale", 32779},
            {"Stock Split", 32832},
            {"Other Entry", 32826},
            {"Toolbar", 59392},
            {"Status Bar", 59393},
            {"Summary Bar", 107},
            {"broker page", 32777},
            {"broker in browser", 32784},
            {"other tool", 32837},
            {"Refresh", 32773},
            {"Stock Properties", 32836},
            {"settings", 32825},
            {"New Window", 57648},
            {"Cascade", 57650},
            {"Tile", 57651},
            {"Arrange Icons", 57649},
            {"window list", 0xFF00},
            {"More Windows", 0xFF09},
            {"Add Stock", 32820},
            {"Delete Stock", 32827},
            {"watch Properties", 32816},
            {"Alarm On/Off", 32821},
            {"broker link", 32824},
            {"Help Topics", 57667},
            {"Kestrune Development", 32782},
            {"About", 57664},
            {"Back", 32787},
            {"Forward", 32788},
            {"Stop", 32778},
            {"Search", 32790},
            {"Favorites", 32792},
            {"Print", 57607},
            {"Performance", 32870},
            {"Chart", 32871},
        };
        for (const auto& [name, id] : commands)
            QTest::newRow(name) << id;
    }
    void commandAnchors() {
        QFETCH(int, command);
        static const QSet<QString> ids =
            idsOf(readText(QDir(helpDir()).filePath(QStringLiteral("default.htm"))));
        const QString anchor = QString::asprintf("0x%05X", 0x10000 + command);
        QVERIFY2(ids.contains(anchor), qPrintable(anchor));
    }
};

QTEST_APPLESS_MAIN(TestHelpPages)
#include "test_helppages.moc"
