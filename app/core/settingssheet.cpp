#include "settingssheet.h"

#include "apikeyfile.h"
#include "appsettings.h"
#include "doctemplate.h"
#include "document.h"
#include "profile.h"
#include "prompt.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CSettings::CSettings(IPrompt* prompt, QWidget* parent)
    : QDialog(parent), m_page1(prompt, m_values), m_page2(prompt, m_values), m_page3(prompt, m_values),
      m_page4(prompt, m_values) {
    setWindowTitle(QStringLiteral("Property Sheet"));
    setObjectName(QStringLiteral("settingsSheet"));
    m_pages = {&m_page1, &m_page2, &m_page3, &m_page4};

    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QStringLiteral("settingsTabs"));
    m_pTabs->setDrawBase(false);
    m_pStack = new QStackedWidget(this);
    for (CSettingsPage* page : m_pages) {
        m_pTabs->addTab(page->Title());
        m_pStack->addWidget(page);
        connect(page, &CSettingsPage::modifiedChanged, this, &CSettings::UpdateApplyButton);
    }

    m_pButtons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_pApply = m_pButtons->button(QDialogButtonBox::Apply);
    m_pApply->setEnabled(false);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CSettings::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CSettings::reject);
    connect(m_pApply, &QPushButton::clicked, this, &CSettings::OnApply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pStack, 1);
    layout->addWidget(m_pButtons);

    connect(m_pTabs, &QTabBar::currentChanged, this, &CSettings::OnTabChanged);
    // The sheet's keys for the next and the previous page.
    const auto step = [this](int by) {
        SetActivePage((GetActiveIndex() + by + int(m_pages.size())) % int(m_pages.size()));
    };
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(1); });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(-1); });
}

void CSettings::SetValues(const CAppSettings& s, const CProfile& profile) {
    m_values = s;
    m_page1.m_strQuoteSource = profile.GetProfileString(Setting::kQuoteSource);
    m_page1.m_strSourceOverride = qEnvironmentVariable("TAVINEL_QUOTE_SOURCE");
    m_page1.m_strTwelveDataKey.clear();
    m_page1.m_bTwelveDataKeyStored = QFileInfo::exists(ApiKeyFile::DefaultPath());
}

int CSettings::DoModal() {
    m_bChangingTab = true;
    m_pTabs->setCurrentIndex(0);
    m_pStack->setCurrentIndex(0);
    m_bChangingTab = false;
    m_page1.OnSetActive();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CSettings::GetActiveIndex() const {
    return m_pStack->currentIndex();
}

CSettingsPage* CSettings::GetPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

bool CSettings::SetActivePage(int index) {
    if (!GetPage(index))
        return false;
    if (index != GetActiveIndex())
        m_pTabs->setCurrentIndex(index);
    return GetActiveIndex() == index;
}

void CSettings::OnTabChanged(int index) {
    if (m_bChangingTab)
        return;
    CSettingsPage* current = GetPage(GetActiveIndex());
    if (current && current->IsInitialized() && !current->OnKillActive()) {
        // The page keeps the user until its values are right.
        m_bChangingTab = true;
        m_pTabs->setCurrentIndex(GetActiveIndex());
        m_bChangingTab = false;
        return;
    }
    m_pStack->setCurrentIndex(index);
    GetPage(index)->OnSetActive();
}

void CSettings::UpdateApplyButton() {
    bool any = false;
    for (CSettingsPage* page : m_pages)
        any = any || page->IsModified();
    m_pApply->setEnabled(any);
}

void CSettings::OnApply() {
    // Apply stores what the pages hold, as OK does, and the sheet stays open.
    CSettingsPage* current = GetPage(GetActiveIndex());
    if (current && !current->OnKillActive())
        return;
    if (m_fnApply && !m_fnApply())
        return;
    // A key once stored is not shown again.
    if (!m_page1.m_strTwelveDataKey.isEmpty()) {
        m_page1.m_strTwelveDataKey.clear();
        m_page1.m_bTwelveDataKeyStored = true;
        if (m_page1.IsInitialized())
            m_page1.UpdateData(false);
    }
    for (CSettingsPage* page : m_pages)
        page->SetModified(false);
}

void CSettings::accept() {
    CSettingsPage* current = GetPage(GetActiveIndex());
    if (current && current->IsInitialized() && !current->OnKillActive())
        return;
    QDialog::accept();
}

bool EditSettings(CAppSettings& settings, CProfile& profile, IPrompt* prompt,
                  const std::vector<CDocTemplate*>& viewTypes, QWidget* parent, const ColorChooser& chooser) {
    CSettings sheet(prompt, parent);
    if (chooser)
        sheet.m_page4.SetColorChooser(chooser);
    sheet.SetValues(settings, profile);
    bool stored = false;
    // OK and Apply alike: into the application, the store and every open window.
    const auto store = [&]() {
        bool keyStored = true;
        if (const QString key = sheet.m_page1.m_strTwelveDataKey; !key.isEmpty()) {
            QString error;
            keyStored = ApiKeyFile::Write(ApiKeyFile::DefaultPath(), key.toLatin1(), &error);
            if (!keyStored && prompt)
                prompt->MessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        }
        settings = sheet.Values();
        settings.Write(profile);
        profile.WriteProfileString(Setting::kQuoteSource, sheet.QuoteSource());
        profile.Flush();
        for (CDocTemplate* type : viewTypes) {
            if (!type)
                continue;
            // A copy: a view's update may not close documents, but stay safe if one does.
            const std::vector<CDocument*> documents = type->GetDocuments();
            for (CDocument* doc : documents)
                doc->UpdateAllViews(nullptr, 0);
        }
        stored = true;
        return keyStored;
    };
    sheet.SetApplyHandler(store);
    if (sheet.DoModal() != IDOK)
        return stored;
    store();
    return true;
}
