// The program's style: the arrow picture of a bar too narrow for its buttons is read
// when first drawn, and it is the picture of the desktop's style.

#include "deferredextensionstyle.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>

namespace {

bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("imageformats/");
}

} // namespace

class TestDeferredExtensionStyle : public QObject {
    Q_OBJECT

private slots:
    void barsLoadNoImagePlugin() {
        QApplication::setStyle(new CDeferredExtensionStyle);
        QMainWindow window;
        auto* bar = new QToolBar(&window);
        window.addToolBar(bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(!ImagePluginLoaded(), "an image format plugin is loaded for the bar's arrow");

        // Drawn, the arrow is the desktop style's own picture.
        const QIcon deferred =
            QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(proxy);
        std::unique_ptr<QStyle> plain(QStyleFactory::create(proxy->baseStyle()->name()));
        QVERIFY(plain);
        const QIcon own = plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!own.pixmap(16, 16).isNull());
        QCOMPARE(deferred.pixmap(16, 16).toImage(), own.pixmap(16, 16).toImage());
        QCOMPARE(deferred.availableSizes(), own.availableSizes());
        // A picture of another kind goes through as it is.
        QCOMPARE(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).availableSizes(),
                 plain->standardIcon(QStyle::SP_DialogOkButton).availableSizes());
    }
};

QTEST_MAIN(TestDeferredExtensionStyle)
#include "test_deferredextensionstyle.moc"
