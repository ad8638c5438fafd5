#include "importdlg.h"

#include "accountdoc.h"
#include "importprofile.h"
#include "profile.h"
#include "prompt.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>

namespace portfolio {
namespace {

const QString kImportCaption = QStringLiteral("Import Transactions");
// The type values offered for mapping: a file with more is a file of other things.
constexpr int kMaxTypeValues = 60;

QComboBox* ImportBox(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// "1 March 2024" in the user's language.
QString LongDay(const std::optional<COleDateTime>& d) {
    if (!d)
        return QStringLiteral("no date");
    return QLocale().toString(QDate(d->GetYear(), d->GetMonth(), d->GetDay()), QStringLiteral("d MMMM yyyy"));
}

} // namespace
} // namespace portfolio

CImportDlg::CImportDlg(IPrompt* prompt, CAccountDoc& doc, const QByteArray& csv, const QString& fileName,
                       CProfile* profile, QWidget* parent)
    : QDialog(parent), m_pPrompt(prompt), m_doc(doc), m_pProfile(profile), m_csv(csv) {
    setWindowTitle(portfolio::kImportCaption);
    m_request.today = COleDateTime::GetCurrentTime();
    try {
        m_request.settings = GuessImportSettings(m_csv, &m_request.table);
    } catch (const std::bad_alloc&) {
        m_request = CsvImportRequest();
        m_csv.clear();
    }
    m_request.settings.currency =
        m_pProfile
            ? m_pProfile->GetProfileString(CurrencySection(), QStringLiteral("Currency"), LocaleCurrency())
            : LocaleCurrency();

    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    auto* file = new QLabel(QStringLiteral("File: %1").arg(fileName), this);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileRow->addWidget(file);
    m_pHeaderLine = new QLabel(this);
    m_pHeaderLine->setObjectName(QStringLiteral("headerLine"));
    fileRow->addWidget(m_pHeaderLine, 1);
    layout->addLayout(fileRow);

    auto* top = new QHBoxLayout;
    auto* reading = new QGroupBox(QStringLiteral("Reading"), this);
    auto* form = new QFormLayout(reading);
    m_pEncoding = portfolio::ImportBox(reading, QStringLiteral("encoding"),
                                       {QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
    m_pSeparator =
        portfolio::ImportBox(reading, QStringLiteral("separator"),
                             {QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Tab")});
    m_pDecimal =
        portfolio::ImportBox(reading, QStringLiteral("decimal"),
                             {QStringLiteral("Point (1,234.56)"), QStringLiteral("Comma (1.234,56)")});
    m_pDateForm = portfolio::ImportBox(reading, QStringLiteral("dateForm"),
                                       {CsvDateFormName(CsvDateForm::Iso), CsvDateFormName(CsvDateForm::Us),
                                        CsvDateFormName(CsvDateForm::European)});
    QStringList codes{m_request.settings.currency};
    for (const char* c : {"USD", "EUR", "GBP", "CHF", "CAD", "JPY", "AUD"}) {
        if (!codes.contains(QLatin1String(c)))
            codes << QString::fromLatin1(c);
    }
    m_pCurrency = portfolio::ImportBox(reading, QStringLiteral("currency"), codes);
    m_pCurrency->setEditable(true);
    m_pCurrency->setToolTip(
        QStringLiteral("Rows whose Currency column names another currency are not booked."));
    form->addRow(QStringLiteral("&Encoding:"), m_pEncoding);
    form->addRow(QStringLiteral("Se&parator:"), m_pSeparator);
    form->addRow(QStringLiteral("&Decimal:"), m_pDecimal);
    form->addRow(QStringLiteral("D&ates:"), m_pDateForm);
    form->addRow(QStringLiteral("C&urrency:"), m_pCurrency);
    // Reading over the types, beside the columns: the dialog fits a 1024 pixel wide screen.
    auto* left = new QVBoxLayout;
    left->addWidget(reading);
    top->addLayout(left, 2);

    auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
    auto* grid = new QGridLayout(columns);
    constexpr int kRowsPerPair = 7;
    for (int r = 0; r < kImportRoleCount; ++r) {
        const auto role = ImportRole(r);
        auto* box = portfolio::ImportBox(columns, RoleBoxName(role), {});
        box->setMinimumContentsLength(9);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        auto* label = new QLabel(ImportRoleName(role) + QLatin1Char(':'), columns);
        label->setBuddy(box);
        m_columns[size_t(r)] = box;
        const int row = r % kRowsPerPair;
        const int col = (r / kRowsPerPair) * 3;
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
        if (IsSummedRole(role)) {
            // Any number of columns: the box gives the first, the button every one.
            auto* more = new QToolButton(columns);
            more->setObjectName(QStringLiteral("more") + ImportRoleName(role));
            more->setText(QStringLiteral("+"));
            more->setToolTip(
                QStringLiteral("More columns summed into the %1").arg(ImportRoleName(role).toLower()));
            more->setPopupMode(QToolButton::InstantPopup);
            more->setMenu(new QMenu(more));
            m_more[size_t(r)] = more;
            grid->addWidget(more, row, col + 2);
        }
        connect(box, &QComboBox::currentIndexChanged, this, &CImportDlg::OnColumnChanged);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    top->addWidget(columns, 3);

    auto* types = new QGroupBox(QStringLiteral("T&ypes"), this);
    auto* typesLayout = new QVBoxLayout(types);
    m_pTypes = new QTreeWidget(types);
    m_pTypes->setObjectName(QStringLiteral("types"));
    m_pTypes->setRootIsDecorated(false);
    m_pTypes->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("Books as")});
    m_pTypes->setMinimumHeight(80);
    m_pTypes->setMaximumHeight(130);
    m_pTypes->header()->setStretchLastSection(true);
    typesLayout->addWidget(m_pTypes);
    left->addWidget(types);
    layout->addLayout(top);

    m_pDateQuestion = new QGroupBox(QStringLiteral("These dates read two ways: which is meant?"), this);
    m_pDateQuestion->setObjectName(QStringLiteral("dateQuestion"));
    auto* question = new QVBoxLayout(m_pDateQuestion);
    m_pDateExamples = new QLabel(m_pDateQuestion);
    m_pDateExamples->setObjectName(QStringLiteral("dateExamples"));
    m_pDateExamples->setWordWrap(true);
    m_pEuropean = new QRadioButton(m_pDateQuestion);
    m_pEuropean->setObjectName(QStringLiteral("dateEuropean"));
    m_pUs = new QRadioButton(m_pDateQuestion);
    m_pUs->setObjectName(QStringLiteral("dateUs"));
    question->addWidget(m_pDateExamples);
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_pEuropean);
    choices->addWidget(m_pUs);
    choices->addStretch(1);
    question->addLayout(choices);
    layout->addWidget(m_pDateQuestion);
    for (QRadioButton* b : {m_pEuropean, m_pUs}) {
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (m_bFilling || !on)
                return;
            m_pDateForm->setCurrentIndex(int(b == m_pUs ? CsvDateForm::Us : CsvDateForm::European));
        });
    }

    m_pProfileRow = new QWidget(this);
    auto* profileRow = new QHBoxLayout(m_pProfileRow);
    profileRow->setContentsMargins(0, 0, 0, 0);
    profileRow->addWidget(
        new QLabel(QStringLiteral("The mapping saved for files with this header is used."), m_pProfileRow));
    auto* forget = new QPushButton(QStringLiteral("&Forget Saved Mapping"), m_pProfileRow);
    forget->setObjectName(QStringLiteral("forgetProfile"));
    forget->setAutoDefault(false);
    connect(forget, &QPushButton::clicked, this, &CImportDlg::OnForgetProfile);
    profileRow->addWidget(forget);
    profileRow->addStretch(1);
    layout->addWidget(m_pProfileRow);
    m_pProfileRow->hide();

    auto* previewLabel =
        new QLabel(QStringLiteral("P&review (tick a row already booked to book it again):"), this);
    m_pPreview = new QTreeWidget(this);
    m_pPreview->setObjectName(QStringLiteral("preview"));
    m_pPreview->setRootIsDecorated(false);
    m_pPreview->setUniformRowHeights(true);
    m_pPreview->setAlternatingRowColors(true);
    previewLabel->setBuddy(m_pPreview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_pPreview, 1);
    connect(m_pPreview, &QTreeWidget::itemChanged, this, &CImportDlg::OnPreviewItemChanged);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName(QStringLiteral("count"));
    m_pCount->setWordWrap(true);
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
    connect(m_pCurrency, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_bFilling)
            return;
        m_request.settings.currency = text.trimmed().toUpper();
        Preview();
    });

    GuessFromHeader();
    ShowSettings();
    Preview();
    resize(1000, 700);
}

