// The Sound page: whether alarms make sounds, and the built-in sound or a
// chosen WAV file for each alarm; whether they show desktop notifications.
#include "appsettings.h"
#include "dataexchange.h"
#include "datafolder.h"
#include "prompt.h"
#include "qtprompt.h"
#include "settingssheetpages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {
namespace {

QGroupBox* MakeAlarmGroup(QWidget* parent, const QString& title, QCheckBox* useDefault, QLabel* label,
                          QLineEdit* file, QPushButton* browse) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    label->setBuddy(file);
    grid->addWidget(useDefault, 0, 0, 1, 3);
    grid->addWidget(label, 1, 0);
    grid->addWidget(file, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->setColumnStretch(1, 1);
    return group;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace
} // namespace app

CSettingsPage3::CSettingsPage3(IPrompt* prompt, CAppSettings& values)
    : CSettingsPage(QStringLiteral("Sound"), prompt, values) {
    setObjectName(QStringLiteral("soundPage"));
    m_pUseSound = app::MakeCheck(this, QStringLiteral("Use Sound"), QStringLiteral("useSound"));
    m_pLowDefault = app::MakeCheck(this, QStringLiteral("&Use Default"), QStringLiteral("lowDefault"));
    m_pLowLabel = new QLabel(QStringLiteral("&Sound File"), this);
    m_pLowFile = new QLineEdit(this);
    m_pLowFile->setObjectName(QStringLiteral("lowFile"));
    m_pLowBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    m_pLowBrowse->setObjectName(QStringLiteral("lowBrowse"));
    m_pHighDefault = app::MakeCheck(this, QStringLiteral("Use &Default"), QStringLiteral("highDefault"));
    m_pHighLabel = new QLabel(QStringLiteral("Sound &File"), this);
    m_pHighFile = new QLineEdit(this);
    m_pHighFile->setObjectName(QStringLiteral("highFile"));
    m_pHighBrowse = new QPushButton(QStringLiteral("B&rowse..."), this);
    m_pHighBrowse->setObjectName(QStringLiteral("highBrowse"));
    m_pNotify = app::MakeCheck(this, QStringLiteral("Show a desktop &notification for each alarm"),
                               QStringLiteral("alarmNotify"));
    for (QPushButton* b : {m_pLowBrowse, m_pHighBrowse})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pUseSound);
    layout->addWidget(app::MakeAlarmGroup(this, QStringLiteral("Alarm Low"), m_pLowDefault, m_pLowLabel,
                                          m_pLowFile, m_pLowBrowse));
    layout->addWidget(app::MakeAlarmGroup(this, QStringLiteral("Alarm High"), m_pHighDefault, m_pHighLabel,
                                          m_pHighFile, m_pHighBrowse));
    layout->addWidget(m_pNotify);
    layout->addStretch(1);

    connect(m_pUseSound, &QCheckBox::clicked, this, [this] {
        ApplyRules();
        MarkChanged();
    });
    for (QCheckBox* box : {m_pLowDefault, m_pHighDefault}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            ApplyRules();
            MarkChanged();
        });
    }
    connect(m_pNotify, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    connect(m_pLowBrowse, &QPushButton::clicked, this,
            [this] { OnBrowse(Values().Value(Setting::kAlarmLowFile)); });
    connect(m_pHighBrowse, &QPushButton::clicked, this,
            [this] { OnBrowse(Values().Value(Setting::kAlarmHighFile)); });
}

void CSettingsPage3::OnInitDialog() {
    CSettingsPage::OnInitDialog();
    ApplyRules();
    MarkChanged();
}

void CSettingsPage3::ApplyRules() {
    const bool sound = m_pUseSound->isChecked();
    m_pLowDefault->setEnabled(sound);
    m_pHighDefault->setEnabled(sound);
    const bool lowFile = sound && !m_pLowDefault->isChecked();
    const bool highFile = sound && !m_pHighDefault->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pLowLabel, m_pLowFile, m_pLowBrowse})
        w->setEnabled(lowFile);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pHighLabel, m_pHighFile, m_pHighBrowse})
        w->setEnabled(highFile);
}

void CSettingsPage3::OnBrowse(QString& file) {
    if (!GetPrompt())
        return;
    FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("Select wav file for alarm");
    request.filter = ConvertFileFilter(QStringLiteral("WAV Files (*.wav)|*.wav|All Files (*.*)|*.*||"));
    const QFileInfo current(file);
    request.directory =
        !file.isEmpty() && current.absoluteDir().exists() ? current.absolutePath() : TavinelDataFolder();
    const QString chosen = GetPrompt()->FileDialog(request);
    if (chosen.isEmpty())
        return;
    // Keep what the boxes say now, so the reload below does not undo a click.
    UpdateData(true);
    file = QFileInfo(chosen).absoluteFilePath();
    UpdateData(false);
    ApplyRules();
}

void CSettingsPage3::DoDataExchange(CDataExchange* pDX) {
    CAppSettings& v = Values();
    DDX_Check(pDX, m_pUseSound, v.Value(Setting::kAlarmUseSound));
    DDX_Check(pDX, m_pLowDefault, v.Value(Setting::kAlarmLowDefault));
    DDX_Text(pDX, m_pLowFile, v.Value(Setting::kAlarmLowFile));
    DDX_Check(pDX, m_pHighDefault, v.Value(Setting::kAlarmHighDefault));
    DDX_Text(pDX, m_pHighFile, v.Value(Setting::kAlarmHighFile));
    DDX_Check(pDX, m_pNotify, v.Value(Setting::kAlarmNotify));
}
