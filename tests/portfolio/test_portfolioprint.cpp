// The printed portfolio: its title, the nine columns of every holding on pages
// that repeat the heading, the cash and the totals; painted into a recording
// device and into a PDF file.

#include "portfoliofixture.h"
#include "printout.h"
#include "printsetup.h"

#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A paint device that keeps the texts drawn on it, page by page, and where each
// went across the page; as large and as fine as the page it stands for.
class CTextRecorder : public QPaintDevice {
public:
    CTextRecorder() = default;
    CTextRecorder(const QSize& size, int dpi) : m_size(size), m_dpi(dpi) {}
    struct Span {
        QString text;
        qreal left;
        qreal right;
    };
    class Engine : public QPaintEngine {
    public:
        explicit Engine(CTextRecorder* owner) : m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            m_owner->pages.last() << item.text();
            m_owner->spans.append({item.text(), at.x(), at.x() + item.width()});
        }
        Type type() const override { return User; }

    private:
        CTextRecorder* m_owner;
    };
    QList<QStringList> pages{QStringList()};
    QList<Span> spans;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    QSize m_size{1600, 400};
    int m_dpi = 96;
    mutable Engine m_engine{const_cast<CTextRecorder*>(this)};
};

} // namespace

class TestPortfolioPrint : public QObject {
    Q_OBJECT
    CPortfolioFixture f;

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void pagesRepeatTheHeadingAndEndWithTheTotals() {
        CPrintout out;
        out.m_strTitle = u"Portfolio: Retire"_s;
        out.m_headings = QStringList{u"Ticker"_s, u"Shares"_s};
        out.m_alignRight = {0, 1};
        for (int i = 0; i < 40; ++i)
            out.m_rows.push_back({u"T%1"_s.arg(i), QString::number(i)});
        out.m_totals = {{u"Cash"_s, u"$ 5.00"_s}};
        CTextRecorder device;
        QPainter painter(&device);
        const int pages = out.Paint(painter, QRect(0, 0, 800, 400), [&] {
            device.pages.append(QStringList());
            return true;
        });
        painter.end();
        QVERIFY(pages > 1);
        QCOMPARE(int(device.pages.size()), pages);
        QStringList rows;
        for (const QStringList& page : device.pages) {
            QCOMPARE(page.mid(0, 3), (QStringList{u"Portfolio: Retire"_s, u"Ticker"_s, u"Shares"_s}));
            for (const QString& t : page) {
                if (t.startsWith(u'T') && t != u"Ticker"_s)
                    rows << t;
            }
        }
        QCOMPARE(rows.size(), 40);
        QCOMPARE(rows.first(), u"T0"_s);
        QCOMPARE(rows.last(), u"T39"_s);
        QCOMPARE(device.pages.last().mid(device.pages.last().size() - 2),
                 (QStringList{u"Cash"_s, u"$ 5.00"_s}));
    }

