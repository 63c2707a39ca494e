// Text widths from the table of pen steps must be those QFontMetrics gives.

#include "scheme/glyph.h"
#include "scheme/textwidths.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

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
    for (const char *text : {"", "a", "12b", "x\xe9"})
        EXPECT_EQ(table.width(text), std::nullopt) << text;
}

} // namespace
} // namespace strovik
