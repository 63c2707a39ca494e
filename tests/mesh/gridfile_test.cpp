/*
 * Writes project files to a temporary folder and compares their bytes, then reads generated grids
 * back into a Model. writeProjectFile() returns an empty string on success and otherwise the
 * message for the user, so each test checks both that text and what is left on disk. The round
 * trips join the grid generator, the writer and the reader, and fail if these disagree about the
 * layout of the text.
 */
#include "mesh/gridfile.h"
#include "mesh/gridtext.h"
#include "model/projectfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

// Bridges the generator's std::string lines to the QStringList that the writer takes; the bytes
// are read as UTF-8, so the Cyrillic title line survives.
QStringList toQt(const std::vector<std::string> &lines) {
    QStringList out;
    for (const std::string &line : lines)
        out << QString::fromStdString(line);
    return out;
}

// Opens without text mode so that CR LF pairs are returned as stored. A file that cannot be opened
// gives a marker text, which keeps it apart from an empty file.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Windows-1251 puts А..Я, а..я at 0xC0..0xFF in alphabet order.
QByteArray cp1251(const QString &text) {
    // Built by hand so that the expected bytes do not come from the encoder under test. Р is
    // U+0420, 0x10 after А, and becomes 0xD0; ё and № lie outside the run А to я and have their
    // own bytes.
    QByteArray bytes;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'А' && u <= u'я')
            bytes += char(0xC0 + (u - u'А'));
        else if (u == u'ё')
            bytes += char(0xB8);
        else if (u == u'№')
            bytes += char(0xB9);
        else
            bytes += char(u);
    }
    return bytes;
}

class ProjectFileWriting : public ::testing::Test {
protected:
    // A new folder for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(ProjectFileWriting, EndsEveryLineWithCrLfAndWritesCyrillicInWindows1251) {
    const QString title = QStringLiteral(" Рама цеха №2, ёмкость \"Сетка\" ");
    const QString target = path("title.dat");
    EXPECT_EQ(writeProjectFile(target, {QStringLiteral(" 2 1  0"), title, QString()}), QString());
    // The empty third line still gets its own CR LF, hence the two pairs at the end.
    EXPECT_EQ(fileBytes(target), QByteArray(" 2 1  0\r\n") + cp1251(title) + "\r\n\r\n");
}

