#include "recentfilelist.h"

#include "profile.h"

#include <QDir>
#include <QFileInfo>

QString CRecentFileList::FullPath(const QString& path) {
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool CRecentFileList::SamePath(const QString& a, const QString& b) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

void CRecentFileList::Add(const QString& path) {
    const QString full = FullPath(path);
    if (full.isEmpty())
        return;
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        if (SamePath(m_list.at(i), full)) {
            m_list.removeAt(i);
            break;
        }
    }
    m_list.prepend(full);
    while (m_list.size() > m_nSize)
        m_list.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_list.size())
        m_list.removeAt(index);
}

void CRecentFileList::ReadList(const CProfile& profile) {
    m_list.clear();
    const QString section = QString::fromUtf16(kSection);
    for (int i = 1; i <= m_nSize; ++i) {
        const QString v = profile.GetProfileString(section, QString::fromUtf16(kEntryFormat).arg(i));
        if (!v.isEmpty())
            m_list.append(v);
    }
}

void CRecentFileList::WriteList(CProfile& profile) const {
    const QString section = QString::fromUtf16(kSection);
    profile.RemoveSection(section);
    for (qsizetype i = 0; i < m_list.size(); ++i)
        profile.WriteProfileString(section, QString::fromUtf16(kEntryFormat).arg(i + 1), m_list.at(i));
}

QString CRecentFileList::GetDisplayName(int index) const {
    return GetDisplayName(index, index);
}

QString CRecentFileList::GetDisplayName(int index, int shownAt) const {
    if (index < 0 || index >= m_list.size())
        return QString();
    QString name = m_list.at(index);
    if (name.size() > 60)
        name = QFileInfo(name).fileName();
    name.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(shownAt + 1).arg(name);
}
