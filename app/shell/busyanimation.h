#pragma once
// The busy animation beside the tool bar: a small turning globe while a quote
// download runs, its first frame as a still picture otherwise. Its frames are the
// program's own pictures.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <vector>

class CBusyAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 59394;

    explicit CBusyAnimation(QWidget* parent = nullptr);

    // From the first to the last frame, repeating without end.
    void Play();
    // Stops and shows the first frame.
    void Stop();
    bool IsPlaying() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_nFrame; }
    int FrameCount() const { return int(m_frames.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void NextFrame();
    const QPixmap& Frame(int n);

    std::vector<QPixmap> m_frames;
    int m_nFrame = 0;
    QTimer m_timer;
};
