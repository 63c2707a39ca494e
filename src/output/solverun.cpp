/*
 * Formats an already solved frame as fixed-pitch text; nothing is solved or changed here.
 * resultsText gathers the intro lines and the tables, passing values through cell, which uses a
 * scale taken by largest to show rounding noise as 0. resultsPage flattens that same structure
 * into one string, so a change to a table in resultsText reaches the page as well.
 * reactionSumLines and fileNotes stand apart: they return loose lines, and resultsText receives
 * notes from its caller instead of fetching them.
 */
#include "output/solverun.h"

#include "model/numbertext.h"
#include "model/projectfile.h"
#include "platform/decimalseparator.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace strovik {

namespace {

// Six significant digits with the user's decimal separator, as the program shows numbers.
QString number(double v) {
    return QString::fromStdString(generalNumberText(Real(v), 6, userDecimalSeparator()));
}

// Right-aligned in a column of 14. Rounding leaves values like 3E-14 where the exact answer is
// 0; below 1e-12 of the largest value of its kind (scale) a value is shown as 0.
QString cell(double v, double scale = 0) {
    // With scale 250 the limit is 2.5e-10, so 3E-14 prints as 0 while 1E-9 stays. The default
    // scale of 0 makes the limit 0, which no magnitude is below, so the value prints as it is.
    // Text longer than 14 characters is not cut; it pushes the rest of the row to the right.
    return number(std::abs(v) < 1e-12 * scale ? 0.0 : v).rightJustified(14);
}

// The largest magnitude of the given columns (each row's columns c with mask bit c set).
template <std::size_t N>
double largest(const std::vector<std::array<double, N>> &rows, unsigned mask) {
    // Starts from 0, so an empty table gives scale 0 and cell then hides nothing.
    double out = 0;
    for (const auto &row : rows)
        for (std::size_t c = 0; c < N; ++c)
            if (mask & (1u << c))
                out = std::max(out, std::abs(row[c]));
    return out;
}

QString whole(std::size_t v, int width) {
    return QString::number(v).rightJustified(width);
}

} // namespace

