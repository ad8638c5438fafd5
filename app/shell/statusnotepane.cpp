/*
 * A label that joins keyed notes into one line cut to its width. SetNote changes the list, and
 * Show rebuilds tip, text and visibility from it, after each change and each resize.
 */
#include "statusnotepane.h"

#include <QStringList>

CStatusNotePane::CStatusNotePane(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("NoticePane"));
    // Takes the room the panes at its right leave, never more.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
    setTextFormat(Qt::PlainText);
    hide();
}

void CStatusNotePane::SetNote(const QString& key, const QString& shortText, const QString& fullText) {
    // The old note goes before the new one is added, so a key stays unique and an updated note
    // moves to the end.
    m_notes.removeIf([&key](const Note& n) { return n.key == key; });
    if (!shortText.isEmpty())
        m_notes.append({key, shortText, fullText.isEmpty() ? shortText : fullText});
    Show();
}

QString CStatusNotePane::WholeText() const {
    QStringList texts;
    for (const Note& n : m_notes)
        texts << n.shortText;
    return texts.join(QStringLiteral("; "));
}

void CStatusNotePane::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Show();
}

void CStatusNotePane::Show() {
    QStringList tips;
    for (const Note& n : m_notes)
        tips << n.fullText;
    setToolTip(tips.join(u'\n'));
    const QString whole = WholeText();
    const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, qMax(0, contentsRect().width()));
    if (text() != shown)
        setText(shown);
    // With no notes left the pane hides and gives up its place.
    setVisible(!m_notes.isEmpty());
}
