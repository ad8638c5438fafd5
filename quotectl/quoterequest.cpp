#include "quoterequest.h"

QStringList CutIntoBatches(QStringView list) {
    QStringList batches;
    qsizetype start = 0;
    int commas = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] != QLatin1Char(','))
            continue;
        if (++commas == kTickersPerBatch) {
            batches.append(list.mid(start, i - start).toString());
            start = i + 1;
            commas = 0;
        }
    }
    if (start < list.size())
        batches.append(list.mid(start).toString());
    return batches;
}

QUrl BuildQuoteUrl(const QString& base, QStringView batch) {
    const QUrl check(base, QUrl::StrictMode);
    const QString scheme = check.scheme().toLower();
    if (!check.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        check.host().isEmpty() || check.hasQuery() || check.hasFragment())
        return QUrl();

    QByteArray url = check.toEncoded();
    while (url.endsWith('/'))
        url.chop(1);
    url += "/download/quotes.csv?SYMBOLS=";
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : batch.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~' || c == ',';
        if (keep) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    url += "&format=sl&ext=.csv";
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}
