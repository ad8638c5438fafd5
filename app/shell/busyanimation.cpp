#include "busyanimation.h"

#include "resources.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace app {
namespace {
constexpr int kInset = 2; // the sunken edge
} // namespace
} // namespace app

CBusyAnimation::CBusyAnimation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("busyAnimation"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Each frame is drawn from its picture when first shown: a start shows only the first.
    m_frames.resize(kBusyFrames.size());
    m_timer.setInterval(kBusyFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CBusyAnimation::NextFrame);
    setToolTip(QStringLiteral("Busy while quotes are fetched"));
    setFixedSize(sizeHint());
}

QSize CBusyAnimation::sizeHint() const {
    return QSize(kBusyFrameSize + 2 * app::kInset, kBusyFrameSize + 2 * app::kInset);
}

void CBusyAnimation::Play() {
    if (m_timer.isActive())
        return;
    m_nFrame = 0;
    update();
    m_timer.start();
}

void CBusyAnimation::Stop() {
    m_timer.stop();
    m_nFrame = 0;
    update();
}

void CBusyAnimation::NextFrame() {
    if (m_frames.empty())
        return;
    m_nFrame = (m_nFrame + 1) % int(m_frames.size());
    update();
}

const QPixmap& CBusyAnimation::Frame(int n) {
    QPixmap& frame = m_frames[size_t(n)];
    if (frame.isNull())
        frame =
            QIcon(kBusyFrames[size_t(n)]).pixmap(QSize(kBusyFrameSize, kBusyFrameSize), devicePixelRatioF());
    return frame;
}

void CBusyAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Panel;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    if (m_nFrame < int(m_frames.size()))
        p.drawPixmap(QPoint(app::kInset, app::kInset), Frame(m_nFrame));
}
