#include "windowplacement.h"

#include "childframe.h"
#include "profile.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace platform {
namespace {

const QString kSection = QString::fromUtf16(Setting::kPlacementSection);

QString PositionName(const QString& key) {
    return key + QStringLiteral(" Position");
}

QString MaximizeName(const QString& key) {
    return key + QStringLiteral(" Maximize");
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// One number of the placement text, from pos on.
std::uint32_t ReadNumber(const QString& s, qsizetype& pos) {
    while (pos < s.size() && IsBlank(s.at(pos)))
        ++pos;
    bool negative = false;
    if (pos < s.size() && s.at(pos) == u'-') {
        negative = true;
        ++pos;
    }
    std::uint32_t value = 0;
    if (pos + 1 < s.size() && s.at(pos) == u'0' && (s.at(pos + 1) == u'x' || s.at(pos + 1) == u'X')) {
        pos += 2;
        for (; pos < s.size(); ++pos) {
            const int d = QChar(s.at(pos)).isDigit()                 ? s.at(pos).unicode() - u'0'
                          : (s.at(pos) >= u'a' && s.at(pos) <= u'f') ? s.at(pos).unicode() - u'a' + 10
                          : (s.at(pos) >= u'A' && s.at(pos) <= u'F') ? s.at(pos).unicode() - u'A' + 10
                                                                     : -1;
            if (d < 0)
                break;
            value = value * 16u + std::uint32_t(d);
        }
    } else {
        for (; pos < s.size() && s.at(pos) >= u'0' && s.at(pos) <= u'9'; ++pos)
            value = value * 10u + std::uint32_t(s.at(pos).unicode() - u'0');
    }
    while (pos < s.size() && IsBlank(s.at(pos)))
        ++pos;
    return negative ? 0u - value : value;
}

QRect NormalRect(const QWidget* w) {
    if (auto* frame = qobject_cast<const CChildFrame*>(w))
        return frame->NormalGeometry();
    if (w->isWindow() && (w->isMaximized() || w->isMinimized()) && w->normalGeometry().isValid())
        return w->normalGeometry();
    return w->geometry();
}

} // namespace
} // namespace platform

QString FormatWindowPlacement(const WINDOWPLACEMENT& wp) {
    const std::uint32_t n[10] = {wp.flags,
                                 wp.showCmd,
                                 std::uint32_t(wp.minX),
                                 std::uint32_t(wp.minY),
                                 std::uint32_t(wp.maxX),
                                 std::uint32_t(wp.maxY),
                                 std::uint32_t(wp.left),
                                 std::uint32_t(wp.top),
                                 std::uint32_t(wp.right),
                                 std::uint32_t(wp.bottom)};
    QString out;
    for (int i = 0; i < 10; ++i) {
        if (i)
            out += u' ';
        out += QString::number(n[i]);
    }
    return out;
}

WINDOWPLACEMENT ParseWindowPlacement(const QString& text) {
    qsizetype pos = 0;
    std::uint32_t n[10];
    for (std::uint32_t& v : n)
        v = platform::ReadNumber(text, pos);
    WINDOWPLACEMENT wp;
    wp.flags = WPF_SETMINPOSITION;
    wp.showCmd = n[1] & 0xFFFFu;
    wp.minX = std::int32_t(n[2]);
    wp.minY = std::int32_t(n[3]);
    wp.maxX = std::int32_t(n[4]);
    wp.maxY = std::int32_t(n[5]);
    wp.left = std::int32_t(n[6]);
    wp.top = std::int32_t(n[7]);
    wp.right = std::int32_t(n[8]);
    wp.bottom = std::int32_t(n[9]);
    return wp;
}

WINDOWPLACEMENT GetWindowPlacement(const QWidget* window) {
    WINDOWPLACEMENT wp;
    if (window->isMinimized()) {
        wp.showCmd = SW_SHOWMINIMIZED;
        if (window->windowState() & Qt::WindowMaximized)
            wp.flags = WPF_RESTORETOMAXIMIZED;
    } else if (window->isMaximized()) {
        wp.showCmd = SW_SHOWMAXIMIZED;
    } else if (!window->isVisible()) {
        wp.showCmd = SW_HIDE;
    }
    const QRect r = platform::NormalRect(window);
    wp.left = r.left();
    wp.top = r.top();
    wp.right = r.left() + r.width();
    wp.bottom = r.top() + r.height();
    return wp;
}

void SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& wp) {
    const QRect normal(wp.left, wp.top, qMax(0, wp.right - wp.left), qMax(0, wp.bottom - wp.top));
    if (auto* frame = qobject_cast<CChildFrame*>(window))
        frame->MarkPlaced();
    if (normal.width() > 0 && normal.height() > 0) {
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
        window->setGeometry(normal);
    }
    Qt::WindowStates state = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (wp.showCmd) {
    case SW_SHOWMINIMIZED:
        state |= Qt::WindowMinimized;
        if (wp.flags & WPF_RESTORETOMAXIMIZED)
            state |= Qt::WindowMaximized;
        break;
    case SW_SHOWMAXIMIZED:
        state |= Qt::WindowMaximized;
        break;
    default:
        break;
    }
    if (wp.showCmd == SW_HIDE || !window->isVisible()) {
        window->setWindowState(state);
        return;
    }
    if (state & Qt::WindowMinimized)
        window->showMinimized();
    else if (state & Qt::WindowMaximized)
        window->showMaximized();
}

void SaveWindowPlacement(CProfile& profile, const QWidget* window, const QString& key) {
    const WINDOWPLACEMENT wp = GetWindowPlacement(window);
    profile.WriteProfileString(platform::kSection, platform::PositionName(key), FormatWindowPlacement(wp));
    profile.WriteProfileInt(platform::kSection, platform::MaximizeName(key), int(wp.showCmd));
}

bool RestoreWindowPlacement(CProfile& profile, QWidget* window, const QString& key, bool hidden) {
    const QString text =
        profile.GetProfileString(platform::kSection, platform::PositionName(key), QStringLiteral("*"));
    if (text.startsWith(u'*'))
        return false;
    WINDOWPLACEMENT wp = ParseWindowPlacement(text);
    if (hidden)
        wp.showCmd = SW_HIDE;
    SetWindowPlacement(window, wp);
    return true;
}

int ReadSavedShowState(const CProfile& profile, const QString& key) {
    return profile.GetProfileInt(platform::kSection, platform::MaximizeName(key), -1);
}
