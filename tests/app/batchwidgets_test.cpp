#include "batch/batchcommand.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// An output that counts the widgets alive at every write to it.
class WidgetWatchingBuffer : public std::stringbuf {
public:
    int writes = 0;
    int widgetsSeen = 0;

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override {
        look();
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override {
        look();
        return std::stringbuf::overflow(c);
    }

private:
    void look() {
        ++writes;
        widgetsSeen += int(QApplication::allWidgets().size());
    }
};

// No batch command makes a widget: none is alive whenever one writes what it prints, nor once it
// has returned.
TEST(BatchCommands, MakeNoWidget) {
    QTemporaryDir dir;
    const QString rama = kExamples + QStringLiteral("rama.dat");
    const QString script = dir.filePath(QStringLiteral("script.json"));
    {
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
    ASSERT_TRUE(QApplication::allWidgets().isEmpty());
    for (const QStringList &line : lines) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const CommandLine cl = parseCommandLine(QStringList{"strovik"} + line);
        ASSERT_NE(cl.mode, CommandLine::Mode::Usage) << cl.error.toStdString();
        WidgetWatchingBuffer outBuffer, errBuffer;
        std::ostream outStream(&outBuffer), errStream(&errBuffer);
        runBatchCommand(cl, outStream, errStream);
        EXPECT_GT(outBuffer.writes + errBuffer.writes + int(QFile::exists(cl.output)), 0);
        EXPECT_EQ(outBuffer.widgetsSeen + errBuffer.widgetsSeen, 0);
        EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    }
}

} // namespace
