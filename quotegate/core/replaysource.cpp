#include "replaysource.h"
#include "tickerrules.h"

#include <QFile>

bool CReplaySource::Load(const QString& strPath, QString* pError) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *pError = QStringLiteral("cannot read %1: %2").arg(strPath, file.errorString());
        return false;
    }
    return LoadText(file.readAll(), strPath, pError);
}

bool CReplaySource::LoadText(const QByteArray& text, const QString& strName, QString* pError) {
    QHash<QString, Frames> frames;
    int nLine = 0;
    for (QByteArray line : text.split('\n')) {
        ++nLine;
        line.replace('\r', QByteArray());
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (line.contains('\0')) {
            *pError = QStringLiteral("%1, line %2: not text").arg(strName).arg(nLine);
            return false;
        }
        QByteArray first = line.left(line.indexOf(','));
        first.replace('"', QByteArray());
        const QString strTicker = CTickerRules::Normalized(QString::fromLatin1(first));
        if (!CTickerRules::IsValid(strTicker)) {
            *pError = QStringLiteral("%1, line %2: the first field is not a ticker").arg(strName).arg(nLine);
            return false;
        }
        frames[strTicker].m_lines.append(line);
    }
    if (frames.isEmpty()) {
        *pError = QStringLiteral("%1 holds no quote lines").arg(strName);
        return false;
    }
    m_frames = frames;
    m_strName = strName;
    return true;
}

void CReplaySource::Fetch(const QStringList& symbols, Done done) {
    Lines lines;
    for (const QString& s : symbols) {
        auto it = m_frames.find(s);
        if (it == m_frames.end())
            continue;
        lines.insert(s, it->m_lines.at(it->m_nNext));
        it->m_nNext = (it->m_nNext + 1) % int(it->m_lines.size());
    }
    done(lines);
}

QString CReplaySource::Description() const {
    return QStringLiteral("replay of %1").arg(m_strName);
}
