#include "platform/windowfont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace strovik {

QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    return font;
}

int captionWidth(const QWidget &window) {
    // Qt files the platform's title bar font under the title bar of its MDI windows. The window's
    // icon and up to three buttons (minimise, maximise, close) share the bar with the caption,
    // each about as wide as the bar is high.
    constexpr int kTitleBarControls = 4;
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return title.horizontalAdvance(window.windowTitle()) + kTitleBarControls * bar;
}

} // namespace strovik
