#include "dialog.h"

#include "prompt.h"

#include <QShowEvent>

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
