#pragma once
// Command identifiers of the menus, tool bar and accelerators. The numbers are
// the program's own and are kept as they are: settings, menus and the command
// routing all speak in them.

#include "wintypes.h"

// The framework's standard commands.
constexpr UINT ID_FILE_NEW = 57600;  // "&New Portfolio...\tCtrl+N"
constexpr UINT ID_FILE_OPEN = 57601; // "&Open Portfolio...\tCtrl+O"
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_MRU_FILE1 = 57616; // recent files 1..16 are 57616..57631
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644; // "&Redo\tCtrl+Y"
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// The program's commands.
constexpr UINT ID_VIEW_SUMMARY_BAR = 107;
constexpr UINT ID_FAVORITE_FIRST = 3584; // favourite i is 3584 + i
constexpr UINT ID_FAVORITE_LAST = 4095;
constexpr UINT ID_STOCK_PURCHASE = 32772;
constexpr UINT ID_REFRESH = 32773;
constexpr UINT ID_BROKER_PAGE = 32777;
constexpr UINT ID_STOP = 32778;
constexpr UINT ID_STOCK_SALE = 32779;
constexpr UINT ID_PORTFOLIO_PROPERTIES = 32781;
constexpr UINT ID_MAKER_WEB_SITE = 32782;
constexpr UINT ID_HISTORY = 32783;
constexpr UINT ID_BROKER_PAGE_IN_BROWSER = 32784;
constexpr UINT ID_BROWSER_BACK = 32787;
constexpr UINT ID_BROWSER_FORWARD = 32788;
constexpr UINT ID_BROWSER_HOME = 32789;
constexpr UINT ID_BROWSER_SEARCH = 32790;
constexpr UINT ID_FAVORITES = 32792;
constexpr UINT ID_OPEN_STOCK_WATCH = 32793;
constexpr UINT ID_WATCH_PROPERTIES = 32816;
constexpr UINT ID_ADD_STOCK = 32820;
constexpr UINT ID_ALARM_ONOFF = 32821;
constexpr UINT ID_BROKER_LINK = 32824;
constexpr UINT ID_SETTINGS = 32825;
constexpr UINT ID_OTHER_ENTRY = 32826;
constexpr UINT ID_DELETE_STOCK = 32827;
constexpr UINT ID_NEW_STOCK_WATCH = 32829;
constexpr UINT ID_STOCK_SPLIT = 32832;
constexpr UINT ID_STOCK_PROPERTIES = 32836;
constexpr UINT ID_OTHER_TOOL = 32837;
constexpr UINT ID_EXPORT_CSV = 32840;   // portfolio menu and history right-click menu
constexpr UINT ID_IMPORT_CSV = 32841;   // "&Import Transactions..." in the portfolio File menu
constexpr UINT ID_ADD_FAVORITE = 32842; // "&Add Current Page..." in the browser's Favorites menu
constexpr UINT ID_PERFORMANCE = 32870;  // portfolio menu: the Performance window
constexpr UINT ID_CHART = 32871;        // portfolio and stock watch right-click menus: one ticker's chart
