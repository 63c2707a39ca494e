/*
 * Checks the pictures exported from an opened project, in both areas (the whole drawing field and
 * the visible window) and in the PNG, BMP, SVG and PDF formats. Pictures are encoded in memory and
 * compared by pixels or by their text, and the PNG of the field serves as the reference for the
 * others. The last tests write to disk and check that a failed or refused write leaves an existing
 * file alone.
 */
#include "document/document.h"
#include "output/picturefile.h"
#include "platform/scriptedplatform.h"
#include "scheme/layers.h"
#include "scheme/supportglyph.h"
#include "support/filesizelimit.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace strovik {
namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

TEST(PictureFormatOf, NamesTheFormatByTheExtensionInEitherCase) {
    struct Case {
        const char *path;
        std::optional<PictureFormat> format;
    };
    // Only what follows the last dot of the file name counts, so rama.png.txt has no format. A
    // name without a dot, such as png, has none either, and a dot in a directory name is not taken
    // for an extension.
    const std::vector<Case> cases = {
        {"rama.png", PictureFormat::Png},
        {"RAMA.PNG", PictureFormat::Png},
        {"out/rama.bmp", PictureFormat::Bmp},
        {"rama.Svg", PictureFormat::Svg},
        {"rama.pdf", PictureFormat::Pdf},
        {"rama.jpg", std::nullopt},
        {"rama", std::nullopt},
        {"rama.png.txt", std::nullopt},
        {"png", std::nullopt},
        {"pictures.png/rama", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pictureFormatOf(QString::fromUtf8(c.path)), c.format);
    }
}

bool isWhite(QRgb pixel) {
    // Masks out the alpha byte, so only the colour decides.
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// Counts the pixels of the rectangle (clipped to the picture) that are not white.
int inkIn(const QImage &picture, const QRect &rect) {
    // Clipping keeps pixel() inside the picture. QRect's right and bottom are inclusive, hence the
    // <= in the loops; an empty intersection has bottom above top and gives 0.
    const QRect r = rect.intersected(picture.rect());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += isWhite(picture.pixel(x, y)) ? 0 : 1;
    return ink;
}

// The frame example read and drawn as the open command does.
class SchemePicture : public MainWindowFixture {
protected:
    QTemporaryDir dir;

    // A failed assertion here keeps the test body from running. The check for supports matters
    // because several tests loop over them and would check nothing if there were none.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window.show();
        ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
        ASSERT_FALSE(window.layers().arOpora.empty());
    }

    // Decodes the encoded bytes again and brings them to one pixel format, so that pictures from
    // PNG, BMP and the window can be compared directly. The error check is an EXPECT because the
    // fatal ASSERT macros can't be used in a function that returns a value.
    QImage raster(PictureArea area, PictureFormat format) {
        QString error;
        const QByteArray bytes = encodeSchemePicture(window.pictureSource(area), format, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    }

    QByteArray encoded(PictureArea area, PictureFormat format) {
        QString error;
        const QByteArray bytes = encodeSchemePicture(window.pictureSource(area), format, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return bytes;
    }
};

TEST_F(SchemePicture, FieldPictureIsTheWholeScrollRangeWithEverySupport) {
    const QImage field = raster(PictureArea::Field, PictureFormat::Png);
    EXPECT_EQ(field.size(), QSize(settings.HRange, settings.VRange));
    // The part of the field visible at scroll position 0, 0, which is where the window stands
    // here.
    const QRect client(0, 0, 800, 400);
    bool someOutsideTheWindow = false;
    for (TOpora *support : window.layers().arOpora) {
        const QRect rect = support->schemeRect().toRect();
        SCOPED_TRACE(rect.x());
        EXPECT_GT(inkIn(field, rect), 0);
        someOutsideTheWindow = someOutsideTheWindow || !client.contains(rect);
    }
    // What the field picture is for: the window picture cuts this example's supports off.
    EXPECT_TRUE(someOutsideTheWindow);
}

TEST_F(SchemePicture, WindowPictureIsTheSavedOneAndTheFieldsCornerInEveryRasterFormat) {
    const QImage field = raster(PictureArea::Field, PictureFormat::Png);
    const QImage saved = window.windowPicture();
    ASSERT_EQ(saved.size(), QSize(800, 400));
    // With the scroll bars at zero, the window picture must equal the top left 800 by 400 pixels
    // of the field.
    EXPECT_EQ(field.copy(saved.rect()), saved);
    for (PictureFormat format : {PictureFormat::Png, PictureFormat::Bmp}) {
        SCOPED_TRACE(int(format));
        EXPECT_EQ(raster(PictureArea::Window, format), saved);
        EXPECT_EQ(raster(PictureArea::Field, format), field);
    }
}

TEST_F(SchemePicture, FieldPictureDoesNotDependOnTheScrollPosition) {
    // Taken before scrolling, as it is the reference for both comparisons below.
    const QImage before = raster(PictureArea::Field, PictureFormat::Png);
    window.surface()->horizontalScrollBar()->setValue(300);
    window.surface()->verticalScrollBar()->setValue(200);
    EXPECT_EQ(raster(PictureArea::Field, PictureFormat::Png), before);
    // The window picture follows the scroll position, as the window shows it.
    EXPECT_EQ(raster(PictureArea::Window, PictureFormat::Bmp), before.copy(300, 200, 800, 400));
}

TEST_F(SchemePicture, SvgDrawsTheGlyphsAsVectorsAndTheTextsAsText) {
    const QString svg = QString::fromUtf8(encoded(PictureArea::Field, PictureFormat::Svg));
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 1500 1000\"")))
        << svg.left(600).toStdString();
    // An embedded image would mean that part of the scheme was drawn as pixels.
    EXPECT_FALSE(svg.contains(QStringLiteral("<image")));
    // The node numbers 1 .. 4 and the load values are texts of the document.
    for (const char *number : {">1<", ">2<", ">3<", ">4<"})
        EXPECT_TRUE(svg.contains(QLatin1String(number))) << number;
}

