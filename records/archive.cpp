#include "archive.h"

#include "cp1252.h"
#include "sharedtexts.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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

CArchive::CArchive(int fd, qint64 size, const QString& fileName)
    : m_mode(load), m_strFileName(fileName), m_fd(fd), m_nUnread(std::max<qint64>(size, 0)) {}

void CArchive::Fill(qint64 n) {
    const qint64 have = m_data.size() - m_pos;
    if (have >= n)
        return;
    if (m_fd < 0)
        ThrowEndOfFile();
    // A window that fits in the processor's caches: the read copies into memory
    // that is already there instead of a fresh buffer the size of the file.
    constexpr qint64 kWindow = qint64(1) << 20;
    const qint64 room = std::max(n, kWindow);
    if (m_window.size() < room) {
        QByteArray larger(qsizetype(room), Qt::Uninitialized);
        if (have > 0)
            std::memcpy(larger.data(), m_data.data() + m_pos, size_t(have));
        m_window = std::move(larger);
    } else if (have > 0) {
        std::memmove(m_window.data(), m_data.data() + m_pos, size_t(have));
    }
    qint64 filled = have;
    while (filled < room) {
        const ssize_t got = ::read(m_fd, m_window.data() + filled, size_t(room - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CFileException::CauseFromErrno(errno, false), m_strFileName);
        }
        if (got == 0) {
            m_nUnread = 0;
            break;
        }
        filled += got;
        m_nUnread = std::max<qint64>(m_nUnread - got, 0);
    }
    m_data = QByteArrayView(m_window.constData(), filled);
    m_pos = 0;
    if (filled < n)
        ThrowEndOfFile();
}

bool CArchive::AtEnd() {
    if (m_data.size() > m_pos)
        return false;
    try {
        Fill(1);
    } catch (const CFileException& e) {
        if (e.m_cause != CFileException::endOfFile)
            throw;
        return true;
    }
    return false;
}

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
    Fill(size);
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

std::pair<quint32, qint64> CArchive::StringHeader(bool* wideOut) {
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
    Fill(bytes);
    if (wideOut)
        *wideOut = wide;
    return {n, bytes};
}

QString CArchive::TextAt(quint32 n, qint64 bytes, bool wide, CSharedTexts* shared) {
    const char* p = m_data.data() + m_pos;
    m_pos += bytes;
    if (n == 0)
        return QString();
    if (!wide)
        return shared ? shared->Get(QByteArrayView(p, bytes)) : FromCp1252(p, n);
    QString value(qsizetype(n), Qt::Uninitialized);
    QChar* d = value.data();
    for (quint32 i = 0; i < n; ++i)
        d[i] = QChar(qFromLittleEndian<quint16>(p + 2 * qint64(i)));
    return value;
}

CArchive& CArchive::operator>>(QString& value) {
    bool wide = false;
    const auto [n, bytes] = StringHeader(&wide);
    value = TextAt(n, bytes, wide, nullptr);
    return *this;
}

CArchive& CArchive::ReadShared(QString& value) {
    bool wide = false;
    const auto [n, bytes] = StringHeader(&wide);
    value = TextAt(n, bytes, wide, m_pSharedTexts);
    return *this;
}

quint32 CArchive::ReadCount(qint64 minRecordSize) {
    quint32 count;
    *this >> count;
    if (minRecordSize > 0 && qint64(count) > BytesLeft() / minRecordSize)
        ThrowEndOfFile();
    return count;
}
