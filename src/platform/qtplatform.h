#pragma once

#include "platform/platform.h"

#include <QElapsedTimer>

namespace strovik {

class QtPlatform : public Platform {
public:
    QtPlatform();
    void showMessage(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &question) override;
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
    void processEvents() override;

private:
    QElapsedTimer sinceLastPass_;
    unsigned callsSinceCheck_ = 0;
};

} // namespace strovik
