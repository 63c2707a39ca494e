#pragma once

// Edit operations as JSON: the list `strovik --edit` runs, and the record the window keeps of the
// user's edits, which the same command can replay. One object per operation, named by "op":
// {"op":"addNode","x":X,"y":Y}, {"op":"moveNode","node":K,"x":X,"y":Y}, {"op":"deleteNode",
// "node":K}, {"op":"addElement","i":I,"j":J,"type":T,"stiffness":S}, {"op":"deleteElement",
// "element":E}, {"op":"setElement","element":E,"type":T,"stiffness":S}, {"op":"reverseElement",
// "element":E}, {"op":"splitElement","element":E}, {"op":"setStiffness","stiffness":S,"A":A,
// "J":J,"E":E}, {"op":"setSupport","node":K,"x":BOOL,"y":BOOL,"rot":BOOL,"values":[DX,DY,DROT]},
// {"op":"setNodalLoad","node":K,"fx":FX,"fy":FY,"m":M}, {"op":"setDistributedLoad","element":E,
// "qy":QY,"qx":QX}, {"op":"undo"}, {"op":"redo"}. Numbers are 1-based, values in the model's
// units; "type" and "stiffness" of addElement default to 1, "values" and the loads to 0.

#include "model/modeledit.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace strovik {

struct EditStep {
    enum class Kind { Apply, Undo, Redo };
    Kind kind = Kind::Apply;
    EditOp op; // for Apply
};

struct ParsedEditScript {
    // The operations read before the first that could not be (all of them when error is empty).
    std::vector<EditStep> steps;
    // Why the script, or its operation number steps.size() + 1, could not be read.
    QString error;
    // Whether the error is in the script as a whole (not a JSON list) rather than an operation.
    bool wholeScript = false;
};

ParsedEditScript parseEditScript(const QByteArray &json);

QJsonObject editStepJson(const EditStep &step);
// The steps as an indented JSON list that parseEditScript reads back.
QByteArray editScriptJson(const std::vector<EditStep> &steps);

} // namespace strovik
