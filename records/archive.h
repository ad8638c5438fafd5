#pragma once
// The byte stream of every document file and of the "Stock List" transfer data:
// little-endian 32-bit integers and doubles, dates as status then value, strings
// with a length prefix. Nothing is tagged; each reader knows what comes next.
//
// Storing appends to a buffer that the document then writes to disk in one atomic
// save. Loading reads from the whole file's bytes; reading past their end, or a
// length or count the bytes left cannot hold, throws the end-of-file error
// (CFileException::endOfFile) before anything is allocated for it.

#include "fileexception.h"
#include "oledatetime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

class CSharedTexts;

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // A storing archive; the bytes collect in GetBuffer().
    explicit CArchive(const QString& fileName = QString());
    // A loading archive over data, which must outlive it.
    CArchive(QByteArrayView data, const QString& fileName);
    // A loading archive that reads the open file fd (size bytes when opened) as it
    // goes, about a megabyte at a time: a large file is never held whole, and the
    // bytes are parsed where the read put them. Read errors throw as CFileException.
    CArchive(int fd, qint64 size, const QString& fileName);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    const QString& GetFileName() const { return m_strFileName; }

    // Storing: room for about size bytes, to spare regrowing a large buffer.
    void Reserve(qsizetype size) {
        if (size > m_buffer.size())
            m_buffer.resize(size);
    }
    // Storing: everything written so far.
    const QByteArray& GetBuffer() {
        m_buffer.truncate(m_size); // keeps the capacity for what follows
        return m_buffer;
    }
    QByteArray TakeBuffer() {
        m_buffer.truncate(m_size);
        m_size = 0;
        m_passed = 0;
        return std::move(m_buffer);
    }
    // Storing: starts again from nothing, keeping the room.
    void Rewind() {
        m_size = 0;
        m_passed = 0;
    }
    // Storing: the bytes stored so far.
    qsizetype Size() const { return m_size; }
    // Storing: size bytes added at the end, to be filled in place (by helper threads);
    // the pointer holds until the next store.
    char* Extend(qsizetype size) { return Grow(size); }
    // Storing: the room left before the buffer must grow, and the stored bytes cut back to size.
    qsizetype Room() const { return m_buffer.size() - m_size; }
    void Truncate(qsizetype size) { m_size = std::clamp(size, m_passed, m_size); }
    // Storing: where the stored bytes go as they are made (a file being written), so a
    // large document is written while its later parts are still being stored.
    using Sink = std::function<void(const char*, qsizetype)>;
    void SetSink(Sink sink) { m_sink = std::move(sink); }
    // Hands the sink the bytes stored since the last pass, up to end (all of them when
    // -1); those bytes must not change after. Throws what the sink throws.
    void Pass(qsizetype end = -1);
    // Loading: bytes not read yet (from a file: as many as it had when opened).
    qint64 BytesLeft() const { return m_data.size() - m_pos + m_nUnread; }
    // Loading: false when nothing is left, not even in a file read as it goes.
    bool AtEnd();

    void Write(const void* bytes, qint64 size);
    void Read(void* bytes, qint64 size);

    CArchive& operator<<(qint32 value) {
        WriteLE(value);
        return *this;
    }
    CArchive& operator<<(quint32 value) {
        WriteLE(value);
        return *this;
    }
    CArchive& operator<<(double value) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        WriteLE(bits);
        return *this;
    }
    CArchive& operator<<(const COleDateTime& value) { return *this << qint32(value.m_status) << value.m_dt; }
    // Windows-1252 when the text fits, otherwise the wide form (FF FFFE, length, UTF-16LE).
    CArchive& operator<<(const QString& value);

    CArchive& operator>>(qint32& value) {
        value = ReadLE<qint32>();
        return *this;
    }
    CArchive& operator>>(quint32& value) {
        value = ReadLE<quint32>();
        return *this;
    }
    CArchive& operator>>(double& value) {
        const quint64 bits = ReadLE<quint64>();
        std::memcpy(&value, &bits, sizeof value);
        return *this;
    }
    CArchive& operator>>(COleDateTime& value) {
        value.m_status = COleDateTime::DateTimeStatus(ReadLE<qint32>());
        return *this >> value.m_dt;
    }
    CArchive& operator>>(QString& value);
    // Loading: a string as >> reads it, made once for equal bytes while texts are
    // given (a load's tickers).
    void SetSharedTexts(CSharedTexts* texts) { m_pSharedTexts = texts; }
    CArchive& ReadShared(QString& value);

    // Reads a 32-bit record count and checks that the bytes left can hold that many
    // records of at least minRecordSize bytes each.
    quint32 ReadCount(qint64 minRecordSize);

    // Stored size of a string, for callers that size records.
    static qint64 StoredSize(const QString& value);

    [[noreturn]] void ThrowEndOfFile() const;
    // The platform's generic file error ("An unknown error occurred while accessing %1.").
    [[noreturn]] void ThrowGeneric() const;

private:
    // Fixed-size little-endian values, inlined where the stream is parsed.
    template <typename T> T ReadLE() {
        if (qint64(sizeof(T)) > m_data.size() - m_pos)
            Fill(qint64(sizeof(T)));
        T v;
        std::memcpy(&v, m_data.data() + m_pos, sizeof(T));
        m_pos += qint64(sizeof(T));
        return qFromLittleEndian(v);
    }
    template <typename T> void WriteLE(T v) {
        v = qToLittleEndian(v);
        std::memcpy(Grow(qsizetype(sizeof(T))), &v, sizeof(T));
    }
    // Room for n more bytes at the end of what is stored; the buffer grows by halves
    // of itself, so storing a large document copies it only a few times.
    char* Grow(qsizetype n) {
        if (m_buffer.size() - m_size < n)
            m_buffer.resize(std::max(m_size + n, m_buffer.size() + m_buffer.size() / 2 + 4096));
        char* at = m_buffer.data() + m_size;
        m_size += n;
        return at;
    }

    // Loading: makes the next n bytes lie at m_data + m_pos, reading on in a file
    // read as it goes; the end-of-file error when there are not that many.
    void Fill(qint64 n);
    void WriteLength(quint32 n);
    quint32 ReadLength(quint8 first);
    // Reads a string's length prefix and checks its text is there: its character
    // count and its size in bytes. wide, when given, says whether it is UTF-16.
    std::pair<quint32, qint64> StringHeader(bool* wide);
    // The text of a string whose header was just read (equal narrow texts made once
    // when shared is given).
    QString TextAt(quint32 n, qint64 bytes, bool wide, CSharedTexts* shared);

    Mode m_mode;
    QString m_strFileName;
    QByteArray m_buffer; // storing: m_size bytes used
    qsizetype m_size = 0;
    Sink m_sink;
    qsizetype m_passed = 0; // storing: bytes handed to the sink
    QByteArrayView m_data;
    qint64 m_pos = 0;
    CSharedTexts* m_pSharedTexts = nullptr;
    int m_fd = -1;        // loading from a file as it goes
    qint64 m_nUnread = 0; // of its size when opened, bytes not read into m_window yet
    QByteArray m_window;  // what m_data views then
};
