/*
 * Checks how the scheme picture leaves the program: the file name proposed for it, the part of the
 * scheme it shows, the files written from it and the copy put on the clipboard. The fixture puts a
 * red square at a known place, so single pixels tell which part was captured. Answers for the
 * scripted platform are queued before a menu action is triggered. Afterwards the tests read the
 * dialogs, questions and messages it recorded, and the files in a temporary directory.
 */
#include "document/document.h"
#include "output/export.h"
#include "platform/scriptedplatform.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageReader>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

// The macro must expand to a string literal, because it is joined to the next literal at compile
// time.
const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

TEST(ProposedExportName, CutsLastThreeCharactersOfProjectName) {
    struct Case {
        std::string proekt;
        const char *extension;
        const char *expected;
    };
    // The dot survives because just three characters go: "rama.dat" becomes "rama." and then
    // "rama.bmp". A name without a dot loses letters instead, so "balka" is cut to "ba" and gives
    // "bartf".
    const std::vector<Case> cases = {
        {"rama.dat", "bmp", "rama.bmp"},
        {"rama.dat", "rtf", "rama.rtf"},
        {"", "bmp", "bmp"}, // before any project was read
        {"", "rtf", "rtf"},
        {"a.txt2", "bmp", "a.tbmp"}, // the last three characters go, whatever they are
        {"ab", "bmp", "bmp"},        // shorter than three characters: nothing is left of it
        {"abc", "bmp", "bmp"},
        {"balka", "rtf", "bartf"},
        {"рама.dat", "bmp", "рама.bmp"}, // characters, not bytes, are cut
        {"схема", "bmp", "схbmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proekt + " " + c.extension);
        // The project name is a UTF-8 byte string. "схема" is five characters in ten bytes, so
        // cutting three bytes would split a letter, while cutting three characters leaves "сх".
        EXPECT_EQ(proposedExportName(c.proekt, QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected));
    }
}

// A main window with one red square drawn on its surface at scheme (100, 50)-(120, 70).
class PictureExport : public MainWindowFixture {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window.show();
        // With no pen there is no outline to spill over the edge, so the pixel at x = 99 stays
        // white while the square starts at 100.
        auto *square = window.scene()->addRect(100, 50, 20, 20, Qt::NoPen, QBrush(Qt::red));
        square->setZValue(1);
    }

    // Scheme point (x, y) becomes pixel (0, 0) of the view. After scrollTo(100, 40) the square's
    // inner point (110, 60) is found at (10, 20).
    void scrollTo(int x, int y) {
        window.surface()->horizontalScrollBar()->setValue(x);
        window.surface()->verticalScrollBar()->setValue(y);
    }

    // The answer has to be queued before the trigger, since the dialog is answered while the
    // action runs. The returned path is the one typed; when an extension is added, the written
    // file has another name.
    QString saveThroughDialog(const QString &name) {
        const QString path = dir.filePath(name);
        platform.fileAnswers.push_back(path);
        window.part("mmiWrite")->trigger();
        return path;
    }
};

TEST_F(PictureExport, PictureIsTheClientAreaAtTheScrollPosition) {
    const QImage still = window.windowPicture();
    EXPECT_EQ(still.size(), QSize(800, 400));
    EXPECT_EQ(still.pixelColor(110, 60), QColor(Qt::red));
    EXPECT_EQ(still.pixelColor(99, 60), QColor(Qt::white));

    scrollTo(100, 40);
    const QImage scrolled = window.windowPicture();
    EXPECT_EQ(scrolled.size(), QSize(800, 400));
    EXPECT_EQ(scrolled.pixelColor(10, 20), QColor(Qt::red));
    // This pixel now shows scheme point (210, 100), which lies outside the square.
    EXPECT_EQ(scrolled.pixelColor(110, 60), QColor(Qt::white));
}

TEST_F(PictureExport, ResizedWindowGivesPictureOfNewClientSize) {
    // The window grows by a difference, so the sizes of its frame and menu need not be known: 800
    // by 400 becomes 900 by 450.
    window.resize(window.width() + 100, window.height() + 50);
    EXPECT_EQ(window.windowPicture().size(), QSize(900, 450));
}

