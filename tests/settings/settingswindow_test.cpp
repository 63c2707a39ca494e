/*
 * Drives the settings window through its buttons, boxes and text fields and checks what reaches
 * the document's settings, the glyphs on the scheme, the messages and the files. The fixture joins
 * one document to a view and a window, so a click travels from the window through the document to
 * the scheme. File dialogs are answered by the scripted platform: a test queues a path before the
 * click, and a click with no path queued counts as cancelled. The builds counter tells a change
 * that restyles standing glyphs from one that draws the scheme again. Two tables, one of glyph
 * boxes and one of hostile number texts, feed the tests that loop.
 */
#include "settings/settingswindow.h"

#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"
#include "support/filesizelimit.h"
#include "view/schemeview.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace strovik;

namespace {

// Two bars 1-2 and 2-3, a horizontal force and a moment at node 2, node 1 held in X and Y, both
// distributed loads on bar 1: one glyph or more of every kind.
constexpr const char *kFixture = " 1 1 1\r\n"
                                 "Fixture\r\n"
                                 " 2\r\n"
                                 " 3\r\n"
                                 " 1\r\n"
                                 " 2\r\n"
                                 " 1  0\r\n"
                                 " 2  0\r\n"
                                 " 0  0  0  0  0\r\n"
                                 " 2  0  4  0  -1\r\n"
                                 " 2  2  0  0  0\r\n"
                                 " 1  2  1  1\r\n"
                                 " 2  3  1  1\r\n"
                                 " 1  0.01  0.0002  2.1E11\r\n"
                                 " 1  0.01  0.0002  2.1E11\r\n"
                                 " 1  1  -2  1.5\r\n"
                                 " 0  0  0  0\r\n";

// The window over a document holding the fixture model, read with drawing off so that nothing is
// on the scheme until a test builds it; builds counts the scheme's builds and re-placings after.
class SettingsWindowTest : public ::testing::Test {
protected:
    // The order of these members matters: the view and the window are constructed from the
    // document and the platform, so those two must be declared first and are destroyed last.
    ScriptedPlatform platform;
    Document document;
    SchemeView view{document, platform};
    // These are references taken once, so a test reads the values in force after a click without
    // fetching them again.
    const Model &model = document.model();
    const DisplaySettings &settings = document.settings();
    SchemeLayers &layers = view.layers();
    SettingsWindow window{document, platform};
    QTemporaryDir dir;
    // Kept apart from dir because one test lists the files in dir and expects to find a single
    // settings file there; the model file would spoil that list.
    QTemporaryDir projectDir;
    // Read relative to a starting point: a test either calls build() once and expects 1 for no
    // further rebuild, or remembers the count before the action.
    int builds = 0;

