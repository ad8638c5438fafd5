// The General page: refresh intervals, automatic update, workspace and
// window placement, and the quote server.
#include "apikeyfile.h"
#include "appsettings.h"
#include "dataexchange.h"
#include "quoteserverdefaults.h"
#include "quotesources.h"
#include "settingssheet.h"
#include "settingssheetpages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace app {
namespace {

CSpinEdit* MakeMinutes(QWidget* parent, const QString& name) {
    auto* spin = new CSpinEdit(parent);
    spin->setObjectName(name);
    spin->setRange(0, 240);
    spin->setAccelerated(true);
    return spin;
}

// An interval in ms shown in whole minutes (the remainder dropped), 1 to 240 of them.
void DDX_Minutes(CDataExchange* pDX, CSpinEdit* spin, int& ms) {
    int minutes = MinutesFromInterval(ms);
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, spin->Edit(), minutes);
        DDV_MinMaxInt(pDX, minutes, 1, 240);
        ms = IntervalFromMinutes(minutes);
    } else {
        pDX->PrepareCtrl(spin);
        spin->setValue(minutes);
    }
}

} // namespace
} // namespace app

CSettingsPage1::CSettingsPage1(IPrompt* prompt, CAppSettings& values)
    : CSettingsPage(QStringLiteral("General"), prompt, values) {
    setObjectName(QStringLiteral("generalPage"));
    m_pPortfolioMinutes = app::MakeMinutes(this, QStringLiteral("portfolioMinutes"));
    m_pWatchMinutes = app::MakeMinutes(this, QStringLiteral("watchMinutes"));
    m_pPortfolioLabel = new QLabel(QStringLiteral("Portfolio Refresh Interval (min.)"), this);
    m_pWatchLabel = new QLabel(QStringLiteral("Stock Watch Refresh Interval (min.)"), this);
    m_pPortfolioLabel->setBuddy(m_pPortfolioMinutes);
    m_pWatchLabel->setBuddy(m_pWatchMinutes);
    m_pAutoUpdate = new QCheckBox(QStringLiteral("&Automatic Update"), this);
    m_pAutoUpdate->setObjectName(QStringLiteral("autoUpdate"));
    m_pSaveWorkspace = new QCheckBox(QStringLiteral("Save &Workspace"), this);
    m_pSaveWorkspace->setObjectName(QStringLiteral("saveWorkspace"));
    m_pSaveWindowPosition = new QCheckBox(QStringLiteral("&Save Window Position"), this);
    m_pSaveWindowPosition->setObjectName(QStringLiteral("saveWindowPosition"));
    m_pQuoteServer = new QLineEdit(this);
    m_pQuoteServer->setObjectName(QStringLiteral("quoteServer"));
    m_pQuoteSource = new QComboBox(this);
    m_pQuoteSource->setObjectName(QStringLiteral("quoteSource"));
    // A source that serves a file is for quotegate's command line, not for the settings.
    for (const QuoteSourceRow& q : QuoteSources::All()) {
        if (!q.needsFile)
            m_pQuoteSource->addItem(QString::fromUtf16(q.label), QString::fromUtf16(q.name));
    }
    m_pSourceNote = new QLabel(this);
    m_pSourceNote->setObjectName(QStringLiteral("quoteSourceNote"));
    m_pSourceNote->setWordWrap(true);
    m_pSourceNote->hide();
    m_pTwelveDataKey = new QLineEdit(this);
    m_pTwelveDataKey->setObjectName(QStringLiteral("twelveDataKey"));
    m_pTwelveDataKey->setEchoMode(QLineEdit::Password);
    // Wide enough for what the key field says and for a server address with a path.
    const int fieldWidth = m_pTwelveDataKey->fontMetrics().horizontalAdvance(
                               QStringLiteral("Stored; type a new key to replace it")) +
                           24;
    m_pTwelveDataKey->setMinimumWidth(fieldWidth);
    auto* keyLabel = new QLabel(QStringLiteral("Twelve Data &Key:"), this);
    keyLabel->setBuddy(m_pTwelveDataKey);
    m_pQuoteServer->setMinimumWidth(fieldWidth);
    auto* serverLabel = new QLabel(QStringLiteral("Quote Server:"), this);
    serverLabel->setBuddy(m_pQuoteServer);
    auto* sourceLabel = new QLabel(QStringLiteral("Quote Source:"), this);
    sourceLabel->setBuddy(m_pQuoteSource);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pPortfolioLabel, 0, 0);
    grid->addWidget(m_pPortfolioMinutes, 0, 1);
    grid->addWidget(m_pWatchLabel, 1, 0);
    grid->addWidget(m_pWatchMinutes, 1, 1);
    grid->addWidget(m_pAutoUpdate, 2, 0, 1, 2);
    grid->addWidget(m_pSaveWorkspace, 3, 0, 1, 2);
    grid->addWidget(m_pSaveWindowPosition, 4, 0, 1, 2);
    grid->addWidget(serverLabel, 5, 0);
    grid->addWidget(m_pQuoteServer, 5, 1);
    grid->addWidget(sourceLabel, 6, 0);
    grid->addWidget(m_pQuoteSource, 6, 1);
    grid->addWidget(m_pSourceNote, 7, 0, 1, 2);
    grid->addWidget(keyLabel, 8, 0);
    grid->addWidget(m_pTwelveDataKey, 8, 1);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);

    connect(m_pAutoUpdate, &QCheckBox::clicked, this, [this] {
        ApplyAutoUpdateRule();
        MarkChanged();
    });
    for (CSpinEdit* spin : {m_pPortfolioMinutes, m_pWatchMinutes})
        connect(spin, &QSpinBox::textChanged, this, &CSettingsPage1::MarkChanged);
    for (QCheckBox* box : {m_pSaveWorkspace, m_pSaveWindowPosition})
        connect(box, &QCheckBox::clicked, this, &CSettingsPage1::MarkChanged);
    connect(m_pQuoteServer, &QLineEdit::textEdited, this, &CSettingsPage1::MarkChanged);
    connect(m_pQuoteSource, &QComboBox::activated, this, &CSettingsPage1::MarkChanged);
    connect(m_pTwelveDataKey, &QLineEdit::textEdited, this, &CSettingsPage1::MarkChanged);
}

