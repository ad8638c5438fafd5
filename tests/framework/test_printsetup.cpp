// Print Setup as the application keeps it: the page setup asked through its
// prompt, OK keeping the printer, paper, orientation and margins for the print
// commands, Cancel keeping the choice before, and a printer given the kept choice.

#include "testapp.h"

#include "printsetup.h"
#include "profile.h"
#include "scriptedprompt.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

class TestPrintSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CProfile> m_profile;
    CScriptedPrompt m_prompt;
    CScriptedPrintSetup m_setup;
    std::unique_ptr<CTestApp> m_app;
    std::unique_ptr<CTestMainFrame> m_main;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<CProfile>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_setup = CScriptedPrintSetup();
        m_app = std::make_unique<CTestApp>(*m_profile, m_prompt);
        m_app->SetPrintSetupPrompt(&m_setup);
        m_main = std::make_unique<CTestMainFrame>(m_app.get());
        m_app->SetMainWnd(m_main.get());
    }
    void cleanup() {
        m_main.reset();
        m_app.reset();
    }

    void okKeepsTheChoiceCancelKeepsTheOldOne_data() {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QPrinter::ColorMode>("colour");
        QTest::newRow("A5 landscape")
            << QPageSize::A5 << QPageLayout::Landscape << QMarginsF(10, 20, 30, 40) << 1 << QPrinter::Color;
        QTest::newRow("Letter portrait, two grey copies")
            << QPageSize::Letter << QPageLayout::Portrait << QMarginsF(5, 5, 5, 5) << 2
            << QPrinter::GrayScale;
        QTest::newRow("Legal landscape, no margins")
            << QPageSize::Legal << QPageLayout::Landscape << QMarginsF() << 1 << QPrinter::Color;
    }
    void okKeepsTheChoiceCancelKeepsTheOldOne() {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QMarginsF, margins);
        QFETCH(int, copies);
        QFETCH(QPrinter::ColorMode, colour);
        const QString file = m_dir->filePath(QStringLiteral("portfolio.pdf"));
        const QPageLayout chosen(QPageSize(paper), orientation, margins, QPageLayout::Millimeter);
        QVERIFY(!m_app->GetPrinterSettings().IsSet());

        m_setup.PushAnswer([&](QPrinter& printer) {
            printer.setOutputFileName(file);
            printer.setPageLayout(chosen);
            printer.setCopyCount(copies);
            printer.setColorMode(colour);
            return true;
        });
        // The user changes everything again, then cancels.
        m_setup.PushAnswer([&](QPrinter& printer) {
            printer.setOutputFileName(m_dir->filePath(QStringLiteral("other.pdf")));
            printer.setPageOrientation(orientation == QPageLayout::Portrait ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
            return false;
        });
        QVERIFY(m_main->IsCommandEnabled(ID_FILE_PRINT_SETUP));
        QVERIFY(m_main->ExecuteCommand(ID_FILE_PRINT_SETUP));
        QVERIFY(m_main->ExecuteCommand(ID_FILE_PRINT_SETUP));

        // The second setup started from the first one's choice.
        QCOMPARE(m_setup.started.size(), 2);
        QVERIFY(m_setup.started[1].isEquivalentTo(chosen));
        QCOMPARE(m_setup.startedFiles[1], file);

        const CPrinterSettings& kept = m_app->GetPrinterSettings();
        QVERIFY(kept.IsSet());
        QCOMPARE(kept.OutputFileName(), file);
        QVERIFY(kept.PageLayout().isEquivalentTo(chosen));

        // A print command's printer starts from it.
        QPrinter printer(QPrinter::HighResolution);
        kept.ApplyTo(printer);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer.outputFileName(), file);
        QVERIFY(printer.pageLayout().isEquivalentTo(chosen));
        QCOMPARE(printer.copyCount(), copies);
        QCOMPARE(printer.colorMode(), colour);
    }

    void aCancelledFirstSetupKeepsThePrintersDefaults() {
        m_setup.PushAnswer([](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return false;
        });
        QVERIFY(m_main->ExecuteCommand(ID_FILE_PRINT_SETUP));
        QCOMPARE(m_setup.started.size(), 1);
        QVERIFY(!m_app->GetPrinterSettings().IsSet());
        QPrinter printer(QPrinter::HighResolution);
        const QPageLayout defaults = printer.pageLayout();
        m_app->GetPrinterSettings().ApplyTo(printer);
        QVERIFY(printer.pageLayout().isEquivalentTo(defaults));
    }
};

QTEST_MAIN(TestPrintSetup)
#include "test_printsetup.moc"