    // The C locale is set first so that numbers are read and shown alike on any machine. Drawing
    // is off only while the model is opened, and the counter is connected last, so a test starts
    // with no glyphs, drawing on and builds at 0.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        const QString project = projectDir.filePath(QStringLiteral("fixture.dat"));
        writeFile(project, kFixture);
        document.setControl(SettingsControl::NoRis, true);
        ASSERT_TRUE(document.open(project));
        document.setControl(SettingsControl::NoRis, false);
        ASSERT_TRUE(platform.messages.isEmpty());
        QObject::connect(&view, &SchemeView::changed, [this] { ++builds; });
    }

    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(savedLocale_); }

    void build() { window.Dodo(); }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Returns nothing because a gtest ASSERT needs a void function; its failure leaves this helper
    // but not the test that called it. The file is not opened in text mode, so the line ends in
    // bytes reach the disk unchanged.
    void writeFile(const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so comparisons
    // should be made with non-empty contents.
    QByteArray readFile(const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The answer must be queued before the click, because the dialog is asked for and answered
    // while the click is being handled.
    void readSettings(const QString &file) {
        platform.fileAnswers.push_back(file);
        window.btnRead->click();
    }

    // The glyphs of one kind, in stacking order.
    std::vector<Glyph *> glyphsOf(int type) {
        // The pointers are taken from the glyphs standing now. Collect them again after anything
        // that draws the scheme anew.
        std::vector<Glyph *> out;
        for (Glyph *g : layers.glyphsInStackingOrder())
            if (g->type() == type)
                out.push_back(g);
        return out;
    }

    // The scene's picture of the given scheme rectangle.
    QImage renderScene(const QRect &area) {
        // A new QImage has undefined pixels, so it is filled before painting. Source and target
        // have the same size, which maps one scene unit to one pixel.
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.scene().render(&painter, QRectF(QPointF(0, 0), QSizeF(area.size())), QRectF(area));
        return image;
    }

private:
    // Default construction copies the locale in force when the fixture is made, which is before
    // SetUp replaces it.
    QLocale savedLocale_;
};

// Ties a check box to the setting it stores and the glyph type it acts on. The member pointers let
// one loop run the same checks on whichever box a row names, through window.*(b.box) and
// settings.*(b.setting).
struct GlyphBox {
    const char *name;
    QCheckBox *SettingsWindow::*box;
    bool DisplaySettings::*setting;
    int type;
    bool hides; // false: the transparency box
};

// Five kinds of glyph with two rows each, first hiding and then transparency. A new box of this
// sort needs a row here to be covered by the tests that loop over the table.
const std::vector<GlyphBox> kGlyphBoxes = {
    {"cbNumHide", &SettingsWindow::cbNumHide, &DisplaySettings::NumHide, kNumGlyphType, true},
    {"cbNumTransp", &SettingsWindow::cbNumTransp, &DisplaySettings::NumTransp, kNumGlyphType,
     false},
    {"cbSilaHide", &SettingsWindow::cbSilaHide, &DisplaySettings::SilaHide, kSilaGlyphType, true},
    {"cbSilaTransp", &SettingsWindow::cbSilaTransp, &DisplaySettings::SilaTransp, kSilaGlyphType,
     false},
    {"cbElemsHide", &SettingsWindow::cbElemsHide, &DisplaySettings::ElemsHide, kElemGlyphType,
     true},
    {"cbElemsTransp", &SettingsWindow::cbElemsTransp, &DisplaySettings::ElemsTransp, kElemGlyphType,
     false},
    {"cbOporaHide", &SettingsWindow::cbOporaHide, &DisplaySettings::OporaHide, kOporaGlyphType,
     true},
    {"cbOporaTransp", &SettingsWindow::cbOporaTransp, &DisplaySettings::OporaTransp,
     kOporaGlyphType, false},
    {"cbZnacHide", &SettingsWindow::cbZnacHide, &DisplaySettings::ZnacHide, kZnacenieGlyphType,
     true},
    {"cbZnacenTransp", &SettingsWindow::cbZnacenTransp, &DisplaySettings::ZnacenTransp,
     kZnacenieGlyphType, false},
};

// What a glyph shows of the box's effect: hidden, or transparent.
bool effectOf(const GlyphBox &b, const Glyph &g) {
    // Visibility is negated so that for both sorts of box true means the box is ticked and has
    // taken effect.
    return b.hides ? !g.isVisible() : g.Transp;
}

} // namespace

// Clicks each box twice. The first click must change the setting and the glyphs of the box's kind
// while the others keep their state, and the second must bring back exactly the state before. As
// transparency is on by default, the first click on such a box unticks it, which is why the checks
// compare with isChecked() and not with true.
TEST_F(SettingsWindowTest, EachGlyphBoxActsAtOnceOnTheGlyphsOfItsKindOnly) {
    build();
    for (const GlyphBox &b : kGlyphBoxes) {
        SCOPED_TRACE(b.name);
        QCheckBox *box = window.*(b.box);
        // These pointers are held across both clicks, which works because a box restyles the
        // standing glyphs; the count of 1 build at the end confirms that none was replaced by a
        // redraw.
        const std::vector<Glyph *> all = layers.glyphsInStackingOrder();
        auto states = [&] {
            // Visibility and transparency are recorded together, so a hide box that disturbed
            // transparency would also show up when the states are compared.
            std::vector<std::pair<bool, bool>> s;
            for (Glyph *g : all)
                s.emplace_back(g->isVisible(), g->Transp);
            return s;
        };
        const auto before = states();
        // Without a glyph of this kind the loop below would check nothing and the test would pass
        // for no reason.
        ASSERT_FALSE(glyphsOf(b.type).empty());
        box->click();
        EXPECT_EQ(settings.*(b.setting), box->isChecked());
        for (Glyph *g : glyphsOf(b.type))
            EXPECT_EQ(effectOf(b, *g), box->isChecked());
        const auto during = states();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i]->type() != b.type) {
                EXPECT_EQ(during[i], before[i]);
            }
        }
        box->click();
        EXPECT_EQ(states(), before);
        EXPECT_EQ(settings.*(b.setting), box->isChecked());
    }
    EXPECT_EQ(builds, 1);
}

