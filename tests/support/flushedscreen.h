#pragma once

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

namespace strovik {

// What a window last flushed to the screen, for the part of it that a widget covers, in device
// pixels. On the offscreen platform a window's backing store holds what its repaints flushed:
// unlike QWidget::grab(), which paints the widget afresh, it shows a repaint that was never asked
// for. (QScreen::grabWindow reads the same store, but the offscreen platform of Qt 6.4 clips it
// to the window's logical size, which at a scale factor above 1 cuts the picture.)
inline QImage flushedPicture(QWidget &widget) {
    QWidget *window = widget.window();
    QBackingStore *store = window->backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return {};
    const QImage &whole = *static_cast<const QImage *>(store->paintDevice());
    const qreal ratio = whole.devicePixelRatio();
    const QRect logical(widget.mapTo(window, QPoint(0, 0)), widget.size());
    const QRect device(QPointF(logical.topLeft() * ratio).toPoint(),
                       QSizeF(QSizeF(logical.size()) * ratio).toSize());
    QImage picture = whole.copy(device).convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(1);
    return picture;
}

// The widget painted afresh, as flushedPicture gives it: device pixels, no ratio attached.
inline QImage freshPicture(QWidget &widget) {
    QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(1);
    return picture;
}

// Lets the event loop run as it does between two actions of a user, until what was asked to be
// repainted has reached the screen (a few passes: a repaint may start a timer of no delay).
inline void settleEvents() {
    for (int pass = 0; pass < 8; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The number of pixels in which two pictures of one size differ, and the first of them.
struct PictureDifference {
    int pixels = 0;
    QPoint first{-1, -1};
};
inline PictureDifference differenceOf(const QImage &a, const QImage &b,
                                      const QRect &leaveOut = QRect()) {
    PictureDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!leaveOut.contains(x, y) && a.pixel(x, y) != b.pixel(x, y) && d.pixels++ == 0)
                d.first = QPoint(x, y);
    return d;
}

} // namespace strovik
