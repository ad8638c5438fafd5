// The Colors page: the row colours of stock watch entries at a low alarm, at
// a high alarm and with their alarms off, each shown on a sample row.
#include "appsettings.h"
#include "settingssheetpages.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace app {
namespace {

class CColorSwatch : public QWidget {
public:
    CColorSwatch(const COLORREF* colour, const QString& sample, QWidget* parent)
        : QWidget(parent), m_pColour(colour), m_strSample(sample) {
        setMinimumSize(140, 24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(sample);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(*m_pColour));
        // A frame, so that a colour close to the page's (the light grey of
        // "Alarm Disabled") still shows where its sample row is.
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_strSample);
    }

private:
    const COLORREF* m_pColour;
    QString m_strSample;
};

} // namespace
} // namespace app

void SetGreyCustomColors() {
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(COLORREF(i * 0x101010)));
}

bool ChooseColorWithDialog(QColor& colour, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(colour, parent);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

CSettingsPage4::CSettingsPage4(IPrompt* prompt, CAppSettings& values)
    : CSettingsPage(QStringLiteral("Colors"), prompt, values), m_chooser(&ChooseColorWithDialog) {
    COLORREF* low = &values.Colour(Setting::kAlarmLowColour);
    COLORREF* high = &values.Colour(Setting::kAlarmHighColour);
    COLORREF* disabled = &values.Colour(Setting::kAlarmDisabledColour);
    setObjectName(QStringLiteral("colorsPage"));
    m_pLowSwatch = new app::CColorSwatch(low, QStringLiteral("INTL $ 43.85"), this);
    m_pHighSwatch = new app::CColorSwatch(high, QStringLiteral("IBM $ 43.85"), this);
    m_pDisabledSwatch = new app::CColorSwatch(disabled, QStringLiteral("DELL $ 43.85"), this);
    m_pLowSwatch->setObjectName(QStringLiteral("lowSwatch"));
    m_pHighSwatch->setObjectName(QStringLiteral("highSwatch"));
    m_pDisabledSwatch->setObjectName(QStringLiteral("disabledSwatch"));

    auto* grid = new QGridLayout(this);
    const struct {
        const char16_t* label;
        QWidget* swatch;
        QPushButton** button;
        const char16_t* name;
        COLORREF* colour;
    } rows[] = {
        {u"Alarm Low", m_pLowSwatch, &m_pLowChange, u"lowChange", low},
        {u"Alarm High", m_pHighSwatch, &m_pHighChange, u"highChange", high},
        {u"Alarm Disabled", m_pDisabledSwatch, &m_pDisabledChange, u"disabledChange", disabled},
    };
    int row = 0;
    for (const auto& r : rows) {
        auto* button = new QPushButton(QStringLiteral("Change"), this);
        button->setObjectName(QString::fromUtf16(r.name));
        button->setAutoDefault(false);
        // The label names the button for the keyboard and screen readers.
        button->setAccessibleName(QString::fromUtf16(r.label));
        *r.button = button;
        grid->addWidget(new QLabel(QString::fromUtf16(r.label), this), row, 0);
        grid->addWidget(r.swatch, row, 1);
        grid->addWidget(button, row, 2);
        COLORREF* colour = r.colour;
        QWidget* swatch = r.swatch;
        connect(button, &QPushButton::clicked, this, [this, colour, swatch] { OnChange(*colour, swatch); });
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
}

void CSettingsPage4::OnChange(COLORREF& colour, QWidget* swatch) {
    SetGreyCustomColors();
    QColor chosen = ToQColor(colour);
    if (!m_chooser(chosen, this))
        return;
    colour = ToColorRef(chosen);
    swatch->update();
}
