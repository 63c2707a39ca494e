/*
 * Composes the calculation report as an A4 PDF and prints the scheme on a printer. The report is
 * made in two passes: Layout first places text lines and picture slots on pages by row number,
 * then a loop paints page after page. Pictures are stored as functions that switch the document to
 * the scheme or to a diagram just before painting, so making a report changes what the view shows;
 * reportPdf puts the former diagram back at the end. An unsolved model still gives a report, with
 * the failure messages in place of the results. Printing shares the drawn area and the fitting
 * with the report.
 */
#include "output/report.h"

#include "document/document.h"
#include "editing/elementtable.h"
#include "editing/loadtable.h"
#include "editing/nodetable.h"
#include "editing/stiffnesstable.h"
#include "editing/supporttable.h"
#include "editing/textgrid.h"
#include "model/numbertext.h"
#include "output/picturefile.h"
#include "output/solverun.h"
#include "platform/decimalseparator.h"
#include "platform/savefile.h"
#include "scheme/layers.h"
#include "view/schemeview.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace strovik {

namespace {

// Device units per inch of the report's pages.
constexpr int kResolution = 600;
// Converts millimetres to device units: mm(20) is 20 * 600 / 25.4, about 472.
constexpr qreal mm(qreal v) {
    return v * kResolution / 25.4;
}

// The page's frame: margins, and the bands of the running head and the page number.
constexpr qreal kMarginLeft = mm(20), kMarginRight = mm(12), kMarginTop = mm(12),
                kMarginBottom = mm(12), kHeadBand = mm(9), kFootBand = mm(8);

QString trimmedText(const std::string &utf8) {
    return QString::fromStdString(utf8).trimmed();
}

// A table of cells (row 0 the column titles) set in fixed columns: each as wide as its widest
// text and two blanks more, the text at its right.
TextTable setInColumns(const QString &title, const std::vector<std::vector<QString>> &cells) {
    TextTable table;
    table.lead << title;
    std::vector<qsizetype> widths;
    for (const auto &row : cells) {
        // Rows may differ in length, so the list of widths grows to the longest one seen and never
        // shrinks.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    const auto line = [&](const std::vector<QString> &row) {
        QString out;
        for (std::size_t c = 0; c < row.size(); ++c)
            out += row[c].rightJustified(widths[c] + 2);
        // In a column whose widest text has 5 characters, "12" is padded on the left to 7. The
        // columns line up only in a fixed-pitch font.
        return out;
    };
    // Without even a title row the result holds just the lead line; front() below needs at least
    // one row.
    if (cells.empty())
        return table;
    table.header = line(cells.front());
    table.rows.reserve(qsizetype(cells.size()) - 1);
    for (std::size_t r = 1; r < cells.size(); ++r)
        table.rows << line(cells[r]);
    return table;
}

// The cells of a table window's grid, filled by its own fill function, rows as kept says.
std::vector<std::vector<QString>> gridCells(const TextGrid &grid,
                                            const std::function<bool(int row)> &kept = {}) {
    std::vector<std::vector<QString>> cells;
    cells.reserve(std::size_t(grid.rowCount()));
    for (int r = 0; r < grid.rowCount(); ++r) {
        // Row 0, the column titles, stays whatever the filter says, and an empty filter keeps all
        // rows.
        if (r > 0 && kept && !kept(r))
            continue;
        std::vector<QString> &row = cells.emplace_back();
        for (int c = 0; c < grid.columnCount(); ++c)
            row.push_back(trimmedText(grid.cell(c, r)));
    }
    return cells;
}

// The input tables as the table windows show the model.
std::vector<TextTable> inputTables(const Model &m) {
    const char separator = userDecimalSeparator();
    const auto grid = [](int columns, std::size_t rows) {
        TextGrid g(columns);
        // One row more than the data, for the column titles: 3 nodes need 4 grid rows. So even an
        // empty model gives a grid with its title row.
        g.setRowCount(int(rows) + 1);
        return g;
    };
    std::vector<TextTable> tables;

    TextGrid nodes = grid(kNodeColumns, m.NUzl);
    Zapoln(nodes, m, false, separator);
    tables.push_back(
        setInColumns(QStringLiteral("УЗЛЫ: координаты и узловые нагрузки"), gridCells(nodes)));

    TextGrid elements = grid(kElementColumns, m.NElem);
    ZapolnElem(elements, m, false);
    std::vector<std::vector<QString>> elementCells = gridCells(elements);
    // The length is no column of the grid, so it is appended here, first to the titles and then to
    // the elements. front() is valid because the grid has at least its title row.
    elementCells.front().push_back(QStringLiteral("Длина"));
    // Row e describes element e - 1, as row 0 holds the titles. An element without a stored length
    // gets an empty cell, which keeps the columns aligned.
    for (std::size_t e = 1; e < elementCells.size(); ++e)
        elementCells[e].push_back(e - 1 < m.Dlina.size() ? QString::fromStdString(generalNumberText(
                                                               m.Dlina[e - 1], 6, separator))
                                                         : QString());
    tables.push_back(setInColumns(QStringLiteral("ЭЛЕМЕНТЫ"), elementCells));

    TextGrid stiffness = grid(kStiffnessColumns, m.NJestk);
    // The last argument is a callback taking a text; the report has no use for those texts and
    // passes one that does nothing.
    ZapolnJes(stiffness, m, false, separator, [](const std::string &) {});
    tables.push_back(setInColumns(QStringLiteral("ТИПЫ ЖЕСТКОСТИ"), gridCells(stiffness)));

    TextGrid supports = grid(kSupportColumns, m.NArOpor);
    ZapolnOpor(supports, m, false, separator);
    tables.push_back(
        setInColumns(QStringLiteral("ОПОРЫ: заданные перемещения (? — свободное направление)"),
                     gridCells(supports)));

    TextGrid loads = grid(kLoadColumns, m.NRaspr);
    ZapolnRaspr(loads, m, false, separator);
    tables.push_back(setInColumns(QStringLiteral("РАСПРЕДЕЛЕННЫЕ НАГРУЗКИ"), gridCells(loads)));
    return tables;
}

// The report laid out in lines of the fixed-pitch font, page by page, before anything is painted:
// the number of pages is known for the first page's number line.
class Layout {
public:
    // The style fixes how many rows a line takes: 3 for a title, 2 for a heading, 1 for the
    // others. The painting loop in reportPdf repeats these numbers to find the base line, so both
    // places must change together.
    enum class Style { Title, Heading, Text, ColumnTitles };
    // The row counts from 0 at the top of the page body and is the first of the rows the line
    // takes.
    struct Line {
        int row;
        Style style;
        QString text;
    };
    struct Page {
        std::vector<Line> lines;
        int picture = -1; // the picture filling the page below pictureRow
        int pictureRow = 0;
    };

