// Texts that the windows must show whole: each label, column title and caption gets the width its
// text needs under the font it is drawn with, at Qt's scale factors 1 and 2.
#include "editing/elementwindow.h"
#include "editing/loadwindow.h"
#include "platform/qtplatform.h"
#include "platform/scriptedplatform.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace strovik;

namespace {

int advance(const QFont &font, const QString &text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

void expectLabelShownWhole(const QLabel &label) {
    SCOPED_TRACE(label.text().toStdString());
    EXPECT_GE(label.width(), advance(label.font(), label.text()));
    EXPECT_LE(label.geometry().right(), label.window()->width() - 1);
}

// The title with the header's margins on both sides, and the column inside the view.
void expectTitleShownWhole(const QTableView &view, int column) {
    const QHeaderView &header = *view.horizontalHeader();
    const QString title = view.model()->headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE(title.toStdString());
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    EXPECT_GE(view.columnWidth(column), advance(header.font(), title) + 2 * margin);
    EXPECT_LE(header.sectionViewportPosition(column) + view.columnWidth(column),
              view.viewport()->width());
    EXPECT_LE(view.geometry().right(), view.window()->width() - 1);
}

// Opens the table window as the entry form does and runs check while it is on screen.
void whileShown(TableWindow &window, ScriptedPlatform &platform,
                const std::function<void()> &check) {
    platform.modalScripts.push_back([&](QDialog &) {
        window.show();
        check();
        return int(QDialog::Rejected);
    });
    window.showModally();
}

class TextsShownWhole : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Model model;
};

TEST_F(TextsShownWhole, ElementTableHintsAndTitles) {
    model.NJestk = 3;
    ElementTableWindow window(platform, model);
    whileShown(window, platform, [&] {
        for (const QLabel *label : {window.Label1, window.Label2, window.Label3, window.Label4})
            expectLabelShownWhole(*label);
        for (int column = 0; column < 5; ++column)
            expectTitleShownWhole(*window.SG2, column);
    });
}

TEST_F(TextsShownWhole, LoadTableTitles) {
    LoadTableWindow window(platform, model);
    whileShown(window, platform, [&] {
        for (int column = 0; column < 3; ++column)
            expectTitleShownWhole(*window.SG5, column);
    });
}

// A desktop whose title bar font is larger than the dialog's own, as large-print settings give.
TEST_F(TextsShownWhole, ScalePromptCaptionUnderALargeTitleBarFont) {
    const QFont before = QApplication::font("QMdiSubWindowTitleBar");
    QFont large = before;
    large.setPixelSize(32);
    QApplication::setFont(large, "QMdiSubWindowTitleBar");

    QWidget owner;
    owner.show();
    const QString caption = QStringLiteral("Введи масштаб");
    int shownWidth = 0;
    bool inputBox = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        inputBox = qobject_cast<QInputDialog *>(box) != nullptr;
        if (box) {
            shownWidth = box->width();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    QtPlatform desktop;
    EXPECT_EQ(desktop.inputBox(&owner, caption, QStringLiteral("Масштаб =>"), QStringLiteral("50")),
              QStringLiteral("50"));
    QApplication::setFont(before, "QMdiSubWindowTitleBar");

    EXPECT_TRUE(inputBox);
    EXPECT_GE(shownWidth, advance(large, caption));
}

} // namespace