void CImportDlg::GuessFromHeader() {
    // The guess, then a saved mapping of the same header over it; the dates' order
    // the locale's where the file reads both ways.
    CsvImportSettings& s = m_request.settings;
    if (FindDateAmbiguity(m_request.table, s).ambiguous) {
        const CsvDateForm local = LocaleDateForm();
        s.dateForm = local == CsvDateForm::European ? CsvDateForm::European : CsvDateForm::Us;
    }
    m_guessed = s;
    bool applied = false;
    if (m_pProfile && !m_request.table.header.isEmpty()) {
        const QString stored =
            m_pProfile->GetProfileString(ProfileSection(), ImportProfileKey(m_request.table.header));
        applied = !stored.isEmpty() && ApplyImportProfile(stored, m_request.table.header, &s);
    }
    m_pProfileRow->setVisible(applied);
}

void CImportDlg::FillColumnBoxes() {
    QStringList names{QStringLiteral("(none)")};
    for (qsizetype c = 0; c < m_request.table.header.size(); ++c) {
        const QString& h = m_request.table.header[c];
        names << (h.isEmpty() ? QStringLiteral("Column %1").arg(c + 1) : h);
    }
    for (int r = 0; r < kImportRoleCount; ++r) {
        const auto role = ImportRole(r);
        QComboBox* box = m_columns[size_t(r)];
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(m_request.settings.columns.Column(role) + 1);
        if (QToolButton* more = m_more[size_t(r)]) {
            QMenu* menu = more->menu();
            menu->clear();
            const QList<int>& mine = m_request.settings.columns.Columns(role);
            for (int c = 1; c < names.size(); ++c) {
                QAction* a = menu->addAction(names[c]);
                a->setCheckable(true);
                a->setChecked(mine.contains(c - 1));
                a->setData(c - 1);
                connect(a, &QAction::toggled, this, [this, role] { OnMoreColumns(role); });
            }
            const QString tip = QStringLiteral("%1 column(s) summed").arg(mine.size());
            more->setText(mine.size() > 1 ? QStringLiteral("+%1").arg(mine.size() - 1) : QStringLiteral("+"));
            more->setAccessibleName(tip);
        }
    }
}

