#include "archive.h"

#include "cp1252.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr quint8 kEscape = 0xFF;
constexpr quint16 kWideMarker = 0xFFFE;
constexpr quint16 kLong = 0xFFFF;

} // namespace

CArchive::CArchive(const QString& fileName) : m_mode(store), m_strFileName(fileName) {}

CArchive::CArchive(QByteArrayView data, const QString& fileName)
    : m_mode(load), m_strFileName(fileName), m_data(data) {}

void CArchive::ThrowEndOfFile() const {
    throw CFileException(CFileException::endOfFile, m_strFileName);
}

void CArchive::ThrowGeneric() const {
    throw CFileException(CFileException::genericException, m_strFileName);
}

void CArchive::Write(const void* bytes, qint64 size) {
    m_buffer.append(static_cast<const char*>(bytes), qsizetype(size));
}

void CArchive::Read(void* bytes, qint64 size) {
    if (size < 0 || size > BytesLeft())
        ThrowEndOfFile();
    std::memcpy(bytes, m_data.data() + m_pos, size_t(size));
    m_pos += size;
}

CArchive& CArchive::operator<<(qint32 value) {
    const qint32 le = qToLittleEndian(value);
    Write(&le, sizeof le);
    return *this;
}

CArchive& CArchive::operator<<(quint32 value) {
    const quint32 le = qToLittleEndian(value);
    Write(&le, sizeof le);
    return *this;
}

CArchive& CArchive::operator<<(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    Write(&bits, sizeof bits);
    return *this;
}

CArchive& CArchive::operator<<(const COleDateTime& value) {
    return *this << qint32(value.m_status) << value.m_dt;
}

void CArchive::WriteLength(quint32 n) {
    if (n < kEscape) {
        const quint8 b = quint8(n);
        Write(&b, 1);
        return;
    }
    Write(&kEscape, 1);
    if (n < kWideMarker) {
        const quint16 w = qToLittleEndian(quint16(n));
        Write(&w, 2);
        return;
    }
    const quint16 w = qToLittleEndian(kLong);
    Write(&w, 2);
    *this << n;
}

CArchive& CArchive::operator<<(const QString& value) {
    QByteArray narrow;
    if (ToCp1252(value, &narrow)) {
        WriteLength(quint32(narrow.size()));
        Write(narrow.constData(), narrow.size());
        return *this;
    }
    // Text the code page cannot hold keeps every character in the wide form.
    Write(&kEscape, 1);
    const quint16 marker = qToLittleEndian(kWideMarker);
    Write(&marker, 2);
    WriteLength(quint32(value.size()));
    for (QChar c : value) {
        const quint16 u = qToLittleEndian(quint16(c.unicode()));
        Write(&u, 2);
    }
    return *this;
}

qint64 CArchive::StoredSize(const QString& value) {
    QByteArray narrow;
    const bool fits = ToCp1252(value, &narrow);
    const qint64 n = value.size();
    const qint64 prefix = n < kEscape ? 1 : n < kWideMarker ? 3 : 7;
    return fits ? prefix + n : 3 + prefix + 2 * n;
}

CArchive& CArchive::operator>>(qint32& value) {
    qint32 le;
    Read(&le, sizeof le);
    value = qFromLittleEndian(le);
    return *this;
}

CArchive& CArchive::operator>>(quint32& value) {
    quint32 le;
    Read(&le, sizeof le);
    value = qFromLittleEndian(le);
    return *this;
}

CArchive& CArchive::operator>>(double& value) {
    quint64 bits;
    Read(&bits, sizeof bits);
    bits = qFromLittleEndian(bits);
    std::memcpy(&value, &bits, sizeof value);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTime& value) {
    qint32 status;
    double dt;
    *this >> status >> dt;
    value.m_status = COleDateTime::DateTimeStatus(status);
    value.m_dt = dt;
    return *this;
}

quint32 CArchive::ReadLength(quint8 first) {
    if (first < kEscape)
        return first;
    quint16 w;
    Read(&w, 2);
    w = qFromLittleEndian(w);
    if (w != kLong)
        return w;
    quint32 n;
    *this >> n;
    return n;
}

CArchive& CArchive::operator>>(QString& value) {
    quint8 first;
    Read(&first, 1);
    bool wide = false;
    quint32 n = first;
    if (first == kEscape) {
        quint16 w;
        Read(&w, 2);
        w = qFromLittleEndian(w);
        if (w == kWideMarker) {
            wide = true;
            quint8 again;
            Read(&again, 1);
            n = ReadLength(again);
        } else if (w == kLong) {
            *this >> n;
        } else {
            n = w;
        }
    }
    // The length is checked against what the file holds before any text is made.
    const qint64 bytes = wide ? 2 * qint64(n) : qint64(n);
    if (bytes > BytesLeft())
        ThrowEndOfFile();
    const char* p = m_data.data() + m_pos;
    m_pos += bytes;
    if (n == 0) {
        value = QString();
    } else if (!wide) {
        value = FromCp1252(p, n);
    } else {
        value = QString(qsizetype(n), Qt::Uninitialized);
        QChar* d = value.data();
        for (quint32 i = 0; i < n; ++i)
            d[i] = QChar(qFromLittleEndian<quint16>(p + 2 * qint64(i)));
    }
    return *this;
}

quint32 CArchive::ReadCount(qint64 minRecordSize) {
    quint32 count;
    *this >> count;
    if (minRecordSize > 0 && qint64(count) > BytesLeft() / minRecordSize)
        ThrowEndOfFile();
    return count;
}
