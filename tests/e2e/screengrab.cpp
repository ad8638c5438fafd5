// screengrab OUT.png [X Y W H]: saves the X display's screen, or the rectangle given,
// as a PNG, compressed hard. The end-to-end test takes its pictures with it from outside the program.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    // The picture is of the X server the test runs, whatever platform the caller set.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2 && args.size() != 6) {
        std::fprintf(stderr, "usage: screengrab OUT.png [X Y W H]\n");
        return 2;
    }
    int rect[4] = {0, 0, -1, -1};
    for (int i = 0; i < 4 && args.size() == 6; ++i) {
        bool ok = false;
        rect[i] = args.at(i + 2).toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "screengrab: %s is no number\n", qPrintable(args.at(i + 2)));
            return 2;
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0, rect[0], rect[1], rect[2], rect[3]) : QPixmap();
    if (shot.isNull() || !shot.save(args.at(1), "PNG", 0)) {
        std::fprintf(stderr, "screengrab: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