    // There is a page from the start, so pages.back() is valid in the other methods. The lower
    // bound of 20 characters keeps the wrapping in text() moving forward on a very narrow body.
    Layout(int rowsPerPage, int charsPerLine)
        : rowsPerPage_(rowsPerPage), charsPerLine_(std::max(charsPerLine, 20)) {
        pages.emplace_back();
    }

    std::vector<Page> pages;

    void newPage() {
        // A page that is still empty is used again, so repeated calls leave no blank pages.
        if (row_ == 0 && pages.back().picture < 0)
            return;
        pages.emplace_back();
        row_ = 0;
    }
    void title(const QString &t) { put(Style::Title, t, 3); }
    // A heading stays with what follows it: it starts a page where few rows are left.
    void heading(const QString &t) {
        if (row_ > 0)
            skip();
        if (rowsLeft() < 6)
            newPage();
        put(Style::Heading, t, 2);
    }
    // Leaves one row blank, but not at the top of a page, where the gap would serve nothing.
    void skip() {
        if (row_ > 0 && rowsLeft() > 0)
            ++row_;
    }
    // Wrapped at blanks to the line's width.
    void text(const QString &t) {
        QString rest = t;
        while (rest.size() > charsPerLine_) {
            // The search begins at the index just past the limit, so with 20 characters a line, a
            // blank at index 20 still allows a full line of 20.
            qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), charsPerLine_);
            // With no blank to break at, or only a leading one, the word is cut at the limit; a
            // cut of 0 would loop forever.
            if (cut <= 0)
                cut = charsPerLine_;
            put(Style::Text, rest.left(cut), 1);
            rest = rest.mid(cut).trimmed();
        }
        put(Style::Text, rest, 1);
    }
    void table(const TextTable &table) {
        if (row_ > 0)
            skip();
        // The title, the column titles and a few rows together.
        if (rowsLeft() < int(table.lead.size()) + 4)
            newPage();
        for (const QString &line : table.lead)
            text(line);
        // A table without a header gets no column titles, neither here nor on the pages that
        // continue it.
        const bool titled = !table.header.isEmpty();
        if (titled)
            put(Style::ColumnTitles, table.header, 1);
        // Rows are not wrapped, because that would break the columns; reportPdf picks the font
        // size from the widest row instead. When a page is full, the next one repeats the title
        // and the column titles before the row.
        for (const QString &row : table.rows) {
            if (rowsLeft() < 1) {
                newPage();
                text(table.lead.value(0) + QStringLiteral(" (продолжение)"));
                if (titled)
                    put(Style::ColumnTitles, table.header, 1);
            }
            pages.back().lines.push_back({row_++, Style::Text, row});
        }
    }
    // The picture fills the rest of the page, which then ends.
    void picture(int index) {
        // The reference must not be used after emplace_back below, which may move the pages in
        // memory.
        Page &page = pages.back();
        page.picture = index;
        page.pictureRow = row_;
        // The following page is opened at once; a newPage() right after finds it empty and keeps
        // it, and finish() drops it if nothing came.
        pages.emplace_back();
        row_ = 0;
    }
    // The last page, unless it was left empty.
    void finish() {
        if (pages.size() > 1 && pages.back().lines.empty() && pages.back().picture < 0)
            pages.pop_back();
    }

