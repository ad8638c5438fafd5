#include "quotesourceid.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

bool SourceIdNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

bool IsSourceIdName(const QString& s) {
    return !s.isEmpty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), SourceIdNameChar);
}

} // namespace

CQuoteSourceId::CQuoteSourceId(const QString& name, const QList<QPair<QString, QString>>& params)
    : m_strName(name), m_params(params) {}

CQuoteSourceId CQuoteSourceId::Parse(const QByteArray& text) {
    if (text.size() > 4096)
        return {};
    const QList<QByteArray> parts = text.split(';');
    const QString name = QString::fromLatin1(parts.constFirst().trimmed());
    if (!IsSourceIdName(name))
        return {};
    QList<QPair<QString, QString>> params;
    for (const QByteArray& part : parts.mid(1)) {
        const qsizetype eq = part.indexOf('=');
        const QString key = QString::fromLatin1(part.left(eq).trimmed());
        if (eq < 0 || !IsSourceIdName(key))
            return {};
        // Values are percent-encoded, so a path with ';' or beyond ASCII passes whole.
        params.append({key, QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(eq + 1).trimmed()))});
    }
    return CQuoteSourceId(name, params);
}

QByteArray CQuoteSourceId::ToHeader() const {
    QByteArray out = m_strName.toLatin1();
    for (const auto& [key, value] : m_params)
        out += "; " + key.toLatin1() + '=' + QUrl::toPercentEncoding(value, "/:.,_-+@");
    return out;
}

QString CQuoteSourceId::Param(const QString& key) const {
    for (const auto& [k, v] : m_params) {
        if (k == key)
            return v;
    }
    return {};
}

bool CQuoteSourceId::Serves(const QString& settingsSource) const {
    return !IsEmpty() && m_strName == settingsSource.trimmed();
}

QString CQuoteSourceId::Describe() const {
    const QuoteSourceRow* row = QuoteSources::Find(m_strName);
    const QString what = row ? QString::fromUtf16(row->description) : m_strName;
    QStringList details;
    for (const auto& [key, value] : m_params)
        details += key + u' ' + value;
    return details.isEmpty() ? what : what + QStringLiteral(" (") + details.join(QStringLiteral(", ")) + u')';
}

QString CQuoteSourceId::FolderName() const {
    if (IsEmpty())
        return {};
    QString out = m_strName;
    for (const auto& [key, value] : m_params) {
        // A short readable value stays readable; a path or address becomes a digest of itself.
        const bool plain = value.size() <= 24 && std::all_of(value.begin(), value.end(), SourceIdNameChar);
        out +=
            u'-' + key + u'-' +
            (plain ? value
                   : QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256)
                                             .toHex()
                                             .left(16)));
    }
    return out;
}
