/*
 * Converts edit steps to JSON objects and back. On reading, parseEditScript parses the bytes and
 * passes each list entry to readStep, which finds the kind in kOpNames, fills an EditOp through a
 * Fields reader and stops the list at the first failure. On writing, editScriptJson collects what
 * editStepJson builds for each step. The switches in readStep and editStepJson mirror each other:
 * a field name or type changed in one must change in the other, or written records no longer read
 * back.
 */
#include "document/editscript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <optional>

namespace strovik {

namespace {

using K = EditOp::Kind;

struct OpName {
    const char *name;
    K kind;
};
// Serves both directions: readStep searches it by name, opName by kind. A new kind needs a row
// here and a case in both switches; without the row its name is refused as unknown and opName
// returns an empty string.
constexpr OpName kOpNames[] = {
    {"addNode", K::AddNode},
    {"moveNode", K::MoveNode},
    {"deleteNode", K::DeleteNode},
    {"addElement", K::AddElement},
    {"deleteElement", K::DeleteElement},
    {"setElement", K::SetElement},
    {"reverseElement", K::ReverseElement},
    {"splitElement", K::SplitElement},
    {"setStiffness", K::SetStiffness},
    {"setSupport", K::SetSupport},
    {"setNodalLoad", K::SetNodalLoad},
    {"setDistributedLoad", K::SetDistributedLoad},
};

QString opName(K kind) {
    for (const OpName &n : kOpNames)
        if (n.kind == kind)
            return QString::fromLatin1(n.name);
    return {};
}

// Reads the fields of one operation object; the first failure is kept.
class Fields {
public:
    explicit Fields(const QJsonObject &o) : o_(o) {}

    // The fallback covers only an absent field. A field that is present with null or a string
    // fails even when a fallback is given, so "fx":null is an error while leaving out "fx" gives
    // 0. The 0 returned after a failure is a filler: readStep looks at error() once all fields are
    // read and then drops the step.
    Real real(const char *name, std::optional<Real> fallback = std::nullopt) {
        const QJsonValue v = o_.value(QLatin1String(name));
        if (v.isUndefined() && fallback)
            return *fallback;
        if (!v.isDouble()) {
            fail(name, v.isUndefined() ? "нет поля" : "не число в поле");
            return 0;
        }
        return Real(v.toDouble());
    }
    std::int64_t whole(const char *name, std::optional<std::int64_t> fallback = std::nullopt) {
        const QJsonValue v = o_.value(QLatin1String(name));
        if (v.isUndefined() && fallback)
            return *fallback;
        // NaN stands in for a value that is not a number. 3.0 passes as 3, while 2.5 fails because
        // its floor is 2. The 1e15 limit stays below 2^53, up to which a double holds integers
        // exactly, so the cast at the end neither rounds nor overflows.
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > 1e15) {
            fail(name, v.isUndefined() ? "нет поля" : "не целое число в поле");
            return 0;
        }
        return std::int64_t(d);
    }
    // An absent flag means false, so a setSupport that gives only "x":true leaves y and rot
    // unfixed. Numbers such as 1 are refused.
    bool flag(const char *name) {
        const QJsonValue v = o_.value(QLatin1String(name));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(name, "не true или false в поле");
        return v.toBool();
    }
    // A list shorter than three fills from the front and leaves zeros: [5] gives {5, 0, 0}. The
    // size check also keeps the loop index inside the three-element array.
    std::array<Real, 3> triple(const char *name) {
        const QJsonValue v = o_.value(QLatin1String(name));
        std::array<Real, 3> out{};
        if (v.isUndefined())
            return out;
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() > 3) {
            fail(name, "не список из трех чисел в поле");
            return out;
        }
        for (qsizetype c = 0; c < a.size(); ++c) {
            if (!a[c].isDouble())
                fail(name, "не число в списке");
            out[std::size_t(c)] = Real(a[c].toDouble());
        }
        return out;
    }
    const QString &error() const { return error_; }

private:
    void fail(const char *name, const char *what) {
        if (error_.isEmpty())
            error_ = QString::fromUtf8(what) + QStringLiteral(" «") + QLatin1String(name) +
                     QStringLiteral("»");
    }
    // Held by reference, so the object must outlive the reader; readStep keeps it in a local
    // declared before the reader. A temporary passed to the constructor would leave this dangling.
    const QJsonObject &o_;
    QString error_;
};

