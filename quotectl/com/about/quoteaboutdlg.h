#pragma once
// The quote control's About box: its icon, the version line and OK.

#include <QDialog>
#include <QPixmap>

#include <optional>

class QLabel;
class QPushButton;

class CQuoteAboutDlg : public QDialog {
    Q_OBJECT
public:
    // fileVersion is the FileVersion of the library's version block, none when the
    // library has none.
    CQuoteAboutDlg(const std::optional<QString>& fileVersion, const QPixmap& icon, QWidget* parent = nullptr);

    // The version line (control 216) as shown.
    QString VersionText() const;
    QPushButton* OkButton() const { return m_pOk; }

    // The line of the template, before it is replaced on opening.
    static QString TemplateText() { return QStringLiteral("Kestrune Quote Control, Version 1.1"); }

private:
    QLabel* m_pVersion;
    QPushButton* m_pOk;
};

// Shows the box modally with no owner window; returns when it closes.
void ShowQuoteAboutBox(const std::optional<QString>& fileVersion, const QPixmap& icon);
