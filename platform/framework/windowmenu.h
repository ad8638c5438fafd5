#pragma once
// The list of open document windows below the Window menu's commands:
// "&1 title" to "&9 title" in the order the windows were opened, the active
// one checked, then "&More Windows..." when there are more than nine, which
// lets the user pick any window from a list.

#include "wintypes.h"

#include <QDialog>
#include <QList>

class CChildFrame;
class CMDIFrameWnd;
class QListWidget;
class QMenu;

// The commands of the list: window i (from 0) is ID_WINDOW_CHILD_FIRST + i.
constexpr UINT ID_WINDOW_CHILD_FIRST = 0xFF00;
constexpr int kWindowListSize = 9;
constexpr UINT ID_WINDOW_CHILD_LAST = ID_WINDOW_CHILD_FIRST + kWindowListSize - 1;
constexpr UINT ID_WINDOW_MORE = ID_WINDOW_CHILD_FIRST + kWindowListSize;

// True for a pop-up that carries one of the Window menu's commands.
bool IsWindowMenu(const QMenu* menu);
// Replaces the list at the end of menu with the frame's open windows.
void FillWindowList(CMDIFrameWnd* frame, QMenu* menu);
// The menu text of window index (from 0) with its title: "&1 Demo Portfolio".
QString WindowListText(int index, const QString& title);

// "More Windows...": every open window, the active one chosen.
class CSelectWindowDlg : public QDialog {
    Q_OBJECT
public:
    CSelectWindowDlg(const QList<CChildFrame*>& windows, CChildFrame* active, QWidget* parent = nullptr);
    // The window chosen when the dialog ended with OK, else null.
    CChildFrame* Chosen() const;
    QListWidget* List() const { return m_pList; }

private:
    QList<CChildFrame*> m_windows;
    QListWidget* m_pList;
};
