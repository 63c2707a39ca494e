#pragma once

#include "platform/platform.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace strovik {

// Answers every question from queues filled by a test and records what was asked. An empty queue
// answers as a user who cancels: no file, the input box's initial text, a rejected dialog.
class ScriptedPlatform : public Platform {
public:
    struct InputQuestion {
        QString caption, prompt, initial;
    };
    struct FileQuestion {
        bool save = false;
        FileDialogOptions options;
    };

    // Answers, consumed front first.
    std::deque<QString> fileAnswers;                        // "" cancels
    std::deque<std::optional<QString>> inputAnswers;        // nullopt cancels
    std::deque<std::function<int(QDialog &)>> modalScripts; // drive the dialog, return its result
    std::deque<bool> yesNoAnswers;                          // an empty queue answers No
    std::deque<SaveAnswer> saveAnswers;                     // an empty queue answers Cancel
    // The item chosen in each pop-up menu, by its text without "&"; an empty queue or a text no
    // item has chooses none.
    std::deque<QString> menuAnswers;
    // The filter chosen with each save dialog's file answer, by index; the first when empty.
    std::deque<int> filterAnswers;

    // What was asked.
    QStringList messages;
    QStringList questions;          // asked with Yes and No
    QStringList saveQuestions;      // asked with Save, Discard and Cancel
    std::vector<QStringList> menus; // the items of every pop-up menu, texts without "&"
    std::vector<InputQuestion> inputs;
    std::vector<FileQuestion> fileDialogs;
    QStringList modalWindows; // objectName of every dialog run modally
    // Existing files a save dialog asked about before replacing them, as a desktop's dialog does
    // unless told not to; each was answered "replace".
    QStringList overwriteQuestions;
    int beeps = 0;
    QImage clipboard;

    // Called with each message as it is shown, while it is "on screen".
    std::function<void(const QString &)> onMessage;

    void showMessage(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &question) override;
    SaveAnswer askSaveChanges(QWidget *parent, const QString &question) override;
    QAction *popupMenu(QMenu &menu, const QPoint &globalPos) override;
    QString inputBox(QWidget *parent, const QString &caption, const QString &prompt,
                     const QString &initial) override;
    QString openFileName(QWidget *parent, const FileDialogOptions &options) override;
    using Platform::saveFileName;
    QString saveFileName(QWidget *parent, const FileDialogOptions &options,
                         int *chosenFilter) override;
    int runModal(QDialog &dialog) override;
    void beep() override;
    void setClipboardImage(const QImage &image) override;
    QImage clipboardImage() override;
};

} // namespace strovik
