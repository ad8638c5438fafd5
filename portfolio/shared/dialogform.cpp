#include "dialogform.h"

#include "dataexchange.h"
#include "datefield.h"
#include "numberformat.h"
#include "prompt.h"
#include "sharecount.h"
#include "tickerobj.h"
#include "typednumber.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

QValidator::State CUpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

void DDX_CBIndex(CDataExchange* pDX, QComboBox* combo, int& index) {
    pDX->PrepareCtrl(combo);
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index);
}

void DDX_Amount(CDataExchange* pDX, QLineEdit* edit, double& value) {
    pDX->PrepareCtrl(edit);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(FormatDialogDouble(value));
        return;
    }
    const std::optional<double> v =
        ParseTypedNumber(edit->text(), DialogDecimalPoint(), TypedNumberForm::Money);
    if (!v)
        pDX->Fail(QStringLiteral("Please enter a number."));
    value = *v;
}

void DDX_Shares(CDataExchange* pDX, QLineEdit* edit, double& value) {
    pDX->PrepareCtrl(edit);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(FormatShareCount(value, DialogDecimalPoint()));
        return;
    }
    double v = 0.0;
    switch (ParseShareCount(edit->text(), DialogDecimalPoint(), &v)) {
    case ShareCountError::None:
        value = v;
        return;
    case ShareCountError::NotANumber:
        pDX->Fail(QStringLiteral("Please enter a number."));
    case ShareCountError::TooManyDecimals:
        pDX->Fail(QStringLiteral("Please enter a number of shares with no more than %1 decimals.")
                      .arg(kShareDecimals));
    }
}

void RefuseField(IPrompt* prompt, const QString& text, QWidget* field) {
    prompt->MessageBox(text, MB_OK | MB_ICONINFORMATION);
    field->setFocus(Qt::OtherFocusReason);
}

CDialogForm::CDialogForm(QDialog* dialog, const QString& caption)
    : m_pDialog(dialog), m_pForm(new QFormLayout) {
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(m_pForm);
}

void CDialogForm::AddRow(int id, const QString& label, QWidget* field) {
    field->setObjectName(QString::number(id));
    auto* text = new QLabel(label, m_pDialog);
    text->setBuddy(field);
    m_pForm->addRow(text, field);
}

QLabel* CDialogForm::AddNoteUnder(QWidget* field, const QString& name) {
    int row = -1;
    QFormLayout::ItemRole role;
    m_pForm->getWidgetPosition(field, &row, &role);
    auto* note = new QLabel(m_pDialog);
    note->setObjectName(name);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->hide();
    m_pForm->insertRow(row + 1, static_cast<QWidget*>(nullptr), note);
    // A hidden note takes no room, nor does its empty label.
    m_pForm->setRowVisible(note, false);
    return note;
}

QString LastTradeNote(const CTickerObj& record) {
    if (!(record.m_dLastTrade > 0.0) || !std::isfinite(record.m_dLastTrade))
        return QString();
    const bool dated =
        record.m_dtLastTrade.GetStatus() == COleDateTime::valid && record.m_dtLastTrade.m_dt != 0.0;
    return QStringLiteral("Last trade %1").arg(CNumberFormat::Fixed2(record.m_dLastTrade)) +
           (dated ? QStringLiteral(" at ") + record.m_dtLastTrade.Format() : QString());
}

QLineEdit* CDialogForm::AddLine(int id, const QString& label, bool editable) {
    auto* edit = new QLineEdit(m_pDialog);
    edit->setReadOnly(!editable);
    AddRow(id, label, edit);
    return edit;
}

namespace portfolio {
namespace {

// Wide enough to show sample whole, with the field's frame and text margins.
void FitWidth(QLineEdit* edit, const QString& sample) {
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins margins = edit->textMargins();
    // 2 px each side is the field's own inner margin; a few more keep the cursor clear.
    const int width = edit->fontMetrics().horizontalAdvance(sample) + 2 * frame + margins.left() +
                      margins.right() + 2 * 2 + 6;
    edit->setMinimumWidth(width);
}

} // namespace
} // namespace portfolio

QLineEdit* CDialogForm::AddDateLine(int id, const QString& label, bool editable) {
    QLineEdit* edit = AddLine(id, label, editable);
    // The widest digits in every place: 28 December, ten to eleven at night.
    portfolio::FitWidth(edit, COleDateTime(2028, 12, 28, 22, 58, 58).Format());
    if (editable) {
        AttachDatePicker(edit);
        // Room for the calendar's button beside the text.
        edit->setMinimumWidth(edit->minimumWidth() + edit->style()->pixelMetric(QStyle::PM_SmallIconSize) +
                              8);
    }
    return edit;
}

QLineEdit* CDialogForm::AddCompanyLine(int id, const QString& label, bool editable) {
    QLineEdit* edit = AddLine(id, label, editable);
    portfolio::FitWidth(edit, QStringLiteral("International Business Machines Corp."));
    return edit;
}

QLineEdit* CDialogForm::AddTickerLine(int id, const QString& label, bool editable) {
    QLineEdit* edit = AddLine(id, label, editable);
    edit->setValidator(new CUpperCaseValidator(edit));
    return edit;
}

QPlainTextEdit* CDialogForm::AddText(int id, const QString& label, bool editable) {
    auto* edit = new QPlainTextEdit(m_pDialog);
    edit->setReadOnly(!editable);
    edit->setTabChangesFocus(true);
    // Three lines: the forms fit a small screen at twice the size; a longer comment scrolls.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 2 * edit->frameWidth() + 8);
    AddRow(id, label, edit);
    return edit;
}

QComboBox* CDialogForm::AddList(int id, const QString& label, const QStringList& items) {
    auto* combo = new QComboBox(m_pDialog);
    combo->addItems(items);
    AddRow(id, label, combo);
    return combo;
}

QDialogButtonBox* CDialogForm::AddButtons() {
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_pDialog);
    // Enter and Esc press these; a desktop theme's "&OK" and "&Cancel" would take
    // Alt+O and Alt+C from the fields ("C&ompany", "&Cash").
    m_pButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    m_pButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    m_pButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    m_pButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    QObject::connect(m_pButtons, &QDialogButtonBox::accepted, m_pDialog, &QDialog::accept);
    QObject::connect(m_pButtons, &QDialogButtonBox::rejected, m_pDialog, &QDialog::reject);
    static_cast<QVBoxLayout*>(m_pDialog->layout())->addWidget(m_pButtons);
    return m_pButtons;
}

QPushButton* CDialogForm::AddButton(int id, const QString& text) {
    if (!m_pButtons)
        AddButtons();
    QPushButton* button = m_pButtons->addButton(text, QDialogButtonBox::ActionRole);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}
