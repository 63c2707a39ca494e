#include "document/document.h"

#include "platform/scriptedplatform.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"
#include "support/filesizelimit.h"
#include "view/schemeview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kAppFixtures = QStringLiteral(STROVIK_SOURCE_DIR "/tests/app/fixtures/");

// A document with a view of it over the platform, with what they told their observers counted.
class DocumentTest : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Document document;
    SchemeView view{document, platform};
    int schemeChanges = 0;
    const bool recorded = (recordMessages(document, platform.messages), true);
    QStringList captions;

    void SetUp() override {
        QObject::connect(&view, &SchemeView::changed, [this] { ++schemeChanges; });
        QObject::connect(&document, &Document::captionChanged,
                         [this](const QString &caption) { captions << caption; });
    }

    void openRama() { ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat"))); }
};

// What the windows and batch commands ask of the document, one after another, with no widget
// anywhere.
TEST_F(DocumentTest, EveryOperationRunsWithoutAWindow) {
    ASSERT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_EQ(document.caption(), kCaptionStart);
    document.readSettingsFile(kAppFixtures + QStringLiteral("node_numbers_hidden_moment_meh.nst"));
    EXPECT_EQ(document.momentConvention(), MomentConvention::Compressed);
    EXPECT_TRUE(document.settings().NumHide);
    schemeChanges = 0;
    captions.clear();
    openRama();
    EXPECT_EQ(document.path(), kExamples + QStringLiteral("rama.dat"));
    EXPECT_EQ(document.caption(),
              kCaptionProjectPrefix + QStringLiteral("rama.dat") + kCaptionSchemeSuffix);
    EXPECT_TRUE(view.layers().arNum.empty()); // built hidden: not built at all
    EXPECT_EQ(view.layers().arElem.size(), 3u);
    ASSERT_TRUE(view.setScale(100));
    EXPECT_EQ(view.mapping().XPix[2], 1320);
    ASSERT_TRUE(document.showDiagram(DiagramKind::M));
    EXPECT_EQ(view.diagramMode(), 'M');
    EXPECT_EQ(document.caption(),
              kCaptionProjectPrefix + QStringLiteral("rama.dat") + QStringLiteral(". Эпюра M"));
    EXPECT_FALSE(view.diagramGlyphs().arEpur.empty());
    document.showScheme();
    EXPECT_EQ(view.diagramMode(), 'q');
    EXPECT_TRUE(view.diagramGlyphs().arEpur.empty());

    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    // Open, scale, diagram, scheme; the caption told at the read, the build and each diagram.
    EXPECT_EQ(schemeChanges, 4);
    EXPECT_EQ(captions.size(), 4);
}

// A refused scale is a refusal, never an exception: the scale goes back to 50 and nothing is
// re-placed or told the observers.
TEST_F(DocumentTest, ScaleRefusalsLeaveTheSchemeWhereItWas) {
    openRama();
    ASSERT_TRUE(view.setScale(80));
    const std::vector<std::int32_t> placed = view.mapping().XPix;
    const int changes = schemeChanges;
    const double inf = std::numeric_limits<double>::infinity();
    for (double refused : {std::nan(""), inf, -inf, 1e300}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(view.setScale(refused));
        EXPECT_EQ(view.scalePercent(), 50.0);
        EXPECT_EQ(view.mapping().XPix, placed);
    }
    EXPECT_EQ(schemeChanges, changes);
    EXPECT_TRUE(platform.messages.isEmpty());

    // Typed, the refusal is told with the text as typed; a point is always a decimal point.
    EXPECT_FALSE(view.setScaleText(QStringLiteral("1e300")));
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Неверно вписали число: 1e300")});
    EXPECT_TRUE(view.setScaleText(QStringLiteral("62.5")));
    EXPECT_EQ(view.scalePercent(), 62.5);
}

// A kind's settings reach every glyph of the kind at once, and the diagram's value labels with
// the value labels'; with drawing off only the setting is kept.
TEST_F(DocumentTest, KindStyleFollowsTheSettingsOfTheKind) {
    openRama();
    document.setControl(SettingsControl::ElemsTransp, false);
    document.setControl(SettingsControl::ElemsHide, true);
    for (const TElem *g : view.layers().arElem) {
        EXPECT_FALSE(g->isVisible());
        EXPECT_FALSE(g->Transp);
    }
    ASSERT_TRUE(document.showDiagram(DiagramKind::Q));
    document.setControl(SettingsControl::ZnacHide, true);
    ASSERT_FALSE(view.diagramGlyphs().arEpurZnac.empty());
    for (const TEpurZnac *g : view.diagramGlyphs().arEpurZnac)
        EXPECT_FALSE(g->isVisible());

    document.setControl(SettingsControl::NoRis, true);
    document.setControl(SettingsControl::ZnacHide, false);
    for (const TEpurZnac *g : view.diagramGlyphs().arEpurZnac)
        EXPECT_FALSE(g->isVisible());
}

// The settings file is the settings window's: what the document writes it reads back whole.
TEST_F(DocumentTest, SettingsWrittenAreReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.nst"));
    SettingsControlStates states = initialControlStates();
    states[std::size_t(SettingsControl::ElemsTransp)] = false;
    states[std::size_t(SettingsControl::Stroi)] = false;
    ASSERT_TRUE(document.writeSettingsFile(path, SetkaVSpisok(" 9", " 40", states)));
    Document other;
    ASSERT_TRUE(other.readSettingsFile(path));
    EXPECT_EQ(other.settings().RazmerUzla, 9);
    EXPECT_EQ(other.settings().VysotaEpur, 40);
    EXPECT_FALSE(other.settings().ElemsTransp);
    EXPECT_EQ(other.momentConvention(), MomentConvention::Compressed);
    EXPECT_EQ(other.settingsGridTexts()[0], QStringLiteral("  9"));
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();

    // A failed write is told and leaves nothing half-written.
    EXPECT_FALSE(document.writeSettingsFile(dir.filePath(QStringLiteral("no/such/dir.nst")),
                                            SetkaVSpisok(" 9", " 40", states)));
    EXPECT_EQ(platform.messages.size(), 1);
}

// A project file is replaced whole or not at all: a write that runs out of room names the file and
// the cause, and leaves the old file as it was.
TEST_F(DocumentTest, ProjectWriteReplacesTheFileWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("kept.dat"));
    ASSERT_EQ(document.writeProject(target, "old"), QString());
    {
        const FileSizeLimit limit(16);
        EXPECT_EQ(document.writeProject(target, std::string(64, 'x')),
                  "Не удалось записать файл " + QDir::toNativeSeparators(target) +
                      ": File too large");
    }
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.dat"});
}

// The side a support link is drawn on is chosen on the scheme and kept in the glyph codes by the
// document, with no command of the history; a build derives the codes again.
TEST_F(DocumentTest, ASupportSideChosenOnTheSchemeIsKeptOutsideTheHistory) {
    openRama();
    ASSERT_FALSE(view.layers().arOpora.empty());
    TOpora *link = view.layers().arOpora[0];
    ASSERT_EQ(view.mapping().KodOpor[0], 1); // node 1 in X: the wall on the left
    link->flipSide();
    EXPECT_EQ(view.mapping().KodOpor[0], 3);
    EXPECT_EQ(document.undoStack().count(), 0);
    EXPECT_FALSE(document.isModified());
    document.rebuild();
    EXPECT_EQ(view.mapping().KodOpor[0], 1);
}

} // namespace
