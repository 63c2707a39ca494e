/*
 * Checks that Qt's stock dialogs speak Russian once installRussianTranslations has run, though the
 * default locale is US English. The fixture sets that locale and installs the translator before
 * each test, then undoes both; the tests build message, input and file dialogs and read their
 * buttons and labels.
 */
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

#include <algorithm>

namespace strovik {
namespace {

// A button's text as shown, without its mnemonic mark.
QString shown(const QAbstractButton *button) {
    // text() returns a copy, so the button itself keeps its mnemonic.
    return button->text().remove(QLatin1Char('&'));
}

// One letter from А to я is enough. Ё and ё lie outside this range, and an empty text gives false.
bool isRussian(const QString &text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0410 && c.unicode() <= 0x044F; });
}

// Qt's dialogs as the program starts them, under an English locale: the translation is chosen by
// its name, not by the locale.
class RussianQtTexts : public ::testing::Test {
protected:
    // A default-constructed QLocale is the default locale of that moment, so this holds the one in
    // force before SetUp changes it.
    QLocale savedLocale;
    QTranslator *translator = nullptr;

    void SetUp() override {
        // Set before the install, so that a translation chosen by locale would come out English
        // and fail the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        translator = installRussianTranslations(*qApp);
        ASSERT_NE(translator, nullptr) << "qtbase_ru.qm is not installed";
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp fails, and the pointer is then null.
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
    EXPECT_EQ(shown(box.button(QMessageBox::Cancel)), QStringLiteral("Отмена"));
    QMessageBox yesNo(QMessageBox::Question, QString(), QStringLiteral("x"),
                      QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shown(yesNo.button(QMessageBox::Yes)), QStringLiteral("Да"));
    EXPECT_EQ(shown(yesNo.button(QMessageBox::No)), QStringLiteral("Нет"));

    QInputDialog input;
    // QInputDialog makes its child widgets only when first needed; without show() the button box
    // would not be found.
    input.show();
    const auto *buttons = input.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Cancel)), QStringLiteral("Отмена"));
}

TEST_F(RussianQtTexts, FileDialogIsRussian) {
    QFileDialog dialog;
    // A native dialog would have no Qt child widgets to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Cancel)), QStringLiteral("Отмена"));
    EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Open)), QStringLiteral("Открыть"));
    const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    // Only the script is checked, so the label's exact wording may differ between Qt's
    // translations.
    EXPECT_TRUE(isRussian(lookIn->text())) << lookIn->text().toStdString();
    const auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_TRUE(isRussian(fileName->text())) << fileName->text().toStdString();
}

} // namespace
} // namespace strovik
