/*
 * Checks the written report and the print preview as a reader would meet them. The report tests
 * save a PDF and run poppler's pdftotext and pdfinfo on it, so both tools must be installed; the
 * Russian headings, rows and page numbers are then sought in the extracted text. The fixture needs
 * only a document and a view, and each of its tests gets outcome and text from one shared helper.
 * The menu tests drive a whole MainWindow instead, with a scripted platform whose answers must be
 * queued before the action is triggered.
 */
#include "document/document.h"
#include "model/numbertext.h"
#include "output/report.h"
#include "output/solverun.h"
#include "platform/decimalseparator.h"
#include "platform/scriptedplatform.h"
#include "support/generatedgrid.h"
#include "view/schemeview.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(STROVIK_SOURCE_DIR "/tests/app/fixtures/");

// What a reader of the PDF finds: its text, page by page, as poppler extracts it.
struct PdfText {
    // One entry for each page, without the empty piece that follows the last form feed.
    QStringList pages;
};

// The -layout option keeps the cells of a table row on one line, which the row patterns below
// depend on; the final "-" sends the text to standard output.
PdfText extract(const QString &pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // False when the tool could not start as well as when it ran past 60 seconds. The check does
    // not stop the function: empty output then ends as an empty page list.
    EXPECT_TRUE(tool.waitForFinished(60000));
    const QString all = QString::fromUtf8(tool.readAllStandardOutput());
    PdfText text;
    text.pages = all.split(QLatin1Char('\f'));
    // pdftotext closes each page with a form feed, so "a\fb\f" splits into "a", "b" and "". The
    // last piece is dropped to keep the list as long as the page count.
    if (!text.pages.isEmpty() && text.pages.constLast().trimmed().isEmpty())
        text.pages.removeLast();
    return text;
}

int pageCountOf(const QString &pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(tool.waitForFinished(60000));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(tool.readAllStandardOutput()));
    // -1 can equal no real page count, so output without a "Pages:" line fails the caller's
    // comparison.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class Report : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Document document;
    // Built from references to the two members above, so it has to be declared after them; it is
    // also destroyed before them.
    SchemeView view{document, platform};
    QTemporaryDir dir;

    // Writes the report into the temporary directory and returns its text. The outcome goes out
    // through the reference, as the tests need both.
    PdfText written(const char *name, ReportOutcome &outcome) {
        const QString path = dir.filePath(QLatin1String(name));
        outcome = writeReport(view, path);
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        // pdfinfo counts the pages independently of the text extraction, so the number the writer
        // reports is held against the file itself.
        EXPECT_EQ(pageCountOf(path), outcome.pages);
        return extract(path);
    }
};