// The operation the object describes, or the reason it describes none.
std::optional<EditStep> readStep(const QJsonValue &value, QString &error) {
    if (!value.isObject()) {
        error = QStringLiteral("операция должна быть объектом JSON");
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    // An "op" that is absent or not a string comes out as an empty name, and both end in the "нет
    // поля «op»" message below.
    const QString name = o.value(QLatin1String("op")).toString();
    EditStep step;
    // These two have no row in kOpNames and return before the lookup. Their op member keeps its
    // defaults, and other fields in the object are ignored.
    if (name == QLatin1String("undo") || name == QLatin1String("redo")) {
        step.kind = name == QLatin1String("undo") ? EditStep::Kind::Undo : EditStep::Kind::Redo;
        return step;
    }
    const OpName *known = nullptr;
    for (const OpName &n : kOpNames)
        if (name == QLatin1String(n.name))
            known = &n;
    if (!known) {
        error = name.isEmpty() ? QStringLiteral("нет поля «op»")
                               : QStringLiteral("неизвестная операция «%1»").arg(name);
        return std::nullopt;
    }
    EditOp &op = step.op;
    op.kind = known->kind;
    Fields f(o);
    switch (op.kind) {
    case K::AddNode:
        op.x = f.real("x");
        op.y = f.real("y");
        break;
    case K::MoveNode:
        op.node = f.whole("node");
        op.x = f.real("x");
        op.y = f.real("y");
        break;
    case K::DeleteNode:
        op.node = f.whole("node");
        break;
    case K::AddElement:
        op.i = f.whole("i");
        op.j = f.whole("j");
        op.type = f.whole("type", 1);
        op.stiffness = f.whole("stiffness", 1);
        break;
    case K::SetElement:
        op.element = f.whole("element");
        op.type = f.whole("type");
        op.stiffness = f.whole("stiffness");
        break;
    case K::DeleteElement:
    case K::ReverseElement:
    case K::SplitElement:
        op.element = f.whole("element");
        break;
    case K::SetStiffness:
        op.stiffness = f.whole("stiffness");
        op.A = f.real("A");
        op.J = f.real("J");
        op.E = f.real("E");
        break;
    case K::SetSupport:
        op.node = f.whole("node");
        // Braced lists are evaluated left to right, so with several bad fields the one reported is
        // the first in this order.
        op.fixed = {f.flag("x"), f.flag("y"), f.flag("rot")};
        op.values = f.triple("values");
        break;
    case K::SetNodalLoad:
        op.node = f.whole("node");
        op.load = {f.real("fx", 0), f.real("fy", 0), f.real("m", 0)};
        break;
    case K::SetDistributedLoad:
        op.element = f.whole("element");
        op.qy = f.real("qy", 0);
        op.qx = f.real("qx", 0);
        break;
    }
    // A single check after the switch is enough because the reader remembers its first failure,
    // and a half-filled operation is never returned. For example, {"op":"moveNode","node":2,"y":1}
    // gives "moveNode: нет поля «x»".
    if (!f.error().isEmpty()) {
        error = name + QStringLiteral(": ") + f.error();
        return std::nullopt;
    }
    return step;
}

} // namespace

ParsedEditScript parseEditScript(const QByteArray &json) {
    ParsedEditScript out;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        out.wholeScript = true;
        out.error = parseError.error != QJsonParseError::NoError
                        ? QStringLiteral("сценарий правки не читается как JSON: %1 (символ %2)")
                              .arg(parseError.errorString())
                              .arg(parseError.offset)
                        : QStringLiteral("сценарий правки должен быть списком операций");
        return out;
    }
    for (const QJsonValue &value : doc.array()) {
        // The error is written only on failure, so it stays empty when the whole list was read,
        // and an empty list gives no steps and no error. If the third entry fails, two steps are
        // kept and steps.size() + 1 names the bad one.
        std::optional<EditStep> step = readStep(value, out.error);
        if (!step)
            break;
        out.steps.push_back(*step);
    }
    return out;
}

// Writes the optional fields too, such as the type and stiffness of addElement, so a record does
// not depend on the defaults readStep would fill in.
QJsonObject editStepJson(const EditStep &step) {
    if (step.kind != EditStep::Kind::Apply)
        return {{QStringLiteral("op"), step.kind == EditStep::Kind::Undo ? QStringLiteral("undo")
                                                                         : QStringLiteral("redo")}};
    const EditOp &op = step.op;
    QJsonObject o{{QStringLiteral("op"), opName(op.kind)}};
    const auto real = [&o](const char *name, Real v) { o.insert(QLatin1String(name), double(v)); };
    // The cast picks the qint64 overload of QJsonValue; where std::int64_t is long, the call would
    // be ambiguous without it.
    const auto whole = [&o](const char *name, std::int64_t v) {
        o.insert(QLatin1String(name), qint64(v));
    };
    switch (op.kind) {
    case K::AddNode:
        real("x", op.x);
        real("y", op.y);
        break;
    case K::MoveNode:
        whole("node", op.node);
        real("x", op.x);
        real("y", op.y);
        break;
    case K::DeleteNode:
        whole("node", op.node);
        break;
    case K::AddElement:
        whole("i", op.i);
        whole("j", op.j);
        whole("type", op.type);
        whole("stiffness", op.stiffness);
        break;
    case K::SetElement:
        whole("element", op.element);
        whole("type", op.type);
        whole("stiffness", op.stiffness);
        break;
    case K::DeleteElement:
    case K::ReverseElement:
    case K::SplitElement:
        whole("element", op.element);
        break;
    case K::SetStiffness:
        whole("stiffness", op.stiffness);
        real("A", op.A);
        real("J", op.J);
        real("E", op.E);
        break;
    case K::SetSupport:
        whole("node", op.node);
        // These must go in as JSON booleans, since Fields::flag refuses 0 and 1 when the record is
        // read back.
        o.insert(QStringLiteral("x"), op.fixed[0]);
        o.insert(QStringLiteral("y"), op.fixed[1]);
        o.insert(QStringLiteral("rot"), op.fixed[2]);
        o.insert(QStringLiteral("values"),
                 QJsonArray{double(op.values[0]), double(op.values[1]), double(op.values[2])});
        break;
    case K::SetNodalLoad:
        whole("node", op.node);
        real("fx", op.load[0]);
        real("fy", op.load[1]);
        real("m", op.load[2]);
        break;
    case K::SetDistributedLoad:
        whole("element", op.element);
        real("qy", op.qy);
        real("qx", op.qx);
        break;
    }
    return o;
}

QByteArray editScriptJson(const std::vector<EditStep> &steps) {
    QJsonArray list;
    for (const EditStep &step : steps)
        list.append(editStepJson(step));
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

} // namespace strovik
