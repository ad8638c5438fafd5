#include "cp1252.h"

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

const std::array<unsigned char, 256> kCp1252Upper = MakeUpper();

char16_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

QString DecodeCp1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* w = out.data();
    for (char c : bytes)
        *w++ = QChar(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

bool EncodeCp1252(QStringView text, QByteArray* out) {
    out->resize(text.size());
    char* w = out->data();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *w++ = static_cast<char>(c);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == c) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        *w++ = static_cast<char>(0x80 + found);
    }
    return true;
}