void CImportDlg::FillTypes() {
    m_pTypes->clear();
    const int column = m_request.settings.columns.Column(ImportRole::Type);
    if (column < 0)
        return;
    QStringList values;
    for (qsizetype r = 0; r < m_request.table.RowCount() && values.size() < portfolio::kMaxTypeValues; ++r) {
        const QString v = m_request.table.Cell(r, column).trimmed();
        if (!v.isEmpty() && !values.contains(v, Qt::CaseInsensitive))
            values << v;
    }
    for (const QString& v : values) {
        auto* item = new QTreeWidgetItem(m_pTypes, {v});
        auto* box = new QComboBox(m_pTypes);
        bool withdrawal = false;
        const std::optional<ImportKind> own = ImportKindOf(v, &withdrawal);
        box->addItem(own ? QStringLiteral("%1 (its words)").arg(ImportKindName(*own))
                         : QStringLiteral("(not booked)"));
        for (int k = 0; k <= int(ImportKind::Other); ++k)
            box->addItem(ImportKindName(ImportKind(k)), k);
        const auto mapped = m_request.settings.typeMap.find(v);
        box->setCurrentIndex(mapped == m_request.settings.typeMap.end() ? 0 : int(*mapped) + 1);
        box->setProperty("typeValue", v);
        m_pTypes->setItemWidget(item, 1, box);
        connect(box, &QComboBox::currentIndexChanged, this, &CImportDlg::OnTypeChanged);
    }
    m_pTypes->resizeColumnToContents(0);
}

void CImportDlg::ShowSettings() {
    m_bFilling = true;
    const CsvImportSettings& s = m_request.settings;
    m_pEncoding->setCurrentIndex(s.encoding == CsvEncoding::Utf8 ? 0 : 1);
    m_pSeparator->setCurrentIndex(s.separator == u',' ? 0 : s.separator == u';' ? 1 : 2);
    m_pDecimal->setCurrentIndex(s.decimalComma ? 1 : 0);
    m_pDateForm->setCurrentIndex(int(s.dateForm));
    m_pCurrency->setCurrentText(s.currency);
    m_pHeaderLine->setText(m_request.table.headerLine > 0
                               ? QStringLiteral("(header on line %1)").arg(m_request.table.headerLine)
                               : QString());
    FillColumnBoxes();
    FillTypes();
    m_bFilling = false;
    ShowDateQuestion();
}

