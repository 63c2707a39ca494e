#pragma once

#include "analysis/frame.h"
#include "model/displaysettings.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace strovik {

struct Model;

// The results of a solve as the data viewer shows them: the model's counts and the solve's
// messages, then the tables of nodal displacements, support reactions, end forces and, unless
// SLAUOff, the accuracy control (node by node unless PokazMax). Plain text in fixed columns, for
// a fixed-pitch font. Each table has the lines that lead to it (its title first), the line of its
// column titles (empty for none) and a line per row.
struct TextTable {
    QStringList lead;
    QString header;
    QStringList rows;
};
struct ResultsText {
    QStringList intro;
    std::vector<TextTable> tables;
};
// notes: what was said of the model's file (that it ended early), after the counts.
ResultsText resultsText(const FrameInput &input, const FrameResult &result,
                        const DisplaySettings &settings, const QStringList &notes = {});
// The sums of the reactions beside the sums of the loads, which they balance: two lines.
QStringList reactionSumLines(const FrameInput &input, const FrameResult &result);
// What is said of the model's file beside its results: that it ended early, or nothing.
QStringList fileNotes(const Model &m);
// The results page of the data viewer: the results text, a blank line before each table.
QString resultsPage(const FrameInput &input, const FrameResult &result,
                    const DisplaySettings &settings, const QStringList &notes = {});

} // namespace strovik
