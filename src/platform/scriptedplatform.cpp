#include "platform/scriptedplatform.h"

#include <QFileInfo>

namespace strovik {

void ScriptedPlatform::showMessage(QWidget *, const QString &text) {
    messages << text;
    if (onMessage)
        onMessage(text);
}

bool ScriptedPlatform::askYesNo(QWidget *, const QString &question) {
    questions << question;
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

Platform::SaveAnswer ScriptedPlatform::askSaveChanges(QWidget *, const QString &question) {
    saveQuestions << question;
    if (saveAnswers.empty())
        return SaveAnswer::Cancel;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

QString ScriptedPlatform::inputBox(QWidget *, const QString &caption, const QString &prompt,
                                   const QString &initial) {
    inputs.push_back({caption, prompt, initial});
    if (inputAnswers.empty())
        return initial;
    const std::optional<QString> answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer.value_or(initial);
}

QString ScriptedPlatform::openFileName(QWidget *, const FileDialogOptions &options) {
    fileDialogs.push_back({false, options});
    if (fileAnswers.empty())
        return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedPlatform::saveFileName(QWidget *, const FileDialogOptions &options,
                                       int *chosenFilter) {
    fileDialogs.push_back({true, options});
    if (fileAnswers.empty())
        return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    int filter = 0;
    if (!filterAnswers.empty()) {
        filter = filterAnswers.front();
        filterAnswers.pop_front();
    }
    if (chosenFilter)
        *chosenFilter = filter;
    if (options.confirmOverwrite && QFileInfo::exists(answer))
        overwriteQuestions << answer;
    return answer;
}

int ScriptedPlatform::runModal(QDialog &dialog) {
    modalWindows << dialog.objectName();
    if (modalScripts.empty())
        return QDialog::Rejected;
    auto script = std::move(modalScripts.front());
    modalScripts.pop_front();
    return script(dialog);
}

void ScriptedPlatform::beep() {
    ++beeps;
}

void ScriptedPlatform::setClipboardImage(const QImage &image) {
    clipboard = image;
}

QImage ScriptedPlatform::clipboardImage() {
    return clipboard;
}

} // namespace strovik
