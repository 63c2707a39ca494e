/*
 * Checks the RTF writer and the data viewer window that saves its page through it. The writer
 * tests turn a QTextDocument into RTF and either look for exact byte sequences or read the text
 * back with a small parser defined here. The window tests open a project in the main window and
 * drive the viewer through a scripted platform: answers to dialogs are queued before the action
 * that asks for them, and the dialogs and messages it recorded are examined afterwards.
 */
#include "document/document.h"
#include "output/rtfwriter.h"
#include "platform/scriptedplatform.h"
#include "platform/windowfont.h"
#include "support/mainwindowfixture.h"
#include "windows/dataviewer.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <vector>

using namespace strovik;

namespace {

// STROVIK_SOURCE_DIR has to be a string literal, because it is joined with the folder name at
// compile time.
const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// Just enough of an RTF reader to check what the writer puts in: groups, the font table and
// "\*" destinations skipped, \par and \line as line ends, \tab, \uN with its \ucN fallback, \'xx,
// escaped \ { }. With markStyles, bold and italic runs come back as <b>…</b> and <i>…</i>.
QString readRtf(const QByteArray &rtf, bool markStyles = false) {
    // Formatting state of one RTF group. An opening brace copies the current state and a closing
    // one drops the copy, so changes made inside a group end with it.
    struct State {
        bool skip = false;
        int uc = 1;
        bool bold = false, italic = false;
    };
    std::vector<State> stack{State{}};
    QString out;
    // What the output currently has open, as opposed to what the group asks for; mark writes tags
    // only for the difference.
    bool shownBold = false, shownItalic = false;
    int fallbackLeft = 0;

    // Marks are closed at every line end, so each line shows its own runs.
    auto mark = [&](bool bold, bool italic) {
        // Closing runs italic first and opening runs bold first, so text that is both comes out as
        // <b><i>…</i></b> with the tags properly nested.
        if (!markStyles)
            return;
        if (shownItalic && !italic)
            out += QStringLiteral("</i>");
        if (shownBold && !bold)
            out += QStringLiteral("</b>");
        if (bold && !shownBold)
            out += QStringLiteral("<b>");
        if (italic && !shownItalic)
            out += QStringLiteral("<i>");
        shownBold = bold;
        shownItalic = italic;
    };
    auto put = [&](QChar c) {
        // Everything visible passes through here, so a skipped group yields neither text nor
        // marks. Marks are settled before the character is added, which puts a closing tag ahead
        // of the line end.
        const State &s = stack.back();
        if (s.skip)
            return;
        if (c == QLatin1Char('\n'))
            mark(false, false);
        else
            mark(s.bold, s.italic);
        out += c;
    };

    qsizetype i = 0;
    const qsizetype n = rtf.size();
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            stack.push_back(stack.back());
            // Eight bytes are just enough to recognise \fonttbl. Groups nested in a skipped one
            // inherit the flag through the copy made above, so the single font entries are skipped
            // as well.
            const QByteArray ahead = rtf.mid(i + 1, 8);
            if (ahead.startsWith("\\*") || ahead.startsWith("\\fonttbl"))
                stack.back().skip = true;
            ++i;
        } else if (c == '}') {
            // The bottom state is never removed, so stack.back() stays valid even with a surplus
            // closing brace.
            if (stack.size() > 1)
                stack.pop_back();
            ++i;
        } else if (c == '\r' || c == '\n') {
            // Raw line breaks in the file only wrap the source; line ends of the text come from
            // \par and \line.
            ++i;
        } else if (c == '\\' && i + 1 < n) {
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                if (fallbackLeft > 0)
                    --fallbackLeft;
                else
                    put(QLatin1Char(next));
                i += 2;
            } else if (next == '\'') {
                if (fallbackLeft > 0)
                    --fallbackLeft;
                else
                    put(QChar(rtf.mid(i + 2, 2).toInt(nullptr, 16))); // Latin-1 is enough here
                i += 4;
            } else if (std::isalpha(static_cast<unsigned char>(next))) {
                qsizetype j = i + 1;
                while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                const qsizetype numberStart = j;
                if (j < n && rtf[j] == '-')
                    ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j])))
                    ++j;
                const bool hasNumber = j > numberStart;
                const int number = hasNumber ? rtf.mid(numberStart, j - numberStart).toInt() : 0;
                // Only one space belongs to the control word. A second one is text, which matters
                // for lines that begin with spaces.
                if (j < n && rtf[j] == ' ')
                    ++j;
                i = j;
                State &s = stack.back();
                if (word == "par" || word == "line")
                    put(QLatin1Char('\n'));
                else if (word == "tab")
                    put(QLatin1Char('\t'));
                else if (word == "uc")
                    s.uc = number;
                else if (word == "u") {
                    // RTF writes the number as a signed 16-bit value, so the mask restores the
                    // code unit: -10179 becomes 0xD83D, the first surrogate of 😀.
                    put(QChar(char16_t(number & 0xFFFF)));
                    fallbackLeft = s.uc;
                } else if (word == "b")
                    s.bold = !hasNumber || number != 0;
                else if (word == "i")
                    s.italic = !hasNumber || number != 0;
                else if (word == "plain")
                    s.bold = s.italic = false;
            } else {
                // Any other control symbol is passed over with its backslash and adds nothing to
                // the text.
                i += 2;
            }
        } else {
            if (fallbackLeft > 0)
                --fallbackLeft;
            else
                put(QLatin1Char(c));
            ++i;
        }
    }
    // Closes the marks of a last line that has no line end after it.
    mark(false, false);
    return out;
}