TEST_F(SchemePicture, SvgShowsWhatThePngShows) {
    const QImage png = raster(PictureArea::Field, PictureFormat::Png);
    QSvgRenderer renderer(encoded(PictureArea::Field, PictureFormat::Svg));
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(png.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the SVG needn't paint its background, so without
    // the fill the ink counts would mean nothing.
    drawn.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(png.size())));
    }
    // Every glyph is where the raster picture has it; antialiased edges and text may differ.
    int glyphs = 0;
    for (TOpora *support : window.layers().arOpora) {
        const QRect rect = support->schemeRect().toRect();
        // Half of the PNG's ink is enough here, since thin antialiased lines may differ in a small
        // rectangle. The limits for the whole picture below are tighter.
        EXPECT_GT(inkIn(drawn, rect), inkIn(png, rect) / 2) << rect.x() << " " << rect.y();
        ++glyphs;
    }
    EXPECT_GT(glyphs, 0);
    EXPECT_EQ(inkIn(drawn, png.rect()) > 0, true);
    const int inkPng = inkIn(png, png.rect());
    const int inkSvg = inkIn(drawn, png.rect());
    // The total may lie between 80 and 150 percent: for 10000 inked pixels in the PNG, more than
    // 8000 and fewer than 15000. Antialiasing spreads lines over neighbouring pixels, so more room
    // is left above than below.
    EXPECT_GT(inkSvg, inkPng * 8 / 10);
    EXPECT_LT(inkSvg, inkPng * 15 / 10);
}

TEST_F(SchemePicture, PdfIsOnePageOfTheFieldsSizeWithTextAsText) {
    const QByteArray pdf = encoded(PictureArea::Field, PictureFormat::Pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // One pixel is one point.
    const QRegularExpression mediaBox(
        QStringLiteral(R"(/MediaBox \[0 0 1500(\.0+)? 1000(\.0+)?\])"));
    EXPECT_TRUE(mediaBox.match(QString::fromLatin1(pdf)).hasMatch())
        << pdf.left(2000).toStdString();
    // The newline is part of the pattern so that the page tree node, /Type /Pages, isn't counted
    // as a page.
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
    EXPECT_TRUE(pdf.contains("/Font"));
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
}

TEST_F(SchemePicture, FailedWriteLeavesTheExistingFileAsItWas) {
    for (const char *name : {"kept.png", "kept.bmp", "kept.svg", "kept.pdf"}) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QString::fromLatin1(name));
        {
            // The scope closes the file, so its three bytes are on disk before the write is
            // attempted.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QString reason;
        {
            // Makes the write fail partway, as even the smallest picture file is longer than 16
            // bytes. The limit lasts only for this block, so the checks afterwards work normally.
            const FileSizeLimit limit(16);
            reason = writeSchemePicture(window.pictureSource(PictureArea::Field), target);
        }
        // An empty string means success, so a failure must come with a reason.
        EXPECT_FALSE(reason.isEmpty());
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
    }
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(SchemePicture, UnknownExtensionIsRefusedAndTouchesNothing) {
    const QString target = dir.filePath(QStringLiteral("kept.jpg"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The refusal is reported like a failed write, by a non-empty reason. The old content read
    // back below shows that the target wasn't truncated first.
    EXPECT_FALSE(writeSchemePicture(window.pictureSource(PictureArea::Field), target).isEmpty());
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

TEST_F(SchemePicture, WrittenPictureReadsBackInItsFormat) {
    const QImage field = raster(PictureArea::Field, PictureFormat::Png);
    for (const char *name : {"rama.png", "rama.bmp"}) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(writeSchemePicture(window.pictureSource(PictureArea::Field), target), QString());
        // Loads the file from disk and compares it with the picture encoded in memory. Both
        // formats are lossless, so every pixel must match.
        EXPECT_EQ(QImage(target).convertToFormat(QImage::Format_RGB32), field);
    }
}

} // namespace
} // namespace strovik
