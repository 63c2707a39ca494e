#pragma once

#include "editing/gridview.h"
#include "editing/tablewindow.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "support/userlocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strovik {

// Types text into a cell as a user does: the cursor onto the cell, the first key to the view
// (which opens the editor over the cell), the others to that editor. The text stays in the
// editor until something commits it.
inline void typeIntoCell(GridView *view, int row, int column, const QString &text) {
    const QModelIndex index = view->model()->index(row - 1, column);
    // An editor already open there (a failed check opens one, its text selected) takes every key.
    const bool open = view->indexWidget(index) != nullptr;
    if (!open)
        view->setCurrentIndex(index);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QWidget *target =
            i == 0 && !open ? static_cast<QWidget *>(view) : view->indexWidget(index);
        ASSERT_NE(target, nullptr) << "no editor opened";
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, 1));
        QCoreApplication::sendEvent(target, &press);
    }
    ASSERT_NE(qobject_cast<QLineEdit *>(view->indexWidget(index)), nullptr);
}

inline QStringList headerTitles(const GridView *view) {
    QStringList titles;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        titles << view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

inline std::vector<int> columnWidths(const GridView *view) {
    std::vector<int> widths;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths.push_back(view->columnWidth(c));
    return widths;
}

inline QString cellText(const GridView *view, int row, int column) {
    return view->model()->index(row - 1, column).data().toString();
}

// The window's look, for a person to open: written to the build folder.
inline void saveLook(QWidget &window, const char *name) {
    window.show();
    window.grab().save(QStringLiteral("%1.png").arg(QLatin1String(name)));
    window.hide();
}

struct ButtonSpec {
    QPushButton *button;
    const char *name, *caption;
};

inline void expectButtons(const std::vector<ButtonSpec> &buttons) {
    for (const ButtonSpec &b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.button, nullptr);
        EXPECT_EQ(b.button->objectName(), QLatin1String(b.name));
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_TRUE(b.button->isVisibleTo(b.button->window()));
    }
}

} // namespace strovik