TEST(RtfWriter, PlainTextReadsBackUnchanged) {
    const std::vector<const char *> texts = {
        "Результаты расчета рамы",
        "строка 1\nстрока 2\n\nстрока 4",
        "a{b}c\\d \\par не абзац",
        "N\t1\t2",
        "Ёлка, ёж, № 5 — «кавычки», 20°",
        "α ≤ β, 😀",
        "  два пробела в начале и  два  внутри ",
        "Ж5 щ? 1E-7",
        "",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        QTextDocument document;
        document.setPlainText(QString::fromUtf8(text));
        const QByteArray rtf = documentToRtf(document);
        EXPECT_EQ(readRtf(rtf), QString::fromUtf8(text));
        for (const char byte : rtf)
            ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "RTF is 7-bit text";
    }
}

// Looks at the raw bytes, since the reader above skips the font table and would not notice a wrong
// font or character set.
TEST(RtfWriter, HeaderNamesFontAndCyrillicCodePage) {
    QTextDocument document;
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(15);
    document.setDefaultFont(font);
    document.setPlainText(QStringLiteral("Ж"));
    const QByteArray rtf = documentToRtf(document);

    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fcharset204 Courier New;")) << rtf.toStdString();
    // 15 pixels at 96 dpi are 11.25 points, written as 11 points in half points.
    EXPECT_TRUE(rtf.contains("\\fs22")) << rtf.toStdString();
    // Ж is U+0416 = 1046, byte 0xC6 in Windows-1251.
    EXPECT_TRUE(rtf.contains("\\u1046\\'c6")) << rtf.toStdString();
    // Trimmed first, because a line break may follow the brace that closes the document.
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
}

// After \uN, readers without Unicode get the Windows-1251 byte of the Russian letters and of the
// signs a results page uses, "?" for anything else; a character beyond the BMP goes as its two
// surrogates.
TEST(RtfWriter, FallbackBytesAfterUnicodeCharacters) {
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"Ж", "\\u1046\\'c6"}, {"я", "\\u1103\\'ff"},
        {"Ё", "\\u1025\\'a8"}, {"№", "\\u8470\\'b9"},
        {"—", "\\u8212\\'97"}, {"\u00A0", "\\u160\\'a0"},
        {"…", "\\u8230?"},     {"Ї", "\\u1031?"},
        {"α", "\\u945?"},      {"😀", "\\u-10179?\\u-8704?"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        QTextDocument document;
        document.setPlainText(QString::fromUtf8(text));
        const QByteArray rtf = documentToRtf(document);
        // The match runs from the paragraph start to the closing brace, so it also proves that a
        // lone character brings no extra formatting and no \par after it.
        EXPECT_TRUE(rtf.contains(QByteArray("\\pard ") + expected + "\r\n}")) << rtf.toStdString();
    }
}

// Each insertion names its format, since text inserted without one would continue the format of
// the run before it. Bold after the new block must open a fresh run, and the line end itself stays
// outside the marks.
TEST(RtfWriter, BoldAndItalicRunsKeepTheirBounds) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain, bold, italic;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("обычный "), plain);
    cursor.insertText(QStringLiteral("жирный"), bold);
    cursor.insertText(QStringLiteral(" и "), plain);
    cursor.insertText(QStringLiteral("курсив"), italic);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("снова жирный"), bold);

    const QByteArray rtf = documentToRtf(document);
    EXPECT_EQ(readRtf(rtf, true).toStdString(),
              "обычный <b>жирный</b> и <i>курсив</i>\n<b>снова жирный</b>")
        << rtf.toStdString();
}

// The main window with rama.dat read, so that the viewer is enabled and Proekt is "rama.dat".
class DataViewerCommands : public MainWindowFixture {
protected:
    // Bound while the fixture is being constructed, before SetUp, so the main window must already
    // have its viewer by then.
    DataViewer &viewer = *window.dataViewer();
    QTemporaryDir dir;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window.show();
        window.openProject(kExamples + QStringLiteral("rama.dat"));
    }

    // Gives empty bytes for a file that cannot be opened, so a caller has to check the content to
    // tell a missing file from an empty one.
    QByteArray fileBytes(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DataViewerCommands, MenuShowsViewerModallyWithItsCaption) {
    QString caption;
    // The script runs while the dialog is up, so it has to be queued before the menu action is
    // triggered; the caption is kept for checking after the dialog has closed.
    platform.modalScripts.push_back([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        return QDialog::Accepted;
    });
    window.part("Smotr")->trigger();
    EXPECT_EQ(platform.modalWindows, QStringList{QStringLiteral("frmShowData")});
    EXPECT_EQ(caption, QStringLiteral("  Просмотр исходных данных и результатов. Справка - F1"));
}