TEST_F(ProjectFileWriting, RefusesCharacterWithoutWindows1251Byte) {
    // The encoder would put 0x1A, the reader's end of file, in its place.
    const QString target = path("kept.dat");
    {
        // The block closes the old file, and so flushes it, before the writer is given the same
        // path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    // The offending character is on the second line; the message counts lines from 1.
    const QString message =
        writeProjectFile(target, {QStringLiteral(" 1"), QStringLiteral(" Café ")});
    const QString expected = QStringLiteral("Файл ") + target +
                             QStringLiteral(" не записан: символ «é» в строке 2 нельзя записать "
                                            "в кодировке Windows-1251.");
    EXPECT_EQ(message.toStdString(), expected.toStdString());
    // The old content survives only if the lines are checked before the target is opened for
    // writing.
    EXPECT_EQ(fileBytes(target), QByteArray("old\r\n"));
}

// A character beyond the BMP is named whole; a surrogate without its pair is no character and is
// refused as well, wherever it stands in the line.
TEST_F(ProjectFileWriting, RefusesWhatIsNoCharacterOfTheCodePageAndNamesIt) {
    const struct {
        const char *name;
        QString line;
        QString named;
    } cases[] = {
        {"beyond the BMP", QString::fromUtf8(" Рама 😀 1"), QString::fromUtf8("😀")},
        {"lone low surrogate", QStringLiteral(" a") + QChar(0xDC00) + QStringLiteral("b"),
         QString(QChar(0xDC00))},
        {"high surrogate at the end", QStringLiteral(" a") + QChar(0xD800), QString(QChar(0xD800))},
        {"high surrogate before a letter",
         QStringLiteral(" ") + QChar(0xD800) + QStringLiteral("a"), QString(QChar(0xD800))},
        {"the first of two", QStringLiteral(" é") + QChar(0xDC00), QStringLiteral("é")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, so the check for a missing file cannot be disturbed by
        // another case.
        const QString target = path(c.name);
        const QString message = writeProjectFile(target, {QStringLiteral(" 1"), c.line});
        // Compared as QString: a surrogate without its pair would not survive a conversion to
        // UTF-8.
        EXPECT_EQ(message, QStringLiteral("Файл ") + target +
                               QStringLiteral(" не записан: символ «") + c.named +
                               QStringLiteral("» в строке 2 нельзя записать в кодировке "
                                              "Windows-1251."));
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(ProjectFileWriting, ReportsFileThatCannotBeCreated) {
    const QString target = path("no_such_folder/grid.dat");
    const QString message = writeProjectFile(target, {QStringLiteral(" 1")});
    EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось записать файл ") + target + ": "))
        << message.toStdString();
    // The reason after the colon comes from the system and its wording varies, so it is only
    // required to be there.
    EXPECT_GT(message.size(), (QStringLiteral("Не удалось записать файл ") + target + ": ").size());
}

TEST(TextAreaLines, TrailingLineEndStartsNoLine) {
    EXPECT_EQ(textAreaLines(QString()), QStringList());
    EXPECT_EQ(textAreaLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
    // A line end closes the line before it; an empty line counts only between two line ends.
    EXPECT_EQ(textAreaLines(QStringLiteral("a\nb\n")), (QStringList{"a", "b"}));
    EXPECT_EQ(textAreaLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
}

TEST_F(ProjectFileWriting, DefaultGridReadsBackAsFixedFrame) {
    const SetkaParameters p; // 11 x 12 with braces
    const QString target = path("Setka11x12.dat");
    ASSERT_EQ(writeProjectFile(target, toQt(setkaLines(p))), QString());

    Model m;
    int errors = 0;
    ReadHooks hooks;
    // Counts the reader's complaints, which must be none in addition to the true it returns.
    hooks.reportError = [&errors] { ++errors; };
    EXPECT_TRUE(ChtenieDat(m, QFile::encodeName(target).toStdString(), hooks));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(m.NUzl, 132);
    // Eleven layer pairs of 11 columns, 10 beams and 10 braces: 11 * 31 = 341.
    EXPECT_EQ(m.NElem, 341);
    EXPECT_EQ(m.NOpor, 11);
    // The file has a stiffness line for each element, but all are of type 1, so a single type is
    // left.
    EXPECT_EQ(m.NJestk, 1);
    EXPECT_EQ(m.NRaspr, 0);
    // Three displacements for each of the 11 bottom nodes. Stops the test on a mismatch, since the
    // loop below indexes 33 entries.
    ASSERT_EQ(m.NPer, 33);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(m.NZ[i], i + 1);
        EXPECT_EQ(m.PER[i], 0);
    }
    EXPECT_EQ(m.NArOpor, 11);
    // Node 132 is the last of layer 12, column 11.
    EXPECT_EQ(m.X[131], 30);
    // Eleven steps of 3 up from 0, as X above is ten steps of 3.
    EXPECT_EQ(m.Y[131], 33);
    EXPECT_EQ(m.NI[0], 1);
    EXPECT_EQ(m.NJ[0], 12);
    // The last element is the brace from node 120, tenth of layer 11, to the far corner 132.
    EXPECT_EQ(m.NI[340], 120);
    EXPECT_EQ(m.NJ[340], 132);
    EXPECT_EQ(m.TipElem[340], 1);
    EXPECT_EQ(m.TipJestk[340], 1);
}

TEST(GridRoundTrip, SmallGridsReadBackWithTheirCounts) {
    struct Case {
        std::int32_t nx, ny;
        bool raskos;
        int elements;
    };
    // 5 x 3 with braces has two layer pairs of 5 columns, 4 beams and 4 braces, 26 elements.
    const std::vector<Case> cases = {{2, 2, false, 3}, {2, 2, true, 4}, {5, 3, true, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny));
        SetkaParameters p;
        p.NX = c.nx;
        p.NY = c.ny;
        p.raskos = c.raskos;
        Model m;
        // Goes through bytes in memory, without the file writer or its encoding.
        EXPECT_TRUE(ChtenieDatFromBytes(m, joinLines(setkaLines(p), "\r\n")));
        EXPECT_EQ(m.NUzl, c.nx * c.ny);
        EXPECT_EQ(m.NElem, c.elements);
        EXPECT_EQ(m.NPer, 3 * c.nx);
        EXPECT_EQ(m.NArOpor, c.nx);
    }
}

} // namespace