// The box and its setting still change together, but the glyphs keep the look they had when
// drawing was switched off.
TEST_F(SettingsWindowTest, WithDrawingOffABoxOnlyStoresItsSetting) {
    build();
    // The box has the opposite sense of the setting: ticking cbNoRis makes Risovat false.
    window.cbNoRis->click();
    EXPECT_FALSE(settings.Risovat);
    for (const GlyphBox &b : kGlyphBoxes) {
        SCOPED_TRACE(b.name);
        const std::vector<Glyph *> glyphs = glyphsOf(b.type);
        std::vector<bool> before;
        for (Glyph *g : glyphs)
            before.push_back(effectOf(b, *g));
        (window.*(b.box))->click();
        EXPECT_EQ(settings.*(b.setting), (window.*(b.box))->isChecked());
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(effectOf(b, *glyphs[i]), before[i]);
    }
    EXPECT_EQ(builds, 1);
}

// Node numbers are not created at all while hidden, so unticking their box finds nothing to show.
// Element glyphs are created invisible, so their box can reveal them without a build.
TEST_F(SettingsWindowTest, HiddenNodeNumbersComeBackOnlyWithTheNextBuild) {
    window.cbNumHide->click();
    window.cbElemsHide->click();
    build();
    EXPECT_TRUE(glyphsOf(kNumGlyphType).empty());
    window.cbNumHide->click();
    EXPECT_TRUE(glyphsOf(kNumGlyphType).empty());
    // Element glyphs are built hidden and are shown at once.
    window.cbElemsHide->click();
    for (Glyph *g : glyphsOf(kElemGlyphType))
        EXPECT_TRUE(g->isVisible());
    // Assigning draws the scheme again with numbers now allowed, and the fixture's three nodes
    // give three glyphs.
    window.btnAssign->click();
    EXPECT_EQ(glyphsOf(kNumGlyphType).size(), 3u);
}

// A load made zero goes through the document, which draws the scheme again: its slot is empty at
// once, and the boxes act on the forces that remain.
TEST_F(SettingsWindowTest, ForceBoxesLeaveASlotWhoseLoadIsNowZero) {
    build();
    // Slots go by node in threes, counted from 0: node 2 has 3, 4 and 5, so its horizontal force
    // stands in slot 3 and its moment in slot 5.
    ASSERT_NE(layers.arSila.at(3), nullptr);
    EditOp zero;
    zero.kind = EditOp::Kind::SetNodalLoad;
    zero.node = 2;
    // The edit carries all three components of the node's load, so the two that should stay are
    // copied from the model and just the first becomes 0.
    zero.load = {0, model.Nagr[4], model.Nagr[5]};
    // An empty string means the edit was accepted; otherwise the text would say why not.
    ASSERT_EQ(document.edit(zero), QString());
    EXPECT_EQ(layers.arSila.at(3), nullptr);
    window.cbSilaTransp->click();
    EXPECT_EQ(layers.arSila.at(3), nullptr);
    EXPECT_FALSE(layers.arSila.at(5)->Transp); // transparent by default: the click made it opaque
    window.cbSilaHide->click();
    EXPECT_FALSE(layers.kindShown(SchemeLayers::kindOfType(kSilaGlyphType)));
}