    void portfolioPrintout() {
        const QString path = f.MakePortfolio(u"Retire"_s, 100.5, {{u"IBM"_s, 10, 40}, {u"MSFT"_s, 5, 20}});
        CTavinelView* view = f.Open(path);
        for (const auto& h : view->GetUserObj()->m_holdings)
            h->m_dLastTrade = 50;
        view->RefreshRows();
        // The tickers read from the left, every number from the right.
        QCOMPARE(view->MakePrintout().m_alignRight, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1}));

        CTextRecorder device;
        QPainter painter(&device);
        view->MakePrintout().Paint(painter, QRect(0, 0, 1600, 400), [] { return false; });
        painter.end();
        const QStringList texts = device.pages.first();
        QCOMPARE(texts.mid(0, 10), (QStringList{u"Portfolio: Retire (Retire)"_s, u"Ticker"_s, u"Shares"_s,
                                                u"Pur Price"_s, u"Pur Cost"_s, u"Curr Price"_s, u"Change"_s,
                                                u"Curr Value"_s, u"Profit/Loss"_s, u"Last Trade Time"_s}));
        QCOMPARE(texts.mid(10, 8), (QStringList{u"IBM"_s, u"10"_s, u"$ 40.00"_s, u"$ 400.00"_s, u"50.00"_s,
                                                u"0.00"_s, u"$ 500.00"_s, u"$ 100.00"_s}));
        const int total = int(texts.indexOf(u"Total"_s));
        QVERIFY(total > 0);
        QCOMPARE(texts.mid(total), (QStringList{u"Total"_s, u"$ 250.00"_s, u"Total Value"_s, u"$ 750.00"_s,
                                                u"Cash"_s, u"$ 100.50"_s, u"Grand Total"_s, u"$ 850.50"_s}));

        // The same pages as a PDF file.
        const QString file = f.dir->filePath(u"retire.pdf"_s);
        {
            QPdfWriter pdf(file);
            view->PrintPortfolio(&pdf);
        }
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString bytes = QString::fromLatin1(out.readAll());
        QVERIFY(bytes.startsWith(u"%PDF"_s));
        QCOMPARE(int(bytes.count(QRegularExpression(u"/Type\\s*/Page(?!s)"_s))), 1);
        QVERIFY(f.prompt->asked.isEmpty());
    }

    // The page of a PDF file, in points (width, height).
    static QSize PdfPage(const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return QSize();
        const QString text = QString::fromLatin1(in.readAll());
        const auto m =
            QRegularExpression(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)"_s).match(text);
        return m.hasMatch() ? QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()))
                            : QSize();
    }

    void printUsesThePrinterOfPrintSetup_data() {
        QTest::addColumn<UINT>("command");
        QTest::newRow("print direct") << ID_FILE_PRINT_DIRECT;
        QTest::newRow("print, with its dialog") << ID_FILE_PRINT;
    }
    void printUsesThePrinterOfPrintSetup() {
        QFETCH(UINT, command);
        CTavinelView* view = f.Open(f.MakePortfolio(u"Retire"_s, 1, {{u"IBM"_s, 1, 1}}));
        QVERIFY(view);
        const QString file = f.dir->filePath(u"chosen.pdf"_s);
        CScriptedPrintSetup setup;
        setup.PushAnswer([&](QPrinter& printer) {
            printer.setOutputFileName(file);
            printer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
            return true;
        });
        f.app->SetPrintSetupPrompt(&setup);
        QVERIFY(f.Command(ID_FILE_PRINT_SETUP));
        QVERIFY(!QFile::exists(file));

        QString dialogFile;
        if (command == ID_FILE_PRINT) {
            WhenDialog([&](QDialog* dlg) {
                if (auto* print = qobject_cast<QPrintDialog*>(dlg))
                    dialogFile = print->printer()->outputFileName();
                dlg->accept();
            });
        }
        QVERIFY(f.Command(command));
        if (command == ID_FILE_PRINT)
            QCOMPARE(dialogFile, file);
        QVERIFY(QFile::exists(file));
        // A5 across: 210 by 148 millimetres.
        QCOMPARE(PdfPage(file), QSize(595, 420));
        QVERIFY(f.prompt->asked.isEmpty());
        // The choice stays for the next print.
        QVERIFY(QFile::remove(file));
        QVERIFY(f.Command(ID_FILE_PRINT_DIRECT));
        QCOMPARE(PdfPage(file), QSize(595, 420));
    }

    // Every column fits across the paper: the widest texts a portfolio has (a
    // nine-digit holding, dates with their time) whole, each column inside the
    // page's printable width, the last one too.
    void allNineColumnsFitAcrossThePage_data() {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("A4") << QPageSize::A4 << QPageLayout::Portrait;
        QTest::newRow("Letter") << QPageSize::Letter << QPageLayout::Portrait;
        QTest::newRow("A4 across") << QPageSize::A4 << QPageLayout::Landscape;
    }
    void allNineColumnsFitAcrossThePage() {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        const QString path =
            f.MakePortfolio(u"Retire"_s, 99999999.99, {{u"BRK.A"_s, 1000, 99999.99}, {u"IBM"_s, 10, 40}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        for (const auto& h : view->GetUserObj()->m_holdings) {
            h->m_dLastTrade = 99999.99;
            h->m_dChange = -9999.99;
            h->m_dtLastTrade = COleDateTime(2026, 12, 28, 16, 1, 59);
        }
        view->RefreshRows();

        // The page a printer of that paper gives, at the printer's resolution.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(paper));
        printer.setPageOrientation(orientation);
        const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        CTextRecorder device(page.size(), printer.resolution());
        const CPrintout out = view->MakePrintout();
        QPainter painter(&device);
        out.Paint(painter, page, [] { return false; });
        const CPrintout::Layout layout = out.MakeLayout(&device, page, painter.font());
        painter.end();

        QCOMPARE(int(layout.cells.size()), 9);
        for (const QRect& cell : layout.cells) {
            QVERIFY(cell.left() >= page.left());
            QVERIFY2(cell.left() + cell.width() <= page.left() + page.width(),
                     qPrintable(u"%1 + %2 > %3"_s.arg(cell.left()).arg(cell.width()).arg(page.width())));
        }
        // Every text of the list as the window has it, nothing shortened or past the edge.
        QStringList texts;
        for (const CTextRecorder::Span& span : device.spans) {
            texts << span.text;
            QVERIFY2(span.left >= page.left() && span.right <= page.left() + page.width(),
                     qPrintable(u"%1 at %2..%3"_s.arg(span.text).arg(span.left).arg(span.right)));
        }
        const CListCtrl& list = view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            for (int col = 0; col < 9; ++col)
                QVERIFY2(texts.contains(list.ItemText(row, col)), qPrintable(list.ItemText(row, col)));
        }
        QVERIFY(texts.contains(u"Last Trade Time"_s));
        QVERIFY(texts.contains(u"$ 99999990.00"_s));
        QVERIFY(texts.contains(u"Grand Total"_s));
    }

    // The name the print dialog gets, which a print to file proposes.
    void printToFileProposesANameWithoutAColon() {
        CTavinelView* view = f.Open(f.MakePortfolio(u"Retire"_s, 1, {{u"IBM"_s, 1, 1}}));
        QVERIFY(view);
        QString docName;
        WhenDialog([&](QDialog* dlg) {
            if (auto* print = qobject_cast<QPrintDialog*>(dlg))
                docName = print->printer()->docName();
            dlg->reject();
        });
        QVERIFY(f.Command(ID_FILE_PRINT));
        QCOMPARE(docName, u"Retire.tvp"_s);
    }

    void printNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("a file") << u"/home/u/Documents/Tavinel/Growth Fund.tvp"_s
                                << u"Portfolio: Growth Fund"_s << u"Growth Fund.tvp"_s;
        QTest::newRow("no file yet") << QString() << u"Portfolio: a/b*c?"_s << u"Portfolio a b c"_s;
    }
    void printNames() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(PrintDocumentName(path, title), name);
    }

    void previewShowsThePortfolio() {
        CTavinelView* view = f.Open(f.MakePortfolio(u"Preview"_s, 1, {{u"IBM"_s, 1, 1}}));
        QVERIFY(view);
        bool shown = false;
        WhenDialog([&](QDialog* dlg) {
            shown = qobject_cast<QPrintPreviewDialog*>(dlg) != nullptr;
            dlg->reject();
        });
        QVERIFY(f.Command(ID_FILE_PRINT_PREVIEW));
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestPortfolioPrint)
#include "test_portfolioprint.moc"
