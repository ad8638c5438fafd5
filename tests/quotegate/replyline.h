#pragma once

// A check of reply lines written from the reply format itself, independent of the gateway's code:
// "TICKER",last,"M/D/YYYY","H:MMAM",change,open,high,low,volume, CR LF ended.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

struct CReplyFields {
    QString m_strTicker;
    QString m_strLast, m_strDate, m_strTime, m_strChange, m_strOpen, m_strHigh, m_strLow, m_strVolume;
    bool m_bUnknown = false; // every value field "N/A"

    double Last() const { return m_strLast.toDouble(); }
    double Change() const { return m_strChange.toDouble(); }
    double Open() const { return m_strOpen.toDouble(); }
    double High() const { return m_strHigh.toDouble(); }
    double Low() const { return m_strLow.toDouble(); }
};

// Empty when the line is good; else what is wrong with it.
inline QString CheckReplyLine(const QByteArray& line, CReplyFields* pFields) {
    static const QRegularExpression ticker(QStringLiteral("^\"[A-Z0-9.^=/_&:-]+\"$"));
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    static const QRegularExpression change(QStringLiteral("^([+-][0-9]+(\\.[0-9]+)?|0\\.00)$"));
    static const QRegularExpression date(
        QStringLiteral("^\"(1[0-2]|[1-9])/(3[01]|[12][0-9]|[1-9])/[0-9]{4}\"$"));
    static const QRegularExpression time(QStringLiteral("^\"(1[0-2]|[1-9]):[0-5][0-9](AM|PM)\"$"));
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));

    const QList<QByteArray> f = line.split(',');
    if (f.size() != 9)
        return QStringLiteral("%1 fields, not 9").arg(f.size());
    const QString s[9] = {QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), QString::fromLatin1(f[2]),
                          QString::fromLatin1(f[3]), QString::fromLatin1(f[4]), QString::fromLatin1(f[5]),
                          QString::fromLatin1(f[6]), QString::fromLatin1(f[7]), QString::fromLatin1(f[8])};
    if (!ticker.match(s[0]).hasMatch())
        return QStringLiteral("ticker %1").arg(s[0]);
    CReplyFields r;
    r.m_strTicker = s[0].mid(1, s[0].size() - 2);
    const QString na = QStringLiteral("N/A"), qna = QStringLiteral("\"N/A\"");
    r.m_bUnknown = s[1] == na && s[2] == qna && s[3] == qna && s[4] == na && s[5] == na && s[6] == na &&
                   s[7] == na && s[8] == na;
    // A known ticker has a last price; any other value may be missing ("N/A").
    if (!r.m_bUnknown) {
        if (!number.match(s[1]).hasMatch())
            return QStringLiteral("last %1").arg(s[1]);
        if (s[2] != qna && !date.match(s[2]).hasMatch())
            return QStringLiteral("date %1").arg(s[2]);
        if (s[3] != qna && !time.match(s[3]).hasMatch())
            return QStringLiteral("time %1").arg(s[3]);
        if (s[4] != na && !change.match(s[4]).hasMatch())
            return QStringLiteral("change %1").arg(s[4]);
        for (int i = 5; i < 8; ++i) {
            if (s[i] != na && !number.match(s[i]).hasMatch())
                return QStringLiteral("field %1: %2").arg(i + 1).arg(s[i]);
        }
        if (s[8] != na && !whole.match(s[8]).hasMatch())
            return QStringLiteral("volume %1").arg(s[8]);
    }
    r.m_strLast = s[1];
    r.m_strDate = s[2].mid(1, s[2].size() - 2);
    r.m_strTime = s[3].mid(1, s[3].size() - 2);
    r.m_strChange = s[4];
    r.m_strOpen = s[5];
    r.m_strHigh = s[6];
    r.m_strLow = s[7];
    r.m_strVolume = s[8];
    if (pFields)
        *pFields = r;
    return {};
}

// Splits a reply body into its lines; every line must end with CR LF.
inline QString SplitReply(const QByteArray& body, QList<QByteArray>* pLines) {
    pLines->clear();
    qsizetype nStart = 0;
    while (nStart < body.size()) {
        const qsizetype nEnd = body.indexOf("\r\n", nStart);
        if (nEnd < 0)
            return QStringLiteral("a line without CR LF at the end of the reply");
        const QByteArray line = body.mid(nStart, nEnd - nStart);
        if (line.contains('\n') || line.contains('\r'))
            return QStringLiteral("a stray line break");
        pLines->append(line);
        nStart = nEnd + 2;
    }
    return {};
}