// The example's report: the sections in order, the reactions as the data viewer shows them with
// their sums beside the loads', every page headed and numbered, and the scheme as it was after.
TEST_F(Report, OfAnExampleHoldsTheSectionsInOrderAndTheResults) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    // A diagram is put on show before writing so that the last check can tell whether drawing the
    // report's own diagrams changed it.
    ASSERT_TRUE(document.showDiagram(DiagramKind::Q));
    ReportOutcome outcome;
    const PdfText pdf = written("rama.pdf", outcome);
    EXPECT_TRUE(outcome.solved);
    ASSERT_EQ(pdf.pages.size(), outcome.pages);
    const QString all = pdf.pages.join(QLatin1Char('\n'));
    // Each search starts where the previous heading was found, so a heading that stands too early
    // is missed. One not found leaves the position alone and the rest are still checked.
    qsizetype at = 0;
    for (const char *heading :
         {"1. Расчетная схема", "2. Исходные данные", "УЗЛЫ", "ЭЛЕМЕНТЫ", "ТИПЫ ЖЕСТКОСТИ", "ОПОРЫ",
          "РАСПРЕДЕЛЕННЫЕ НАГРУЗКИ", "3. Результаты расчета", "ПЕРЕМЕЩЕНИЯ УЗЛОВ", "РЕАКЦИИ ОПОР",
          "Сумма реакций:", "Сумма нагрузок:", "УСИЛИЯ В КОНЦАХ ЭЛЕМЕНТОВ",
          "КОНТРОЛЬ ТОЧНОСТИ РЕШЕНИЯ", "4. Эпюра изгибающих моментов M",
          "5. Эпюра поперечных сил Q", "6. Эпюра продольных сил N", "7. Деформированная схема"}) {
        const qsizetype found = all.indexOf(QString::fromUtf8(heading), at);
        EXPECT_GE(found, 0) << heading << " (in order)";
        if (found >= 0)
            at = found;
    }
    // Each diagram on a page of its own.
    for (const char *diagram : {"4. Эпюра", "5. Эпюра", "6. Эпюра", "7. Деформированная"}) {
        const auto page = std::find_if(pdf.pages.begin(), pdf.pages.end(), [&](const QString &p) {
            return p.contains(QString::fromUtf8(diagram));
        });
        ASSERT_NE(page, pdf.pages.end()) << diagram;
        // The reactions belong to section 3, so their title here would mean that a diagram shares
        // its page with the result tables.
        EXPECT_FALSE(page->contains(QStringLiteral("РЕАКЦИИ"))) << diagram;
    }
    // A reaction row as the data viewer writes it.
    const Document::Solved *solved = document.solved();
    ASSERT_NE(solved, nullptr);
    const ResultsText results = resultsText(solved->input, solved->result, document.settings());
    ASSERT_FALSE(results.tables[1].rows.isEmpty());
    // simplified() turns each run of blanks into one space on both sides, so the different column
    // padding of the PDF and the viewer does not matter.
    EXPECT_TRUE(all.simplified().contains(results.tables[1].rows.first().simplified()));
    // The sums of the reactions balance the loads: the same numbers, signs apart.
    const QRegularExpressionMatch reactions =
        QRegularExpression(QStringLiteral("Сумма реакций:\\s+по X (\\S+), по Y (\\S+)")).match(all);
    const QRegularExpressionMatch loads =
        QRegularExpression(QStringLiteral("Сумма нагрузок:\\s+по X (\\S+), по Y (\\S+)"))
            .match(all);
    ASSERT_TRUE(reactions.hasMatch() && loads.hasMatch());
    const auto value = [](QString t) {
        return t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    };
    EXPECT_NEAR(value(reactions.captured(1)), -value(loads.captured(1)), 1e-4);
    EXPECT_NEAR(value(reactions.captured(2)), -value(loads.captured(2)), 1e-4);
    EXPECT_NE(value(loads.captured(1)), 0);
    for (int p = 0; p < pdf.pages.size(); ++p) {
        EXPECT_TRUE(pdf.pages[p].contains(QStringLiteral("rama.dat"))) << "page " << p + 1;
        EXPECT_TRUE(pdf.pages[p].contains(
            QStringLiteral("Страница %1 из %2").arg(p + 1).arg(outcome.pages)))
            << "page " << p + 1;
    }
    EXPECT_EQ(document.shownDiagram(), DiagramKind::Q);
}

// A model that does not solve: the reason in place of the results, and no diagram pages.
TEST_F(Report, OfAMechanismSaysWhyInPlaceOfTheResults) {
    ASSERT_TRUE(document.open(kFixtures + QStringLiteral("hinged_chain_mechanism.dat")));
    ReportOutcome outcome;
    const PdfText pdf = written("chain.pdf", outcome);
    EXPECT_FALSE(outcome.solved);
    const QString all = pdf.pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("2. Исходные данные")));
    EXPECT_TRUE(all.contains(QStringLiteral("Модель не рассчитана")));
    EXPECT_TRUE(all.contains(QStringLiteral("узел 2 свободен в направлении Y")));
    EXPECT_FALSE(all.contains(QStringLiteral("РЕАКЦИИ ОПОР")));
    // The word stands in the titles of sections 4 to 6 of a solved report, so one search covers
    // all three.
    EXPECT_FALSE(all.contains(QStringLiteral("Эпюра")));
}

