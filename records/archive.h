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

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // A storing archive; the bytes collect in GetBuffer().
    explicit CArchive(const QString& fileName = QString());
    // A loading archive over data, which must outlive it.
    CArchive(QByteArrayView data, const QString& fileName);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    const QString& GetFileName() const { return m_strFileName; }

    // Storing: everything written so far.
    const QByteArray& GetBuffer() const { return m_buffer; }
    QByteArray TakeBuffer() { return std::move(m_buffer); }
    // Loading: bytes not read yet.
    qint64 BytesLeft() const { return m_data.size() - m_pos; }

    void Write(const void* bytes, qint64 size);
    void Read(void* bytes, qint64 size);

    CArchive& operator<<(qint32 value);
    CArchive& operator<<(quint32 value);
    CArchive& operator<<(double value);
    CArchive& operator<<(const COleDateTime& value);
    // Windows-1252 when the text fits, otherwise the wide form (FF FFFE, length, UTF-16LE).
    CArchive& operator<<(const QString& value);

    CArchive& operator>>(qint32& value);
    CArchive& operator>>(quint32& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(COleDateTime& value);
    CArchive& operator>>(QString& value);

    // Reads a 32-bit record count and checks that the bytes left can hold that many
    // records of at least minRecordSize bytes each.
    quint32 ReadCount(qint64 minRecordSize);

    // Stored size of a string, for callers that size records.
    static qint64 StoredSize(const QString& value);

    [[noreturn]] void ThrowEndOfFile() const;
    // The platform's generic file error ("An unknown error occurred while accessing %1.").
    [[noreturn]] void ThrowGeneric() const;

private:
    void WriteLength(quint32 n);
    quint32 ReadLength(quint8 first);

    Mode m_mode;
    QString m_strFileName;
    QByteArray m_buffer;
    QByteArrayView m_data;
    qint64 m_pos = 0;
};
