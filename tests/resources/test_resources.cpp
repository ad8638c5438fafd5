#include "resourcecatalog.h"
#include "resources.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSoundEffect>
#include <QTest>

#include <cstdlib>

// What a WAV file holds, read from its chunks.
struct CWaveInfo {
    QString error;
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QList<qint16> samples;
};

static CWaveInfo readWave(const QByteArray& bytes) {
    CWaveInfo info;
    auto little = [&](qsizetype at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | uchar(bytes.at(at + i));
        return v;
    };
    auto u32 = [&](qsizetype at) { return little(at, 4); };
    auto u16 = [&](qsizetype at) { return quint16(little(at, 2)); };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        info.error = QStringLiteral("no RIFF WAVE header");
        return info;
    }
    if (u32(4) != quint32(bytes.size() - 8)) {
        info.error = QStringLiteral("RIFF size does not match the file");
        return info;
    }
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size()) {
            info.error = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return info;
        }
        if (id == "fmt " && size >= 16) {
            info.format = u16(body);
            info.channels = u16(body + 2);
            info.sampleRate = int(u32(body + 4));
            info.bitsPerSample = u16(body + 14);
            const quint32 byteRate = u32(body + 8);
            const quint16 blockAlign = u16(body + 12);
            if (blockAlign != info.channels * info.bitsPerSample / 8 ||
                byteRate != quint32(info.sampleRate) * blockAlign) {
                info.error = QStringLiteral("inconsistent byte rate or block alignment");
                return info;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || info.bitsPerSample != 16) {
                info.error = QStringLiteral("data before a 16-bit format chunk");
                return info;
            }
            for (qsizetype i = 0; i + 1 < size; i += 2)
                info.samples.append(qint16(u16(body + i)));
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || info.samples.isEmpty())
        info.error = QStringLiteral("no format or no data chunk");
    return info;
}

// Rising zero crossings per second over part of the samples: the pitch of a plain tone.
static double pitch(const QList<qint16>& s, qsizetype from, qsizetype to, int rate) {
    int crossings = 0;
    for (qsizetype i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0)
            ++crossings;
    return crossings * double(rate) / double(to - from);
}

static int opaquePixels(const QImage& img) {
    int n = 0;
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 128)
                ++n;
    return n;
}

// Mean colour of the clearly visible pixels.
static QColor meanColour(const QImage& img) {
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) > 200) {
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
                ++n;
            }
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

static QString companion2x(const QString& path) {
    QString p = path;
    return p.insert(p.lastIndexOf(u'.'), QStringLiteral("@2x"));
}

class TestResources : public QObject {
    Q_OBJECT
private slots:
    void catalogReadsTheHeader() {
        // A broken header path or pattern would make every data-driven test below run no rows:
        // every path of the header's tables must have been found as a constant.
        const auto all = resourceConstants();
        QSet<QString> paths;
        for (const auto& c : all)
            paths.insert(c.path);
        QCOMPARE(paths.size(), all.size());
        QStringList tables;
        for (const QLatin1String p : kIconAppSizes)
            tables << p;
        for (const auto& image : kToolbarImages)
            tables << image.path;
        for (const QLatin1String p : kListIcons)
            tables << p;
        for (const QLatin1String p : kBusyFrames)
            tables << p;
        tables << kIconAppSvg << kIconDocPortfolio << kIconDocStockWatch << kIconDocHistory << kIconDocBrowser
               << kPictureAboutWebsite << kPictureAboutMail << kSoundAlarmLow << kSoundAlarmHigh
               << kSoundAboutChime << kSoundAboutEcho;
        for (const QString& p : tables)
            QVERIFY2(paths.contains(p), qPrintable(p));
    }