// The sizes are taken one after the other, and the rebuild comes only after both have been read. A
// bad second text therefore leaves the first size stored, the second as it was, and the scheme not
// redrawn.
TEST_F(SettingsWindowTest, ApplyRebuildsWithTheGridSizesOrNamesTheBadText) {
    window.show();
    EXPECT_EQ(window.gridText(1), QStringLiteral(" 5"));
    EXPECT_EQ(window.gridText(2), QStringLiteral(" 70"));
    EXPECT_EQ(window.SG1->item(1, 0)->text(), QStringLiteral("Размер узла (пикс)"));
    EXPECT_EQ(window.SG1->item(2, 0)->text(), QStringLiteral("Высота эпюр (пикс)"));

    window.setGridText(1, QStringLiteral("8"));
    window.setGridText(2, QStringLiteral(" 60"));
    window.btnAssign->click();
    EXPECT_EQ(settings.RazmerUzla, 8);
    EXPECT_EQ(settings.VysotaEpur, 60);
    EXPECT_EQ(builds, 1);

    // 9 is accepted and stored before \"7 0\" is refused for the blank between its digits. The
    // message shows one more blank in front than was typed, since applying puts one before the
    // grid's text.
    window.setGridText(1, QStringLiteral(" 9"));
    window.setGridText(2, QStringLiteral("7 0"));
    window.btnAssign->click();
    EXPECT_EQ(platform.messages,
              QStringList{QStringLiteral("' 7 0' is not a valid integer value")});
    EXPECT_EQ(settings.RazmerUzla, 9);
    EXPECT_EQ(settings.VysotaEpur, 60);
    EXPECT_EQ(builds, 1);

    // Texts typed and not applied give way to the sizes in force at the next showing.
    window.hide();
    window.show();
    EXPECT_EQ(window.gridText(1), QStringLiteral(" 9"));
    EXPECT_EQ(window.gridText(2), QStringLiteral(" 60"));
}

TEST_F(SettingsWindowTest, WritingAfterStartGivesTheSixteenLinesInTheProgramFolder) {
    // The program folder is what the file dialog should open in, as the initialDir check below
    // confirms.
    document.setProgramDir(dir.path().toStdString());
    window.show();
    platform.fileAnswers.push_back(path("a.nst"));
    window.btnWrite->click();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(readFile(path("a.nst")),
              QByteArray("  5\r\n  70\r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n"
                         " 1 \r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n 0 \r\n"
                         " 0 \r\n 1 \r\n"));
    // An ASSERT, because the lines below index the first dialog and must not run if there was
    // none.
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const FileDialogOptions &o = platform.fileDialogs[0].options;
    EXPECT_TRUE(platform.fileDialogs[0].save);
    EXPECT_EQ(o.title, QStringLiteral("Введите имя для сохраняемых настроек"));
    EXPECT_EQ(o.filter, QStringLiteral("Файлы настроек|*.nst| Все файлы|*.*"));
    EXPECT_EQ(o.initialDir, dir.path());
    EXPECT_EQ(o.proposedName, QStringLiteral("InitOptions.nst"));
    EXPECT_TRUE(o.defaultSuffix.isEmpty());

    // Cancelled: the message, nothing written.
    window.btnWrite->click();
    EXPECT_EQ(platform.messages,
              QStringList{QStringLiteral("Вы отказались от сохранения текущих настроек")});
}

