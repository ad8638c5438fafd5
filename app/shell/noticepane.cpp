/*
 * A label that cuts its text to the room it has: the full notice is stored apart, and each new
 * text, width or font cuts again from it, so widening brings words back.
 */
#include "noticepane.h"

#include <QEvent>

CNoticePane::CNoticePane(QWidget* parent) : QLabel(parent) {
    // Never wider than the room: the panes beside it keep their places.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void CNoticePane::SetNotice(const QString& text) {
    m_notice = text;
    setToolTip(text);
    Fit();
}

QSize CNoticePane::sizeHint() const {
    return {0, QLabel::sizeHint().height()};
}

QSize CNoticePane::minimumSizeHint() const {
    return sizeHint();
}

void CNoticePane::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void CNoticePane::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Fit();
}

void CNoticePane::Fit() {
    const QString shown = fontMetrics().elidedText(m_notice, Qt::ElideRight, contentsRect().width());
    // Setting the text may ask for a new layout, so an unchanged cut is left alone.
    if (shown != text())
        setText(shown);
}
