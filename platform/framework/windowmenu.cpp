#include "windowmenu.h"

#include "childframe.h"
#include "commandids.h"
#include "mdiframe.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace platform {
namespace {

constexpr const char* kListProperty = "tavinelWindowListItem";

bool IsWindowCommand(UINT id) {
    return id == ID_WINDOW_NEW || id == ID_WINDOW_ARRANGE || id == ID_WINDOW_CASCADE ||
           id == ID_WINDOW_TILE_HORZ;
}

} // namespace
} // namespace platform

bool IsWindowMenu(const QMenu* menu) {
    if (!menu)
        return false;
    for (const QAction* a : menu->actions()) {
        if (platform::IsWindowCommand(a->data().toUInt()))
            return true;
    }
    return false;
}

QString WindowListText(int index, const QString& title) {
    QString escaped = title;
    escaped.replace(u'&', QStringLiteral("&&"));
    return u'&' + QString::number(index + 1) + u' ' + escaped;
}

void FillWindowList(CMDIFrameWnd* frame, QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->property(platform::kListProperty).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    const QList<CChildFrame*> windows = frame->GetOpenChildFrames();
    if (windows.isEmpty())
        return;
    CChildFrame* active = frame->MDIGetActive();
    const auto add = [&](QAction* action) {
        action->setProperty(platform::kListProperty, true);
        menu->addAction(action);
    };
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    add(separator);
    for (int i = 0; i < windows.size() && i < kWindowListSize; ++i) {
        const QString text = WindowListText(i, windows[i]->windowTitle());
        QAction* item = frame->CreateCommandAction(ID_WINDOW_CHILD_FIRST + UINT(i), text, menu);
        item->setCheckable(true);
        item->setChecked(windows[i] == active);
        add(item);
    }
    if (windows.size() > kWindowListSize)
        add(frame->CreateCommandAction(ID_WINDOW_MORE, QStringLiteral("&More Windows..."), menu));
}

CSelectWindowDlg::CSelectWindowDlg(const QList<CChildFrame*>& windows, CChildFrame* active, QWidget* parent)
    : QDialog(parent), m_windows(windows), m_pList(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Select Window"));
    auto* label = new QLabel(QStringLiteral("&Select Window:"), this);
    label->setBuddy(m_pList);
    m_pList->setObjectName(QStringLiteral("windows"));
    for (CChildFrame* w : windows)
        m_pList->addItem(w->windowTitle());
    m_pList->setCurrentRow(int(qMax(qsizetype(0), windows.indexOf(active))));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemActivated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
}

CChildFrame* CSelectWindowDlg::Chosen() const {
    if (result() != QDialog::Accepted)
        return nullptr;
    const int row = m_pList->currentRow();
    return row >= 0 && row < m_windows.size() ? m_windows[row] : nullptr;
}