// As the entry form's project files: the desktop's dialog is told not to ask.
TEST_F(SettingsWindowTest, WritingReplacesAnExistingFileWithoutAQuestion) {
    writeFile(path("old.nst"), "old");
    platform.fileAnswers.push_back(path("old.nst"));
    window.btnWrite->click();
    EXPECT_TRUE(platform.overwriteQuestions.isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    // The count of 16 line ends also shows that the last line is terminated and that nothing of
    // the old contents remains after it.
    const QByteArray written = readFile(path("old.nst"));
    EXPECT_TRUE(written.startsWith("  5\r\n  70\r\n")) << written.toStdString();
    EXPECT_EQ(written.count("\r\n"), 16);
}

// The failure has to be reported once, with the folder still in place and a neighbouring file
// untouched.
TEST_F(SettingsWindowTest, AFailedWriteIsReportedAndLeavesWhatStoodThere) {
    writeFile(path("old.nst"), "old");
    // A folder in the way of the temporary file's rename: the write fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.nst")));
    platform.fileAnswers.push_back(path("taken.nst"));
    window.btnWrite->click();
    ASSERT_EQ(platform.messages.size(), 1);
    // Only the start of the message is compared, as the cause that follows comes from the system.
    EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Не удалось записать файл ")));
    EXPECT_TRUE(QFileInfo(path("taken.nst")).isDir());
    EXPECT_EQ(readFile(path("old.nst")), QByteArray("old"));
}

TEST_F(SettingsWindowTest, AWriteThatRunsOutOfRoomNamesTheCauseAndKeepsTheOldFile) {
    // The sixteen lines take 60 bytes; only 16 fit, as on a full disk.
    writeFile(path("old.nst"), "old");
    platform.fileAnswers.push_back(path("old.nst"));
    {
        // The limit holds for the whole process, so its scope covers the click alone. Going past
        // it would normally end the process with SIGXFSZ; with that signal ignored the write fails
        // instead, with the system's text \"File too large\".
        const FileSizeLimit limit(16);
        window.btnWrite->click();
    }
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Не удалось записать файл ") +
                                             QDir::toNativeSeparators(path("old.nst")) +
                                             QStringLiteral(": File too large")});
    EXPECT_EQ(readFile(path("old.nst")), QByteArray("old"));
    // One name in the list means that the unfinished temporary file was removed as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.nst")});
}

TEST_F(SettingsWindowTest, ReadingSixteenOrMoreLinesSetsEveryControlAndRebuilds) {
    document.setProgramDir(dir.path().toStdString());
    build();
    // Every glyph setting turned round, "мех", solution boxes turned round, drawing on; four
    // lines more, which are ignored.
    writeFile(path("all.nst"), "   8\r\n 90\r\n 1 \r\n 0 \r\n 1\n 0 \r\n10\r 0 \r\n 1 \r\n 0 \r\n"
                               " 1 \r\n\r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 1 \r\nx\r\ny\r\n");
    readSettings(path("all.nst"));
    EXPECT_TRUE(platform.messages.isEmpty())
        << platform.messages.join(QLatin1Char('|')).toStdString();
    const FileDialogOptions &o = platform.fileDialogs.at(0).options;
    EXPECT_FALSE(platform.fileDialogs[0].save);
    EXPECT_EQ(o.title, QStringLiteral("Выберите файл настроек"));
    EXPECT_EQ(o.filter, QStringLiteral("Файлы настройки|*.nst|Все файлы|*.*"));
    EXPECT_EQ(o.initialDir, dir.path());
    EXPECT_EQ(o.proposedName, QStringLiteral("InitOptions.nst"));

    EXPECT_EQ(settings.RazmerUzla, 8);
    EXPECT_EQ(settings.VysotaEpur, 90);
    // A line goes into the grid exactly as it stands in the file, with its blanks, although the
    // size is stored as the plain number 8.
    EXPECT_EQ(window.gridText(1), QStringLiteral("   8"));
    EXPECT_EQ(window.gridText(2), QStringLiteral(" 90"));
    for (const GlyphBox &b : kGlyphBoxes) {
        SCOPED_TRACE(b.name);
        // A freshly constructed DisplaySettings gives the defaults, so the check needs no second
        // list of expected values.
        const bool initial = DisplaySettings().*(b.setting);
        EXPECT_EQ(settings.*(b.setting), !initial);
        EXPECT_EQ((window.*(b.box))->isChecked(), !initial);
    }
    EXPECT_EQ(window.mepurIndex(), 1);
    EXPECT_TRUE(settings.SLAUOff);
    EXPECT_TRUE(settings.Risovat);
    EXPECT_FALSE(settings.PokazMax);
    // Built once by the test, once when "мех" was selected, once at the end.
    EXPECT_EQ(builds, 3);
    // Built with every kind hidden: only elements and supports stand, invisible.
    EXPECT_TRUE(glyphsOf(kNumGlyphType).empty());
    EXPECT_TRUE(glyphsOf(kSilaGlyphType).empty());
    EXPECT_TRUE(glyphsOf(kZnacenieGlyphType).empty());
    for (Glyph *g : layers.glyphsInStackingOrder())
        EXPECT_FALSE(g->isVisible());
}

