// Renders the project's SVG icons to PNG files and draws contact sheets, as Qt itself draws them.
//   tavinel_render_icons render SRC.svg SIZE OUT.png
//   tavinel_render_icons sheet OUT.png FILE...
// Used by resources/tools/make_icons.py; the build does not run it.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

static QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

static QImage renderAt(const QString& file, int size) {
    QImageReader reader(file);
    if (reader.format() == "svg")
        reader.setScaledSize(QSize(size, size));
    QImage img = reader.read();
    if (img.isNull()) {
        err() << file << ": " << reader.errorString() << Qt::endl;
        return img;
    }
    img = img.convertToFormat(QImage::Format_ARGB32);
    if (img.width() != size)
        img = img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

static int render(const QString& src, int size, const QString& out) {
    const QImage img = renderAt(src, size);
    if (img.isNull())
        return 1;
    if (!img.save(out, "PNG")) {
        err() << "cannot write " << out << Qt::endl;
        return 1;
    }
    return 0;
}

// One row per file: the picture at 16, 24 and 48 pixels and the 16-pixel one enlarged three times
// (to judge its pixels) on light ground, at 16 and 24 pixels on dark ground, then its name.
static int sheet(const QString& out, const QStringList& files) {
    const int sizes[] = {16, 24, 48};
    const int cell = 56;
    const int nameWidth = 300;
    const QColor light(0xf4, 0xf4, 0xf4);
    const QColor dark(0x30, 0x34, 0x38);
    QImage page(nameWidth + 6 * cell, cell * int(files.size()), QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    int y = 0;
    for (const QString& file : files) {
        p.fillRect(QRect(0, y, 4 * cell, cell), light);
        p.fillRect(QRect(4 * cell, y, 2 * cell, cell), dark);
        auto place = [&](const QImage& img, int column) {
            p.drawImage(column * cell + (cell - img.width()) / 2, y + (cell - img.height()) / 2, img);
        };
        for (int i = 0; i < 3; ++i) {
            QImage img = renderAt(file, sizes[i]);
            if (img.isNull())
                return 1;
            img.setDevicePixelRatio(1);
            place(img, i);
            if (i < 2)
                place(img, 4 + i);
            if (i == 0)
                place(img.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation), 3);
        }
        p.setPen(Qt::black);
        p.drawText(QRect(6 * cell + 8, y, nameWidth - 8, cell), Qt::AlignVCenter,
                   QFileInfo(file).dir().dirName() + u'/' + QFileInfo(file).fileName());
        y += cell;
    }
    p.end();
    return page.save(out, "PNG") ? 0 : 1;
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == u"render") {
        bool ok = false;
        const int size = args.at(3).toInt(&ok);
        if (ok && size > 0)
            return render(args.at(2), size, args.at(4));
    } else if (args.size() >= 4 && args.at(1) == u"sheet") {
        return sheet(args.at(2), args.mid(3));
    }
    err() << "usage: tavinel_render_icons render SRC.svg SIZE OUT.png | sheet OUT.png FILE..." << Qt::endl;
    return 2;
}
