#include "favorites.h"

#include "cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

namespace app {
namespace {

constexpr qsizetype kMaxUrlChars = 2047; // the 2048-character buffer with its terminator

bool SortsAfter(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) > 0;
}

// Position before the first entry that sorts after title: equal titles keep
// their arrival order.
template <typename List, typename Key>
qsizetype SortedPosition(const List& list, const QString& title, Key key) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (SortsAfter(key(list[i]), title))
            return i;
    }
    return list.size();
}

QString UnquoteValue(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                              (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
    return value;
}

int BuildFolder(const QString& folder, int first, CFavoritesMenu& menu, QStringList& urls,
                QSet<QString>& onPath) {
    const QFileInfo folderInfo(folder);
    const QString canonical = folderInfo.canonicalFilePath();
    // A link back to a folder being built would never end.
    if (canonical.isEmpty() || onPath.contains(canonical))
        return first;
    onPath.insert(canonical);

    const QDir dir(folder);
    int next = first;

    // Shortcuts: their titles sorted among this folder's, their URLs at the
    // same global indexes.
    struct Taken {
        QString title;
        QString url;
    };
    QList<Taken> taken;
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (!name.endsWith(QLatin1String(".url"), Qt::CaseSensitive) || file.isDir())
            continue;
        if (first + taken.size() >= kMaxFavorites)
            break;
        const QString title = name.left(name.size() - 4);
        const qsizetype at = SortedPosition(taken, title, [](const Taken& t) { return t.title; });
        taken.insert(at, Taken{title, ReadInternetShortcutUrl(file.filePath())});
    }
    for (const Taken& t : taken) {
        while (urls.size() <= next)
            urls.append(QString());
        urls[next] = t.url;
        menu.items.append(CFavoritesMenu::Item{t.title, next});
        ++next;
    }

    // Sub-folders, in listing order, each taking indexes after what came
    // before; only those that yield a favourite get a pop-up.
    const QFileInfoList dirs =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : dirs) {
        auto* popup = new CFavoritesMenu;
        const int after = BuildFolder(sub.filePath(), next, *popup, urls, onPath);
        if (after == next) {
            delete popup;
            continue;
        }
        next = after;
        const qsizetype at = SortedPosition(menu.folders, sub.fileName(),
                                            [](const CFavoritesMenu::Folder& f) { return f.name; });
        menu.folders.insert(at, CFavoritesMenu::Folder{sub.fileName(), popup});
    }

    onPath.remove(canonical);
    return next;
}

} // namespace
} // namespace app

CFavoritesMenu::~CFavoritesMenu() {
    for (const Folder& f : folders)
        delete f.menu;
}

int BuildFavoritesMenu(const QString& folder, int first, CFavoritesMenu& menu, QStringList& urls) {
    QSet<QString> onPath;
    return app::BuildFolder(folder, first, menu, urls, onPath);
}

QString ReadInternetShortcutUrl(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Shortcuts are small; a damaged huge file is not read past a sane size.
    const QByteArray bytes = file.read(1 << 20);
    // Shortcuts made on Windows are in its code page, those made here in UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = FromCp1252(bytes.constData(), bytes.size());
    const QStringList lines = text.split(u'\n');
    bool inSection = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = section.compare(QLatin1String("InternetShortcut"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(QLatin1String("URL"), Qt::CaseInsensitive) != 0)
            continue;
        return app::UnquoteValue(line.mid(eq + 1)).left(app::kMaxUrlChars);
    }
    return QString();
}

QString FavoritesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Favorites");
}

QString FavoriteFileName(const QString& title, const QUrl& url) {
    constexpr qsizetype kMaxNameChars = 100;
    auto clean = [](const QString& text) {
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            const bool bad = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                             QStringView(u"/\\:*?\"<>|").contains(c);
            out.append(bad ? QChar(u' ') : c);
        }
        out = out.simplified();
        while (!out.isEmpty() && (out.front() == u'.' || out.front() == u' '))
            out.remove(0, 1);
        if (out.size() > kMaxNameChars)
            out.truncate(kMaxNameChars);
        while (!out.isEmpty() && (out.back() == u'.' || out.back() == u' '))
            out.chop(1);
        return out;
    };
    QString name = clean(title);
    if (name.isEmpty())
        name = clean(url.host());
    if (name.isEmpty())
        name = QStringLiteral("Favorite");
    return name + QStringLiteral(".url");
}

bool WriteInternetShortcut(const QString& path, const QUrl& url, QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = "[InternetShortcut]\r\nURL=" + url.toEncoded() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
