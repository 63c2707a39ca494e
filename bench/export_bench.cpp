// The two exports are single user commands, so each should feel immediate: the window picture
// made, encoded and written as a bitmap under 0.1 s; a long results page (10 000 lines, mostly
// Cyrillic) turned into RTF and written under 0.3 s.

#include "document/document.h"
#include "output/export.h"
#include "output/picturefile.h"
#include "output/rtfwriter.h"
#include "platform/scriptedplatform.h"
#include "windows/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace strovik;

void BM_WindowPictureToBmp(benchmark::State &state) {
    ScriptedPlatform platform;
    Document document;
    MainWindow window(document, platform);
    window.show();
    // The examples sit beside this folder in the source tree.
    window.openProject(
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../examples/rama.dat")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rama.bmp"));
    for (auto _ : state) {
        const QString reason = writeSchemePicture(window.pictureSource(PictureArea::Window), path);
        if (!reason.isEmpty())
            state.SkipWithError(reason.toStdString().c_str());
    }
}
BENCHMARK(BM_WindowPictureToBmp)->Unit(benchmark::kMillisecond);

void BM_LongPageToRtf(benchmark::State &state) {
    QString text;
    for (int i = 1; i <= 10'000; ++i)
        text += QStringLiteral("Узел %1: перемещение по X = %2, по Y = %3, поворот = %4 рад\n")
                    .arg(i)
                    .arg(i * 1e-4, 0, 'g', 8)
                    .arg(-i * 2e-4, 0, 'g', 8)
                    .arg(i * 3e-6, 0, 'g', 8);
    QTextDocument document;
    document.setPlainText(text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.rtf"));
    for (auto _ : state) {
        const QString reason = writeWholeFile(path, documentToRtf(document));
        if (!reason.isEmpty())
            state.SkipWithError(reason.toStdString().c_str());
    }
}
BENCHMARK(BM_LongPageToRtf)->Unit(benchmark::kMillisecond);

} // namespace
