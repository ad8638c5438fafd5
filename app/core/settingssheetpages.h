#pragma once
// The four pages of the settings sheet: "General" (refresh intervals,
// workspace, quote server), "Menu" (broker page and other tool), "Sound"
// (alarm sounds) and "Colors" (alarm colours of stock watch rows). Each moves
// the sheet's copy of the settings to and from its controls with the
// framework's data exchange, a control to its row of the settings table.

#include "wintypes.h"

#include <QColor>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

struct CAppSettings;
class CDataExchange;
class IPrompt;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The colour chooser: starts at colour, true with the chosen one in colour.
using ColorChooser = std::function<bool(QColor& colour, QWidget* parent)>;
bool ChooseColorWithDialog(QColor& colour, QWidget* parent);
// The 16 custom colours the chooser offers: the grey ramp 0x000000,
// 0x101010, ... 0xF0F0F0.
void SetGreyCustomColors();

// A broker of the URL list: its page and the name put into the description.
struct CBrokerEntry {
    const char16_t* url;
    const char16_t* name;
};
extern const std::array<CBrokerEntry, 6> kBrokers;

class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    CSettingsPage(const QString& title, IPrompt* prompt, CAppSettings& values);

    const QString& Title() const { return m_strTitle; }
    bool UpdateData(bool bSaveAndValidate);
    // The page is shown; its controls are loaded the first time.
    void OnSetActive();
    // The page is left or the sheet confirmed: false keeps the user here.
    virtual bool OnKillActive() { return UpdateData(true); }
    void SetModified(bool changed = true);
    bool IsModified() const { return m_bModified; }
    bool IsInitialized() const { return m_bInitialized; }

signals:
    void modifiedChanged();

protected:
    virtual void DoDataExchange(CDataExchange* pDX) = 0;
    virtual void OnInitDialog() { UpdateData(false); }
    void MarkChanged() { SetModified(true); }
    IPrompt* GetPrompt() const { return m_pPrompt; }
    // The sheet's copy of the settings, which OK and Apply store.
    CAppSettings& Values() const { return m_values; }

private:
    QString m_strTitle;
    IPrompt* m_pPrompt;
    CAppSettings& m_values;
    bool m_bModified = false;
    bool m_bInitialized = false;
};

// An edit with an up-down control whose text the data exchange reads.
class CSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    QLineEdit* Edit() const { return lineEdit(); }
};

class CSettingsPage1 : public CSettingsPage {
    Q_OBJECT
public:
    CSettingsPage1(IPrompt* prompt, CAppSettings& values);

    QString m_strQuoteSource; // the gateway's name (QuoteSources)
    // The source the environment sets for this run instead (TAVINEL_QUOTE_SOURCE), or empty.
    QString m_strSourceOverride;
    // A key typed to be stored (empty: the stored one stays), and whether one is stored.
    QString m_strTwelveDataKey;
    bool m_bTwelveDataKeyStored = false;

    CSpinEdit* m_pPortfolioMinutes;
    CSpinEdit* m_pWatchMinutes;
    QLabel* m_pPortfolioLabel;
    QLabel* m_pWatchLabel;
    QCheckBox* m_pAutoUpdate;
    QCheckBox* m_pSaveWorkspace;
    QCheckBox* m_pSaveWindowPosition;
    QLineEdit* m_pQuoteServer;
    QComboBox* m_pQuoteSource;
    QLabel* m_pSourceNote;
    QLineEdit* m_pTwelveDataKey;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void ApplyAutoUpdateRule();
};

class CSettingsPage2 : public CSettingsPage {
    Q_OBJECT
public:
    CSettingsPage2(IPrompt* prompt, CAppSettings& values);

    QLineEdit* m_pBrokerText;
    QComboBox* m_pBrokerURL;
    QComboBox* m_pBrokerNames; // hidden, in the order of the URL list
    QLineEdit* m_pToolDescription;
    QComboBox* m_pToolCommand;
    QComboBox* m_pToolNames; // hidden, in the order of the command list

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnListChosen(QComboBox* list, QComboBox* names, QLineEdit* description);
};

class CSettingsPage3 : public CSettingsPage {
    Q_OBJECT
public:
    CSettingsPage3(IPrompt* prompt, CAppSettings& values);

    QCheckBox* m_pUseSound;
    QCheckBox* m_pNotify;
    QCheckBox* m_pLowDefault;
    QLabel* m_pLowLabel;
    QLineEdit* m_pLowFile;
    QPushButton* m_pLowBrowse;
    QCheckBox* m_pHighDefault;
    QLabel* m_pHighLabel;
    QLineEdit* m_pHighFile;
    QPushButton* m_pHighBrowse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void ApplyRules();
    void OnBrowse(QString& file);
};

class CSettingsPage4 : public CSettingsPage {
    Q_OBJECT
public:
    CSettingsPage4(IPrompt* prompt, CAppSettings& values);

    void SetColorChooser(ColorChooser chooser) { m_chooser = std::move(chooser); }

    QWidget* m_pLowSwatch;
    QWidget* m_pHighSwatch;
    QWidget* m_pDisabledSwatch;
    QPushButton* m_pLowChange;
    QPushButton* m_pHighChange;
    QPushButton* m_pDisabledChange;

protected:
    void DoDataExchange(CDataExchange*) override {}

private:
    void OnChange(COLORREF& colour, QWidget* swatch);

    ColorChooser m_chooser;
};
