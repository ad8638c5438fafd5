#include "cp1252.h"

namespace facts {
namespace {

// 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<unsigned char, 256> MakeUpper() {
    std::array<unsigned char, 256> map{};
    for (int i = 0; i < 256; ++i)
        map[size_t(i)] = static_cast<unsigned char>(i);
    for (int i = 'a'; i <= 'z'; ++i)
        map[size_t(i)] = static_cast<unsigned char>(i - 32);
    for (int i = 0xE0; i <= 0xFE; ++i)
        if (i != 0xF7)
            map[size_t(i)] = static_cast<unsigned char>(i - 32);
    map[0x9A] = 0x8A; // s caron
    map[0x9C] = 0x8C; // oe
    map[0x9E] = 0x8E; // z caron
    map[0xFF] = 0x9F; // y diaeresis
    return map;
}

} // namespace
} // namespace facts

const std::array<unsigned char, 256> kCp1252Upper = facts::MakeUpper();

char16_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? facts::kHigh[byte - 0x80] : char16_t(byte);
}

QString FromCp1252(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    // The empty text, never the null one: an empty quote field is a ticker that can be searched.
    if (size <= 0)
        return QStringLiteral("");
    const char* data = bytes.data();
    // Text without the bytes 0x80 to 0x9F is Latin-1, which Qt widens fastest.
    bool latin1 = true;
    for (qsizetype i = 0; i < size; ++i)
        latin1 &= (static_cast<unsigned char>(data[i]) & 0xE0) != 0x80;
    if (latin1)
        return QString::fromLatin1(data, size);
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(data[i])));
    return out;
}

int Cp1252HighByte(char16_t c) {
    for (int i = 0; i < 32; ++i) {
        if (facts::kHigh[i] == c)
            return 0x80 + i;
    }
    return -1;
}

bool FitsCp1252(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u < 0xA0) || u > 0xFF) {
            if (Cp1252Byte(u) < 0)
                return false;
        }
    }
    return true;
}

bool ToCp1252(QStringView text, char* out) {
    const QChar* s = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            out[i] = char(u);
            continue;
        }
        const int b = Cp1252Byte(u);
        if (b < 0)
            return false;
        out[i] = char(b);
    }
    return true;
}
