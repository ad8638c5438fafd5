#include "guid.h"

#include <QHashFunctions>

namespace platform {
namespace {

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool ReadHex(QStringView text, qsizetype& pos, int digits, std::uint64_t& out) {
    out = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size())
            return false;
        const int v = HexValue(text[pos]);
        if (v < 0)
            return false;
        out = (out << 4) | static_cast<std::uint64_t>(v);
    }
    return true;
}

bool ReadDash(QStringView text, qsizetype& pos) {
    if (pos >= text.size() || text[pos] != QLatin1Char('-'))
        return false;
    ++pos;
    return true;
}

} // namespace
} // namespace platform

QString GuidToString(REFGUID g) {
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                             g.Data4[6], g.Data4[7]);
}

bool GuidFromString(QStringView text, GUID* guid) {
    if (text.size() == 38) {
        if (text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
            return false;
        text = text.mid(1, 36);
    }
    if (text.size() != 36)
        return false;
    GUID g{};
    qsizetype pos = 0;
    std::uint64_t v = 0;
    if (!platform::ReadHex(text, pos, 8, v))
        return false;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!platform::ReadDash(text, pos) || !platform::ReadHex(text, pos, 4, v))
        return false;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!platform::ReadDash(text, pos) || !platform::ReadHex(text, pos, 4, v))
        return false;
    g.Data3 = static_cast<std::uint16_t>(v);
    if (!platform::ReadDash(text, pos))
        return false;
    for (int i = 0; i < 8; ++i) {
        if (i == 2 && !platform::ReadDash(text, pos))
            return false;
        if (!platform::ReadHex(text, pos, 2, v))
            return false;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    if (guid)
        *guid = g;
    return true;
}

size_t qHash(const GUID& guid, size_t seed) noexcept {
    return qHashBits(&guid, sizeof(GUID), seed);
}
