#include "deferredextensionstyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <functional>

namespace platform {
namespace {

// An icon made on first use: what is asked of it before that makes it.
class CDeferredIconEngine : public QIconEngine {
public:
    explicit CDeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new CDeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("CDeferredIconEngine"); }

private:
    const QIcon& Icon() {
        if (m_make) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace
} // namespace platform

QIcon CDeferredExtensionStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                            const QWidget* widget) const {
    static_assert(SP_TitleBarMenuButton == 0 && SP_TitleBarNormalButton == 4);
    if (!option && standardIcon >= SP_TitleBarMenuButton && standardIcon <= SP_TitleBarNormalButton) {
        QIcon& made = m_titleBarIcons[size_t(standardIcon)];
        if (made.isNull())
            made = QProxyStyle::standardIcon(standardIcon, nullptr, widget);
        return made;
    }
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The picture depends on the direction alone, which the bars' option carries.
    QStyleOption kept;
    kept.direction = option ? option->direction : QGuiApplication::layoutDirection();
    const QPointer<const CDeferredExtensionStyle> style(this);
    return QIcon(new platform::CDeferredIconEngine([style, standardIcon, kept] {
        return style ? style->QProxyStyle::standardIcon(standardIcon, &kept) : QIcon();
    }));
}