    void imagesLoad_data() {
        QTest::addColumn<QString>("path");
        for (const auto& c : resourceConstants())
            if (!c.path.endsWith(u".wav"))
                QTest::newRow(qPrintable(c.name)) << c.path;
    }
    void imagesLoad() {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(path), "not compiled in");
        QImageReader reader(path);
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        const QIcon icon(path);
        for (int size : {16, 24}) {
            const QPixmap pm = icon.pixmap(QSize(size, size));
            QVERIFY2(!pm.isNull(), qPrintable(QStringLiteral("no pixmap at %1").arg(size)));
            QVERIFY(pm.width() <= size && pm.height() <= size);
            // Something must be drawn, and not a filled square: the shapes need a clear ground.
            const int opaque = opaquePixels(pm.toImage());
            QVERIFY2(opaque > pm.width() * pm.height() / 10, qPrintable(QString::number(opaque)));
        }
    }

    void pixelSizesAreAsNamed_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        static const QRegularExpression sized(QStringLiteral(R"(-(\d+)\.png$)"));
        for (const QLatin1String p : kIconAppSizes) {
            const auto m = sized.match(QString(p));
            QVERIFY(m.hasMatch());
            QTest::newRow(p.data()) << QString(p) << m.captured(1).toInt();
        }
        for (const QLatin1String p : kListIcons) {
            QTest::newRow(p.data()) << QString(p) << 16;
            QTest::newRow(qPrintable(companion2x(p))) << companion2x(p) << 32;
        }
    }
    void pixelSizesAreAsNamed() {
        QFETCH(QString, path);
        QFETCH(int, size);
        QImageReader reader(path);
        QCOMPARE(reader.size(), QSize(size, size));
    }

    void listIconsShowTheirMeaning() {
        // Image list order 0 neutral, 1 up, 2 down: a swapped file would colour gains red.
        const QColor neutral = meanColour(QImage(kListIcons[0]));
        const QColor up = meanColour(QImage(kListIcons[1]));
        const QColor down = meanColour(QImage(kListIcons[2]));
        QVERIFY(neutral.isValid() && up.isValid() && down.isValid());
        QVERIFY2(qAbs(neutral.red() - neutral.green()) < 25 && qAbs(neutral.green() - neutral.blue()) < 25,
                 "neutral icon is not grey");
        QVERIFY2(up.green() > up.red() + 60 && up.green() > up.blue() + 40, "up icon is not green");
        QVERIFY2(down.red() > down.green() + 100 && down.red() > down.blue() + 100, "down icon is not red");
        // The up arrow points up: more of it in the top half's middle column than the bottom's tip.
        const QImage upImg = QImage(kListIcons[1]).convertToFormat(QImage::Format_ARGB32);
        const QImage downImg = QImage(kListIcons[2]).convertToFormat(QImage::Format_ARGB32);
        auto rowWidth = [](const QImage& img, int y) {
            int n = 0;
            for (int x = 0; x < img.width(); ++x)
                n += qAlpha(img.pixel(x, y)) > 128;
            return n;
        };
        QVERIFY(rowWidth(upImg, 7) > rowWidth(upImg, 3));
        QVERIFY(rowWidth(downImg, 8) > rowWidth(downImg, 12));
    }

    void toolbarImagesFollowTheButtons() {
        const int commands[] = {57600, 57601, 32783, 32829, 32793, 32787,
                                32788, 32778, 32773, 32790, 32792, 57607};
        QSet<QString> paths;
        for (std::size_t i = 0; i < kToolbarImages.size(); ++i) {
            QCOMPARE(kToolbarImages[i].command, commands[i]);
            QVERIFY(QFile::exists(QString(kToolbarImages[i].path)));
            paths.insert(QString(kToolbarImages[i].path));
        }
        QCOMPARE(paths.size(), qsizetype(kToolbarImages.size()));
    }

    void busyFramesMove() {
        QCOMPARE(int(kBusyFrames.size()), 12);
        QImage previous;
        for (const QLatin1String frame : kBusyFrames) {
            QImageReader reader{QString(frame)};
            reader.setScaledSize(QSize(kBusyFrameSize, kBusyFrameSize));
            const QImage img = reader.read().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(img.size(), QSize(kBusyFrameSize, kBusyFrameSize));
            if (!previous.isNull())
                QVERIFY2(img != previous, frame.data());
            previous = img;
        }
    }

    void everyResourceHasAConstant() {
        QSet<QString> known;
        for (const auto& c : resourceConstants())
            known.insert(c.path);
        int seen = 0;
        for (const QString& root :
             {QStringLiteral(":/icons"), QStringLiteral(":/animation"), QStringLiteral(":/sounds")}) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                ++seen;
                QString base = path;
                base.remove(QStringLiteral("@2x"));
                QVERIFY2(known.contains(path) || (base != path && known.contains(base)),
                         qPrintable(path + QStringLiteral(" has no constant in resources.h")));
            }
        }
        QVERIFY(seen >= known.size());
    }

    void wavesAreValid_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("minSeconds");
        QTest::addColumn<double>("maxSeconds");
        QTest::addColumn<int>("direction"); // -1 falling, +1 rising, 0 any
        QTest::newRow("low alarm") << QString(kSoundAlarmLow) << 0.3 << 0.5 << -1;
        QTest::newRow("high alarm") << QString(kSoundAlarmHigh) << 0.3 << 0.5 << 1;
        QTest::newRow("about chime") << QString(kSoundAboutChime) << 0.4 << 0.6 << 0;
        QTest::newRow("about echo") << QString(kSoundAboutEcho) << 0.3 << 0.8 << 0;
    }
    void wavesAreValid() {
        QFETCH(QString, path);
        QFETCH(double, minSeconds);
        QFETCH(double, maxSeconds);
        QFETCH(int, direction);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() < 50 * 1024);
        const CWaveInfo w = readWave(bytes);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        QCOMPARE(w.format, 1); // PCM
        QCOMPARE(w.channels, 1);
        QCOMPARE(w.bitsPerSample, 16);
        QVERIFY(w.sampleRate == 22050 || w.sampleRate == 44100);
        const double seconds = double(w.samples.size()) / w.sampleRate;
        QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));
        int peak = 0;
        for (qint16 s : w.samples)
            peak = qMax(peak, std::abs(int(s)));
        QVERIFY2(peak > 8000, "nearly silent");
        // Starting or stopping away from zero clicks in the speaker.
        QVERIFY(std::abs(int(w.samples.first())) < 500);
        QVERIFY(std::abs(int(w.samples.last())) < 500);
        if (direction != 0) {
            const qsizetype n = w.samples.size();
            const double first = pitch(w.samples, 0, n * 2 / 5, w.sampleRate);
            const double second = pitch(w.samples, n * 3 / 5, n, w.sampleRate);
            QVERIFY2(direction < 0 ? first > second * 1.15 : second > first * 1.15,
                     qPrintable(QStringLiteral("%1 Hz then %2 Hz").arg(first).arg(second)));
        }
    }

    void wavesDecodeInSoundEffect_data() {
        QTest::addColumn<QString>("path");
        for (const QLatin1String p : {kSoundAlarmLow, kSoundAlarmHigh, kSoundAboutChime, kSoundAboutEcho})
            QTest::newRow(p.data()) << QString(p);
    }
    void wavesDecodeInSoundEffect() {
        // The watch and About box play them through QSoundEffect; it decodes without a sound device.
        QFETCH(QString, path);
        QSoundEffect effect;
        effect.setSource(resourceUrl(path));
        QTRY_VERIFY_WITH_TIMEOUT(
            effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null, 30000);
        QCOMPARE(effect.status(), QSoundEffect::Ready);
    }

    void resourceUrlForms() {
        QCOMPARE(resourceUrl(kSoundAlarmLow).toString(), QStringLiteral("qrc:/sounds/alarm-low.wav"));
        QCOMPARE(resourceUrl(QStringLiteral("/tmp/x.wav")),
                 QUrl::fromLocalFile(QStringLiteral("/tmp/x.wav")));
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
