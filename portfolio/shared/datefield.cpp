#include "datefield.h"

#include "localeforms.h"
#include "oledatetime.h"
#include "prompt.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace portfolio {
namespace {

const char* const kPickerName = "datePicker";

// A small calendar leaf in the field's text colour, so it shows on light and dark palettes.
QIcon calendarIcon(const QWidget* field) {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("x-office-calendar"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink = field->palette().color(QPalette::Text);
    p.setPen(ink);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, ink);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillRect(3 + col * 4, 8 + row * 3, 2, 2, ink);
    return QIcon(pixmap);
}

// The day the field's text names, today when it names none.
QDate fieldDay(const QLineEdit* edit) {
    COleDateTime dt;
    if (dt.ParseDateTime(edit->text().trimmed()) && dt.GetValue() != 0.0)
        return dt.ToQDate();
    const QDate iso = QDate::fromString(edit->text().trimmed().left(10), Qt::ISODate);
    return iso.isValid() ? iso : QDate::currentDate();
}

// The field's date set to day, its time of day kept.
void setFieldDay(QLineEdit* edit, const QDate& day) {
    COleDateTime old;
    QTime time(0, 0);
    if (old.ParseDateTime(edit->text().trimmed()) && old.GetValue() != 0.0)
        time = old.ToQDateTime().time();
    const COleDateTime dt(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
    edit->setText(dt.Format());
    edit->setFocus(Qt::PopupFocusReason);
}

void showPicker(QLineEdit* edit) {
    auto* popup = new QWidget(edit, Qt::Popup);
    popup->setObjectName(QLatin1String(kPickerName));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setGridVisible(true);
    // Weekends in the palette's text colour: the default red is hard to read on a dark palette.
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(calendar->palette().color(QPalette::Text));
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    calendar->setSelectedDate(fieldDay(edit));
    layout->addWidget(calendar);
    // Enter or a click takes the day; Esc closes the calendar and keeps the text.
    QObject::connect(calendar, &QCalendarWidget::activated, popup, [edit, popup](const QDate& day) {
        setFieldDay(edit, day);
        popup->close();
    });
    QObject::connect(calendar, &QCalendarWidget::clicked, popup, [edit, popup](const QDate& day) {
        setFieldDay(edit, day);
        popup->close();
    });
    popup->adjustSize();
    QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
    // Kept on the screen: above the field when there is no room below it.
    if (const QScreen* screen = edit->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + popup->height() > area.bottom())
            at.setY(edit->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

class CDateKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showPicker(static_cast<QLineEdit*>(watched));
            return true;
        }
        return false;
    }
};

} // namespace
} // namespace portfolio

QString DateFieldHint() {
    const QDate today = QDate::currentDate();
    return QStringLiteral(
               "A date as %1 or %2 (year-month-day); a time may follow. Alt+Down opens a calendar.")
        .arg(LocaleDateText(QLocale(), today), today.toString(Qt::ISODate));
}

void AttachDatePicker(QLineEdit* edit) {
    edit->setToolTip(DateFieldHint());
    edit->setPlaceholderText(LocaleDateText(QLocale(), QDate::currentDate()));
    QAction* open = edit->addAction(portfolio::calendarIcon(edit), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Calendar (Alt+Down)"));
    QObject::connect(open, &QAction::triggered, edit, [edit] { portfolio::showPicker(edit); });
    edit->installEventFilter(new portfolio::CDateKeys(edit));
}

QWidget* OpenDatePicker(QLineEdit* edit) {
    return edit->findChild<QWidget*>(QLatin1String(portfolio::kPickerName), Qt::FindDirectChildrenOnly);
}

bool ConfirmDateAfterToday(IPrompt* prompt, const COleDateTime& date, QWidget* field) {
    if (date.GetStatus() != COleDateTime::valid || date.GetValue() == 0.0 ||
        date.ToQDate() <= QDate::currentDate())
        return true;
    const QString question = QStringLiteral("The date %1 is after today.\nBook it anyway?")
                                 .arg(date.Format(COleDateTime::VAR_DATEVALUEONLY));
    if (prompt->MessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
        return true;
    field->setFocus(Qt::OtherFocusReason);
    return false;
}
