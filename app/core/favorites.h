#pragma once
// The Favorites drop-down without its window: the user's Favorites folder of
// ".url" shortcuts read into a tree of pop-ups and items, each favourite with
// its index in the frame's favourite URL list (command 3584 + index).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// One pop-up of the drop-down: the sub-folders that hold favourites first,
// then the folder's own shortcuts, each part in ascending order ignoring case.
struct CFavoritesMenu {
    struct Item {
        QString title; // the shortcut's name without ".url"
        int index = 0; // place in the favourite URL list
    };
    struct Folder {
        QString name;
        CFavoritesMenu* menu = nullptr; // owned by the parent (see below)
    };

    CFavoritesMenu() = default;
    ~CFavoritesMenu();
    CFavoritesMenu(const CFavoritesMenu&) = delete;
    CFavoritesMenu& operator=(const CFavoritesMenu&) = delete;

    QList<Folder> folders;
    QList<Item> items;
    bool IsEmpty() const { return folders.isEmpty() && items.isEmpty(); }
};

// At most this many favourites can be opened (commands 3584 to 4095).
constexpr int kMaxFavorites = 512;

// Builds menu from folder, the favourites taking indexes from first on; the
// URL of each lands at its index in urls (the list grows as needed and keeps
// entries beyond those it sets). Returns the next free index. A folder that
// cannot be listed adds nothing.
int BuildFavoritesMenu(const QString& folder, int first, CFavoritesMenu& menu, QStringList& urls);

// The "URL" value of the "InternetShortcut" section of a shortcut file, at
// most 2047 characters; empty when the file or the value is missing.
QString ReadInternetShortcutUrl(const QString& path);

// The file name Add Current Page proposes for a page: its title (else the
// address's host, else "Favorite") with the characters no file name may hold
// (/ \ : * ? " < > | and control characters) made blanks, blanks run
// together, no dot or blank at either end, at most 100 characters, ".url".
QString FavoriteFileName(const QString& title, const QUrl& url);

// Writes an "InternetShortcut" file for url at path, atomically; false with the
// reason in error when it could not.
bool WriteInternetShortcut(const QString& path, const QUrl& url, QString* error);

// The user's Favorites folder: "Favorites" in the application data folder.
QString FavoritesFolder();
