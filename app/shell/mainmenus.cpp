#include "mainmenus.h"

#include "commandids.h"
#include "mdiframe.h"

#include <QAction>
#include <QMenu>

namespace app {
namespace {

QMenu* FileMenu(CMDIFrameWnd* f, UINT resource) {
    if (resource == IDR_MAINFRAME) {
        return f->CreatePopupMenu(QStringLiteral("&File"), {{ID_FILE_NEW, u"&New Portfolio...\tCtrl+N"},
                                                            {ID_NEW_STOCK_WATCH, u"New Stock Watch"},
                                                            {ID_FILE_OPEN, u"&Open Portfolio...\tCtrl+O"},
                                                            {ID_OPEN_STOCK_WATCH, u"Open Stock Watch"},
                                                            {0, nullptr},
                                                            {ID_FILE_MRU_FILE1, u"Recent File"},
                                                            {0, nullptr},
                                                            {ID_APP_EXIT, u"E&xit"}});
    }
    const char16_t* open = resource == IDR_PORTFOLIO || resource == IDR_BROWSER
                               ? u"&Open Portfolio...\tCtrl+O"
                               : u"&Open...\tCtrl+O";
    QMenu* menu = f->CreatePopupMenu(QStringLiteral("&File"), {{ID_FILE_NEW, u"&New Portfolio...\tCtrl+N"},
                                                               {ID_NEW_STOCK_WATCH, u"New Stock Watch"},
                                                               {ID_FILE_OPEN, open},
                                                               {ID_OPEN_STOCK_WATCH, u"Open Stock Watch"},
                                                               {ID_FILE_CLOSE, u"&Close"},
                                                               {ID_FILE_SAVE, u"&Save\tCtrl+S"},
                                                               {ID_FILE_SAVE_AS, u"Save &As..."},
                                                               {0, nullptr},
                                                               {ID_FILE_MRU_FILE1, u"Recent File"},
                                                               {0, nullptr},
                                                               {ID_APP_EXIT, u"E&xit"}});
    if (resource == IDR_PORTFOLIO) {
        // Transactions come in from a file after Save As; the window that prints
        // has its printer and page, the preview and the print itself after them.
        const QList<QAction*> items = menu->actions();
        for (qsizetype i = 0; i + 1 < items.size(); ++i) {
            if (items[i]->data().toUInt() != ID_FILE_SAVE_AS)
                continue;
            QAction* before = items[i + 1];
            menu->insertAction(before, f->CreateCommandAction(
                                           ID_IMPORT_CSV, QStringLiteral("&Import Transactions..."), menu));
            menu->insertSeparator(before);
            for (const MenuItem& item : {MenuItem{ID_FILE_PRINT, u"&Print...\tCtrl+P"},
                                         MenuItem{ID_FILE_PRINT_PREVIEW, u"Print Pre&view..."},
                                         MenuItem{ID_FILE_PRINT_SETUP, u"P&rint Setup..."}})
                menu->insertAction(before,
                                   f->CreateCommandAction(item.id, QString::fromUtf16(item.text), menu));
            break;
        }
    }
    return menu;
}

QMenu* EditMenu(CMDIFrameWnd* f) {
    return f->CreatePopupMenu(QStringLiteral("&Edit"), {{ID_EDIT_UNDO, u"&Undo\tCtrl+Z"},
                                                        {ID_EDIT_REDO, u"&Redo\tCtrl+Y"},
                                                        {0, nullptr},
                                                        {ID_EDIT_CUT, u"Cu&t\tCtrl+X"},
                                                        {ID_EDIT_COPY, u"&Copy\tCtrl+C"},
                                                        {ID_EDIT_PASTE, u"&Paste\tCtrl+V"}});
}

QMenu* ViewMenu(CMDIFrameWnd* f, UINT resource) {
    QMenu* menu = f->CreatePopupMenu(QStringLiteral("&View"), {{ID_VIEW_TOOLBAR, u"&Toolbar"},
                                                               {ID_VIEW_STATUS_BAR, u"&Status Bar"},
                                                               {ID_VIEW_SUMMARY_BAR, u"Summary Bar"}});
    menu->addSeparator();
    auto add = [&](UINT id, const char16_t* text) {
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(f->CreateCommandAction(id, QString::fromUtf16(text), menu));
    };
    if (resource != IDR_MAINFRAME) {
        // The broker and tool texts are replaced from the settings whenever the menu opens.
        add(ID_BROKER_PAGE, u"DATEK");
        add(ID_BROKER_PAGE_IN_BROWSER, u"DATEK in Browser");
        add(ID_OTHER_TOOL, u"Calc&ulator");
        add(0, nullptr);
        if (resource != IDR_HISTORY) {
            add(ID_REFRESH, u"&Refresh\tF5");
            add(0, nullptr);
        }
        if (resource == IDR_PORTFOLIO) {
            add(ID_STOCK_PROPERTIES, u"Stock Properties...");
            add(ID_PORTFOLIO_PROPERTIES, u"Portfolio Properties...");
            add(0, nullptr);
        }
    }
    add(ID_SETTINGS, u"Properties...");
    return menu;
}

QMenu* WindowMenu(CMDIFrameWnd* f) {
    return f->CreatePopupMenu(QStringLiteral("&Window"), {{ID_WINDOW_NEW, u"&New Window"},
                                                          {ID_WINDOW_CASCADE, u"&Cascade"},
                                                          {ID_WINDOW_TILE_HORZ, u"&Tile"},
                                                          {ID_WINDOW_ARRANGE, u"&Arrange Icons"}});
}

QMenu* HelpMenu(CMDIFrameWnd* f) {
    return f->CreatePopupMenu(QStringLiteral("&Help"), {{ID_HELP_FINDER, u"&Help Topics"},
                                                        {0, nullptr},
                                                        {ID_MAKER_WEB_SITE, u"Kestrune Development..."},
                                                        {ID_APP_ABOUT, u"&About Tavinel..."}});
}

} // namespace
} // namespace app

