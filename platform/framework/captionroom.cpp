#include "captionroom.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

namespace platform {
namespace {

// The caption's icon and its minimise, maximise and close buttons.
constexpr int kCaptionDecoration = 120;

} // namespace
} // namespace platform

int CaptionWidth(const QWidget* window) {
    return QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) +
           platform::kCaptionDecoration;
}

void KeepCaptionWhole(QWidget* window) {
    QLayout* layout = window->layout();
    if (!layout || window->windowTitle().isEmpty())
        return;
    const QMargins m = layout->contentsMargins();
    const int width = CaptionWidth(window) - m.left() - m.right();
    auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(spacer);
}
