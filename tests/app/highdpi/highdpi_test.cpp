#include "document/document.h"
#include "output/picturefile.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace strovik {
namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

bool isWhite(QRgb pixel) {
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// The smallest rectangle holding every pixel of rect that is not white.
QRect inkBounds(const QImage &picture, const QRect &rect) {
    QRect bounds;
    const QRect r = rect.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!isWhite(picture.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A picture at twice the resolution that is only a logical picture with its pixels doubled has
// every aligned 2 x 2 block of one colour; a crisp one draws slanted lines, curves and letters
// in device pixels and so has blocks of two colours.
int blocksOfTwoColours(const QImage &device, const QRect &logicalRect) {
    int blocks = 0;
    const QRect r = logicalRect.intersected(QRect(QPoint(0, 0), device.size() / 2));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = device.pixel(2 * x, 2 * y);
            if (device.pixel(2 * x + 1, 2 * y) != p || device.pixel(2 * x, 2 * y + 1) != p ||
                device.pixel(2 * x + 1, 2 * y + 1) != p)
                ++blocks;
        }
    return blocks;
}

class HighDpiScheme : public MainWindowFixture {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    }

    // The client area as the screen shows it, in device pixels.
    QImage screen() {
        const QPixmap shot = window.surface()->viewport()->grab();
        EXPECT_EQ(shot.devicePixelRatio(), 2.0);
        return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Each glyph's ink on the screen covers twice its logical ink, and is drawn in device pixels.
    template <class G> void expectCrispLogicalGlyphs(const std::vector<G *> &glyphs) {
        const QImage logical = window.windowPicture();
        const QImage device = screen();
        const QRect client(QPoint(0, 0), logical.size());
        const QPoint scroll(window.surface()->horizontalScrollBar()->value(),
                            window.surface()->verticalScrollBar()->value());
        int seen = 0;
        for (G *glyph : glyphs) {
            const QRect rect =
                glyph->schemeRect().toAlignedRect().adjusted(-1, -1, 1, 1).translated(-scroll);
            if (!client.contains(rect))
                continue;
            ++seen;
            SCOPED_TRACE(
                QStringLiteral("glyph at %1, %2").arg(rect.x()).arg(rect.y()).toStdString());
            const QRect ink = inkBounds(logical, rect);
            const QRect deviceInk = inkBounds(device, QRect(rect.topLeft() * 2, rect.size() * 2));
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_NEAR(deviceInk.left(), 2 * ink.left(), 2);
            EXPECT_NEAR(deviceInk.top(), 2 * ink.top(), 2);
            EXPECT_NEAR(deviceInk.right() + 1, 2 * (ink.right() + 1), 2);
            EXPECT_NEAR(deviceInk.bottom() + 1, 2 * (ink.bottom() + 1), 2);
            EXPECT_GT(blocksOfTwoColours(device, rect), 0);
        }
        EXPECT_GT(seen, 0);
    }
};

TEST_F(HighDpiScheme, ScreenHasPixelRatioTwo) {
    EXPECT_EQ(window.surface()->viewport()->devicePixelRatioF(), 2.0);
}

// The exported picture is the client area in logical pixels, the very picture a screen of ratio 1
// shows: the field drawn into a plain image.
TEST_F(HighDpiScheme, ExportedPictureKeepsTheLogicalSize) {
    const QImage saved = window.windowPicture();
    EXPECT_EQ(saved.size(), QSize(800, 400));
    EXPECT_EQ(saved.devicePixelRatio(), 1.0);
    QString error;
    const QImage field =
        QImage::fromData(encodeSchemePicture(window.pictureSource(PictureArea::Field),
                                             PictureFormat::Bmp, error))
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(field.size(), QSize(1500, 1000));
    EXPECT_EQ(field.copy(saved.rect()), saved);
}

TEST_F(HighDpiScheme, NodeNumbersAreCrispAndOfLogicalSize) {
    expectCrispLogicalGlyphs(window.layers().arNum);
}

TEST_F(HighDpiScheme, SupportsAreCrispAndOfLogicalSize) {
    // The example's supports lie below the client area at the first scroll position.
    window.surface()->verticalScrollBar()->setValue(200);
    expectCrispLogicalGlyphs(window.layers().arOpora);
}

TEST_F(HighDpiScheme, ElementsWithTheirHingesAreCrispAndOfLogicalSize) {
    expectCrispLogicalGlyphs(window.layers().arElem);
}

} // namespace
} // namespace strovik
