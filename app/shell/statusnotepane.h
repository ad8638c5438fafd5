#pragma once
// The status bar's lasting notes (which quote gateway serves this run, why this copy runs on its own):
// a short text in a pane of their own, the whole story in its tool tip. A menu's help text covers the
// pane only while it shows; the pane never grows under the panes at its right, and a text wider than
// its room is cut with an ellipsis rather than at a letter.

#include <QLabel>
#include <QList>

class CStatusNotePane : public QLabel {
    Q_OBJECT
public:
    explicit CStatusNotePane(QWidget* parent = nullptr);

    // key: which note (one of each kind is kept); an empty shortText takes that note away.
    void SetNote(const QString& key, const QString& shortText, const QString& fullText);
    // The notes' short texts as they read together, before any cut.
    QString WholeText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Note {
        QString key;
        QString shortText;
        QString fullText;
    };
    QList<Note> m_notes;

    void Show();
};