// Lines are applied one by one, not checked beforehand, so what precedes the gap stays in force.
// The index in the message counts from 0: a file of one line fails at index 1.
TEST_F(SettingsWindowTest, ShortFilesStopAtTheirFirstMissingLine) {
    build();
    writeFile(path("one.nst"), " 12\r\n");
    readSettings(path("one.nst"));
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("List index out of bounds (1)")});
    EXPECT_EQ(window.gridText(1), QStringLiteral(" 12"));
    // The size from the file has reached the grid but not the settings, because sizes are applied
    // after the last control has been set.
    EXPECT_EQ(settings.RazmerUzla, 5);

    // Ten lines: the first eight controls are set, with their operations, and nothing more.
    platform.messages.clear();
    writeFile(path("ten.nst"), " 12\r\n 13\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"
                               " 1 \r\n");
    readSettings(path("ten.nst"));
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("List index out of bounds (10)")});
    EXPECT_TRUE(settings.NumHide);
    EXPECT_TRUE(settings.OporaHide);
    EXPECT_FALSE(settings.ZnacHide);
    for (Glyph *g : glyphsOf(kElemGlyphType))
        EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(window.gridText(2), QStringLiteral(" 13"));
    EXPECT_EQ(settings.RazmerUzla, 5);
    EXPECT_EQ(builds, 1);
}

// All sixteen lines are present, so every control is set before the sizes are read. 6 is stored,
// 7.5 is refused as no whole number, and the rebuild that would follow is skipped.
TEST_F(SettingsWindowTest, ABadSizeLineStopsBeforeTheRebuild) {
    build();
    writeFile(path("bad.nst"), " 6\r\n 7.5\r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n"
                               " 1 \r\n 0 \r\n 1 \r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n");
    readSettings(path("bad.nst"));
    EXPECT_EQ(platform.messages,
              QStringList{QStringLiteral("' 7.5' is not a valid integer value")});
    EXPECT_EQ(settings.RazmerUzla, 6);
    EXPECT_EQ(settings.VysotaEpur, 70);
    // Line 15 switched drawing off through its box; nothing was rebuilt.
    EXPECT_FALSE(settings.Risovat);
    EXPECT_EQ(builds, 1);
}

// A size text is written in Windows-1251 with "?" for each character the code page lacks (a
// character beyond the BMP is one), and reads back as the same text, refused as a number.
TEST_F(SettingsWindowTest, SizeTextsGoThroughTheCodePageWithQuestionMarksForTheRest) {
    build();
    window.setGridText(1, QString::fromUtf8(" 5ж€α😀"));
    platform.fileAnswers.push_back(path("text.nst"));
    window.btnWrite->click();
    EXPECT_TRUE(platform.messages.isEmpty());
    const QByteArray written = readFile(path("text.nst"));
    // The letter and the euro sign have the single bytes E6 and 88 in this code page; the Greek
    // letter and the emoji become one question mark each, though the emoji takes two UTF-16 units.
    EXPECT_TRUE(written.startsWith("  5\xE6\x88??\r\n  70\r\n")) << written.toStdString();

    readSettings(path("text.nst"));
    // The second question mark is escaped because two of them followed by an apostrophe form a
    // trigraph in older C++ standards. Both blanks stay, since reading a file adds none of its
    // own.
    EXPECT_EQ(platform.messages,
              QStringList{QString::fromUtf8("'  5ж€?\?' is not a valid integer value")});
    EXPECT_EQ(settings.RazmerUzla, 5);
}

// Cancelling puts the size in force back into the grid, so the typed text is lost, while the
// settings and the scheme stay as they were.
TEST_F(SettingsWindowTest, CancelledOrUnreadableFilesChangeNothingButTheGrid) {
    window.show();
    window.setGridText(1, QStringLiteral(" 8"));
    window.btnAssign->click();
    window.setGridText(1, QStringLiteral("typed"));
    // No answer is queued here, so the dialog counts as cancelled.
    window.btnRead->click();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Не выбран файл настроек: "
                                                            "InitOptions.nst\r\nНастройки - по "
                                                            "умолчанию")});
    EXPECT_EQ(window.gridText(1), QStringLiteral(" 8"));
    EXPECT_EQ(builds, 1);

    platform.messages.clear();
    readSettings(path("missing.nst"));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Не удалось открыть файл ")));
    EXPECT_EQ(settings.RazmerUzla, 8);
}

