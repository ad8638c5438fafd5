#include "dataexchange.h"
#include "settingssheetpages.h"

CSettingsPage::CSettingsPage(const QString& title, IPrompt* prompt, CAppSettings& values)
    : m_strTitle(title), m_pPrompt(prompt), m_values(values) {}

bool CSettingsPage::UpdateData(bool bSaveAndValidate) {
    return ExchangeData(m_pPrompt, bSaveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CSettingsPage::OnSetActive() {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    OnInitDialog();
}

void CSettingsPage::SetModified(bool changed) {
    if (m_bModified == changed)
        return;
    m_bModified = changed;
    emit modifiedChanged();
}
