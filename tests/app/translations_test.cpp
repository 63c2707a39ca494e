#include "app/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace strovik {
namespace {

// Qt's dialogs as the program starts them, under an English locale: the translation is chosen by
// its name, not by the locale.
class RussianQtTexts : public ::testing::Test {
protected:
    QLocale savedLocale;
    QTranslator *translator = nullptr;

    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        translator = installRussianTranslations(*qApp);
        ASSERT_NE(translator, nullptr) << "qtbase_ru.qm is not installed";
    }
    void TearDown() override {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(savedLocale);
    }
};

TEST_F(RussianQtTexts, MessageBoxAndInputBoxButtonsAreRussian) {
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    QMessageBox yesNo(QMessageBox::Question, QString(), QStringLiteral("x"),
                      QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(yesNo.button(QMessageBox::Yes)->text(), QStringLiteral("Да"));
    EXPECT_EQ(yesNo.button(QMessageBox::No)->text(), QStringLiteral("Нет"));

    QInputDialog input;
    input.show();
    const auto *buttons = input.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}

TEST_F(RussianQtTexts, FileDialogIsRussian) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    const auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_NE(fileName->text(), QStringLiteral("File &name:"));
}

} // namespace
} // namespace strovik
