#pragma once

#include <QBackingStore>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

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

// The picture shown equals the fresh one but in leaveOut; the first pixel that differs is named,
// and with PICTURE_DUMP set both are saved in /tmp for a look.
inline void expectSamePicture(const QImage &shown, const QImage &fresh, const std::string &when,
                              const QRect &leaveOut = QRect()) {
    ASSERT_EQ(shown.size(), fresh.size()) << when;
    const PictureDifference d = differenceOf(shown, fresh, leaveOut);
    if (d.pixels && qEnvironmentVariableIsSet("PICTURE_DUMP")) {
        shown.save(QStringLiteral("/tmp/shown.png"));
        fresh.save(QStringLiteral("/tmp/fresh.png"));
    }
    EXPECT_EQ(d.pixels, 0) << when << ": first at " << d.first.x() << ", " << d.first.y();
}

// The visible part of a view's scene painted afresh over white, in the view's device pixels:
// each item painted over transparency and laid over what the items beneath it made, as a view
// that keeps a picture of each kind of glyph shows them. (Laying two partly covered pixels of
// antialiased text over each other first rounds a unit apart from laying each over white in turn;
// painted this way, the pictures agree exactly.) The picture is the middle of a larger one: an
// image's edge moves the pixels of a slanted line it cuts, and the glyphs cut by the view's edge
// must come out whole.
inline QImage freshScenePicture(QGraphicsView &view) {
    constexpr int kBeyond = 100;
    const QSize size = view.viewport()->size();
    const qreal ratio = view.viewport()->devicePixelRatioF();
    const QRectF shown(view.mapToScene(QPoint(0, 0)), QSizeF(size));
    const QRectF larger = shown.adjusted(-kBeyond, -kBeyond, kBeyond, kBeyond);
    QImage image((larger.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    for (QGraphicsItem *item : view.scene()->items(Qt::AscendingOrder)) {
        if (!item->isVisible())
            continue;
        QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            painter.translate(-larger.topLeft() + item->scenePos());
            QStyleOptionGraphicsItem option;
            option.exposedRect = larger.translated(-item->scenePos());
            item->paint(&painter, &option, nullptr);
        }
        QPainter painter(&image);
        painter.drawImage(QPointF(0, 0), layer);
    }
    QImage middle = image.copy(QRect(QPoint(kBeyond, kBeyond) * ratio, size * ratio))
                        .convertToFormat(QImage::Format_RGB32);
    middle.setDevicePixelRatio(1);
    return middle;
}

} // namespace strovik
