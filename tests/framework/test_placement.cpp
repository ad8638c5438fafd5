// Window placement: the ten-number text, its reading rules, and windows
// placed back where they were.

#include "childframe.h"
#include "profile.h"
#include "windowplacement.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

#include <array>

Q_DECLARE_METATYPE(WINDOWPLACEMENT)

namespace {

// A main window with an MDI area, shown, and a settings file of its own.
struct CMdiHost {
    QTemporaryDir dir;
    CProfile profile{dir.filePath(QStringLiteral("s.ini"))};
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    CMdiHost() {
        main.setCentralWidget(area);
        main.resize(900, 700);
        main.show();
    }
    CChildFrame* NewFrame() {
        auto* frame = new CChildFrame;
        frame->setWidget(new QWidget);
        area->addSubWindow(frame);
        return frame;
    }
};

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void maximizedPositionWritesUnsignedAndReadsBack() {
        WINDOWPLACEMENT wp;
        wp.flags = 0;
        wp.showCmd = SW_SHOWMAXIMIZED;
        wp.maxX = -4;
        wp.maxY = -4;
        wp.left = 10;
        wp.top = 20;
        wp.right = 810;
        wp.bottom = 620;
        const QString text = FormatWindowPlacement(wp);
        QCOMPARE(text, QStringLiteral("0 3 4294967295 4294967295 4294967292 4294967292 10 20 810 620"));
        const WINDOWPLACEMENT back = ParseWindowPlacement(text);
        QCOMPARE(back.maxX, -4);
        QCOMPARE(back.maxY, -4);
        QCOMPARE(back.minX, -1);
        QCOMPARE(back.showCmd, SW_SHOWMAXIMIZED);
        QCOMPARE(back.right, 810);
    }

    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<WINDOWPLACEMENT>("expected");
        // What every read gives: the flags always WPF_SETMINPOSITION.
        const auto wp = [](std::uint32_t show, std::array<std::int32_t, 8> n) {
            WINDOWPLACEMENT w;
            w.flags = WPF_SETMINPOSITION;
            w.showCmd = show;
            w.minX = n[0];
            w.minY = n[1];
            w.maxX = n[2];
            w.maxY = n[3];
            w.left = n[4];
            w.top = n[5];
            w.right = n[6];
            w.bottom = n[7];
            return w;
        };
        QTest::newRow("saved minimized, flags ignored")
            << QStringLiteral("2 2 0 0 -1 -1 5 6 7 8") << wp(SW_SHOWMINIMIZED, {0, 0, -1, -1, 5, 6, 7, 8});
        QTest::newRow("hex, negative hex, missing numbers")
            << QStringLiteral("0 1 0x10 -0X10 0xff 0 10") << wp(1, {16, -16, 255, 0, 10, 0, 0, 0});
        QTest::newRow("show state cut to 16 bits, blanks")
            << QStringLiteral("  7\t65539  0 0 0 0 1 2 3 4  ") << wp(3, {0, 0, 0, 0, 1, 2, 3, 4});
        QTest::newRow("nothing") << QString() << wp(0, {0, 0, 0, 0, 0, 0, 0, 0});
        QTest::newRow("32-bit wrap-around, garbage stops the numbers")
            << QStringLiteral("0 1 0 0 0 0 4294967292 abc 9 9") << wp(1, {0, 0, 0, 0, -4, 0, 0, 0});
    }
    void reading() {
        QFETCH(QString, text);
        QFETCH(WINDOWPLACEMENT, expected);
        const WINDOWPLACEMENT got = ParseWindowPlacement(text);
        QCOMPARE(FormatWindowPlacement(got), FormatWindowPlacement(expected));
    }

    void mainWindowComesBackHidden() {
        QTemporaryDir dir;
        CProfile profile(dir.filePath(QStringLiteral("s.ini")));
        QMainWindow main;
        QVERIFY(
            !RestoreWindowPlacement(profile, &main, QStringLiteral("Window"), true)); // nothing saved: "*"
        main.setGeometry(40, 50, 400, 300);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        SaveWindowPlacement(profile, &main, QStringLiteral("Window"));
        QVERIFY(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Window Position"))
                    .endsWith(QStringLiteral(" 40 50 440 350")));
        QCOMPARE(ReadSavedShowState(profile, QStringLiteral("Window")), int(SW_SHOWNORMAL));

        QMainWindow again;
        QVERIFY(RestoreWindowPlacement(profile, &again, QStringLiteral("Window"), true));
        QVERIFY(!again.isVisible());
        QCOMPARE(again.geometry(), QRect(40, 50, 400, 300));
    }

    void documentWindowKeepsItsShowState() {
        CMdiHost host;
        CProfile& profile = host.profile;
        QVERIFY(QTest::qWaitForWindowExposed(&host.main));
        const QString key = host.dir.filePath(QStringLiteral("Retire.tvp"));

        CChildFrame* frame = host.NewFrame();
        frame->setGeometry(30, 40, 300, 200);
        frame->show();
        frame->showMaximized();
        QVERIFY(frame->isMaximized());
        SaveWindowPlacement(profile, frame, key);
        QCOMPARE(ReadSavedShowState(profile, key), int(SW_SHOWMAXIMIZED));
        const WINDOWPLACEMENT saved = ParseWindowPlacement(
            profile.GetProfileString(QStringLiteral("Settings"), key + QStringLiteral(" Position")));
        QCOMPARE(QRect(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top),
                 QRect(30, 40, 300, 200));
        frame->close();

        CChildFrame* back = host.NewFrame();
        QVERIFY(RestoreWindowPlacement(profile, back, key, false));
        back->show();
        QVERIFY(back->isMaximized());
        back->showNormal();
        QCOMPARE(back->geometry(), QRect(30, 40, 300, 200));

        // Another path has no placement: the window stays where the area put it.
        QVERIFY(!RestoreWindowPlacement(profile, host.NewFrame(),
                                        host.dir.filePath(QStringLiteral("moved/Retire.tvp")), false));
    }

    void minimizedDocumentWindow() {
        CMdiHost host;
        CProfile& profile = host.profile;
        CChildFrame* frame = host.NewFrame();
        frame->setGeometry(10, 10, 200, 150);
        frame->show();
        frame->showMinimized();
        SaveWindowPlacement(profile, frame, QStringLiteral("tavbrowser"));
        QCOMPARE(ReadSavedShowState(profile, QStringLiteral("tavbrowser")), int(SW_SHOWMINIMIZED));
        const WINDOWPLACEMENT read = ParseWindowPlacement(
            profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("tavbrowser Position")));
        QCOMPARE(read.flags, WPF_SETMINPOSITION);
        QCOMPARE(read.showCmd, SW_SHOWMINIMIZED);
        QCOMPARE(read.right - read.left, 200);
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
