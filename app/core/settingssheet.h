#pragma once
// The settings sheet (View, "Properties..."): four pages that edit a copy of
// the application's settings. OK and Apply store them: the values then reach
// the application object and the settings store, and every portfolio and stock
// watch window is redrawn; Apply leaves the sheet open.

#include "appsettings.h"
#include "settingssheetpages.h"

#include <QDialog>

#include <functional>
#include <vector>

class CDocTemplate;
class CProfile;
class IPrompt;
class QDialogButtonBox;
class QPushButton;
class QStackedWidget;
class QTabBar;

class CSettings : public QDialog {
    Q_OBJECT
public:
    CSettings(IPrompt* prompt, QWidget* parent = nullptr);

    // The copy the pages edit: the application's settings and the quote source
    // the store holds; the copy as the pages left it.
    void SetValues(const CAppSettings& settings, const CProfile& profile);
    const CAppSettings& Values() const { return m_values; }
    QString QuoteSource() const { return m_page1.m_strQuoteSource; }

    // Shows the sheet on its first page; IDOK or IDCANCEL. Stores nothing.
    int DoModal();

    // The page shown, and a move to another one (refused, with the page's
    // message, while the page shown holds a value it cannot take).
    int GetActiveIndex() const;
    bool SetActivePage(int index);
    CSettingsPage* GetPage(int index) const;
    QPushButton* ApplyButton() const { return m_pApply; }
    // What Apply runs once the page shown holds good values; false keeps the
    // pages marked changed.
    void SetApplyHandler(std::function<bool()> apply) { m_fnApply = std::move(apply); }

private:
    CAppSettings m_values; // before the pages, which hold on to it

public:
    CSettingsPage1 m_page1;
    CSettingsPage2 m_page2;
    CSettingsPage3 m_page3;
    CSettingsPage4 m_page4;

    void accept() override;

private:
    void OnTabChanged(int index);
    void OnApply();
    void UpdateApplyButton();

    std::vector<CSettingsPage*> m_pages;
    QTabBar* m_pTabs;
    QStackedWidget* m_pStack;
    QDialogButtonBox* m_pButtons;
    QPushButton* m_pApply;
    bool m_bChangingTab = false;
    std::function<bool()> m_fnApply;
};

// The Properties command: runs the sheet; on OK or Apply copies the values into
// settings, writes them to profile in the order of the settings table (a typed
// Twelve Data key to its key file) and asks every document of viewTypes to
// update its views. True when anything was stored.
bool EditSettings(CAppSettings& settings, CProfile& profile, IPrompt* prompt,
                  const std::vector<CDocTemplate*>& viewTypes, QWidget* parent = nullptr,
                  const ColorChooser& chooser = {});

// Minutes as the General page shows them (the remainder dropped) and back.
constexpr int MinutesFromInterval(int ms) {
    return ms / 60000;
}
constexpr int IntervalFromMinutes(int minutes) {
    return minutes * 60000;
}