void CImportDlg::ShowDateQuestion() {
    const CsvImportSettings& s = m_request.settings;
    const DateAmbiguity a = FindDateAmbiguity(m_request.table, s);
    m_pDateQuestion->setVisible(a.ambiguous);
    if (!a.ambiguous)
        return;
    const int column = s.columns.Column(ImportRole::Date) >= 0 ? s.columns.Column(ImportRole::Date)
                                                               : s.columns.Column(ImportRole::SaleDate);
    QStringList eu;
    QStringList us;
    QStringList shown;
    for (qsizetype r : a.examples) {
        const QString text = m_request.table.Cell(r, column).trimmed();
        shown << QStringLiteral("line %1: %2").arg(m_request.table.Line(r)).arg(text);
        eu << portfolio::LongDay(ParseCsvDate(text, CsvDateForm::European));
        us << portfolio::LongDay(ParseCsvDate(text, CsvDateForm::Us));
    }
    m_pDateExamples->setText(
        QStringLiteral(
            "Every date of the file fits both European (DD/MM/YYYY) and US (MM/DD/YYYY) order, for "
            "example %1.")
            .arg(shown.join(QLatin1String(", "))));
    m_bFilling = true;
    m_pEuropean->setText(QStringLiteral("Day fir&st: %1").arg(eu.join(QLatin1String(", "))));
    m_pUs->setText(QStringLiteral("M&onth first: %1").arg(us.join(QLatin1String(", "))));
    m_pEuropean->setChecked(s.dateForm == CsvDateForm::European);
    m_pUs->setChecked(s.dateForm == CsvDateForm::Us);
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
    GuessHeader(m_csv, &s, true);
    m_request.table = ReadImportTable(m_csv, s);
    s.columns = GuessImportColumns(m_request.table.header);
    GuessNumberAndDateForms(m_request.table, &s);
    s.typeMap.clear();
    s.bookAgain.clear();
    GuessFromHeader();
    ShowSettings();
    Preview();
}

void CImportDlg::OnFormChanged() {
    if (m_bFilling)
        return;
    m_request.settings.decimalComma = m_pDecimal->currentIndex() == 1;
    m_request.settings.dateForm = CsvDateForm(m_pDateForm->currentIndex());
    ShowDateQuestion();
    Preview();
}

void CImportDlg::OnColumnChanged() {
    if (m_bFilling)
        return;
    for (int r = 0; r < kImportRoleCount; ++r) {
        QList<int>& mine = m_request.settings.columns.of[size_t(r)];
        const int first = m_columns[size_t(r)]->currentIndex() - 1;
        if (first < 0) {
            mine.clear();
        } else if (mine.isEmpty()) {
            mine << first;
        } else if (mine.front() != first) {
            mine.removeAll(first);
            mine.front() = first;
        }
    }
    m_bFilling = true;
    FillColumnBoxes();
    FillTypes();
    m_bFilling = false;
    ShowDateQuestion();
    Preview();
}

void CImportDlg::OnMoreColumns(ImportRole role) {
    if (m_bFilling)
        return;
    QList<int> mine;
    for (QAction* a : m_more[size_t(role)]->menu()->actions()) {
        if (a->isChecked())
            mine << a->data().toInt();
    }
    m_request.settings.columns.of[size_t(role)] = mine;
    m_bFilling = true;
    FillColumnBoxes();
    m_bFilling = false;
    Preview();
}

void CImportDlg::OnTypeChanged() {
    if (m_bFilling)
        return;
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        return;
    const QString value = box->property("typeValue").toString();
    if (box->currentIndex() == 0)
        m_request.settings.typeMap.remove(value);
    else
        m_request.settings.typeMap.insert(value, ImportKind(box->currentData().toInt()));
    Preview();
}

