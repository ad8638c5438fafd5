#include "dataexchange.h"

#include "prompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <QLocale>

#include <charconv>
#include <cmath>

namespace platform {
namespace {

QString RangeNumber(double v) {
    return FormatDialogDouble(v);
}

} // namespace
} // namespace platform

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

QChar DialogDecimalPoint() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

QString FormatDialogDouble(double value) {
    QString text = QString::number(value, 'g', 15);
    const QChar point = DialogDecimalPoint();
    if (point != u'.')
        text.replace(u'.', point);
    return text;
}

namespace platform {
namespace {

// The C-form text of a number typed with the dialog's decimal point, or
// empty when it holds characters no number has.
QByteArray NumberBytes(const QString& text, bool allowPoint) {
    QString t = text.trimmed();
    const QChar point = DialogDecimalPoint();
    if (allowPoint && point != u'.') {
        if (t.contains(u'.'))
            return QByteArray();
        t.replace(point, u'.');
    }
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    return t.toLatin1();
}

} // namespace
} // namespace platform

bool ParseDialogDouble(const QString& text, double* value) {
    const QByteArray bytes = platform::NumberBytes(text, true);
    if (bytes.isEmpty())
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (ec != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ParseDialogInt(const QString& text, int* value) {
    const QByteArray bytes = platform::NumberBytes(text, false);
    if (bytes.isEmpty())
        return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (ec != std::errc() || end != bytes.constData() + bytes.size())
        return false;
    *value = v;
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

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, COleDateTime& value) {
    pDX->PrepareCtrl(edit);
    if (pDX->m_bSaveAndValidate) {
        COleDateTime v;
        const QString text = edit->text().trimmed();
        if (!v.ParseDateTime(text)) {
            // ISO dates are read in every locale: 2026-01-09, with a time after a blank or a T.
            QString iso = text;
            if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
                iso[10] = QLatin1Char('T');
            const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
            const QDate day = dt.isValid() ? dt.date() : QDate::fromString(iso, Qt::ISODate);
            const QTime time = dt.isValid() ? dt.time() : QTime(0, 0);
            if (!day.isValid() || v.SetDateTime(day.year(), day.month(), day.day(), time.hour(),
                                                time.minute(), time.second()) != 0)
                pDX->Fail(QStringLiteral("Please enter a date and/or time."));
        }
        value = v;
    } else {
        edit->setText(value.Format());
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
        pDX->Fail(QStringLiteral("Please enter a number between %1 and %2.")
                      .arg(platform::RangeNumber(minVal), platform::RangeNumber(maxVal)));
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
