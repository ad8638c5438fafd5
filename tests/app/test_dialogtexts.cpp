// Every dialog reads whole on a small screen at twice the size (1024x768, QT_SCALE_FACTOR=2): each
// label's and button's drawn text fits its widget, the caption fits the window, and the window fits
// the screen, and no two of its labels and buttons take the same Alt letter. Measured on the
// widgets as they are laid out and shown.

#include "newdocdlg.h"
#include "otherentrydlg.h"
#include "portfoliopropsdlg.h"
#include "purchasedlg.h"
#include "qtprompt.h"
#include "saledlg.h"
#include "scriptedprompt.h"
#include "settingssheet.h"
#include "splitdlg.h"
#include "stockwatchdlg.h"
#include "tickerobj.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// What the window manager's caption needs beside its text: the icon and three buttons.
constexpr int kCaptionRoom = 120;

// Gives a label's text as it is measured: without the ampersands that mark Alt letters, and only
// up to the first tab. "&Open\tCtrl+O" becomes "Open".
QString Plain(QString text) {
    text.remove(u'&');
    return text.section(u'\t', 0, 0);
}

// Every text of window that does not fit where it is drawn.
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    // In the same device-independent pixels as the widgets' widths, so both sides already have the
    // scale factor in them.
    const QRect screen = window->screen()->availableGeometry();
    if (window->frameGeometry().width() > screen.width() ||
        window->frameGeometry().height() > screen.height())
        cut << u"the window, %1x%2 on %3x%4"_s.arg(window->frameGeometry().width())
                   .arg(window->frameGeometry().height())
                   .arg(screen.width())
                   .arg(screen.height());
    // The window manager draws the caption, not a widget with a font to ask, so the application's
    // font stands in. A window 512 wide leaves 392 for the text.
    const QFontMetrics title(QApplication::font());
    if (title.horizontalAdvance(window->windowTitle()) + kCaptionRoom > window->width())
        cut << u"the caption \"%1\" in %2"_s.arg(window->windowTitle()).arg(window->width());
    // A wrapped label grows in height instead, and for a picture or rich text the width of the
    // source string says nothing about the width drawn, so these are passed over. isVisibleTo
    // leaves out the widgets that are hidden inside the window.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->wordWrap() || !l->pixmap().isNull() ||
            l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            continue;
        // Each line is measured alone, since a text of several lines is as wide as its longest
        // one.
        for (const QString& line : Plain(l->text()).split(u'\n')) {
            if (l->fontMetrics().horizontalAdvance(line) > l->contentsRect().width())
                cut << u"\"%1\" in %2"_s.arg(line).arg(l->contentsRect().width());
        }
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty())
            continue;
        // 8 pixels go to the button's borders: one 80 wide has room for a text of 72.
        int room = b->width() - 8;
        // Check boxes and radio buttons draw their indicator beside the text. The icon's width is
        // taken for it: 80 wide with a 16 pixel icon leaves 56.
        if (qobject_cast<QCheckBox*>(b) || b->inherits("QRadioButton"))
            room = b->width() - b->iconSize().width() - 8;
        if (b->fontMetrics().horizontalAdvance(Plain(b->text())) > room)
            cut << u"button \"%1\" in %2"_s.arg(Plain(b->text())).arg(b->width());
    }
    // The tabs are painted by their bar and are no widgets of their own, so the loops above do not
    // meet them.
    for (QTabBar* t : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < t->count(); ++i) {
            if (t->fontMetrics().horizontalAdvance(Plain(t->tabText(i))) > t->tabRect(i).width() - 8)
                cut << u"tab \"%1\""_s.arg(Plain(t->tabText(i)));
        }
    }
    return cut;
}

// The Alt letters of window that more than one of its shown labels and buttons take:
// Alt then moves between them instead of reaching one.
QStringList SharedMnemonics(QWidget* window) {
    // Keyed by the lower-case letter, so "&Save" and "&sell" count as the same one. The map's
    // order puts the findings in the order of their letters.
    QMap<QChar, QStringList> takers;
    const auto take = [&](const QString& text) {
        // A doubled ampersand is a drawn one and takes no letter. Stepping by two passes over the
        // pair: in "A && &B" the search goes on behind it and finds B. An ampersand at the very
        // end has no letter and is left out.
        for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2)) {
            if (text[i + 1] != u'&') {
                takers[text[i + 1].toLower()] << Plain(text);
                // Only the first letter marked in a text counts, so a text is entered once at
                // most.
                break;
            }
        }
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->isVisibleTo(window))
            take(l->text());
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(window))
            take(b->text());
    }
    QStringList shared;
    for (auto it = takers.cbegin(); it != takers.cend(); ++it) {
        if (it->size() > 1)
            shared << u"Alt+%1: %2"_s.arg(it.key().toUpper(), it->join(u", "_s));
    }
    return shared;
}

