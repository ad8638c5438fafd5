// The Performance window and the chart of one ticker come from the module beside the program:
// Qt Charts is mapped with the first of them, not before, and the window the module makes is one of
// the program's own views. A program that keeps its symbols to itself gets a clear message instead.

#include "loopbackport.h"
#include "performancemodule.h"
#include "view.h"
#include "viewtestapp.h"

#include <QFile>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

bool Mapped(const char* library) {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

class TestPerformanceModule : public QObject {
    Q_OBJECT

    std::unique_ptr<CViewTestApp> m_app;

private slots:
    void init() {
        m_app = std::make_unique<CViewTestApp>();
        qputenv("XDG_CACHE_HOME", m_app->FilePath(u"cache"_s).toLocal8Bit());
        // No server answers there: the windows show that, and nothing leaves the machine.
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                          u"http://127.0.0.1:%1"_s.arg(FreeLoopbackPort()));
    }
    void cleanup() { m_app.reset(); }

#ifdef TAVINEL_PROGRAM_KEEPS_ITS_SYMBOLS
    void moduleCannotLoadIntoAProgramThatKeepsItsSymbols() {
        QString error;
        QVERIFY(!MakePerformanceView(m_app->profile, &error));
        QVERIFY2(error.contains(u"undefined symbol"_s), qPrintable(error));
        QVERIFY(!IsPerformanceModuleLoaded());
        QVERIFY(!Mapped("libtavinel_performance"));
        m_app->prompt.PushAnswer(IDOK);
        QVERIFY(!OpenHoldingChart(m_app->main.get(), &m_app->prompt, m_app->profile, u"AMZN"_s, {}));
        const QStringList texts = m_app->prompt.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.constFirst().startsWith(u"The chart of AMZN cannot be shown: "_s),
                 qPrintable(texts.constFirst()));
    }
#else
    void chartsComeWithTheFirstWindow() {
        QVERIFY2(!Mapped("libQt6Charts"), "Qt Charts is loaded before any chart");
        QVERIFY(!Mapped("libtavinel_performance"));
        QVERIFY(!IsPerformanceModuleLoaded());

        QString error;
        CView* view = MakePerformanceView(m_app->profile, &error);
        QVERIFY2(view, qPrintable(error));
        QVERIFY(IsPerformanceModuleLoaded());
        QVERIFY(Mapped("libtavinel_performance"));
        QVERIFY(Mapped("libQt6Charts"));
        // The program's own view class: the framework's casts and commands reach it.
        QVERIFY(qobject_cast<CView*>(view));
        QCOMPARE(view->metaObject()->className(), "CPerformanceView");
        delete view;

        const int before = QApplication::topLevelWidgets().size();
        QVERIFY(OpenHoldingChart(m_app->main.get(), &m_app->prompt, m_app->profile, u"AMZN"_s, {},
                                 QDate(2024, 3, 1)));
        QWidget* chart = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("CHoldingChart"))
                chart = w;
        }
        QVERIFY(chart);
        QCOMPARE(QApplication::topLevelWidgets().size(), before + 1);
        QVERIFY(chart->isVisible());
        chart->close();
    }
#endif
};

QTEST_MAIN(TestPerformanceModule)
#include "test_performancemodule.moc"
