#pragma once
// Dialog data exchange: moves values between a dialog's members and its
// controls, and checks them on the way back with the framework's messages.
// A failed check shows its message through the prompt service, puts the
// focus on the field (its text selected) and ends the exchange, so the
// dialog stays open.

#include "oledatetime.h"

#include <QString>

class IPrompt;
class QWidget;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QCheckBox;
class QAbstractButton;

// Thrown by Fail(); caught by ExchangeData.
struct CUserException {};

class CDataExchange {
public:
    CDataExchange(IPrompt* prompt, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pPrompt(prompt) {}

    bool m_bSaveAndValidate; // true: controls -> members, with checks

    // The field the next check is about.
    void PrepareCtrl(QWidget* control) { m_pLastControl = control; }
    QWidget* LastControl() const { return m_pLastControl; }
    // Shows text (exclamation icon), focuses the last field and throws.
    [[noreturn]] void Fail(const QString& text);
    // Focuses the last field and throws, without a message.
    [[noreturn]] void Fail();

private:
    IPrompt* m_pPrompt;
    QWidget* m_pLastControl = nullptr;
};

// One exchange through exchange (a DoDataExchange): false when a check failed,
// which has then said why.
template <typename Exchange> bool ExchangeData(IPrompt* prompt, bool bSaveAndValidate, Exchange&& exchange) {
    CDataExchange dx(prompt, bSaveAndValidate);
    try {
        exchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

// Number texts as the dialogs show them: up to 15 significant digits
// ("%.15g") with the user's decimal point.
QChar DialogDecimalPoint();
QString FormatDialogDouble(double value);
// The whole text must be a number, blanks around it allowed.
bool ParseDialogDouble(const QString& text, double* value);
bool ParseDialogInt(const QString& text, int* value);

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, QString& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, int& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, double& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, COleDateTime& value);
void DDX_Text(CDataExchange* pDX, QPlainTextEdit* edit, QString& value);
void DDX_CBString(CDataExchange* pDX, QComboBox* combo, QString& value);
void DDX_Check(CDataExchange* pDX, QAbstractButton* check, int& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
// Also limits what the field accepts when the values go to the controls.
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars);
