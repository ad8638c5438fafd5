#pragma once
// The forms of the portfolio dialogs: one row per field in the order of the
// dialog's table (which is also the tab order), each label with its mnemonic
// and bound to its field, each field named by its control number, and the OK
// and Cancel buttons below.

#include <QString>
#include <QValidator>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Turns every letter typed (or pasted) into upper case.
class CUpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A drop-down list's chosen index, both ways.
class CDataExchange;
void DDX_CBIndex(CDataExchange* pDX, QComboBox* combo, int& index);

// A money field: a number as people type it, "$1,234.50" as well as "1234.5"
// (typednumber.h); shown as the other decimals of the dialogs. A text that is no
// number gives the framework's "Please enter a number.".
void DDX_Amount(CDataExchange* pDX, QLineEdit* edit, double& value);
// A share count with up to six decimals (sharecount.h); more decimals are
// refused with a message of their own.
void DDX_Shares(CDataExchange* pDX, QLineEdit* edit, double& value);

// What the market last said of a record: "Last trade 12.50 at 1/4/2027 3:59:00 PM", empty when it has
// no price.
class CTickerObj;
QString LastTradeNote(const CTickerObj& record);

// OK refused for field: the text with OK and the information icon, then the
// focus back on field.
class IPrompt;
void RefuseField(IPrompt* prompt, const QString& text, QWidget* field);

class CDialogForm {
public:
    // Lays dialog out with a form on top and the buttons below.
    explicit CDialogForm(QDialog* dialog, const QString& caption);

    QLineEdit* AddLine(int id, const QString& label, bool editable = true);
    // A date and time field wide enough for the longest date and time of the
    // user's locale.
    QLineEdit* AddDateLine(int id, const QString& label, bool editable = true);
    // A company field wide enough for a long company name.
    QLineEdit* AddCompanyLine(int id, const QString& label, bool editable = true);
    // A line that upper-cases what is typed.
    QLineEdit* AddTickerLine(int id, const QString& label, bool editable = true);
    QPlainTextEdit* AddText(int id, const QString& label, bool editable = true);
    QComboBox* AddList(int id, const QString& label, const QStringList& items);

    // A note in the row under field's, beside nothing, hidden while it is empty.
    QLabel* AddNoteUnder(QWidget* field, const QString& name);

    // OK (the default button, 1) and Cancel (2), connected to the dialog.
    QDialogButtonBox* AddButtons();
    QPushButton* AddButton(int id, const QString& text);

    QFormLayout* Form() const { return m_pForm; }

private:
    void AddRow(int id, const QString& label, QWidget* field);

    QDialog* m_pDialog;
    QFormLayout* m_pForm;
    QDialogButtonBox* m_pButtons = nullptr;
};
