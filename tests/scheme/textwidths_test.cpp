// Text widths from the table of pen steps must be those QFontMetrics gives, and texts drawn from
// its glyphs the pixels QPainter::drawStaticText gives.

#include "scheme/glyph.h"
#include "scheme/textwidths.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace strovik {
namespace {

TEST(TextWidths, MeasureAsTheFontMetricsDo) {
    const TextWidths &table = TextWidths::forThisThread();
    // Without it every build of a large scheme lays out each label; a font or Qt that fails the
    // self-check still measures correctly, only slower, and this says so.
    ASSERT_TRUE(table.usable());
    static const QString chars = QStringLiteral("0123456789.,-+E qXY=INFA");
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        QString text;
        const int length = 1 + int(random() % 16);
        for (int k = 0; k < length; ++k)
            text += chars[qsizetype(random() % chars.size())];
        const QByteArray latin1 = text.toLatin1();
        EXPECT_EQ(table.width(std::string_view(latin1.constData(), std::size_t(latin1.size()))),
                  glyphFontMetrics().horizontalAdvance(text))
            << text.toStdString();
    }
}

TEST(TextWidths, LeaveOtherTextsToTheCaller) {
    const TextWidths &table = TextWidths::forThisThread();
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (const char *text : {"", "a", "12b", "x\xe9"}) {
        EXPECT_EQ(table.width(text), std::nullopt) << text;
        EXPECT_FALSE(table.draw(painter, QPointF(0, 0), text)) << text;
    }
}

TEST(TextWidths, DrawTheGlyphsAsAStaticTextDoes) {
    // Node numbers and random texts of the table's characters, at whole-pixel places of screens
    // of one, two, one and a quarter and one and a half device pixels to a scheme pixel; at the
    // whole ratios also laid glyph by glyph from their pictures.
    const TextWidths &table = TextWidths::forThisThread();
    ASSERT_TRUE(table.usable());
    std::vector<QByteArray> texts;
    for (int number = 1; number <= 65535; number += number < 200 ? 1 : 197)
        texts.push_back(QByteArray::number(number));
    static const char chars[] = "0123456789.,-+E qXY=INFA";
    std::mt19937 random(11);
    for (int i = 0; i < 100; ++i) {
        QByteArray text;
        for (int k = 1 + int(random() % 12); k > 0; --k)
            text += chars[random() % (sizeof chars - 1)];
        texts.push_back(text);
    }
    for (qreal ratio : {1.0, 2.0, 1.25, 1.5})
        for (const QByteArray &text : texts) {
            const QPointF at(1 + int(random() % 3), 1 + int(random() % 3));
            const std::string_view latin1(text.constData(), std::size_t(text.size()));
            enum How { kStatic, kTable, kLaid };
            const auto drawn = [&](How how) {
                QImage image(QSize(110, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::white);
                if (how == kLaid) {
                    EXPECT_TRUE(
                        table.lay(image, int(ratio), (at * ratio).toPoint(), image.rect(), latin1));
                    return image;
                }
                QPainter painter(&image);
                painter.setFont(glyphFont());
                painter.setPen(Qt::black);
                if (how == kTable) {
                    EXPECT_TRUE(table.draw(painter, at, latin1));
                } else {
                    QStaticText prepared(QString::fromLatin1(text));
                    prepared.setTextFormat(Qt::PlainText);
                    painter.drawStaticText(at, prepared);
                }
                return image;
            };
            const QImage expected = drawn(kStatic);
            ASSERT_EQ(drawn(kTable), expected)
                << '"' << text.toStdString() << "\" at ratio " << ratio;
            // Laid glyph by glyph from pictures, at whole ratios.
            if (ratio == std::floor(ratio)) {
                ASSERT_EQ(drawn(kLaid), expected)
                    << '"' << text.toStdString() << "\" laid at ratio " << ratio;
            }
        }
}

} // namespace
} // namespace strovik