private:
    int rowsLeft() const { return rowsPerPage_ - row_; }
    void put(Style style, const QString &t, int rows) {
        // A line taller than the rows left moves to a new page whole, so a title or heading is not
        // split.
        if (rowsLeft() < rows)
            newPage();
        pages.back().lines.push_back({row_, style, t});
        row_ += rows;
    }

    int rowsPerPage_;
    qsizetype charsPerLine_;
    int row_ = 0;
};

// What of the scheme is drawn on paper: every glyph, with a little room around; the drawing
// field where there is none.
QRect drawnArea(SchemeView &view) {
    const QRect extent = view.layers().extent();
    // With glyphs the area grows by 12 pixels on each side, so an extent of 100 x 50 becomes 124 x
    // 74.
    if (extent.isEmpty())
        return documentPicture(view, PictureArea::Field).area;
    constexpr int kRoom = 12;
    return extent.adjusted(-kRoom, -kRoom, kRoom, kRoom);
}

// The lines of a fixed-pitch font on a page, drawn as one run of glyphs, a glyph per character
// at the font's advance (blanks left out): such lines need no shaping, which drawing a string does
// on every call, and the PDF gets one text object a page instead of one a line; between them the
// two took most of the time of a long report. The PDF keeps each glyph's character, so the text
// is searched and copied as it is drawn. A line with a character the font lacks is drawn as a
// string, which finds it in another font.
class MonoLines {
public:
    MonoLines(const QFont &font, int resolution) : raw_(QRawFont::fromFont(font)) {
        // A raw font is sized in pixels, not points: 9 points at 600 dots per inch are 75 pixels.
        raw_.setPixelSize(font.pointSizeF() * resolution / 72.0);
        const QList<quint32> zero = raw_.glyphIndexesForString(QStringLiteral("0"));
        // The advance of "0" stands for all characters, which holds for a fixed-pitch font alone.
        // If it cannot be found it stays 0, and add() then draws strings.
        advance_ = zero.isEmpty() ? 0 : raw_.advancesForGlyphIndexes(zero).value(0).x();
    }
    void add(QPainter &painter, const QPointF &at, const QString &text) {
        const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
        // Glyph index 0 marks a character the font lacks. The counts differ when a character takes
        // two UTF-16 units, and then the index in the text would no longer give the column.
        if (advance_ <= 0 || glyphs.size() != text.size() ||
            std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end()) {
            // This path uses the painter's current font, so the caller must have set the matching
            // font before add().
            painter.drawText(at, text);
            return;
        }
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            // Blanks are skipped but still counted by i, so the characters after them keep their
            // columns.
            if (text.at(i) == QLatin1Char(' '))
                continue;
            glyphs_.append(glyphs[i]);
            positions_.append(at + QPointF(i * advance_, 0));
        }
    }
    // Draws the lines added since the last time.
    void draw(QPainter &painter) {
        if (glyphs_.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        painter.drawGlyphRun(QPointF(0, 0), run);
        // Emptied after drawing, so that the next page does not repeat these lines. For the same
        // reason draw() has to run before the PDF moves to a new page.
        glyphs_.clear();
        positions_.clear();
    }

private:
    QRawFont raw_;
    qreal advance_ = 0;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};