// A table longer than a page goes on over the next with its column titles again; no row is lost
// or doubled on the way.
TEST_F(Report, LongTablesRepeatTheirColumnTitlesOnEveryPage) {
    ASSERT_TRUE(document.open(writeGeneratedGrid(dir, 12, 30))); // 360 nodes
    ReportOutcome outcome;
    const PdfText pdf = written("grid.pdf", outcome);
    EXPECT_TRUE(outcome.solved);
    int nodePages = 0, continued = 0;
    QList<int> nodesSeen;
    // A node row is an indented whole number and exactly five more columns: "  17  340  90  0  0
    // 0" gives 17. Title lines fail because their first word is no number.
    const QRegularExpression nodeRow(QStringLiteral("^\\s+(\\d+)\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+"
                                                    "\\s+\\S+\\s*$"));
    for (const QString &page : pdf.pages) {
        const qsizetype start = page.indexOf(QStringLiteral("УЗЛЫ: координаты"));
        if (start < 0)
            continue;
        ++nodePages;
        // Adds 1 when true. The continued title begins with the plain one, so such a page has been
        // counted in nodePages too.
        continued += page.contains(QStringLiteral("УЗЛЫ: координаты и узловые нагрузки "
                                                  "(продолжение)"));
        const QStringList lines = page.mid(start).split(QLatin1Char('\n'));
        // The column titles right under the table's title, on every page it spans.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[1].contains(QStringLiteral("№ узла"))) << lines[1].toStdString();
        for (const QString &line : lines.mid(2)) {
            // The element table may start on the page where the nodes end; its rows must not be
            // read as nodes.
            if (line.contains(QStringLiteral("ЭЛЕМЕНТЫ")))
                break;
            const QRegularExpressionMatch m = nodeRow.match(line);
            if (m.hasMatch())
                nodesSeen << m.captured(1).toInt();
        }
    }
    // Three pages guarantee a middle one, which both continues the table and is continued.
    EXPECT_GE(nodePages, 3);
    EXPECT_EQ(continued, nodePages - 1);
    // Stops the test on a wrong count, as the loop below indexes up to 359. That loop then finds a
    // lost row made up for by a doubled one, which the count alone would let through.
    ASSERT_EQ(nodesSeen.size(), 360);
    for (int k = 0; k < 360; ++k)
        ASSERT_EQ(nodesSeen[k], k + 1);
}

// "Отчет…" asks for the name and writes the report there; the status bar says how many pages.
TEST(ReportMenu, WritesTheReportUnderTheNameChosen) {
    ScriptedPlatform platform;
    Document document;
    MainWindow window(document, platform);
    QTemporaryDir dir;
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("ferma.dat")));
    const QString target = dir.filePath(QStringLiteral("отчет.pdf"));
    // Queued before the trigger, since the file dialog is answered while the action runs.
    platform.fileAnswers.push_back(target);
    window.part("WriteReport")->trigger();
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].options.proposedName, QStringLiteral("ferma.pdf"));
    const int pages = pageCountOf(target);
    EXPECT_GE(pages, 7);
    // The page count comes from pdfinfo, so the message is compared with the file and not with the
    // writer's own figure.
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Отчет записан: %1 (страниц: %2)").arg(target).arg(pages));
    EXPECT_TRUE(platform.messages.isEmpty());
}

// "Печать…" previews the scheme on one page.
TEST(PrintPreview, ShowsTheSchemeOnOnePage) {
    ScriptedPlatform platform;
    Document document;
    MainWindow window(document, platform);
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    // Stays -1 if the script never runs or finds no preview widget, and the final check fails.
    int pages = -1;
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto *preview = dialog.findChild<QPrintPreviewWidget *>();
        EXPECT_NE(preview, nullptr);
        if (preview) {
            // pageCount() knows only pages already generated, so the preview is made to paint at
            // once instead of waiting for the event loop.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        // The dialog's answer: the preview is closed as if cancelled.
        return int(QDialog::Rejected);
    });
    window.part("PrintScheme")->trigger();
    EXPECT_EQ(platform.modalWindows, QStringList{QStringLiteral("PrintPreview")});
    EXPECT_EQ(pages, 1);
}

} // namespace
