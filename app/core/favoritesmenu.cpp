#include "favoritesmenu.h"

#include "commandids.h"
#include "fitcelltext.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

namespace app {
namespace {

// Menus take "&" for a mnemonic; a title shows as it is named.
QString MenuText(const QString& title) {
    return QString(title).replace(u'&', QStringLiteral("&&"));
}

void Fill(QMenu* menu, const CFavoritesMenu& model, const QFontMetrics& fm,
          const CommandActionFactory& makeAction) {
    for (const CFavoritesMenu::Folder& folder : model.folders) {
        QMenu* popup = menu->addMenu(MenuText(folder.name));
        Fill(popup, *folder.menu, fm, makeAction);
    }
    for (const CFavoritesMenu::Item& item : model.items) {
        const QString fitted = FitCellText(fm, item.title, kFavoriteTitleWidth, 0);
        QAction* action = makeAction(ID_FAVORITE_FIRST + UINT(item.index), MenuText(fitted), menu);
        if (fitted != item.title)
            action->setToolTip(item.title);
        menu->addAction(action);
    }
}

} // namespace
} // namespace app

void FillFavoritesMenu(QMenu* menu, const CFavoritesMenu& model, const QFont& font,
                       const CommandActionFactory& makeAction) {
    menu->clear();
    if (model.IsEmpty()) {
        menu->addAction(QStringLiteral("(Empty)"))->setEnabled(false);
        return;
    }
    app::Fill(menu, model, QFontMetrics(font), makeAction);
}
