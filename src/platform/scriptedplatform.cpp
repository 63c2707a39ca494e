/*
 * Plays the user's part without opening a window itself: a question is noted in a public list and
 * answered from the front of the matching queue, or as cancelled when that queue is empty. The
 * question is on record even when no answer was queued. Answers leave their queue before a menu
 * action or dialog script runs, so whatever that code asks in turn meets the next answer and not
 * its own.
 */
#include "platform/scriptedplatform.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace strovik {

void ScriptedPlatform::showMessage(QWidget *, const QString &text) {
    messages << text;
    // The text is already in messages when the callback runs, so the callback may inspect the
    // list.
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

QAction *ScriptedPlatform::popupMenu(QMenu &menu, const QPoint &) {
    QStringList items;
    QAction *chosen = nullptr;
    const QString answer = menuAnswers.empty() ? QString() : menuAnswers.front();
    if (!menuAnswers.empty())
        menuAnswers.pop_front();
    // Submenus are walked as their items would be reached.
    std::vector<QMenu *> pending{&menu};
    // The list grows while it is walked, hence the index instead of an iterator. Submenu items
    // follow those of the menu above them: A, a submenu with B, then C is recorded as A, C, B.
    for (std::size_t k = 0; k < pending.size(); ++k)
        for (QAction *action : pending[k]->actions()) {
            if (action->menu()) {
                pending.push_back(action->menu());
                continue;
            }
            if (action->isSeparator())
                continue;
            const QString text = QString(action->text()).remove(QLatin1Char('&'));
            items << text;
            // The first enabled item with the text wins; a disabled one is recorded but cannot be
            // chosen.
            if (!chosen && !answer.isEmpty() && text == answer && action->isEnabled())
                chosen = action;
        }
    menus.push_back(items);
    // QMenu::exec triggers the chosen action, so this does too. The menu is recorded first, which
    // keeps menus in order if the action pops up another.
    if (chosen)
        chosen->trigger();
    return chosen;
}

QString ScriptedPlatform::inputBox(QWidget *, const QString &caption, const QString &prompt,
                                   const QString &initial) {
    inputs.push_back({caption, prompt, initial});
    if (inputAnswers.empty())
        return initial;
    const std::optional<QString> answer = inputAnswers.front();
    inputAnswers.pop_front();
    // Only nullopt cancels; a queued empty text is returned as the user's input.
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
    // A filter answer is used up along with each file answer, even when chosenFilter is null, so
    // the two queues stay in step.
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
    // Taken off the queue before it runs, so a script that opens a second dialog gets the
    // following script.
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
