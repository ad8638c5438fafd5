#include "importdlg.h"

#include "accountdoc.h"
#include "prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Import Transactions");

QComboBox* Box(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace

CImportDlg::CImportDlg(IPrompt* prompt, CAccountDoc& doc, const QByteArray& csv, const QString& fileName,
                       QWidget* parent)
    : QDialog(parent), m_pPrompt(prompt), m_doc(doc), m_csv(csv) {
    setWindowTitle(kCaption);
    m_request.settings = GuessImportSettings(m_csv);
    m_request.table = ReadImportTable(m_csv, m_request.settings);
    m_request.today = COleDateTime::GetCurrentTime();

    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(QStringLiteral("File: %1").arg(fileName), this);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);

    auto* top = new QHBoxLayout;
    auto* reading = new QGroupBox(QStringLiteral("Reading"), this);
    auto* form = new QFormLayout(reading);
    m_pEncoding =
        Box(reading, QStringLiteral("encoding"), {QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
    m_pSeparator = Box(reading, QStringLiteral("separator"),
                       {QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Tab")});
    m_pDecimal = Box(reading, QStringLiteral("decimal"),
                     {QStringLiteral("Point (1,234.56)"), QStringLiteral("Comma (1.234,56)")});
    m_pDateForm = Box(reading, QStringLiteral("dateForm"),
                      {CsvDateFormName(CsvDateForm::Iso), CsvDateFormName(CsvDateForm::Us),
                       CsvDateFormName(CsvDateForm::European)});
    form->addRow(QStringLiteral("&Encoding:"), m_pEncoding);
    form->addRow(QStringLiteral("Se&parator:"), m_pSeparator);
    form->addRow(QStringLiteral("&Decimal:"), m_pDecimal);
    form->addRow(QStringLiteral("D&ates:"), m_pDateForm);
    top->addWidget(reading);

    auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
    auto* grid = new QGridLayout(columns);
    for (int r = 0; r < kImportRoleCount; ++r) {
        const auto role = ImportRole(r);
        auto* box = Box(columns, RoleBoxName(role), {});
        auto* label = new QLabel(ImportRoleName(role) + QLatin1Char(':'), columns);
        label->setBuddy(box);
        m_columns[size_t(r)] = box;
        grid->addWidget(label, r % 5, (r / 5) * 2);
        grid->addWidget(box, r % 5, (r / 5) * 2 + 1);
        connect(box, &QComboBox::currentIndexChanged, this, &CImportDlg::OnColumnChanged);
    }
    top->addWidget(columns, 1);
    layout->addLayout(top);

    auto* previewLabel = new QLabel(QStringLiteral("P&review:"), this);
    m_pPreview = new QTreeWidget(this);
    m_pPreview->setObjectName(QStringLiteral("preview"));
    m_pPreview->setRootIsDecorated(false);
    m_pPreview->setUniformRowHeights(true);
    m_pPreview->setAlternatingRowColors(true);
    previewLabel->setBuddy(m_pPreview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_pPreview, 1);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName(QStringLiteral("count"));
    layout->addWidget(m_pCount);

    auto* buttons = new QDialogButtonBox(this);
    m_pImport = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    m_pImport->setObjectName(QStringLiteral("import"));
    m_pImport->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_pImport, &QPushButton::clicked, this, &CImportDlg::OnImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    for (QComboBox* box : {m_pEncoding, m_pSeparator})
        connect(box, &QComboBox::currentIndexChanged, this, &CImportDlg::OnReadingChanged);
    for (QComboBox* box : {m_pDecimal, m_pDateForm})
        connect(box, &QComboBox::currentIndexChanged, this, &CImportDlg::OnFormChanged);

    ShowSettings();
    Preview();
    resize(1040, 600);
}

void CImportDlg::FillColumnBoxes() {
    QStringList names{QStringLiteral("(none)")};
    for (qsizetype c = 0; c < m_request.table.header.size(); ++c) {
        const QString& h = m_request.table.header[c];
        names << (h.isEmpty() ? QStringLiteral("Column %1").arg(c + 1) : h);
    }
    for (int r = 0; r < kImportRoleCount; ++r) {
        QComboBox* box = m_columns[size_t(r)];
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(m_request.settings.columns[size_t(r)] + 1);
    }
}

void CImportDlg::ShowSettings() {
    m_bFilling = true;
    const CsvImportSettings& s = m_request.settings;
    m_pEncoding->setCurrentIndex(s.encoding == CsvEncoding::Utf8 ? 0 : 1);
    m_pSeparator->setCurrentIndex(s.separator == u',' ? 0 : s.separator == u';' ? 1 : 2);
    m_pDecimal->setCurrentIndex(s.decimalComma ? 1 : 0);
    m_pDateForm->setCurrentIndex(int(s.dateForm));
    FillColumnBoxes();
    m_bFilling = false;
}

void CImportDlg::OnReadingChanged() {
    if (m_bFilling)
        return;
    // Other text or other fields give other headers: the columns and forms are guessed again.
    CsvImportSettings& s = m_request.settings;
    s.encoding = m_pEncoding->currentIndex() == 0 ? CsvEncoding::Utf8 : CsvEncoding::Windows1252;
    const int sep = m_pSeparator->currentIndex();
    s.separator = sep == 0 ? u',' : sep == 1 ? u';' : u'\t';
    m_request.table = ReadImportTable(m_csv, s);
    s.columns = GuessImportColumns(m_request.table.header);
    GuessNumberAndDateForms(m_request.table, &s);
    ShowSettings();
    Preview();
}

void CImportDlg::OnFormChanged() {
    if (m_bFilling)
        return;
    m_request.settings.decimalComma = m_pDecimal->currentIndex() == 1;
    m_request.settings.dateForm = CsvDateForm(m_pDateForm->currentIndex());
    Preview();
}

void CImportDlg::OnColumnChanged() {
    if (m_bFilling)
        return;
    for (int r = 0; r < kImportRoleCount; ++r)
        m_request.settings.columns[size_t(r)] = m_columns[size_t(r)]->currentIndex() - 1;
    Preview();
}

void CImportDlg::Preview() {
    const ImportOutcome outcome = PreviewImport(m_doc, m_request);
    const QStringList& header = m_request.table.header;
    QStringList titles{QStringLiteral("Line"), QStringLiteral("Will book")};
    titles << header;
    m_pPreview->clear();
    m_pPreview->setColumnCount(int(titles.size()));
    m_pPreview->setHeaderLabels(titles);
    // The outcomes skip blank lines: they are matched to the records by line.
    size_t next = 0;
    QList<QTreeWidgetItem*> items;
    for (const CsvRecord& record : m_request.table.rows) {
        if (next >= outcome.rows.size() || outcome.rows[next].line != record.line)
            continue;
        const ImportRowOutcome& r = outcome.rows[next++];
        QStringList texts{QString::number(r.line), r.booked ? r.text : QStringLiteral("Left out: ") + r.text};
        for (const QString& field : record.fields)
            texts << field.simplified();
        auto* item = new QTreeWidgetItem(texts);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        if (!r.booked)
            item->setForeground(1, QColor(0xB0, 0x00, 0x20));
        items << item;
    }
    m_pPreview->addTopLevelItems(items);
    m_pPreview->header()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < m_pPreview->columnCount(); ++c)
        m_pPreview->resizeColumnToContents(c);
    const int booked = outcome.BookedCount();
    const int left = int(outcome.rows.size()) - booked;
    m_pCount->setText(QStringLiteral("%1 of %2 rows will be booked, %3 left out.")
                          .arg(booked)
                          .arg(outcome.rows.size())
                          .arg(left));
    m_pImport->setEnabled(booked > 0);
    m_outcome = outcome;
}

void CImportDlg::OnImport() {
    if (m_outcome.BookedCount() == 0)
        return;
    // One question for the whole file, as the purchase dialog asks it for one purchase.
    m_request.consolidate = false;
    if (m_outcome.purchaseOfHeldTicker) {
        const int answer =
            m_pPrompt->MessageBox(QStringLiteral("This file buys stocks the portfolio already includes\n"
                                                 "entries for. Would you like to consolidate the\n"
                                                 "entries with the same stock symbol into one?"),
                                  MB_YESNOCANCEL | MB_ICONEXCLAMATION, kCaption);
        if (answer == IDCANCEL)
            return;
        m_request.consolidate = answer == IDYES;
    }
    QString error;
    const ImportOutcome outcome = ImportIntoDocument(m_doc, m_request, &error, &m_before);
    if (!error.isEmpty()) {
        m_pPrompt->MessageBox(
            QStringLiteral("Nothing was imported: the portfolio could not be saved.\n%1").arg(error),
            MB_OK | MB_ICONSTOP, kCaption);
        return;
    }
    m_outcome = outcome;
    m_pPrompt->MessageBox(outcome.Summary(), MB_OK | MB_ICONINFORMATION, kCaption);
    accept();
}
