/*
 * Declares the Platform that answers from a real user at a real desktop. It adds no data of its
 * own, so its calls share no state here and need no particular order. Overriding one saveFileName
 * hides the base's shorter overload, which the using-declaration brings back for callers holding a
 * QtPlatform.
 */
#pragma once

#include "platform/platform.h"

namespace strovik {

class QtPlatform : public Platform {
public:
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

private:
};

} // namespace strovik
