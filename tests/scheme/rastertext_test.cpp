// Texts written straight into the image must be the pixels QPainter writes for them.

#include "scheme/glyph.h"
#include "scheme/rastertext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <gtest/gtest.h>

#include <random>

namespace strovik {
namespace {

QImage randomBackground(int width, int height, std::mt19937 &random) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return image;
}

QString randomNumberText(std::mt19937 &random) {
    static const QString chars = QStringLiteral("0123456789.,-+E qXY=INFA");
    QString text;
    const int length = 1 + int(random() % 16);
    for (int i = 0; i < length; ++i)
        text += chars[qsizetype(random() % chars.size())];
    return text;
}

TEST(RasterText, IsInUseWithTheGlyphFontHere) {
    // Without it every repaint of a large scheme lays its texts out again; a font or Qt that
    // fails the self-check still draws correctly, only slower, and this test says so.
    EXPECT_TRUE(RasterText::forThisThread().usable());
}

TEST(RasterText, DrawsAndMeasuresAsQPainterDoes) {
    RasterText &table = RasterText::forThisThread();
    if (!table.usable())
        GTEST_SKIP() << "the glyph font fails the self-check here";
    std::mt19937 random(7);
    const QFontMetrics &metrics = glyphFontMetrics();
    for (int i = 0; i < 400; ++i) {
        const QString text = randomNumberText(random);
        ASSERT_TRUE(table.covers(text));
        const QByteArray latin1 = text.toLatin1();
        ASSERT_EQ(table.width(std::string_view(latin1.constData(), latin1.size())),
                  metrics.horizontalAdvance(text))
            << text.toStdString();
        // Placed anywhere, partly outside the image, and clipped to a random rectangle.
        const QImage background = randomBackground(140, 30, random);
        const int x = int(random() % 160) - 20, y = int(random() % 40) - 10;
        const QRect clip(int(random() % 80), int(random() % 20), 20 + int(random() % 120),
                         5 + int(random() % 25));
        QImage expected = background;
        {
            QPainter painter(&expected);
            painter.setClipRect(clip);
            painter.setFont(glyphFont());
            painter.setPen(Qt::black);
            QStaticText prepared(text);
            prepared.setTextFormat(Qt::PlainText);
            painter.drawStaticText(QPointF(x, y), prepared);
        }
        QImage drawn = background;
        table.draw(drawn, x, y, text, qRgb(0, 0, 0), clip);
        ASSERT_EQ(drawn, expected) << "\"" << text.toStdString() << "\" at " << x << ", " << y;
        // The Latin-1 form keeps whole texts: drawn the first time and again from what it kept.
        for (int pass = 0; pass < 2; ++pass) {
            QImage fromLatin1 = background;
            table.draw(fromLatin1, x, y, std::string_view(latin1.constData(), latin1.size()),
                       qRgb(0, 0, 0), clip, true);
            ASSERT_EQ(fromLatin1, expected) << "\"" << text.toStdString() << "\", pass " << pass;
        }
    }
}

TEST(RasterText, LeavesOtherTextsToQPainter) {
    const RasterText &table = RasterText::forThisThread();
    for (const QString &text : {QStringLiteral("Эпюра M"), QStringLiteral("x1"),
                                QStringLiteral("1\t2"), QStringLiteral("½")})
        EXPECT_FALSE(table.covers(text)) << text.toStdString();
    EXPECT_FALSE(table.width(std::string_view("")).has_value());
    EXPECT_FALSE(table.width(QStringLiteral("abc")).has_value());
}

} // namespace
} // namespace strovik