// The geometry is only final once the window is shown and its layout events are handled, so both
// come before the measuring. The window is shown without a modal loop, so nothing has to close it.
// An empty list means that nothing was found.
QStringList Shown(QWidget* window) {
    window->show();
    QCoreApplication::processEvents();
    return CutTexts(window) + SharedMnemonics(window);
}

} // namespace

// The tests collect their findings in a list and check it once at the end, so that one failure
// names every text that is cut and not just the first.
class TestDialogTexts : public QObject {
    Q_OBJECT

private slots:
    // Guards what main() sets up: if the platform plugin or the scale factor were not taken, the
    // other tests would measure on another screen and their results would mean nothing. 1024x768
    // divided by 2 is 512x384.
    void theScreenIsSmallAndLarge() {
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(512, 384));
    }

    void portfolioDialogs() {
        CScriptedPrompt prompt;
        CTickerObj holding;
        holding.m_strTicker = u"MSFT"_s;
        holding.m_dShares = 100;
        holding.m_dPurchasePrice = 20;
        holding.m_dLastTrade = 21.25;
        holding.m_dtLastTrade = COleDateTime(2026, 12, 28, 22, 58, 58);
        QStringList cut;
        {
            CPurchaseDlg d(&prompt, QString());
            // Replacing the empty match at the start puts the dialog's name before each finding,
            // which by itself does not say where it was.
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), u"Purchase: "_s);
        }
        for (CSaleDlg::Kind kind : {CSaleDlg::Kind::Sale, CSaleDlg::Kind::Properties}) {
            CSaleDlg d(kind, &prompt, holding);
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), d.windowTitle() + u": "_s);
        }
        {
            CSplitDlg d(&prompt, holding);
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), u"Split: "_s);
        }
        {
            COtherEntryDlg d(&prompt);
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), u"Other Entry: "_s);
        }
        {
            CPortfolioPropsDlg d(&prompt, u"Retirement Savings"_s, 1000.0);
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), u"Portfolio Properties: "_s);
        }
        {
            CStockWatchDlg d(CStockWatchDlg::Mode::Add, holding, &prompt);
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), u"Stock Watch: "_s);
        }
        for (CNewDocDlg::Kind kind : {CNewDocDlg::Kind::Portfolio, CNewDocDlg::Kind::StockWatch}) {
            CNewDocDlg d(kind, &prompt);
            cut << Shown(&d).replaceInStrings(QRegularExpression(u"^"_s), d.windowTitle() + u": "_s);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    }

    void settingsSheet() {
        CScriptedPrompt prompt;
        CSettings sheet(&prompt);
        QStringList cut;
        // Only the page in front has visible widgets, so each of the four is brought up and
        // measured in turn.
        for (int i = 0; i < 4; ++i) {
            sheet.SetActivePage(i);
            cut << Shown(&sheet);
        }
        // What the pages share, such as the caption, is measured in every round and would be
        // reported up to four times.
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    }

    void messageBoxCaptions_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("the import's summary") << u"Import Transactions"_s << u"2 rows booked."_s;
        QTest::newRow("a short message") << u"Tavinel"_s << u"Done."_s;
    }
    void messageBoxCaptions() {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        CQtPrompt prompt;
        QStringList cut;
        // MessageBox() returns only when the box is closed, so the measuring is queued first and
        // runs inside the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget(), 30000);
            QWidget* box = QApplication::activeModalWidget();
            cut = CutTexts(box);
            // Ends the box's loop; without it the call below would not return.
            qobject_cast<QDialog*>(box)->accept();
        });
        prompt.MessageBox(text, MB_OK | MB_ICONINFORMATION, caption);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    }
};

// Written out instead of using QTEST_MAIN, because the platform and the scale factor are read
// while QApplication is constructed and have to be in the environment before that.
int main(int argc, char** argv) {
    // A 1024x768 screen at twice the size: 512x384 for the program.
    QTemporaryDir dir;
    QFile config(dir.filePath(u"screen.json"_s));
    if (!config.open(QIODevice::WriteOnly))
        return 2;
    // The file describes the physical screen with a ratio of 1; the doubling comes from
    // QT_SCALE_FACTOR alone. A ratio of 2 here would multiply with it to 4.
    config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closing flushes the text, so that the plugin reads the whole file when the application
    // starts.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestDialogTexts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogtexts.moc"