TEST_F(PictureExport, ClearedFormStillExportsTheSchemeAndStaysWipedOnScreen) {
    window.part("frmClear")->trigger();
    EXPECT_EQ(window.windowPicture().pixelColor(110, 60), QColor(Qt::red));
    // Checked after the picture is taken, because making a picture must not use up the pending
    // wipe of the screen.
    EXPECT_TRUE(window.surface()->wipePending());
}

// The format of a file's bytes by their signature.
QString formatOfBytes(const QByteArray &bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (bytes.startsWith("BM"))
        return QStringLiteral("bmp");
    if (bytes.startsWith("%PDF-"))
        return QStringLiteral("pdf");
    // An XML declaration alone could open other kinds of document, so the svg tag must also occur
    // somewhere in the bytes.
    if ((bytes.startsWith("<?xml") || bytes.startsWith("<svg")) && bytes.contains("<svg"))
        return QStringLiteral("svg");
    // Empty input ends here too, so a file that was not written fails the comparison with the
    // expected format.
    return QStringLiteral("unknown");
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(PictureExport, SaveOffersTheFourFormatsAndProposesProjectNameAsPng) {
    window.openProject(kExamples + QStringLiteral("rama.dat"));
    const QString path = saveThroughDialog(QStringLiteral("scheme.png"));

    // Stops the test before the list is indexed, should no dialog have been recorded.
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(platform.fileDialogs[0].save);
    const FileDialogOptions &options = platform.fileDialogs[0].options;
    EXPECT_EQ(options.filter, QStringLiteral("Рисунки PNG|*.png|Рисунки SVG|*.svg|"
                                             "Документы PDF|*.pdf|Точечные рисунки BMP|*.bmp"));
    EXPECT_EQ(options.proposedName, QStringLiteral("rama.png"));
    EXPECT_TRUE(platform.messages.isEmpty());

    EXPECT_EQ(QImageReader::imageFormat(path), QByteArray("png"));
    const QImage saved(path);
    // An image that failed to load is null and has size 0 by 0, so this also guards the pixel
    // reads below.
    ASSERT_EQ(saved.size(), QSize(800, 400));
    EXPECT_EQ(saved.pixelColor(110, 60), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(300, 300), QColor(Qt::white));
}

// The filters in the dialog's order: 0 PNG, 1 SVG, 2 PDF, 3 BMP.
TEST_F(PictureExport, SaveWritesTheFormatTheNameSaysElseTheChosenFiltersOne) {
    struct Case {
        const char *answer;
        int filter;
        const char *written;
        const char *format;
    };
    // "E.PNG" shows that the extension is matched without regard to case and the name is kept as
    // typed. "photo.jpg" ends in none of the four extensions, so filter 1 adds its own and gives
    // "photo.jpg.svg".
    const std::vector<Case> cases = {
        {"a.png", 3, "a.png", "png"}, // the name's extension wins over the filter
        {"b.svg", 0, "b.svg", "svg"},
        {"c.pdf", 0, "c.pdf", "pdf"},
        {"d.bmp", 0, "d.bmp", "bmp"},
        {"E.PNG", 2, "E.PNG", "png"},
        {"plain", 0, "plain.png", "png"},
        {"vector", 1, "vector.svg", "svg"},
        {"page", 2, "page.pdf", "pdf"},
        {"bitmap", 3, "bitmap.bmp", "bmp"},
        {"photo.jpg", 1, "photo.jpg.svg", "svg"}, // no picture extension of its own
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // Cleared in each round so that a message is charged to the case that caused it.
        platform.messages.clear();
        platform.filterAnswers.push_back(c.filter);
        saveThroughDialog(QString::fromLatin1(c.answer));
        EXPECT_TRUE(platform.messages.isEmpty())
            << platform.messages.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(formatOfBytes(bytesOf(dir.filePath(QString::fromLatin1(c.written)))),
                  QString::fromLatin1(c.format));
    }
    // Nothing was written under a name the chosen extension was added to.
    for (const char *bare : {"plain", "vector", "page", "bitmap", "photo.jpg"})
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(bare)))) << bare;
}

