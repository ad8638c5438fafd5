#pragma once
// The desktop's style, with the picture on the arrow button of a tool bar or menu
// bar too narrow for its buttons read when the button is first drawn. Qt's own style
// reads it from a PNG file at the bar's construction, and reading a PNG file asks
// every image format plugin whether it reads PNG, loading them all at each start,
// though the arrow rarely shows. The pictures of a document window's title bar
// buttons are made once: each new window asks for them all.

#include <QIcon>
#include <QProxyStyle>

#include <array>

class CDeferredExtensionStyle : public QProxyStyle {
    Q_OBJECT
public:
    // On the desktop's style, or the one asked for with -style.
    CDeferredExtensionStyle() = default;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // SP_TitleBarMenuButton to SP_TitleBarNormalButton, asked without an option.
    mutable std::array<QIcon, 5> m_titleBarIcons;
};
