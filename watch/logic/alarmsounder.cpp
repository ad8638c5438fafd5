#include "alarmsounder.h"

#include <QFile>
#include <QFileInfo>

namespace watch {
namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

// Little-endian fields read byte by byte (the sanitizer build refuses the
// unaligned reads of qFromLittleEndian on a byte array).
quint32 le(const QByteArray& bytes, int at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

} // namespace
} // namespace watch

bool IsPlayableWave(const QString& path) {
    // A pipe would hold the window's thread in the open; a device has no end.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    bool format = false;
    // Walk the chunks: a 4-byte name, a little-endian size, the data padded to even.
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() != 8)
            return false;
        const quint32 size = watch::le(chunk, 4, 4);
        const QByteArray name = chunk.left(4);
        if (name == "fmt ") {
            const QByteArray fmt = file.read(qMin<qint64>(size, 16));
            if (fmt.size() < 16)
                return false;
            const quint16 tag = quint16(watch::le(fmt, 0, 2));
            const quint16 channels = quint16(watch::le(fmt, 2, 2));
            format =
                (tag == watch::kFormatPcm || tag == watch::kFormatFloat || tag == watch::kFormatExtensible) &&
                channels > 0;
            if (!format)
                return false;
            if (!file.seek(file.pos() + (size - fmt.size()) + (size & 1)))
                return false;
        } else if (name == "data") {
            return format && size > 0;
        } else if (!file.seek(file.pos() + qint64(size) + (size & 1))) {
            return false;
        }
    }
    return false;
}

QString AlarmSoundSource(int useDefault, const QString& file, const QString& builtIn) {
    if (useDefault != 0 || !IsPlayableWave(file))
        return builtIn;
    return file;
}

CAlarmSounder::CAlarmSounder(QString builtInLow, QString builtInHigh, ChoiceFunction choice,
                             PlayFunction play, QObject* parent)
    : QObject(parent), m_strBuiltInLow(std::move(builtInLow)), m_strBuiltInHigh(std::move(builtInHigh)),
      m_fnChoice(std::move(choice)), m_fnPlay(std::move(play)) {
    for (QTimer* t : {&m_lowTimer, &m_highTimer}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    m_lowTimer.setInterval(kLowDelay);
    m_highTimer.setInterval(kHighDelay);
    connect(&m_lowTimer, &QTimer::timeout, this, [this] { Fire(true); });
    connect(&m_highTimer, &QTimer::timeout, this, [this] { Fire(false); });
}

void CAlarmSounder::Start(const CAlarmsReached& reached) {
    if (reached.low)
        m_lowTimer.start();
    if (reached.high)
        m_highTimer.start();
}

void CAlarmSounder::StopAll() {
    m_lowTimer.stop();
    m_highTimer.stop();
}

void CAlarmSounder::Fire(bool low) {
    const CAlarmSoundChoice choice = m_fnChoice ? m_fnChoice() : CAlarmSoundChoice();
    if (choice.m_bAlarmUseSound == 0 || !m_fnPlay)
        return;
    const QString source =
        low ? AlarmSoundSource(choice.m_bAlarmLowDefault, choice.m_strAlarmLowFile, m_strBuiltInLow)
            : AlarmSoundSource(choice.m_bAlarmHighDefault, choice.m_strAlarmHighFile, m_strBuiltInHigh);
    m_fnPlay(source);
}
