#include "batch/schemecommand.h"

#include "batch/commandline.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "support/widgetwatch.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// The batch dump and picture work on a document alone: no window is made for them, however much
// they are asked to do (settings, a scale, a diagram).
TEST(SchemeCommands, DumpAndRenderMakeNoWidget) {
    QTemporaryDir dir;
    CommandLine cl;
    cl.file = kExamples + QStringLiteral("rama.dat");
    cl.settingsFile =
        QStringLiteral(STROVIK_SOURCE_DIR "/tests/app/fixtures/node_numbers_hidden_moment_meh.nst");
    cl.scale = 80;
    cl.diagram = QStringLiteral("M");

    WidgetWatchingBuffer buffer;
    std::ostream out(&buffer);
    ASSERT_EQ(runDumpCommand(cl, out), 0);
    EXPECT_EQ(buffer.mostWidgets, 0);
    const nlohmann::json dump = nlohmann::json::parse(buffer.str());
    EXPECT_EQ(dump["caption"], "  Расчет стержневых конструкций - МКЭ. Проект: rama.dat. Эпюра M");
    EXPECT_EQ(dump["settings"]["Mepur"], "мех");
    EXPECT_EQ(dump["MastabTek"], 164);

    cl.output = dir.filePath(QStringLiteral("rama.png"));
    WidgetWatchingBuffer messages;
    std::ostream err(&messages);
    EXPECT_EQ(runRenderCommand(cl, err), 0);
    EXPECT_TRUE(messages.str().empty()) << messages.str();
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    EXPECT_FALSE(QImage(cl.output).isNull());
}

} // namespace
