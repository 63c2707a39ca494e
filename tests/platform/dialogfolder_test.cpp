/*
 * Checks which folder a file dialog starts in: dialogStartFolder returns an existing folder
 * unchanged, and the current one for a missing path, a file or an empty string. The second test
 * hands its answer for a missing folder to a QFileDialog, whose file name field has to stay empty.
 */
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

TEST(DialogStartFolder, ExistingFolderStandsAnythingElseGivesTheCurrentOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("model.dat"));
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();

    struct Case {
        const char *name;
        QString initial;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"existing folder", dir.path(), dir.path()},
        {"missing folder", dir.filePath(QStringLiteral("data")), QDir::currentPath()},
        {"a file", file, QDir::currentPath()},
        {"none", QString(), QDir::currentPath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialogStartFolder(c.initial), c.expected);
    }
}

TEST(DialogStartFolder, DialogForAMissingFolderHasAnEmptyFileName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("data"));
    QFileDialog dialog(nullptr, QStringLiteral("Выберите файл данных"), dialogStartFolder(missing));
    // The lookup below needs Qt's own widget dialog, since a native one has no fileNameEdit child
    // to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
    // Canonical paths resolve symbolic links, so two spellings of one folder compare equal.
    EXPECT_EQ(dialog.directory().canonicalPath(), QDir::current().canonicalPath());
}

} // namespace
