// The Menu page: the broker page and the other tool of the View menu.
#include "appsettings.h"
#include "dataexchange.h"
#include "settingkeys.h"
#include "settingssheetpages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Today's brokers behind the names of the list; only their order is fixed.
const std::array<CBrokerEntry, 6> kBrokers{{
    {u"https://www.fidelity.com/", u"Quickway Net"},
    {Setting::kBrokerURL.value, Setting::kBrokerText.value}, // the default
    {u"https://www.interactivebrokers.com/", u"Ameritrade"},
    {u"https://www.merrilledge.com/", u"DLJdirect"},
    {u"https://investor.vanguard.com/", u"Web Street"},
    {u"https://us.etrade.com/", u"E*TRADE"},
}};

namespace app {
namespace {

QComboBox* MakeList(QWidget* parent, const QString& name, bool visible) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(visible);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setVisible(visible);
    return combo;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, QLineEdit* description, const QString& listLabel,
                     QComboBox* list) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    auto* descLabel = new QLabel(QStringLiteral("Description:"), group);
    descLabel->setBuddy(description);
    auto* label = new QLabel(listLabel, group);
    label->setBuddy(list);
    grid->addWidget(descLabel, 0, 0);
    grid->addWidget(description, 0, 1);
    grid->addWidget(label, 1, 0);
    grid->addWidget(list, 1, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

} // namespace
} // namespace app

CSettingsPage2::CSettingsPage2(IPrompt* prompt, CAppSettings& values)
    : CSettingsPage(QStringLiteral("Menu"), prompt, values) {
    setObjectName(QStringLiteral("menuPage"));
    m_pBrokerText = new QLineEdit(this);
    m_pBrokerText->setObjectName(QStringLiteral("brokerText"));
    m_pBrokerURL = app::MakeList(this, QStringLiteral("brokerURL"), true);
    m_pBrokerNames = app::MakeList(this, QStringLiteral("brokerNames"), false);
    for (const CBrokerEntry& broker : kBrokers) {
        m_pBrokerURL->addItem(QString::fromUtf16(broker.url));
        m_pBrokerNames->addItem(QString::fromUtf16(broker.name));
    }
    m_pToolDescription = new QLineEdit(this);
    m_pToolDescription->setObjectName(QStringLiteral("toolDescription"));
    m_pToolCommand = app::MakeList(this, QStringLiteral("toolCommand"), true);
    m_pToolNames = app::MakeList(this, QStringLiteral("toolNames"), false);
    m_pToolCommand->addItem(DefaultText(Setting::kToolCommand));
    m_pToolNames->addItem(DefaultText(Setting::kToolDescription));
    // Nothing chosen yet: the lists' current texts are empty, as the sheet opens.
    m_pBrokerNames->setCurrentIndex(-1);
    m_pToolNames->setCurrentIndex(-1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        app::MakeGroup(this, QStringLiteral("Browser"), m_pBrokerText, QStringLiteral("URL:"), m_pBrokerURL));
    layout->addWidget(app::MakeGroup(this, QStringLiteral("Other Tool"), m_pToolDescription,
                                     QStringLiteral("Command:"), m_pToolCommand));
    layout->addStretch(1);

    connect(m_pBrokerURL, &QComboBox::activated, this,
            [this] { OnListChosen(m_pBrokerURL, m_pBrokerNames, m_pBrokerText); });
    connect(m_pToolCommand, &QComboBox::activated, this,
            [this] { OnListChosen(m_pToolCommand, m_pToolNames, m_pToolDescription); });
    for (QLineEdit* edit : {m_pBrokerText, m_pToolDescription})
        connect(edit, &QLineEdit::textEdited, this, &CSettingsPage2::MarkChanged);
    for (QComboBox* combo : {m_pBrokerURL, m_pToolCommand})
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, &CSettingsPage2::MarkChanged);
}

void CSettingsPage2::OnListChosen(QComboBox* list, QComboBox* names, QLineEdit* description) {
    const int index = list->currentIndex();
    if (index >= 0)
        names->setCurrentIndex(index);
    description->setText(names->currentText());
    MarkChanged();
}

void CSettingsPage2::DoDataExchange(CDataExchange* pDX) {
    CAppSettings& v = Values();
    DDX_Text(pDX, m_pBrokerText, v.Value(Setting::kBrokerText));
    DDX_CBString(pDX, m_pBrokerURL, v.Value(Setting::kBrokerURL));
    DDX_Text(pDX, m_pToolDescription, v.Value(Setting::kToolDescription));
    DDX_CBString(pDX, m_pToolCommand, v.Value(Setting::kToolCommand));
}
