#pragma once
// Builds the expected bytes of a stored stream by hand, independent of CArchive.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

class ByteBuilder {
public:
    ByteBuilder& u8(quint8 v) {
        m_bytes.append(char(v));
        return *this;
    }
    ByteBuilder& u16(quint16 v) {
        const quint16 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char*>(&le), 2);
        return *this;
    }
    ByteBuilder& i32(qint32 v) {
        const qint32 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char*>(&le), 4);
        return *this;
    }
    ByteBuilder& f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        bits = qToLittleEndian(bits);
        m_bytes.append(reinterpret_cast<const char*>(&bits), 8);
        return *this;
    }
    ByteBuilder& date(qint32 status, double value) { return i32(status).f64(value); }
    // A narrow string of Latin-1 text with the one-byte prefix.
    ByteBuilder& str(const char* latin1) {
        const qsizetype n = qsizetype(std::strlen(latin1));
        u8(quint8(n));
        m_bytes.append(latin1, n);
        return *this;
    }
    ByteBuilder& raw(const QByteArray& b) {
        m_bytes.append(b);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