void CSettingsPage1::OnInitDialog() {
    CSettingsPage::OnInitDialog();
    ApplyAutoUpdateRule();
    MarkChanged();
}

void CSettingsPage1::ApplyAutoUpdateRule() {
    const bool on = m_pAutoUpdate->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pPortfolioMinutes, m_pWatchMinutes, m_pPortfolioLabel,
                                                      m_pWatchLabel})
        w->setEnabled(on);
}

void CSettingsPage1::DoDataExchange(CDataExchange* pDX) {
    CAppSettings& v = Values();
    app::DDX_Minutes(pDX, m_pPortfolioMinutes, v.Value(Setting::kStockViewInterval));
    app::DDX_Minutes(pDX, m_pWatchMinutes, v.Value(Setting::kStockWatchInterval));
    DDX_Check(pDX, m_pAutoUpdate, v.Value(Setting::kAutoUpdate));
    DDX_Check(pDX, m_pSaveWorkspace, v.Value(Setting::kSaveWorkspace));
    DDX_Check(pDX, m_pSaveWindowPosition, v.Value(Setting::kSaveWindowPosition));

    QString& server = v.Value(Setting::kQuoteServerURL);
    DDX_Text(pDX, m_pQuoteServer, server);
    if (pDX->m_bSaveAndValidate) {
        server = server.trimmed();
        const QUrl url(server, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            pDX->Fail(QStringLiteral("The quote server must be a web address starting with http:// or "
                                     "https://, for example %1.")
                          .arg(QString::fromUtf16(kDefaultQuoteServerURL)));
    }

    pDX->PrepareCtrl(m_pQuoteSource);
    if (pDX->m_bSaveAndValidate) {
        m_strQuoteSource = m_pQuoteSource->currentData().toString();
    } else {
        // A source set outside the sheet (replay, for one) stays what it is.
        if (m_pQuoteSource->findData(m_strQuoteSource) < 0 && !m_strQuoteSource.isEmpty())
            m_pQuoteSource->addItem(m_strQuoteSource, m_strQuoteSource);
        m_pQuoteSource->setCurrentIndex(qMax(0, m_pQuoteSource->findData(m_strQuoteSource)));
        m_pSourceNote->setVisible(!m_strSourceOverride.isEmpty());
        m_pSourceNote->setText(
            QStringLiteral(
                "TAVINEL_QUOTE_SOURCE=%1 in the environment overrides this choice while it is set.")
                .arg(m_strSourceOverride));
    }

    // The key is never shown back: the field says whether one is stored.
    pDX->PrepareCtrl(m_pTwelveDataKey);
    if (pDX->m_bSaveAndValidate) {
        m_strTwelveDataKey = m_pTwelveDataKey->text().trimmed();
        if (!m_strTwelveDataKey.isEmpty() && !ApiKeyFile::IsKey(m_strTwelveDataKey.toLatin1()))
            pDX->Fail(QStringLiteral("A Twelve Data key holds only letters, digits, '-' and '_'."));
    } else {
        m_pTwelveDataKey->setText(m_strTwelveDataKey);
        m_pTwelveDataKey->setPlaceholderText(m_bTwelveDataKeyStored
                                                 ? QStringLiteral("Stored; type a new key to replace it")
                                                 : QStringLiteral("Needed for Twelve Data only"));
    }
}
