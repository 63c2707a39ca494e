/*
 * Runs a table of batch command lines one after another in a single process and checks that no
 * QWidget exists while they work. Each line is parsed, then executed with its output sent to two
 * buffers that record how many widgets are alive at every write. The edit line depends on a script
 * written to the temporary folder beforehand.
 */
#include "batch/batchcommand.h"
#include "support/widgetwatch.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// No batch command makes a widget: none is alive whenever one writes what it prints, nor once it
// has returned.
TEST(BatchCommands, MakeNoWidget) {
    QTemporaryDir dir;
    const QString rama = kExamples + QStringLiteral("rama.dat");
    const QString script = dir.filePath(QStringLiteral("script.json"));
    {
        // The inner scope closes the file, so the script is on disk before the edit command reads
        // it.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"op":"moveNode","node":3,"x":7,"y":4}])");
    }
    const auto out = [&dir](const char *name) { return dir.filePath(QLatin1String(name)); };
    const std::vector<QStringList> lines = {
        {"--dump", rama},
        {"--dump", rama, "--diagram", "M"},
        {"--render", rama, "-o", out("rama.png")},
        {"--mesh", "3", "2", "-o", out("mesh.dat")},
        {"--check", rama},
        {"--write", rama, "-o", out("written.dat")},
        {"--write", kExamples + QStringLiteral("ferma.dat"), "-o", out("no/such/folder/x.dat")},
        {"--solve", rama},
        {"--export-ccx", rama, "-o", out("rama.inp")},
        {"--edit", script, rama, "-o", out("edited.dat")},
        {"--report", rama, "-o", out("rama.pdf")},
    };
    // A widget left over from earlier would be counted against the first command, so the test
    // stops here.
    ASSERT_TRUE(QApplication::allWidgets().isEmpty());
    for (const QStringList &line : lines) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const CommandLine cl = parseCommandLine(QStringList{"strovik"} + line);
        ASSERT_NE(cl.mode, CommandLine::Mode::Usage) << cl.error.toStdString();
        WidgetWatchingBuffer outBuffer, errBuffer;
        std::ostream outStream(&outBuffer), errStream(&errBuffer);
        runBatchCommand(cl, outStream, errStream);
        // Something is written: what it prints, or the file it was asked for.
        EXPECT_TRUE(outBuffer.mostWidgets >= 0 || errBuffer.mostWidgets >= 0 ||
                    QFile::exists(cl.output));
        // Zero or below passes, so a stream the command never wrote to is accepted.
        EXPECT_LE(outBuffer.mostWidgets, 0);
        EXPECT_LE(errBuffer.mostWidgets, 0);
        EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    }
}

} // namespace