void CImportDlg::OnPreviewItemChanged(QTreeWidgetItem* item) {
    if (m_bFilling || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const int line = item->data(0, Qt::UserRole).toInt();
    if (item->checkState(0) == Qt::Checked)
        m_request.settings.bookAgain.insert(line);
    else
        m_request.settings.bookAgain.remove(line);
    // Another row booked changes what later rows find held: every row is shown again.
    QMetaObject::invokeMethod(this, &CImportDlg::Preview, Qt::QueuedConnection);
}

void CImportDlg::OnForgetProfile() {
    if (m_pProfile)
        m_pProfile->RemoveEntry(ProfileSection(), ImportProfileKey(m_request.table.header));
    const QString currency = m_request.settings.currency;
    m_request.settings = m_guessed;
    m_request.settings.currency = currency;
    m_pProfileRow->hide();
    ShowSettings();
    Preview();
}

void CImportDlg::Preview() {
    const ImportOutcome outcome = PreviewImport(m_doc, m_request);
    const QStringList& header = m_request.table.header;
    QStringList titles{QStringLiteral("Line"), QStringLiteral("Will book")};
    titles << header;
    m_bFilling = true;
    m_pPreview->clear();
    m_pPreview->setColumnCount(int(titles.size()));
    m_pPreview->setHeaderLabels(titles);
    // A red that reads on light and dark desktops alike.
    const QColor leftOut = palette().color(QPalette::Base).lightness() < 128 ? QColor(0xFF, 0x7A, 0x85)
                                                                             : QColor(0xB0, 0x00, 0x20);
    // The outcomes skip blank lines: they are matched to the rows by line.
    size_t next = 0;
    QList<QTreeWidgetItem*> items;
    for (qsizetype row = 0; row < m_request.table.RowCount(); ++row) {
        const int line = m_request.table.Line(row);
        if (next >= outcome.rows.size() || outcome.rows[next].line != line)
            continue;
        const ImportRowOutcome& r = outcome.rows[next++];
        const bool again = m_request.settings.bookAgain.contains(r.line);
        QString what = r.text;
        if (r.alreadyBooked)
            what = QStringLiteral("Left out, ") + r.text;
        else if (!r.booked)
            what = QStringLiteral("Left out: ") + r.text;
        else if (again)
            what = QStringLiteral("Booked again: ") + r.text;
        QStringList texts{QString::number(r.line), what};
        for (const QString& field : m_request.table.Fields(row))
            texts << field.simplified();
        auto* item = new QTreeWidgetItem(texts);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, r.line);
        if (r.alreadyBooked || again) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, again ? Qt::Checked : Qt::Unchecked);
        }
        if (!r.booked)
            item->setForeground(1, r.alreadyBooked ? palette().placeholderText() : QBrush(leftOut));
        items << item;
    }
    m_pPreview->addTopLevelItems(items);
    m_pPreview->header()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < m_pPreview->columnCount(); ++c)
        m_pPreview->resizeColumnToContents(c);
    m_bFilling = false;
    const int booked = outcome.BookedCount();
    const int already = outcome.AlreadyBookedCount();
    const int left = int(outcome.rows.size()) - booked - already;
    QString count = QStringLiteral("%1 of %2 rows will be booked, %3 left out.")
                        .arg(booked)
                        .arg(outcome.rows.size())
                        .arg(left);
    if (already > 0)
        count = QStringLiteral("%1 of %2 rows will be booked, %3 left out, %4 already booked.")
                    .arg(booked)
                    .arg(outcome.rows.size())
                    .arg(left)
                    .arg(already);
    if (!outcome.refusal.isEmpty())
        count = QStringLiteral("Nothing can be booked: ") + outcome.refusal;
    m_pCount->setText(count);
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
                                  MB_YESNOCANCEL | MB_ICONEXCLAMATION, portfolio::kImportCaption);
        if (answer == IDCANCEL)
            return;
        m_request.consolidate = answer == IDYES;
    }
    QString error;
    const ImportOutcome outcome = ImportIntoDocument(m_doc, m_request, &error, &m_before);
    if (!error.isEmpty() || !outcome.refusal.isEmpty()) {
        m_pPrompt->MessageBox(
            !error.isEmpty()
                ? QStringLiteral("Nothing was imported: the portfolio could not be saved.\n%1").arg(error)
                : QStringLiteral("Nothing was imported: %1").arg(outcome.refusal),
            MB_OK | MB_ICONSTOP, portfolio::kImportCaption);
        return;
    }
    if (m_pProfile) {
        // The user's own mapping is kept for the next file with this header.
        const CsvImportSettings& s = m_request.settings;
        const bool own = s.columns != m_guessed.columns || s.typeMap != m_guessed.typeMap ||
                         s.decimalComma != m_guessed.decimalComma || s.dateForm != m_guessed.dateForm;
        if (own && !m_request.table.header.isEmpty())
            m_pProfile->WriteProfileString(ProfileSection(), ImportProfileKey(m_request.table.header),
                                           StoreImportProfile(s));
        m_pProfile->WriteProfileString(CurrencySection(), QStringLiteral("Currency"), s.currency);
    }
    m_outcome = outcome;
    m_pPrompt->MessageBox(outcome.Summary(), MB_OK | MB_ICONINFORMATION, portfolio::kImportCaption);
    accept();
}
