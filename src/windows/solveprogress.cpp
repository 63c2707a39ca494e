/*
 * Solves a frame either directly on the calling thread or on a worker while a modal dialog holds
 * the caller. The cancel flag carries the user's choice to the worker, and calls queued to the
 * dialog carry progress and completion back. The caller touches the result only after the join.
 */
#include "windows/solveprogress.h"

#include "platform/platform.h"

#include <QProgressDialog>

#include <atomic>
#include <thread>

namespace strovik {

FrameResult runSolve(const FrameInput &input, Platform &platform, QWidget *parent,
                     std::size_t workerFrom) {
    if (input.X.size() < workerFrom)
        return solveFrame(input);

    QProgressDialog dialog(QStringLiteral("Расчет..."), QStringLiteral("Отмена"), 0, 100, parent);
    dialog.setObjectName(QStringLiteral("frmRaschet"));
    dialog.setWindowTitle(QStringLiteral("Расчет"));
    // With auto-reset on, reaching 100 percent would reset the dialog before the worker's queued
    // accept ends it.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);

    std::atomic<bool> cancel{false};
    SolveOptions options;
    options.cancelled = [&cancel] { return cancel.load(); };
    // Queued to the dialog: calls still pending when it is gone are dropped with it.
    options.progress = [&dialog](int percent) {
        QMetaObject::invokeMethod(
            &dialog, [&dialog, percent] { dialog.setValue(percent); }, Qt::QueuedConnection);
    };
    FrameResult result;
    std::thread worker([&] {
        result = solveFrame(input, options);
        QMetaObject::invokeMethod(
            &dialog, [&dialog] { dialog.accept(); }, Qt::QueuedConnection);
    });
    const int answer = platform.runModal(dialog);
    if (answer != QDialog::Accepted)
        cancel = true;
    // The worker refers to locals of this function, so it must finish before they are destroyed.
    worker.join();
    if (answer != QDialog::Accepted) {
        result = FrameResult{};
        result.status = FrameResult::Status::Cancelled;
    }
    return result;
}

} // namespace strovik
