#pragma once

// Everything the program asks of the desktop goes through this interface: message and input
// boxes, file dialogs, modal windows, pop-up menus, the beep and the clipboard.
// The program passes QtPlatform; tests pass ScriptedPlatform, which answers from queues and
// records what was asked.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace strovik {

struct FileDialogOptions {
    QString title;
    QString filter; // "Файлы данных|*.dat|Все файлы|*.*"
    QString initialDir;
    QString proposedName; // the file name the dialog offers
    QString defaultSuffix;
    bool confirmOverwrite = true; // a save dialog asks before replacing an existing file
};

class Platform {
public:
    virtual ~Platform() = default;

    // A modal message box with the text and a single OK button.
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // The messages one after another, in order.
    void showMessages(QWidget *parent, const QStringList &texts) {
        for (const QString &text : texts)
            showMessage(parent, text);
    }
    // A modal question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &question) = 0;
    // Whether to write changes before they would be lost: "Сохранить", "Не сохранять" or
    // "Отмена" (the window's close button answers Cancel).
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer askSaveChanges(QWidget *parent, const QString &question) = 0;
    // An input box; returns the initial text when the user cancels.
    virtual QString inputBox(QWidget *parent, const QString &caption, const QString &prompt,
                             const QString &initial) = 0;
    // Empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const FileDialogOptions &options) = 0;
    // chosenFilter receives the filter the user left selected, counted from 0 in the order of
    // options.filter's pairs; it may be null.
    virtual QString saveFileName(QWidget *parent, const FileDialogOptions &options,
                                 int *chosenFilter) = 0;
    QString saveFileName(QWidget *parent, const FileDialogOptions &options) {
        return saveFileName(parent, options, nullptr);
    }
    // Pops the menu up at the global point; the item chosen, null when none was.
    virtual QAction *popupMenu(QMenu &menu, const QPoint &globalPos) = 0;
    // Shows the dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    virtual int runModal(QDialog &dialog) = 0;
    virtual void beep() = 0;
    virtual void setClipboardImage(const QImage &image) = 0;
    virtual QImage clipboardImage() = 0;
};

// Converts the "caption|pattern|caption|pattern" filter form to Qt's "caption (pattern);;..." form.
QString toQtFilter(const QString &filter);

// The folder a file dialog opens in: the initial folder when it exists, else the current one. A
// file dialog given a folder that does not exist shows the folder's name in its file-name field,
// so Enter would answer with a "file not found" box.
QString dialogStartFolder(const QString &initialDir);

} // namespace strovik
