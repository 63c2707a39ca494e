/*
 * Solves a project file or writes it as a CalculiX input file, without a window. Both commands
 * read the model through readModel, which gathers the reader's error text instead of showing it,
 * and hand it on as a FrameInput. Results and messages go to the stream passed in, and the
 * returned number tells the outcome: 0 done, 1 for a model not read, solved or exported, 3 for an
 * output not written.
 */
#include "app/solvecommand.h"

#include "analysis/ccxexport.h"
#include "model/projectfile.h"

#include <QSaveFile>

#include <QFile>

#include <nlohmann/json.hpp>

#include <sstream>

namespace strovik {

namespace {

// Reads the model; false (with the reader's message in messages) after a read error.
bool readModel(const QString &path, Model &model, std::vector<std::string> &messages) {
    ReadHooks hooks;
    hooks.reportError = [&messages] { messages.emplace_back(kReadErrorMessage); };
    return ChtenieDat(model, QFile::encodeName(path).toStdString(), hooks);
}

// The array is created explicitly, so no rows give [] and not null; {{1, 2}, {3, 4}} gives
// [[1,2],[3,4]].
template <std::size_t N> nlohmann::json rows(const std::vector<std::array<double, N>> &values) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto &row : values)
        out.push_back(row);
    return out;
}

} // namespace

void writeSolveJson(std::ostream &out, const FrameResult &result) {
    nlohmann::ordered_json j;
    j["displacements"] = rows(result.displacements);
    j["reactions"] = rows(result.reactions);
    j["endForces"] = rows(result.endForces);
    if (result.status == FrameResult::Status::Solved)
        j["residual"] = result.residual;
    else
        j["residual"] = nullptr;
    j["messages"] = result.messages;
    // With the replace handler, a message that is not valid UTF-8 gets replacement characters; the
    // default handler would throw.
    out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int runSolveCommand(const QString &path, std::ostream &out) {
    Model model;
    FrameResult result;
    if (!readModel(path, model, result.messages)) {
        writeSolveJson(out, result);
        return 1;
    }
    result = solveFrame(frameInputFromModel(model));
    writeSolveJson(out, result);
    return result.status == FrameResult::Status::Solved ? 0 : 1;
}

int runExportCcxCommand(const QString &path, const QString &output, std::ostream &err) {
    Model model;
    std::vector<std::string> messages;
    if (!readModel(path, model, messages)) {
        err << "strovik: " << messages.front() << '\n';
        return 1;
    }
    std::ostringstream text;
    const FrameInput input = frameInputFromModel(model);
    const std::string why = writeCcxInput(text, input);
    if (!why.empty()) {
        err << "strovik: " << why << '\n';
        return 1;
    }
    // Written whole to a temporary file beside the target, then renamed over it.
    QSaveFile file(output);
    const std::string bytes = text.str();
    // The order matters: commit, which puts the new file in place, is reached only after a
    // complete write, so a failure leaves an earlier file at output as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        err << "strovik: cannot write " << output.toStdString() << '\n';
        return 3;
    }
    for (const auto &support : input.supports)
        if (support.second != 0) {
            err << "strovik: warning: the model has settlements, which CalculiX 2.20's U1 beam "
                   "does not honour\n";
            break;
        }
    return 0;
}

} // namespace strovik
