#include "dataexchange.h"

#include "prompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return p;
}

QString RangeNumber(double v) {
    return FormatDialogDouble(v);
}

} // namespace

void CDataExchange::Fail(const QString& text) {
    if (m_pPrompt)
        m_pPrompt->MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    Fail();
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_pLastControl) {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(m_pLastControl); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    throw CUserException{};
}

QString FormatDialogDouble(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return QString::fromLocal8Bit(buf);
}

bool ParseDialogDouble(const QString& text, double* value) {
    const QByteArray bytes = text.toLocal8Bit();
    const char* start = SkipBlanks(bytes.constData());
    if (*start == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(start, &end);
    if (end == start || *SkipBlanks(end) != '\0' || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ParseDialogInt(const QString& text, int* value) {
    const QByteArray bytes = text.toLocal8Bit();
    const char* start = SkipBlanks(bytes.constData());
    if (*start == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(start, &end, 10);
    if (end == start || *SkipBlanks(end) != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *value = int(v);
    return true;
}

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, QString& value) {
    pDX->PrepareCtrl(edit);
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else
        edit->setText(value);
}

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, int& value) {
    pDX->PrepareCtrl(edit);
    if (pDX->m_bSaveAndValidate) {
        int v = 0;
        if (!ParseDialogInt(edit->text(), &v))
            pDX->Fail(QStringLiteral("Please enter an integer."));
        value = v;
    } else {
        edit->setText(QString::number(value));
    }
}

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, double& value) {
    pDX->PrepareCtrl(edit);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseDialogDouble(edit->text(), &v))
            pDX->Fail(QStringLiteral("Please enter a number."));
        value = v;
    } else {
        edit->setText(FormatDialogDouble(value));
    }
}

void DDX_Text(CDataExchange* pDX, QPlainTextEdit* edit, QString& value) {
    pDX->PrepareCtrl(edit);
    if (pDX->m_bSaveAndValidate)
        value = edit->toPlainText();
    else
        edit->setPlainText(value);
}

void DDX_CBString(CDataExchange* pDX, QComboBox* combo, QString& value) {
    pDX->PrepareCtrl(combo);
    if (pDX->m_bSaveAndValidate) {
        value = combo->currentText();
    } else if (combo->isEditable()) {
        combo->setEditText(value);
    } else {
        const int i = combo->findText(value);
        if (i >= 0)
            combo->setCurrentIndex(i);
    }
}

void DDX_Check(CDataExchange* pDX, QAbstractButton* check, int& value) {
    pDX->PrepareCtrl(check);
    if (pDX->m_bSaveAndValidate)
        value = check->isChecked() ? 1 : 0;
    else
        check->setChecked(value != 0);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (!pDX->m_bSaveAndValidate)
        return;
    if (value < minVal || value > maxVal)
        pDX->Fail(QStringLiteral("Please enter an integer between %1 and %2.").arg(minVal).arg(maxVal));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
    if (!pDX->m_bSaveAndValidate)
        return;
    if (value < minVal || value > maxVal)
        pDX->Fail(QStringLiteral("Please enter a number between %1 and %2.").arg(RangeNumber(minVal), RangeNumber(maxVal)));
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        if (auto* edit = qobject_cast<QLineEdit*>(pDX->LastControl()))
            edit->setMaxLength(nChars);
        return;
    }
    if (value.size() > nChars)
        pDX->Fail(QStringLiteral("Please enter no more than %1 characters.").arg(nChars));
}
