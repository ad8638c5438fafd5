#pragma once
// The status bar's notice (why this run serves quotes as it does, another copy's note): one line
// in the room left of the panes, cut with an ellipsis where the window is too narrow for it, the
// whole text in its tool tip.

#include <QLabel>

class CNoticePane : public QLabel {
    Q_OBJECT
public:
    explicit CNoticePane(QWidget* parent = nullptr);

    void SetNotice(const QString& text);
    const QString& Notice() const { return m_notice; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fit();

    QString m_notice;
};