TEST_F(SettingsWindowTest, ReadingRefusesWhatIsNoSettingsFileWithoutReadingForEver) {
    // A sparse file of a megabyte and one byte: never a settings file, and cheap to make.
    const QString huge = path("huge.nst");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1048576 + 1 bytes is the smallest size over the limit of 1 MB. Growing the file by
        // resize writes no data.
        ASSERT_TRUE(f.resize((1 << 20) + 1));
    }
    struct Case {
        const char *name;
        QString file;
        QString reason;
    };
    // The device needs the check for a regular file: it reports a size of 0, so a limit on size
    // alone would let it through and reading it would not end.
    const std::vector<Case> cases = {
        {"endless device", QStringLiteral("/dev/zero"), QStringLiteral("это не обычный файл")},
        {"folder", dir.path(), QStringLiteral("это не обычный файл")},
        {"larger than any settings file", huge,
         QStringLiteral("файл настроек не бывает больше 1 МБ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        const int buildsBefore = builds;
        readSettings(c.file);
        EXPECT_EQ(platform.messages,
                  QStringList{QStringLiteral("Не удалось прочитать файл ") +
                              QDir::toNativeSeparators(c.file) + QStringLiteral(": ") + c.reason});
        EXPECT_EQ(settings.RazmerUzla, 5);
        EXPECT_EQ(builds, buildsBefore);
    }
}

// The two range buttons change the document's field size and neither the HRange setting nor the
// scheme, hence 0 builds.
TEST_F(SettingsWindowTest, RangeButtonsSetTheScrollRangesOnly) {
    window.show();
    EXPECT_EQ(window.edWidth->text(), QStringLiteral("1500"));
    EXPECT_EQ(window.edHight->text(), QStringLiteral("1000"));
    window.edWidth->setText(QStringLiteral("2000"));
    window.btnHRange->click();
    window.edHight->setText(QStringLiteral(" 800"));
    window.btnVRange->click();
    EXPECT_EQ(document.fieldWidth(), 2000);
    EXPECT_EQ(document.fieldHeight(), 800);
    EXPECT_EQ(settings.HRange, 1500);
    EXPECT_EQ(builds, 0);

    // The message quotes the text just as typed; unlike the grid sizes, a range field gets no
    // blank in front.
    window.edWidth->setText(QStringLiteral("20 00"));
    window.btnHRange->click();
    EXPECT_EQ(platform.messages,
              QStringList{QStringLiteral("'20 00' is not a valid integer value")});
    EXPECT_EQ(document.fieldWidth(), 2000);

    // Showing the window again fills the fields from the document, which drops the refused text
    // and also the blank typed before 800.
    window.hide();
    window.show();
    EXPECT_EQ(window.edWidth->text(), QStringLiteral("2000"));
    EXPECT_EQ(window.edHight->text(), QStringLiteral("800"));
}

// Nothing was built beforehand, so the count of 2 is one build for each change of convention.
TEST_F(SettingsWindowTest, MomentConventionRebuildsAndExitHidesTheWindow) {
    window.show();
    window.rbMeh->click();
    EXPECT_EQ(window.mepurIndex(), 1);
    window.rbStroi->click();
    EXPECT_EQ(window.mepurIndex(), 0);
    EXPECT_EQ(builds, 2);

    window.btnExit->click();
    EXPECT_FALSE(window.isVisible());
}

namespace {

// A hostile text for a whole-number field, and the number it stands for when the rule takes it.
struct HostileSize {
    const char *name;
    QString text;
    // Empty when the text must be refused, in which case the old value stays and a message quotes
    // the text.
    std::optional<std::int32_t> means;
};

// Thirteen texts, of which five are numbers: both hexadecimal forms give 1 * 16 + 0 = 16, minus
// zero gives 0, and the two ends of the 32-bit range are still accepted. The smallest is written
// as a subtraction because 2147483648 does not fit an int literal.
const std::vector<HostileSize> kHostileSizes = {
    {"empty", "", {}},
    {"blanks only", "   ", {}},
    {"10 000 digits", QString(10000, QChar('7')), {}},
    {"NUL inside", QStringLiteral("1") + QChar(0) + QStringLiteral("2"), {}},
    {"control character", QStringLiteral("1\x01"), {}},
    {"Arabic-Indic digits", QString::fromUtf8("\u0661\u0662"), {}},
    {"exponent", "1e99999", {}},
    {"negative zero", "-0", 0},
    {"hexadecimal with $", "$10", 16},
    {"hexadecimal with 0x", "0x10", 16},
    {"both separators", "1,5.5", {}},
    {"largest", "2147483647", 2147483647},
    {"smallest", "-2147483648", -2147483647 - 1},
};

} // namespace

// Runs the whole table through each of the two grid rows, 26 rounds, while the other row holds its
// valid default. A refusal can therefore come only from the row under test.
TEST_F(SettingsWindowTest, GridSizesTakeWhatTheRuleReadsAndBuildAndPaintEvenAtTheExtremes) {
    window.show();
    for (int row = 1; row <= 2; ++row) {
        for (const HostileSize &h : kHostileSizes) {
            SCOPED_TRACE(std::to_string(row) + ", " + h.name);
            // Brings both sizes back to 5 and 70, since an accepted extreme from the round before
            // would otherwise remain. A false result means both texts were taken.
            ASSERT_FALSE(document.setSizeTexts(" 5", " 70"));
            platform.messages.clear();
            // Taken after the reset, so that the comparison below covers the click alone.
            const int buildsBefore = builds;
            window.setGridText(1, row == 1 ? h.text : QStringLiteral(" 5"));
            window.setGridText(2, row == 2 ? h.text : QStringLiteral(" 70"));
            window.btnAssign->click();
            const std::int32_t &size = row == 1 ? settings.RazmerUzla : settings.VysotaEpur;
            if (h.means) {
                EXPECT_TRUE(platform.messages.isEmpty());
                EXPECT_EQ(size, *h.means);
                EXPECT_EQ(builds, buildsBefore + 1);
                // Every glyph is painted at that size without overflowing its arithmetic.
                const QImage image = renderScene(QRect(0, 0, 400, 400));
                EXPECT_FALSE(image.isNull());
            } else {
                // The grid's text with the blank that the reading puts before it.
                EXPECT_EQ(platform.messages,
                          QStringList{"' " + h.text + "' is not a valid integer value"});
                // With row 2 under test, row 1 has been applied by now, but as its default 5, so
                // neither size has moved.
                EXPECT_EQ(size, row == 1 ? 5 : 70);
                EXPECT_EQ(builds, buildsBefore);
            }
        }
    }
}

TEST_F(SettingsWindowTest, RangeFieldsTakeWhatTheRuleReadsOrNameTheText) {
    window.show();
    for (const HostileSize &h : kHostileSizes) {
        SCOPED_TRACE(h.name);
        platform.messages.clear();
        // Restores a known field size, so that a refused text can be told from one that was
        // accepted and changed it.
        document.setFieldSize(1500, 1000);
        window.edWidth->setText(h.text);
        window.edHight->setText(h.text);
        window.btnHRange->click();
        window.btnVRange->click();
        if (h.means) {
            EXPECT_TRUE(platform.messages.isEmpty());
            EXPECT_EQ(document.fieldWidth(), *h.means);
            EXPECT_EQ(document.fieldHeight(), *h.means);
        } else {
            const QString message = "'" + h.text + "' is not a valid integer value";
            // Both fields hold the same text, so the same message comes twice. The parentheses
            // keep the comma inside the braces from splitting the macro's arguments.
            EXPECT_EQ(platform.messages, (QStringList{message, message}));
            EXPECT_EQ(document.fieldWidth(), 1500);
            EXPECT_EQ(document.fieldHeight(), 1000);
        }
    }
}
