/*
 * Filters ticker text by one character test: IsValid rejects a text that is empty, too long or
 * holds another character, while Cleaned drops such characters and keeps the rest.
 */
#include "tickerrules.h"

bool CTickerRules::IsTickerChar(QChar c) {
    // Tested before the cast, which would fold higher code units onto ASCII: U+0141 would become
    // 0x41, 'A'.
    if (c.unicode() > 127)
        return false;
    const char ch = char(c.unicode());
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.' ||
           ch == '-' || ch == '^' || ch == '=' || ch == '/' || ch == '_' || ch == '&' || ch == ':';
}

QString CTickerRules::Normalized(const QString& strAsked) {
    return strAsked.trimmed().toUpper();
}

bool CTickerRules::IsValid(const QString& strNormalized) {
    if (strNormalized.isEmpty() || strNormalized.size() > kMaxLength)
        return false;
    for (QChar c : strNormalized) {
        if (!IsTickerChar(c))
            return false;
    }
    return true;
}

QString CTickerRules::Cleaned(const QString& strAsked) {
    QString str;
    for (QChar c : strAsked) {
        if (IsTickerChar(c) && str.size() < kMaxLength)
            str += c;
    }
    return str;
}
