#include "dialog.h"

#include "captionroom.h"
#include "prompt.h"

#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>

namespace platform {
namespace {

// A field the user cannot change is drawn on the dialog's own colour, so it does
// not look like one waiting for input.
template <class Edit> void ShowReadOnly(QWidget* dialog) {
    for (Edit* edit : dialog->findChildren<Edit*>()) {
        if (!edit->isReadOnly())
            continue;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, dialog->palette().color(QPalette::Window));
        edit->setPalette(palette);
    }
}

bool ReadOnly(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->isReadOnly();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->isReadOnly();
    return false;
}

// The field the dialog opens on: the one given the focus, else the first in tab
// order that can be changed (the sale opens on its price, not on the ticker it
// only shows), else the first at all.
QWidget* OpeningField(QWidget* dialog) {
    if (QWidget* w = dialog->focusWidget())
        return w;
    QWidget* first = nullptr;
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(dialog) ||
            !dialog->isAncestorOf(w))
            continue;
        if (!ReadOnly(w))
            return w;
        if (!first)
            first = w;
    }
    return first;
}

} // namespace
} // namespace platform

CDialog::CDialog(IPrompt* prompt, QWidget* parent) : QDialog(parent), m_pPrompt(prompt) {}

int CDialog::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    return ExchangeData(m_pPrompt, bSaveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::showEvent(QShowEvent* event) {
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
        // A dialog is as large as its fields need, no more, so the window manager does not let
        // it be maximised into a sea of grey.
        if (QLayout* form = layout())
            form->setSizeConstraint(QLayout::SetFixedSize);
        KeepCaptionWhole(this);
        platform::ShowReadOnly<QLineEdit>(this);
        platform::ShowReadOnly<QPlainTextEdit>(this);
        // As dialogs do on Windows: the field the dialog opens on has its text
        // selected, so typing replaces "Enter Portfolio Name" instead of adding to it.
        if (QWidget* field = platform::OpeningField(this)) {
            field->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->selectAll();
        }
    }
    QDialog::showEvent(event);
}

void CDialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    if (result == IDOK)
        QDialog::accept();
    else
        QDialog::reject();
}

void CDialog::accept() {
    OnOK();
}

void CDialog::reject() {
    OnCancel();
}