// The scheme rectangle area painted into the box as large as its proportions allow, centred.
void paintFitted(QPainter &painter, QGraphicsScene &scene, const QRect &area, const QRectF &box) {
    // An empty area would mean a division by zero below.
    if (area.isEmpty() || box.isEmpty())
        return;
    // The smaller ratio wins: an area of 800 x 400 in a box of 4000 x 4000 gets min(5, 10) = 5,
    // becomes 4000 x 2000 and leaves 1000 units above and below.
    const qreal k = std::min(box.width() / area.width(), box.height() / area.height());
    const QSizeF size = QSizeF(area.size()) * k;
    // The shift and scale are undone afterwards, as the same painter goes on to draw the text of
    // later pages.
    painter.save();
    painter.translate(box.center() - QPointF(size.width(), size.height()) / 2);
    painter.scale(k, k);
    paintSchemeArea(painter, scene, area);
    painter.restore();
}

} // namespace

QByteArray reportPdf(SchemeView &view, ReportOutcome &outcome) {
    Document &document = view.document();
    const Model &m = document.model();
    // Remembered because the picture functions change what the document shows; an empty value
    // means that no diagram was on.
    const std::optional<DiagramKind> shownBefore = document.shownDiagram();
    // A current solution is reused; solve() runs only without one. When it fails, solved stays
    // null and the results section lists the reasons instead.
    outcome.solved = document.solveIsCurrent() || document.solve();
    const Document::Solved *solved = outcome.solved ? document.solved() : nullptr;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // The resolution is set before the page size is read below, since pdf.width() and pdf.height()
    // are in device units that depend on it.
    pdf.setResolution(kResolution);
    // The writer's own margins are zero; the frame constants above set the margins instead, so
    // coordinates count from the corner of the sheet.
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // A title of blanks alone counts as none; the file name then takes its place in the PDF title.
    const QString title =
        m.Zagolovok && !trimmedText(*m.Zagolovok).isEmpty() ? trimmedText(*m.Zagolovok) : QString();
    const QString fileName = document.path().isEmpty() ? QString::fromStdString(m.Proekt)
                                                       : QFileInfo(document.path()).fileName();
    pdf.setTitle(QStringLiteral("Отчет о расчете: ") + (title.isEmpty() ? fileName : title));
    pdf.setCreator(QStringLiteral("Strovik"));

    const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
    // On A4 this leaves a body of 210 - 20 - 12 = 178 mm by 297 - 12 - 12 - 9 - 8 = 256 mm.
    const QRectF body(kMarginLeft, kMarginTop + kHeadBand,
                      page.width() - kMarginLeft - kMarginRight,
                      page.height() - kMarginTop - kMarginBottom - kHeadBand - kFootBand);

    // The tables' texts, and the font size at which the widest line fits the body.
    const std::vector<TextTable> input = inputTables(m);
    const QStringList notes = fileNotes(m);
    std::optional<ResultsText> results;
    if (solved)
        results = resultsText(solved->input, solved->result, document.settings(), notes);
    qsizetype widest = 0;
    // Lead lines are not measured because Layout wraps them; headers and rows are not wrapped and
    // so decide the font size.
    const auto widen = [&widest](const TextTable &t) {
        widest = std::max(widest, t.header.size());
        for (const QString &row : t.rows)
            widest = std::max(widest, row.size());
    };
    for (const TextTable &t : input)
        widen(t);
    if (results)
        for (const TextTable &t : results->tables)
            widen(t);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(10);
    const qreal advance10 = QFontMetricsF(mono, &pdf).horizontalAdvance(QLatin1Char('0'));
    // Advance grows in proportion to font size, so one measurement at 10 points is enough. If the
    // body is 504 points wide and the advance at 10 points is 6, then 120 characters give 10 * 504
    // / 720 = 7 points, while 80 give 10.5, cut to 9. The minimum of 80 characters also keeps
    // widest from being a zero divisor.
    mono.setPointSizeF(
        std::clamp(10 * body.width() / (std::max<qsizetype>(widest, 80) * advance10), 5.0, 9.0));
    QFont monoBold = mono;
    monoBold.setBold(true);
    // Measured against the PDF device, so these metrics are in the same units as body.
    const QFontMetricsF monoMetrics(mono, &pdf);
    const qreal lineHeight = monoMetrics.lineSpacing();
    // Rounded down, so the last row fits the body whole.
    const int rowsPerPage = int(body.height() / lineHeight);
    Layout layout(rowsPerPage, int(body.width() / monoMetrics.horizontalAdvance(QLatin1Char('0'))));

    // What each picture paints: the scheme, then each diagram.
    std::vector<std::function<void(QPainter &, const QRectF &)>> pictures;
    // The drawn area is worked out when the picture is painted, not now, because switching to a
    // diagram can change which glyphs there are and how far they reach.
    const auto scheme = [&view](QPainter &painter, const QRectF &box) {
        paintFitted(painter, view.scene(), drawnArea(view), box);
    };

    layout.title(QStringLiteral("РАСЧЕТ ПЛОСКОЙ СТЕРЖНЕВОЙ СИСТЕМЫ"));
    if (!title.isEmpty())
        layout.text(QStringLiteral("Проект: ") + title);
    layout.text(QStringLiteral("Файл: ") + fileName);
    layout.text(QStringLiteral("Узлов: %1   Элементов: %2   Типов жесткости: %3   Опорных узлов: "
                               "%4")
                    .arg(m.NUzl)
                    .arg(m.NElem)
                    .arg(m.NJestk)
                    .arg(m.NArOpor));
    layout.heading(QStringLiteral("1. Расчетная схема"));
    // Runs later, in the painting loop. It captures the document by reference, which is fine
    // because the functions do not outlive this call.
    pictures.push_back([&document, scheme](QPainter &painter, const QRectF &box) {
        document.showScheme();
        scheme(painter, box);
    });
    // Layout stores just the index, so each picture must be pushed to the list before its slot is
    // placed.
    layout.picture(int(pictures.size()) - 1);

    layout.heading(QStringLiteral("2. Исходные данные"));
    layout.text(QStringLiteral("Все величины даны в единицах исходных данных: файл проекта единиц "
                               "не называет. Повороты опор — в градусах."));
    for (const TextTable &t : input)
        layout.table(t);

    layout.newPage();
    layout.heading(QStringLiteral("3. Результаты расчета"));
    if (!results) {
        for (const QString &note : notes)
            layout.text(note);
        layout.text(QStringLiteral("Модель не рассчитана:"));
        for (const QString &message : document.solveFailure())
            layout.text(message);
    } else {
        // The notes were handed to resultsText above, so this branch does not print them itself as
        // the unsolved one does.
        for (const QString &line : results->intro.mid(2)) // without the page's own title
            layout.text(line);
        for (std::size_t t = 0; t < results->tables.size(); ++t) {
            layout.table(results->tables[t]);
            // This depends on the order in which resultsText returns its tables; if that order
            // changes, the sums end up under another table.
            if (t == 1) // the reactions
                for (const QString &line : reactionSumLines(solved->input, solved->result))
                    layout.text(line);
        }
        const std::pair<DiagramKind, const char *> diagrams[] = {
            {DiagramKind::M, "4. Эпюра изгибающих моментов M"},
            {DiagramKind::Q, "5. Эпюра поперечных сил Q"},
            {DiagramKind::N, "6. Эпюра продольных сил N"},
            {DiagramKind::Deformed, "7. Деформированная схема"}};
        for (const auto &[kind, heading] : diagrams) {
            layout.newPage();
            layout.heading(QString::fromUtf8(heading));
            // The kind is copied into the function, since the loop variable is gone by the time
            // the picture is painted.
            pictures.push_back(
                [&document, scheme, kind = kind](QPainter &painter, const QRectF &box) {
                    // If the diagram cannot be shown, the box stays blank under its heading
                    // instead of repeating the previous picture.
                    if (document.showDiagram(kind))
                        scheme(painter, box);
                });
            layout.picture(int(pictures.size()) - 1);
        }
    }
    layout.finish();

    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPointSizeF(8);
    QFont heading = sans;
    heading.setBold(true);
    heading.setPointSizeF(12);
    QFont titleFont = heading;
    titleFont.setPointSizeF(15);
    const qreal ascent = monoMetrics.ascent();
    QPainter painter;
    // No picture function has run yet, so there is no diagram to put back on this early return.
    if (!painter.begin(&pdf)) {
        outcome.error = QStringLiteral("the PDF cannot be drawn");
        return {};
    }
    const int pageCount = int(layout.pages.size());
    // Two collectors, because a glyph run has a single font.
    MonoLines monoLines(mono, kResolution), boldLines(monoBold, kResolution);
    const QPen thin(Qt::black, mm(0.2));
    for (int p = 0; p < pageCount; ++p) {
        // begin() has already opened the first page.
        if (p > 0)
            pdf.newPage();
        const Layout::Page &content = layout.pages[std::size_t(p)];
        painter.setPen(thin);
        painter.setFont(sans);
        // The band ends 2 mm early to leave room for the rule, which is drawn 1 mm below the text
        // box.
        const QRectF head(kMarginLeft, kMarginTop, body.width(), kHeadBand - mm(2));
        painter.drawText(head, Qt::AlignLeft | Qt::AlignBottom,
                         title.isEmpty() ? QStringLiteral("Без заголовка") : title);
        painter.drawText(head, Qt::AlignRight | Qt::AlignBottom, fileName);
        painter.drawLine(QPointF(head.left(), head.bottom() + mm(1)),
                         QPointF(head.right(), head.bottom() + mm(1)));
        const QRectF foot(kMarginLeft, body.bottom(), body.width(), kFootBand);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(p + 1).arg(pageCount));

        // Empty at the start of each page, so the first line always sets its font; the running
        // head has left the painter with the sans font.
        std::optional<Layout::Style> style;
        for (const Layout::Line &line : content.lines) {
            if (style != line.style) {
                style = line.style;
                painter.setFont(line.style == Layout::Style::Title          ? titleFont
                                : line.style == Layout::Style::Heading      ? heading
                                : line.style == Layout::Style::ColumnTitles ? monoBold
                                                                            : mono);
            }
            const int rows = line.style == Layout::Style::Title     ? 3
                             : line.style == Layout::Style::Heading ? 2
                                                                    : 1;
            // Each line on the base line of its last row.
            const qreal base = body.top() + (line.row + rows - 1) * lineHeight + ascent;
            // A heading at row 4 takes rows 4 and 5 and is written on row 5, which leaves its
            // blank row above it.
            const QPointF at(body.left(), base);
            if (line.style == Layout::Style::Text)
                monoLines.add(painter, at, line.text);
            else if (line.style == Layout::Style::ColumnTitles)
                boldLines.add(painter, at, line.text);
            else
                painter.drawText(at, line.text);
        }
        // The collected lines must be drawn on this page before the loop goes on to the next.
        monoLines.draw(painter);
        boldLines.draw(painter);
        if (content.picture >= 0) {
            // The picture gets what is left below the rows already used, with a gap of 2 mm.
            const QRectF box(body.left(), body.top() + content.pictureRow * lineHeight + mm(2),
                             body.width(), body.height() - content.pictureRow * lineHeight - mm(2));
            pictures[std::size_t(content.picture)](painter, box);
        }
    }
    // Ending the painter completes the PDF in the buffer; bytes must not be returned before that.
    painter.end();
    outcome.pages = pageCount;

    // The last picture painted left its own diagram on, or the plain scheme, so the view is set
    // back to what it showed before.
    if (shownBefore)
        document.showDiagram(*shownBefore);
    else
        document.showScheme();
    return bytes;
}

ReportOutcome writeReport(SchemeView &view, const QString &path) {
    ReportOutcome outcome;
    const QByteArray bytes = reportPdf(view, outcome);
    // Nothing is written when the PDF could not be made. A model that could not be solved is no
    // error here: the file is written and outcome.solved is false.
    if (!outcome.error.isEmpty())
        return outcome;
    outcome.error = writeFileAtomically(path, QByteArrayView(bytes));
    return outcome;
}

// Has to be called before printScheme, which reads the page layout when it paints. A square area
// stays in portrait.
void orientForScheme(SchemeView &view, QPrinter &printer) {
    const QRect area = drawnArea(view);
    printer.setPageOrientation(area.width() > area.height() ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait);
}

void printScheme(SchemeView &view, QPrinter &printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // paintRectPixels counts from the corner of the paper, while the painter's origin is the
    // corner of the printable area, so the rectangle is moved to start at (0, 0).
    const QRectF box =
        printer.pageLayout()
            .paintRectPixels(printer.resolution())
            .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    // Prints what the view shows now, a diagram included; unlike the report it does not switch the
    // document.
    paintFitted(painter, view.scene(), drawnArea(view), box);
}

} // namespace strovik
