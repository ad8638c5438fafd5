#pragma once
// A main window's menus as a user finds them: a top menu by its title, an item by its command.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

inline QMenu* TopMenu(QMenuBar* bar, const QString& title) {
    for (QAction* top : bar->actions()) {
        if (top->menu() && top->text() == title)
            return top->menu();
    }
    return nullptr;
}

// The item of command id in menu, enabled as the menu shows it: its handlers of aboutToShow run first.
inline QAction* ShownMenuItem(QMenu* menu, uint id) {
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) {
        if (item->data().toUInt() == id)
            return item;
    }
    return nullptr;
}

// The item of command id in whichever top menu holds it.
inline QAction* MenuItem(QMenuBar* bar, uint id) {
    for (QAction* top : bar->actions()) {
        if (!top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->data().toUInt() == id)
                return item;
        }
    }
    return nullptr;
}
