#pragma once
// Wave files for the alarm sound tests.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace wavefile {

inline QByteArray le(quint32 v, int size) {
    QByteArray b;
    for (int i = 0; i < size; ++i, v >>= 8)
        b.append(char(v & 0xFF));
    return b;
}
inline QByteArray le32(quint32 v) {
    return le(v, 4);
}
inline QByteArray le16(quint16 v) {
    return le(v, 2);
}

// RIFF header, an optional extra chunk of odd size, "fmt " with the format tag, "data".
inline QByteArray wave(quint16 formatTag = 1, bool withData = true, bool extraChunk = false) {
    QByteArray body = "WAVE";
    if (extraChunk)
        body += "LIST" + le32(3) + "abc" + '\0';
    body += "fmt " + le32(16) + le16(formatTag) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16);
    if (withData)
        body += "data" + le32(4) + QByteArray(4, '\1');
    return "RIFF" + le32(quint32(body.size())) + body;
}

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace wavefile
