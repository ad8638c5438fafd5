#include "settingkeys.h"

#include "appnames.h"

QString SettingsKeyPath(const QString& section, const QString& name) {
    QString path = QString::fromUtf16(kAppGroup);
    if (!section.isEmpty())
        path += u'/' + QString(section).replace(u'\\', u'/');
    if (!name.isEmpty()) {
        // A value name may hold a path (window placements); the store would take
        // its separators for nested groups.
        QString entry = name;
        entry.replace(u'%', QStringLiteral("%25")).replace(u'/', QStringLiteral("%2F"));
        entry.replace(u'\\', QStringLiteral("%5C"));
        path += u'/' + entry;
    }
    return path;
}

QString SettingsKeyPath(const CTextSetting& setting) {
    return SettingsKeyPath(QString::fromUtf16(setting.section), QString::fromUtf16(setting.name));
}

QString SettingsKeyPath(const CIntSetting& setting) {
    return SettingsKeyPath(QString::fromUtf16(setting.section), QString::fromUtf16(setting.name));
}