TEST_F(DataViewerCommands, ViewerHasTheWindowFontAndItsOuterSize) {
    EXPECT_EQ(viewer.font().pixelSize(), 13);
    EXPECT_EQ(QFontInfo(viewer.font()).family(), QFontInfo(windowFont()).family());
    EXPECT_EQ(QFontInfo(viewer.btnWrite->font()).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(viewer.btnOK->font()).pixelSize(), 16);
    // The frame is known only once the window has been shown, so the outer size and position are
    // read between show and hide.
    viewer.show();
    EXPECT_EQ(viewer.frameGeometry().size(), QSize(1079, 468));
    EXPECT_EQ(viewer.frameGeometry().topLeft(), QPoint(25, 155));
    viewer.hide();
}

TEST_F(DataViewerCommands, WriteSavesPageAsRtfWithCyrillicText) {
    const QString path = dir.filePath(QStringLiteral("rama.rtf"));
    platform.modalScripts.push_back([&](QDialog &) {
        viewer.RE1->setPlainText(QStringLiteral("Рама с шарнирным ригелем\nМомент {max} = 12,5"));
        // The answer is queued before the click because the click asks for the file name and saves
        // before it returns.
        platform.fileAnswers.push_back(path);
        viewer.btnWrite->click();
        viewer.btnOK->click();
        return QDialog::Accepted;
    });
    window.part("Smotr")->trigger();

    // Fatal, since the lines below index the first recorded dialog. The proposed name is that of
    // the project with its extension changed, rama.dat giving rama.rtf.
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const FileDialogOptions &asked = platform.fileDialogs[0].options;
    EXPECT_TRUE(platform.fileDialogs[0].save);
    EXPECT_EQ(asked.title, QStringLiteral("Задайте имя файла для результата"));
    EXPECT_EQ(asked.filter, QStringLiteral("Файлы результатов|*.rtf|Все файлы|*.*"));
    EXPECT_EQ(asked.proposedName, QStringLiteral("rama.rtf"));
    EXPECT_TRUE(platform.messages.isEmpty());

    const QByteArray rtf = fileBytes(path);
    EXPECT_TRUE(rtf.contains("\\fcharset204 Courier New;")) << rtf.toStdString();
    EXPECT_EQ(readRtf(rtf), QStringLiteral("Рама с шарнирным ригелем\nМомент {max} = 12,5"));
}

TEST_F(DataViewerCommands, PageIsEmptyAfterEveryReadAndSavesEmpty) {
    viewer.RE1->setPlainText(QStringLiteral("заметки"));
    window.openProject(kExamples + QStringLiteral("balka.dat"));
    EXPECT_TRUE(viewer.RE1->toPlainText().isEmpty());

    const QString path = dir.filePath(QStringLiteral("empty.rtf"));
    platform.fileAnswers.push_back(path);
    viewer.btnWrite->click();
    ASSERT_EQ(platform.fileDialogs.back().options.proposedName, QStringLiteral("balka.rtf"));
    const QByteArray rtf = fileBytes(path);
    // An empty page still produces a complete RTF document. Without this check a file that was
    // never written would pass too, as its bytes also read back as empty text.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(readRtf(rtf), QString());
}

TEST_F(DataViewerCommands, CancelledSaveWritesNothing) {
    viewer.RE1->setPlainText(QStringLiteral("текст"));
    viewer.btnWrite->click(); // no answer queued: the user cancels
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DataViewerCommands, UnwritableTargetIsReportedWithNameAndReason) {
    // The answer is the folder itself, which exists but cannot be opened as a file for writing.
    platform.fileAnswers.push_back(dir.path());
    viewer.btnWrite->click();
    ASSERT_EQ(platform.messages.size(), 1);
    // Only the part up to the colon is compared, because the reason after it depends on the
    // system.
    EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Не удалось записать файл ") +
                                                QDir::toNativeSeparators(dir.path()) +
                                                QStringLiteral(": ")))
        << platform.messages[0].toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// LibreOffice is the reader the file is meant for; it is used only where it is installed.
TEST_F(DataViewerCommands, LibreOfficeReadsCyrillicText) {
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";

    const QString path = dir.filePath(QStringLiteral("result.rtf"));
    viewer.RE1->setPlainText(QStringLiteral("Расчет рамы\nЁлка № 5"));
    platform.fileAnswers.push_back(path);
    viewer.btnWrite->click();
    ASSERT_TRUE(QFile::exists(path));

    QProcess process;
    // A profile inside the temporary folder keeps the conversion apart from the user's own
    // settings and from an instance that may be running.
    process.start(office,
                  {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                   dir.path(), path});
    // The limit is in milliseconds, five minutes in all. A run that ends without converting is
    // caught below, where the missing result.txt reads as empty text.
    ASSERT_TRUE(process.waitForFinished(300'000));
    const QString text = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("result.txt"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Расчет рамы"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ёлка № 5"))) << text.toStdString();
}

} // namespace
