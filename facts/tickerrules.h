#pragma once

#include <QString>

// What a ticker in a request may be. A ticker goes into reply lines and upstream addresses, so only
// the characters real symbols use are let through ("BRK-B", "^GSPC", "EURUSD=X", "EUR/USD", "0700.HK").
class CTickerRules {
public:
    static constexpr int kMaxLength = 32;

    static bool IsTickerChar(QChar c);
    // Blanks trimmed and upper-cased, as the reply shows it.
    static QString Normalized(const QString& strAsked);
    static bool IsValid(const QString& strNormalized);
    // Only the allowed characters, at most kMaxLength of them: safe to echo in a reply line.
    static QString Cleaned(const QString& strAsked);
};
