#include "archive.h"

#include "cp1252.h"

#include <QtEndian>

#include <cstring>

namespace records {
namespace {

constexpr quint8 kEscape = 0xFF;
constexpr quint16 kWideMarker = 0xFFFE;
constexpr quint16 kLong = 0xFFFF;

} // namespace
} // namespace records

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
    if (size > 0)
        std::memcpy(Grow(qsizetype(size)), bytes, size_t(size));
}

void CArchive::Pass(qsizetype end) {
    end = end < 0 ? m_size : std::min(end, m_size);
    if (!m_sink || end <= m_passed)
        return;
    const qsizetype from = m_passed;
    m_passed = end;
    m_sink(m_buffer.constData() + from, end - from);
}

void CArchive::Read(void* bytes, qint64 size) {
    if (size < 0 || size > BytesLeft())
        ThrowEndOfFile();
    std::memcpy(bytes, m_data.data() + m_pos, size_t(size));
    m_pos += size;
}

void CArchive::WriteLength(quint32 n) {
    if (n < records::kEscape) {
        WriteLE(quint8(n));
        return;
    }
    WriteLE(records::kEscape);
    if (n < records::kWideMarker) {
        WriteLE(quint16(n));
        return;
    }
    WriteLE(records::kLong);
    WriteLE(n);
}

CArchive& CArchive::operator<<(const QString& value) {
    const qsizetype start = m_size;
    WriteLength(quint32(value.size()));
    if (ToCp1252(value, Grow(value.size())))
        return *this;
    m_size = start;
    // Text the code page cannot hold keeps every character in the wide form.
    WriteLE(records::kEscape);
    WriteLE(records::kWideMarker);
    WriteLength(quint32(value.size()));
    for (QChar c : value)
        WriteLE(quint16(c.unicode()));
    return *this;
}

qint64 CArchive::StoredSize(const QString& value) {
    const bool fits = FitsCp1252(value);
    const qint64 n = value.size();
    const qint64 prefix = n < records::kEscape ? 1 : n < records::kWideMarker ? 3 : 7;
    return fits ? prefix + n : 3 + prefix + 2 * n;
}

quint32 CArchive::ReadLength(quint8 first) {
    if (first < records::kEscape)
        return first;
    const quint16 w = ReadLE<quint16>();
    return w != records::kLong ? w : ReadLE<quint32>();
}

CArchive& CArchive::operator>>(QString& value) {
    const quint8 first = ReadLE<quint8>();
    bool wide = false;
    quint32 n = first;
    if (first == records::kEscape) {
        const quint16 w = ReadLE<quint16>();
        if (w == records::kWideMarker) {
            wide = true;
            n = ReadLength(ReadLE<quint8>());
        } else {
            n = w != records::kLong ? w : ReadLE<quint32>();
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