// The typed name plays no part here. With no project the proposal has nothing before the
// extension, as with the empty names in the table above.
TEST_F(PictureExport, SaveBeforeAnyProjectProposesJustPng) {
    saveThroughDialog(QStringLiteral("p.bmp"));
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].options.proposedName, QStringLiteral("png"));
}

TEST_F(PictureExport, SavedPictureShowsScrolledView) {
    scrollTo(100, 40);
    const QImage saved(saveThroughDialog(QStringLiteral("scrolled.bmp")));
    ASSERT_EQ(saved.size(), QSize(800, 400));
    EXPECT_EQ(saved.pixelColor(10, 20), QColor(Qt::red));
}

TEST_F(PictureExport, SaveReplacesExistingFileWhole) {
    const QString path = dir.filePath(QStringLiteral("old.bmp"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Even at four bytes a pixel, an 800 by 400 picture needs 1,280,000 bytes plus its headers.
    old.write(QByteArray(2'000'000, 'x')); // longer than the new picture
    old.close();

    saveThroughDialog(QStringLiteral("old.bmp"));
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(800, 400));
    EXPECT_EQ(saved.pixelColor(110, 60), QColor(Qt::red));
}

// The dialog asks about the typed name only; the name with the added extension is asked about
// here, and a No leaves the existing file as it was.
TEST_F(PictureExport, AddedExtensionNamingAnExistingFileAsksBeforeReplacing) {
    // The file is written afresh in each round, so the Yes round does not depend on what the No
    // round left.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        const QString path = dir.filePath(QStringLiteral("kept.png"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
        old.close();
        platform.questions.clear();
        platform.yesNoAnswers.push_back(replace);

        saveThroughDialog(QStringLiteral("kept"));
        ASSERT_EQ(platform.questions.size(), 1);
        EXPECT_TRUE(platform.questions[0].contains(QStringLiteral("kept.png")));
        // "old bytes" matches none of the signatures, so an untouched file reads as "unknown".
        EXPECT_EQ(formatOfBytes(bytesOf(path)),
                  replace ? QStringLiteral("png") : QStringLiteral("unknown"));
        EXPECT_EQ(bytesOf(path) == "old bytes", !replace);
    }
    // A name typed whole was asked about by the dialog itself.
    platform.questions.clear();
    // The file exists at this point, so a second question from the program would show up here.
    saveThroughDialog(QStringLiteral("kept.png"));
    EXPECT_TRUE(platform.questions.isEmpty());
}

TEST_F(PictureExport, CancelledDialogWritesNothing) {
    // "png" is exactly the name proposed when no project is open. If a cancelled dialog were taken
    // as accepting the proposal, this file would be overwritten.
    const QString kept = dir.filePath(QStringLiteral("png"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    window.part("mmiWrite")->trigger(); // no answer queued: the user cancels

    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("png")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

TEST_F(PictureExport, UnwritableTargetIsReportedWithNameAndReason) {
    // A directory under the target's name cannot be opened for writing as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    const std::vector<QString> targets = {
        dir.filePath(QStringLiteral("taken.png")),            // a directory
        dir.filePath(QStringLiteral("no/such/folder/p.bmp")), // a folder that does not exist
    };
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        platform.messages.clear();
        platform.fileAnswers.push_back(target);
        window.part("mmiWrite")->trigger();
        ASSERT_EQ(platform.messages.size(), 1);
        const QString prefix = QStringLiteral("Не удалось записать файл ") +
                               QDir::toNativeSeparators(target) + QStringLiteral(": ");
        EXPECT_TRUE(platform.messages[0].startsWith(prefix)) << platform.messages[0].toStdString();
        EXPECT_GT(platform.messages[0].size(), prefix.size()); // the reason follows
    }
    // Directories are left out of this listing, so "taken.png" does not count, but a partly
    // written file would.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PictureExport, CopyPutsPictureOnClipboard) {
    scrollTo(100, 40);
    window.part("mmiCopy")->trigger();
    ASSERT_EQ(platform.clipboard.size(), QSize(800, 400));
    EXPECT_EQ(platform.clipboard.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(platform.clipboard.pixelColor(110, 60), QColor(Qt::white));
    // Copying must reach the clipboard without asking for a file name.
    EXPECT_TRUE(platform.fileDialogs.empty());
}

} // namespace