QList<QMenu*> BuildMenuBar(CMDIFrameWnd* f, UINT resource) {
    QList<QMenu*> bar{app::FileMenu(f, resource)};
    if (resource != IDR_MAINFRAME)
        bar.append(app::EditMenu(f));
    switch (resource) {
    case IDR_PORTFOLIO:
        bar.append(
            f->CreatePopupMenu(QStringLiteral("&Portfolio"), {{ID_HISTORY, u"History..."},
                                                              {ID_PERFORMANCE, u"Per&formance..."},
                                                              {ID_EXPORT_CSV, u"&Export to CSV..."},
                                                              {ID_PORTFOLIO_PROPERTIES, u"&Properties..."}}));
        bar.append(
            f->CreatePopupMenu(QStringLiteral("&Stock"), {{ID_STOCK_PURCHASE, u"Stock P&urchase..."},
                                                          {ID_STOCK_SALE, u"&Stock Sale..."},
                                                          {ID_STOCK_SPLIT, u"St&ock Split..."},
                                                          {ID_OTHER_ENTRY, u"&Other Entry..."},
                                                          {0, nullptr},
                                                          {ID_PORTFOLIO_PROPERTIES, u"&Properties..."}}));
        break;
    case IDR_STOCKWATCH:
        bar.append(f->CreatePopupMenu(QStringLiteral("&StockWatch"), {{ID_ADD_STOCK, u"Add Stock..."},
                                                                      {ID_DELETE_STOCK, u"&Delete Stock"}}));
        break;
    case IDR_BROWSER:
        bar.append(f->CreatePopupMenu(QStringLiteral("&Stock"), {{ID_STOCK_PURCHASE, u"Add Stock..."}}));
        bar.append(
            f->CreatePopupMenu(QStringLiteral("F&avorites"), {{ID_ADD_FAVORITE, u"&Add Current Page..."}}));
        break;
    default:
        break;
    }
    bar.append(app::ViewMenu(f, resource));
    if (resource != IDR_MAINFRAME)
        bar.append(app::WindowMenu(f));
    bar.append(app::HelpMenu(f));
    return bar;
}
