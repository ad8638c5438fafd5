/*
 * Shows how one figure of an analysis was worked out. Fill asks Explain for the key chosen in the
 * list, keeps the result in m_current and writes it as heading and rows. Copy and save read
 * m_current, not the table, so they give what Fill last made. SetAnalysis keeps a pointer it does
 * not own: the analysis must stay alive until another one, or null, is set.
 */
#include "explainpanel.h"

#include "numberformat.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace performance {
namespace {

// A ratio is held as a fraction and shown as a percentage: 0.125 becomes 12.5 before formatting. A
// figure without a value reads "none", where explainedValue leaves its cell empty.
QString explainedNumber(const std::optional<double>& v, bool money) {
    if (!v)
        return QStringLiteral("none");
    return money ? CNumberFormat::Dollars(*v) : CNumberFormat::Fixed2(*v * 100.0) + QStringLiteral(" %");
}

// A start or end value: dollars beside a money figure, else the number the ratio was made of (a value
// of the view or a close).
QString explainedValue(const std::optional<double>& v, bool money) {
    if (!v)
        return QString();
    return money ? CNumberFormat::Dollars(*v) : CNumberFormat::Fixed2(*v);
}

QString explainedDate(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

} // namespace
} // namespace performance

CExplainPanel::CExplainPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Figure:"), this);
    m_pKeys = new QComboBox(this);
    // Room for most keys without widening the window by the longest ("income.per_holding.X.yield_on_cost").
    m_pKeys->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pKeys->setMinimumContentsLength(26);
    label->setBuddy(m_pKeys);
    m_pCopy = new QPushButton(QStringLiteral("&Copy"), this);
    m_pSave = new QPushButton(QStringLiteral("&Save as CSV..."), this);
    top->addWidget(label);
    top->addWidget(m_pKeys);
    top->addStretch(1);
    top->addWidget(m_pCopy);
    top->addWidget(m_pSave);
    layout->addLayout(top);
    m_pTitle = new QLabel(this);
    m_pTitle->setWordWrap(true);
    // The heading is read as HTML, so text put in it must be escaped, as Fill does with the title
    // and the formula.
    m_pTitle->setTextFormat(Qt::RichText);
    m_pTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pTitle);
    m_pRows = new QTableWidget(0, 4, this);
    m_pRows->setHorizontalHeaderLabels(
        {QStringLiteral("Item"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Text")});
    m_pRows->verticalHeader()->hide();
    m_pRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pRows->setWordWrap(true);
    m_pRows->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pRows, 1);

    connect(m_pKeys, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    connect(m_pCopy, &QPushButton::clicked, this, &CExplainPanel::CopyToClipboard);
    connect(m_pSave, &QPushButton::clicked, this, &CExplainPanel::OnSave);
}

void CExplainPanel::SetAnalysis(const PerformanceAnalysis* analysis) {
    m_pAnalysis = analysis;
    // Read before the list is cleared, which would lose the choice.
    const QString keep = CurrentKey();
    const QStringList keys = analysis ? ExplainableKeys(*analysis) : QStringList();
    {
        // Clearing and refilling can change the index more than once; unblocked, each change would
        // run Fill on a list half made.
        const QSignalBlocker block(m_pKeys);
        QStringList shown;
        for (int i = 0; i < m_pKeys->count(); ++i)
            shown << m_pKeys->itemText(i);
        if (shown != keys) {
            m_pKeys->clear();
            m_pKeys->addItems(keys);
        }
        // A key that is gone gives way to the first one. With no keys at all, index 0 is out of
        // range and nothing is chosen.
        const qsizetype at = keys.indexOf(keep);
        m_pKeys->setCurrentIndex(at >= 0 ? int(at) : 0);
    }
    // Made only while shown: a period change would otherwise explain a figure nobody looks at.
    if (isVisible())
        Fill();
    else
        m_current = Explanation();
}

// A key not in the list changes nothing. Fill is called directly with the signal blocked: the list
// sends no signal when the key is already chosen, and for a new key the signal would fill the
// table twice.
void CExplainPanel::ShowKey(const QString& key) {
    const int at = m_pKeys->findText(key);
    if (at < 0)
        return;
    const QSignalBlocker block(m_pKeys);
    m_pKeys->setCurrentIndex(at);
    Fill();
}

QString CExplainPanel::CurrentKey() const {
    return m_pKeys->currentText();
}

void CExplainPanel::Fill() {
    // Starts from a blank explanation, so nothing of the last figure is left to copy or save when
    // there is no analysis.
    m_current = Explanation();
    if (!m_pAnalysis || !Explain(*m_pAnalysis, CurrentKey(), &m_current)) {
        m_pTitle->clear();
        m_pRows->setRowCount(0);
        return;
    }
    const Explanation& e = m_current;
    // The formula above the rows, wrapped: it is a sentence, too long for a cell.
    m_pTitle->setText(QStringLiteral("<b>%1: %2</b><br>How: %3")
                          .arg(e.title.toHtmlEscaped(), performance::explainedNumber(e.value, e.money),
                               e.formula.toHtmlEscaped()));
    // Gathered first, so the table gets its size in one go. A start, an end, two flows, no missing
    // day and one note make 2 + 2 + 1 + 1 = 6 rows.
    QList<QStringList> rows;
    // The date decides whether the row is there: a start without a value still gets one, with the
    // amount empty.
    if (e.startDate.isValid())
        rows << QStringList{QStringLiteral("Start"), performance::explainedDate(e.startDate),
                            performance::explainedValue(e.startValue, e.money), QString()};
    if (e.endDate.isValid())
        rows << QStringList{QStringLiteral("End"), performance::explainedDate(e.endDate),
                            performance::explainedValue(e.endValue, e.money), QString()};
    for (const ExplainedFlow& f : e.flows)
        rows << QStringList{QStringLiteral("Flow"), performance::explainedDate(f.date),
                            CNumberFormat::Dollars(f.amount), f.what};
    if (e.missingDays.isEmpty())
        rows << QStringList{QStringLiteral("Missing prices"), QString(), QString(), QStringLiteral("none")};
    for (const QString& d : e.missingDays)
        rows << QStringList{QStringLiteral("Missing prices"), QString(), QString(), d};
    for (const QString& n : e.notes)
        rows << QStringList{QStringLiteral("Note"), QString(), QString(), n};
    m_pRows->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(rows.at(r).at(c));
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pRows->setItem(r, c, item);
        }
    }
    // The first three fitted, the text taking the rest of the width and wrapping there.
    for (int c = 0; c < 3; ++c)
        m_pRows->resizeColumnToContents(c);
    // Done after the columns, since the height of wrapped text depends on their widths.
    m_pRows->resizeRowsToContents();
}

void CExplainPanel::CopyToClipboard() const {
    if (!m_current.key.isEmpty()) {
        // Offered in two forms, so the program pasted into can take plain text or CSV. The
        // clipboard takes ownership of data.
        auto* data = new QMimeData;
        data->setText(ExplanationText(m_current));
        data->setData(QStringLiteral("text/csv"), ExplanationCsv(m_current));
        QApplication::clipboard()->setMimeData(data);
    }
}

bool CExplainPanel::SaveCsv(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure before
    // that leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ExplanationCsv(m_current)) < 0 || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void CExplainPanel::OnSave() {
    if (m_current.key.isEmpty())
        return;
    QString name = m_current.key;
    // A key such as income.per_holding is offered as income-per_holding.csv, its one dot left for
    // the ending.
    name.replace(u'.', u'-');
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save the Explanation"),
                                     name + QStringLiteral(".csv"), QStringLiteral("CSV Files (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!SaveCsv(path, &error))
        QMessageBox::warning(this, QStringLiteral("Save the Explanation"), error);
}
