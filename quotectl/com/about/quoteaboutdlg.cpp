#include "quoteaboutdlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace quotectl {
namespace {

// The template is laid out in dialog units: a quarter of the average character width
// across, an eighth of the character height down.
QRect Dlu(const QFontMetrics& fm, int x, int y, int w, int h) {
    const int bx = fm.averageCharWidth();
    const int by = fm.height();
    return QRect(x * bx / 4, y * by / 8, w * bx / 4, h * by / 8);
}

} // namespace
} // namespace quotectl

CQuoteAboutDlg::CQuoteAboutDlg(const std::optional<QString>& fileVersion, const QPixmap& icon,
                               QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Kestrune Quote Control"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QFontMetrics fm(font());
    setFixedSize(quotectl::Dlu(fm, 0, 0, 201, 163).size());

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("icon"));
    picture->setPixmap(icon);
    picture->setGeometry(QRect(quotectl::Dlu(fm, 10, 10, 0, 0).topLeft(), icon.size()));

    m_pVersion = new QLabel(TemplateText(), this);
    m_pVersion->setObjectName(QStringLiteral("216"));
    m_pVersion->setAlignment(Qt::AlignCenter);
    m_pVersion->setGeometry(quotectl::Dlu(fm, 35, 10, 165, 8).adjusted(0, 0, 0, fm.height() / 2));

    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setObjectName(QStringLiteral("IDOK"));
    m_pOk->setDefault(true);
    m_pOk->setGeometry(quotectl::Dlu(fm, 157, 117, 32, 14));
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);

    // Opening replaces the template's line with the library's own version.
    m_pVersion->setText(fileVersion ? QStringLiteral("Kestrune IP Control, Version ") + *fileVersion
                                    : QStringLiteral("Kestrune IP Control"));
}

QString CQuoteAboutDlg::VersionText() const {
    return m_pVersion->text();
}

void ShowQuoteAboutBox(const std::optional<QString>& fileVersion, const QPixmap& icon) {
    CQuoteAboutDlg dlg(fileVersion, icon);
    dlg.move(quotectl::Dlu(QFontMetrics(dlg.font()), 50, 50, 0, 0).topLeft());
    dlg.exec();
}