ResultsText resultsText(const FrameInput &input, const FrameResult &result,
                        const DisplaySettings &settings, const QStringList &notes) {
    ResultsText out;
    out.intro << QStringLiteral("РЕЗУЛЬТАТЫ РАСЧЕТА") << QString();
    out.intro << QStringLiteral("Узлов: %1   Элементов: %2   Заданных перемещений: %3   "
                                "Уравнений: %4")
                     .arg(input.X.size())
                     .arg(input.elements.size())
                     .arg(input.supports.size())
                     .arg(result.equations);
    out.intro << notes;
    for (const std::string &m : result.messages)
        out.intro << QString::fromStdString(m);

    // This reference points into out.tables, and the next emplace_back may move the vector's
    // storage. Finish each table before the next one is added.
    TextTable &moved = out.tables.emplace_back();
    moved.lead << QStringLiteral("ПЕРЕМЕЩЕНИЯ УЗЛОВ (поворот в радианах)");
    moved.header = QStringLiteral(" Узел             X             Y       Поворот");
    // Columns 0 and 1 are translations and column 2 the rotation. They differ in unit, so each
    // kind is measured against its own largest value.
    const double shifted = largest(result.displacements, 0b011);
    const double turned = largest(result.displacements, 0b100);
    moved.rows.reserve(qsizetype(result.displacements.size()));
    for (std::size_t n = 0; n < result.displacements.size(); ++n) {
        const auto &d = result.displacements[n];
        // trussJoint may be shorter than the displacements; nodes past its end get no remark.
        moved.rows << whole(n + 1, 5) + cell(d[0], shifted) + cell(d[1], shifted) +
                          cell(d[2], turned) +
                          (result.trussJoint.size() > n && result.trussJoint[n]
                               ? QStringLiteral("  (шарнирный узел)")
                               : QString());
    }

    TextTable &reactions = out.tables.emplace_back();
    reactions.lead << QStringLiteral("РЕАКЦИИ ОПОР");
    reactions.header = QStringLiteral(" Узел            Rx            Ry            Mr");
    // Reactions and end forces share one scale per kind. If the end forces reach 100 and a
    // reaction is 3E-14, the limit is 1e-10 and the reaction shows as 0, even when no reaction is
    // larger. Mask 0b011011 picks N and Q at both ends, 0b100100 the two moments.
    const double force =
        std::max(largest(result.reactions, 0b011), largest(result.endForces, 0b011011));
    const double moment =
        std::max(largest(result.reactions, 0b100), largest(result.endForces, 0b100100));
    for (std::size_t n = 0; n < result.reactions.size(); ++n) {
        const auto &r = result.reactions[n];
        // The test is exact and comes before rounding: a node with a reaction of 3E-14 keeps its
        // row, though the row may show only zeros.
        if (r[0] == 0 && r[1] == 0 && r[2] == 0)
            continue;
        reactions.rows << whole(n + 1, 5) + cell(r[0], force) + cell(r[1], force) +
                              cell(r[2], moment);
    }

    TextTable &ends = out.tables.emplace_back();
    ends.lead << QStringLiteral(
        "УСИЛИЯ В КОНЦАХ ЭЛЕМЕНТОВ (в местных осях: x от I к J, y повернута "
        "на 90 градусов против часовой стрелки; силы и моменты, действующие "
        "на стержень со стороны узлов)");
    // The titles are padded to the widths used in the rows below: 6 for the element, 8 for each
    // node, 14 for each value. Change both together.
    ends.header = QStringLiteral(" Элем.  Узел I           N_I           Q_I           M_I  Узел J "
                                 "          N_J           Q_J           M_J");
    ends.rows.reserve(qsizetype(std::min(result.endForces.size(), input.elements.size())));
    for (std::size_t e = 0; e < result.endForces.size() && e < input.elements.size(); ++e) {
        const auto &f = result.endForces[e];
        const FrameElement &el = input.elements[e];
        // The element number is the index plus one, while NI and NJ are printed as stored.
        ends.rows << whole(e + 1, 6) + whole(std::size_t(el.NI), 8) + cell(f[0], force) +
                         cell(f[1], force) + cell(f[2], moment) + whole(std::size_t(el.NJ), 8) +
                         cell(f[3], force) + cell(f[4], force) + cell(f[5], moment);
    }

    if (!settings.SLAUOff) {
        TextTable &accuracy = out.tables.emplace_back();
        accuracy.lead << QStringLiteral("КОНТРОЛЬ ТОЧНОСТИ РЕШЕНИЯ");
        accuracy.lead << QStringLiteral("Наибольшая относительная невязка равновесия узлов: ") +
                             number(result.residual);
        accuracy.lead << QStringLiteral("Невязка равновесия системы в целом: ") +
                             number(result.equilibrium);
        accuracy.lead << QStringLiteral("Оценка относительной погрешности перемещений: ") +
                             number(result.errorEstimate);
        accuracy.lead << QStringLiteral("Оценка относительной погрешности усилий: ") +
                             number(result.forceErrorEstimate);
        // With PokazMax the header and rows stay empty and only the lead lines remain. Node
        // residuals are passed without a scale, since tiny values are what this table is there to
        // show.
        if (!settings.PokazMax) {
            accuracy.header = QStringLiteral(" Узел    Невязка");
            for (std::size_t n = 0; n < result.nodeResidual.size(); ++n)
                accuracy.rows << whole(n + 1, 5) + cell(result.nodeResidual[n]);
        }
    }
    return out;
}

QStringList reactionSumLines(const FrameInput &input, const FrameResult &result) {
    // Only the X and Y components are summed; the reaction moments are left out.
    const std::array<double, 2> loads = loadSums(input);
    double rx = 0, ry = 0;
    for (const auto &r : result.reactions) {
        rx += r[0];
        ry += r[1];
    }
    return {
        QStringLiteral("Сумма реакций:  по X %1, по Y %2").arg(number(rx), number(ry)),
        QStringLiteral("Сумма нагрузок: по X %1, по Y %2").arg(number(loads[0]), number(loads[1]))};
}

QStringList fileNotes(const Model &m) {
    QStringList notes;
    for (const std::string &note : fileMessages(m))
        notes << QString::fromStdString(note);
    return notes;
}

QString resultsPage(const FrameInput &input, const FrameResult &result,
                    const DisplaySettings &settings, const QStringList &notes) {
    const ResultsText text = resultsText(input, result, settings, notes);
    QStringList lines = text.intro;
    for (const TextTable &table : text.tables) {
        lines << QString() << table.lead;
        // An empty header is skipped, as it would otherwise leave a stray blank line.
        if (!table.header.isEmpty())
            lines << table.header;
        lines << table.rows;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace strovik
