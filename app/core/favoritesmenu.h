#pragma once
// The Favorites drop-down as a menu: the model's pop-ups and items, each item
// a command (3584 + its index) made by the main window, its title shortened to
// 320 pixels in the window's font.

#include "favorites.h"
#include "wintypes.h"

#include <functional>

class QAction;
class QFont;
class QMenu;

constexpr int kFavoriteTitleWidth = 320;

using CommandActionFactory = std::function<QAction*(UINT id, const QString& text, QMenu* parent)>;

// Empties menu and fills it from model; a model without favourites gives one
// disabled "(Empty)" item.
void FillFavoritesMenu(QMenu* menu, const CFavoritesMenu& model, const QFont& font,
                       const CommandActionFactory& makeAction);
