/*
 * Turns mouse work on the drawn scheme into edits of the document's model, and paints the grid,
 * selection and unfinished gesture over it. A left press only records where and on what it fell;
 * the move that follows decides the gesture, and the release finishes it. A right press opens a
 * menu for the node or bar under the pointer. Changes go to the document as edit operations, which
 * it may refuse with a text. Nodes and bars are held by their numbers counted from 1, so the
 * selection is dropped when the undo history moves, except during a node's drag. Hit tests rely on
 * the pixel positions in the view's mapping.
 */
#include "windows/schemeeditor.h"

#include "document/document.h"
#include "model/modeledit.h"
#include "model/numbertext.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "platform/platform.h"
#include "view/schemeview.h"
#include "windows/drawingsurface.h"
#include "windows/valuesdialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace strovik {

namespace {

using K = EditOp::Kind;

// Uses the user's decimal separator, as the text is only shown; spotAt, which reads its text back,
// passes a fixed point instead.
QString number(Real v) {
    return QString::fromStdString(generalNumberText(v, 6, userDecimalSeparator()));
}

// Projects p on the line through a and b and clamps the foot to the segment. For a = (0, 0) and b
// = (10, 0), p = (3, 4) gives t = 0.3 and distance 4, while p = (13, 4) gives t = 1.3, clamped to
// 1, and distance 5. A segment of no length has t = 0, so the distance is that to a, without a
// division by zero.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

} // namespace

SchemeEditor::SchemeEditor(Document &document, SchemeView &view, DrawingSurface &surface,
                           Platform &platform, QWidget *window)
    : QObject(window), document_(document), view_(view), surface_(surface), platform_(platform),
      window_(window) {
    // Numbers change with every command: what was selected by number is forgotten.
    connect(&document_.undoStack(), &QUndoStack::indexChanged, this, [this] {
        // The drag's own edits move the undo index too; without this test each of them would clear
        // the selection under the pointer.
        if (gesture_ != Gesture::Moving)
            clearSelection();
    });
    // A gesture begun on the previous model holds node and bar numbers of that model, so it is
    // dropped together with the selection.
    connect(&document_, &Document::projectOpened, this, [this] {
        gesture_ = Gesture::None;
        clearSelection();
    });
}

// Switching in either direction abandons a gesture under way, but only switching off clears the
// selection. Mouse tracking stays on in both states, since mouseMove reports hovering from moves
// without a button.
void SchemeEditor::setActive(bool on) {
    active_ = on;
    gesture_ = Gesture::None;
    if (!on)
        clearSelection();
    surface_.viewport()->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    // Hovering names what lies under the pointer.
    surface_.viewport()->setMouseTracking(true);
    repaint();
}

// Zero means no snapping and no grid; a negative step is stored as zero, so the other methods need
// only test for a step above zero.
void SchemeEditor::setSnapStep(double step) {
    snapStep_ = step > 0 ? step : 0;
    repaint();
}

void SchemeEditor::repaint() {
    surface_.viewport()->update();
}

// Model Y grows upwards and scene Y downwards, hence the opposite sign. With MastabTek = 20,
// SdvigX = 100 and SdvigY = 300, the model point (2, 3) lands at (140, 240). paintOverlay inverts
// this formula for the grid, so the two must change together.
QPointF SchemeEditor::sceneOf(Real x, Real y) const {
    const SchemeMapping &g = view_.mapping();
    return QPointF(double(g.MastabTek * x + g.SdvigX), double(g.SdvigY - g.MastabTek * y));
}

// Takes the position already placed in the mapping instead of computing it. The node number counts
// from 1 and is not checked here: the caller must know that it lies within the mapping's arrays.
QPointF SchemeEditor::sceneOfNode(int node) const {
    const SchemeMapping &g = view_.mapping();
    const std::size_t k = std::size_t(node) - 1;
    return QPointF(g.XPix[k], g.YPix[k]);
}

// Finds the nearest node within kSnapPixels + 0.5 of the point, measured in scene units; of nodes
// equally near, the highest number wins. Node number except is passed over, which lets a dragged
// node ignore itself.
std::optional<int> SchemeEditor::nodeAt(const QPointF &scene, int except) const {
    const Model &m = document_.model();
    const SchemeMapping &g = view_.mapping();
    // The smallest of the three counts bounds the loop, so a mapping that holds fewer nodes than
    // the model is not read past its end.
    const std::size_t n = std::min<std::size_t>({m.NUzl, g.XPix.size(), g.YPix.size()});
    std::optional<int> best;
    double bestDistance = kSnapPixels + 0.5;
    for (std::size_t k = 0; k < n; ++k) {
        if (int(k) + 1 == except)
            continue;
        const double d = std::hypot(g.XPix[k] - scene.x(), g.YPix[k] - scene.y());
        if (d <= bestDistance) {
            bestDistance = d;
            best = int(k) + 1;
        }
    }
    return best;
}

// Measures to the bar's segment, not its endless line, so a point beyond an end is judged by its
// distance to that end. Of bars equally near, as where two cross, the highest number wins.
std::optional<int> SchemeEditor::elementAt(const QPointF &scene) const {
    const Model &m = document_.model();
    const SchemeMapping &g = view_.mapping();
    std::optional<int> best;
    double bestDistance = kBarPixels + 0.5;
    for (std::size_t e = 0; e < m.NElem && e < m.NI.size(); ++e) {
        // A bar is passed over unless both its nodes exist in the model and are placed in the
        // mapping; sceneOfNode relies on this. Node numbers count from 1, so one equal to the
        // array's size is still valid.
        if (!m.inNodeRange(m.NI[e]) || !m.inNodeRange(m.NJ[e]) ||
            std::size_t(std::max(m.NI[e], m.NJ[e])) > g.XPix.size())
            continue;
        const double d = distanceToSegment(scene, sceneOfNode(m.NI[e]), sceneOfNode(m.NJ[e]));
        if (d <= bestDistance) {
            bestDistance = d;
            best = int(e) + 1;
        }
    }
    return best;
}

// Resolves a scene point to what a click there means: a node nearby comes before the grid. The
// node's exact model coordinates are taken, not ones computed back from pixels.
SchemeEditor::Spot SchemeEditor::spotAt(const QPointF &scene, int except) {
    Spot spot;
    if (const std::optional<int> node = nodeAt(scene, except)) {
        const Model &m = document_.model();
        spot.node = node;
        spot.x = m.X[std::size_t(*node) - 1];
        spot.y = m.Y[std::size_t(*node) - 1];
        spot.scene = sceneOfNode(*node);
        return spot;
    }
    auto [x, y] = view_.modelPoint(scene);
    if (snapStep_ > 0) {
        const Real step = Real(snapStep_);
        // Rounds to the nearest whole step: with a step of 0.25, 1.13 is 4.52 steps, which becomes
        // 5 steps, or 1.25.
        x = std::round(x / step) * step;
        y = std::round(y / step) * step;
        // Whole steps of a decimal grid print as they read: 0.30000000000000004 would not.
        x = readDecimalNumber(generalNumberText(x, 12, '.'), '.').value_or(x);
        y = readDecimalNumber(generalNumberText(y, 12, '.'), '.').value_or(y);
    }
    spot.x = x + 0; // no negative zero
    spot.y = y + 0;
    // Computed back from the snapped coordinates, so a new bar is drawn from the grid point and
    // addBar tests the place where the node would really stand.
    spot.scene = sceneOf(spot.x, spot.y);
    return spot;
}

// A node hides the bars that meet in it, as it does for clicks and menus. The text is empty where
// nothing lies near.
QString SchemeEditor::describe(const QPointF &scene) const {
    const Model &m = document_.model();
    if (const std::optional<int> node = nodeAt(scene)) {
        const std::size_t k = std::size_t(*node) - 1;
        return QStringLiteral("Узел %1: X = %2, Y = %3")
            .arg(*node)
            .arg(number(m.X[k]), number(m.Y[k]));
    }
    if (const std::optional<int> element = elementAt(scene)) {
        const std::size_t e = std::size_t(*element) - 1;
        QString text = QStringLiteral("Элемент %1: длина %2, тип %3, тип жесткости %4")
                           .arg(*element)
                           .arg(number(e < m.Dlina.size() ? m.Dlina[e] : 0))
                           .arg(m.TipElem[e])
                           .arg(m.TipJestk[e]);
        const std::int32_t t = m.TipJestk[e];
        // Stiffness types count from 1. A bar whose type has no entry in the table is still
        // described, only without the values in brackets.
        if (t >= 1 && std::size_t(t) <= m.arJestk.size()) {
            const ZapJestk &j = m.arJestk[std::size_t(t) - 1];
            text += QStringLiteral(" (A = %1, J = %2, E = %3)")
                        .arg(number(j.A), number(j.J), number(j.E));
        }
        return text;
    }
    return {};
}

// An empty answer from the document means that the edit was made. moveTo does not go through here,
// because it passes a drag serial and keeps quiet about refusals before the drag's end.
bool SchemeEditor::apply(const EditOp &op) {
    const QString refusal = document_.edit(op);
    if (refusal.isEmpty())
        return true;
    emit refused(QStringLiteral("Не сделано: ") + refusal);
    return false;
}

// The result tells whether the press was used. A left press changes nothing in the model yet, as
// it may still become a click, a move, a bar or a band.
bool SchemeEditor::mousePress(QMouseEvent *event) {
    const QPointF scene = surface_.mapToScene(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A right press during a left drag ends that drag; the left release that follows then
        // finds no gesture and does nothing.
        gesture_ = Gesture::None;
        const QPoint global = event->globalPosition().toPoint();
        if (const std::optional<int> node = nodeAt(scene))
            nodeMenu(*node, global);
        else if (const std::optional<int> element = elementAt(scene))
            elementMenu(*element, global);
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    gesture_ = Gesture::Pressed;
    pressAt_ = event->position().toPoint();
    pressModifiers_ = event->modifiers();
    pressSpot_ = spotAt(scene);
    // A bar is looked for only when no node was hit, so at most one of the two is set; select
    // depends on that.
    pressElement_ = pressSpot_.node ? std::nullopt : elementAt(scene);
    pointer_ = scene;
    return true;
}

bool SchemeEditor::mouseMove(QMouseEvent *event) {
    const QPointF scene = surface_.mapToScene(event->position().toPoint());
    if (gesture_ == Gesture::None) {
        emit hovered(describe(scene));
        return false;
    }
    if (gesture_ == Gesture::Pressed) {
        // Until the pointer has gone the system's drag distance the press remains a click, so a
        // trembling hand neither draws a bar nor moves a node.
        if ((event->position().toPoint() - pressAt_).manhattanLength() <
            QApplication::startDragDistance())
            return true;
        // Only a node already selected is moved; dragging from an unselected one draws a bar from
        // it. Shift starts a band only away from nodes. Any other drag draws a bar, whose start
        // may be a free point.
        if (pressSpot_.node && nodes_.count(*pressSpot_.node)) {
            gesture_ = Gesture::Moving;
            // All steps of one drag carry the same serial and the next drag carries another, so
            // the document can tell them apart.
            ++dragSerial_;
        } else if (!pressSpot_.node && (pressModifiers_ & Qt::ShiftModifier)) {
            gesture_ = Gesture::Band;
        } else {
            gesture_ = Gesture::Bar;
        }
    }
    pointer_ = scene;
    if (gesture_ == Gesture::Moving)
        moveTo(scene, false);
    repaint();
    return true;
}

bool SchemeEditor::mouseRelease(QMouseEvent *event) {
    // A right release is reported as used because mousePress used its press; a left release
    // without a gesture is passed on.
    if (event->button() != Qt::LeftButton || gesture_ == Gesture::None)
        return event->button() == Qt::RightButton;
    const QPointF scene = surface_.mapToScene(event->position().toPoint());
    const Gesture gesture = gesture_;
    // Cleared before the work below, so edits made there count as ordinary ones for the undo
    // handler, which then clears the selection.
    gesture_ = Gesture::None;
    switch (gesture) {
    case Gesture::Pressed: {
        const bool toggle = pressModifiers_ & Qt::ControlModifier;
        // A click on a node or bar selects it; a click on an empty place adds a node at the
        // snapped point. The Ctrl key counts as it was at the press.
        if (pressSpot_.node || pressElement_) {
            select(pressSpot_.node, pressElement_, toggle);
        } else {
            EditOp add;
            add.kind = K::AddNode;
            add.x = pressSpot_.x;
            add.y = pressSpot_.y;
            apply(add);
        }
        break;
    }
    case Gesture::Moving:
        // The last step goes to the release point and, unlike those before it, reports a refusal.
        moveTo(scene, true);
        break;
    case Gesture::Bar:
        addBar(pressSpot_, spotAt(scene));
        break;
    case Gesture::Band: {
        // Normalized, since a band may be drawn in any direction and an unnormalized rectangle
        // could have a negative width or height.
        const QRectF rubber = QRectF(surface_.mapToScene(pressAt_), scene).normalized();
        const Model &m = document_.model();
        const SchemeMapping &g = view_.mapping();
        if (!(pressModifiers_ & Qt::ControlModifier))
            clearSelection();
        for (std::size_t k = 0; k < m.NUzl && k < g.XPix.size(); ++k)
            if (rubber.contains(QPointF(g.XPix[k], g.YPix[k])))
                nodes_.insert(int(k) + 1);
        // A bar is taken only when both its ends lie in the band: with bars 1-2 and 2-3 and a band
        // round nodes 1 and 2, only the first is chosen.
        for (std::size_t e = 0; e < m.NElem; ++e)
            if (m.inNodeRange(m.NI[e]) && m.inNodeRange(m.NJ[e]) &&
                rubber.contains(sceneOfNode(m.NI[e])) && rubber.contains(sceneOfNode(m.NJ[e])))
                elements_.insert(int(e) + 1);
        break;
    }
    case Gesture::None:
        break;
    }
    repaint();
    return true;
}

// Works in two stages: the first call drops the gesture and keeps the selection, the next clears
// the selection. False means there was nothing to cancel. Steps that a node's drag has already
// made in the model stay.
bool SchemeEditor::cancel() {
    if (gesture_ != Gesture::None) {
        gesture_ = Gesture::None;
        repaint();
        return true;
    }
    if (nodes_.empty() && elements_.empty())
        return false;
    clearSelection();
    return true;
}

// Needs a press that fell on a node. The target comes from the pointer's place, not from an
// offset, so skipped mouse events do no harm. Only the pressed node moves, and other selected
// nodes leave the selection.
void SchemeEditor::moveTo(const QPointF &scene, bool last) {
    const int node = *pressSpot_.node;
    // Snapped to the grid; near another node it goes where the pointer is, never onto the node,
    // which would be refused.
    Spot spot = spotAt(scene, node);
    if (spot.node) {
        const auto [x, y] = view_.modelPoint(scene);
        spot.x = x;
        spot.y = y;
    }
    const Model &m = document_.model();
    const std::size_t k = std::size_t(node) - 1;
    // While the pointer stays within one grid step the target is unchanged, and no edit is sent
    // for it.
    if (k < m.NUzl && m.X[k] == spot.x && m.Y[k] == spot.y)
        return;
    EditOp move;
    move.kind = K::MoveNode;
    move.node = node;
    move.x = spot.x;
    move.y = spot.y;
    const QString refusal = document_.edit(move, dragSerial_);
    // Refusals during the drag are silent, or a message could come with every mouse move; the node
    // waits at its last accepted place.
    if (!refusal.isEmpty() && last)
        emit refused(QStringLiteral("Не сделано: ") + refusal);
    // The selection follows the node it holds.
    nodes_ = {node};
}

void SchemeEditor::addBar(const Spot &from, const Spot &to) {
    // Leaves out bars of no length: the same node at both ends, the same free point twice, or a
    // free end that the grid pulled back beside the starting node. It must return before the macro
    // opens, or an empty step would enter the history.
    if ((from.node && to.node && *from.node == *to.node) ||
        (!from.node && !to.node && from.x == to.x && from.y == to.y) ||
        (from.node && !to.node && nodeAt(to.scene) == from.node))
        return;
    QUndoStack &history = document_.undoStack();
    // The macro makes the bar and the nodes added for it one step of undo. It must be closed
    // before undo is called below, as a stack cannot undo while a macro is open.
    history.beginMacro(QString::fromStdString(editOpName(K::AddElement)));
    bool done = true;
    const auto nodeOf = [&](const Spot &spot) -> std::int64_t {
        if (spot.node)
            return *spot.node;
        EditOp add;
        add.kind = K::AddNode;
        add.x = spot.x;
        add.y = spot.y;
        done = done && apply(add);
        // A new node takes the last number, so the node count is its number. After a refusal this
        // value is meaningless, and done keeps it from being used.
        return document_.model().NUzl;
    };
    EditOp bar;
    bar.kind = K::AddElement;
    bar.i = nodeOf(from);
    // The ends are resolved in turn, since each may add a node: with 4 nodes and two free ends, i
    // becomes 5 and j becomes 6. If the first fails, the second is not tried.
    bar.j = done ? nodeOf(to) : 0;
    bar.type = elementType_;
    bar.stiffness = stiffnessType_;
    done = done && apply(bar);
    history.endMacro();
    // Nothing of a bar that could not stand stays: the nodes added for it go.
    if (!done)
        history.undo();
}

// One of node and element must be set, as the element is read unchecked when there is no node.
// Without toggle the item replaces the selection; with it the item is added or taken out and the
// rest stays.
void SchemeEditor::select(std::optional<int> node, std::optional<int> element, bool toggle) {
    if (!toggle)
        clearSelection();
    std::set<int> &set = node ? nodes_ : elements_;
    const int item = node ? *node : *element;
    if (toggle && set.count(item))
        set.erase(item);
    else
        set.insert(item);
    repaint();
}

void SchemeEditor::clearSelection() {
    nodes_.clear();
    elements_.clear();
    repaint();
}

bool SchemeEditor::deleteSelection() {
    if (nodes_.empty() && elements_.empty())
        return false;
    // Copied because the undo handler clears the members when the history moves, while the loops
    // below still need the numbers.
    const std::set<int> nodes = nodes_, elements = elements_;
    QUndoStack &history = document_.undoStack();
    // Everything goes in one step of undo. The descending order matters: with bars 2 and 5 chosen,
    // deleting 2 first would turn 5 into 4, and the second deletion would hit another bar.
    history.beginMacro(QStringLiteral("удалить выбранное"));
    // From the highest numbers down, so that the numbers still to go stay as they were; the bars
    // first, as a node takes its own bars with it.
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        const Model &m = document_.model();
        // A bar of a node deleted below goes with it; one whose number moved is not chosen.
        if (*e > m.NElem)
            continue;
        EditOp del;
        del.kind = K::DeleteElement;
        del.element = *e;
        apply(del);
    }
    for (auto k = nodes.rbegin(); k != nodes.rend(); ++k) {
        EditOp del;
        del.kind = K::DeleteNode;
        del.node = *k;
        apply(del);
    }
    history.endMacro();
    clearSelection();
    return true;
}

// No value means the dialog was cancelled, and callers then change nothing. The values come in the
// order of the fields the caller gave to the dialog.
std::optional<std::vector<Real>> SchemeEditor::askValues(ValuesDialog &dialog) {
    if (platform_.runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.values();
}

// The menu lives on the stack, so a choice has to be made before popupMenu returns. The actions
// capture by value what the node held when the menu was opened.
void SchemeEditor::nodeMenu(int node, const QPoint &global) {
    const Model &m = document_.model();
    const std::size_t k = std::size_t(node) - 1;
    // What the node's supports hold now: each direction and its prescribed value.
    std::array<bool, 3> fixed{};
    std::array<Real, 3> values{};
    for (std::size_t i = 0; i < m.NPer && i < m.NZ.size(); ++i)
        if (dofNode(m.NZ[i]) == node) {
            const int d = dofDirection(m.NZ[i]);
            // Puts the directions in the order of the menu: direction 1 goes to slot 0 (X), 2 to
            // slot 1 (Y) and 0 to slot 2 (rotation).
            const std::size_t c = d == 0 ? 2 : std::size_t(d) - 1;
            fixed[c] = true;
            values[c] = i < m.PER.size() ? m.PER[i] : 0;
        }
    QMenu menu(window_);
    const QString names[] = {QStringLiteral("Опора по X"), QStringLiteral("Опора по Y"),
                             QStringLiteral("Опора от поворота")};
    for (std::size_t c = 0; c < 3; ++c) {
        QAction *toggle = menu.addAction(names[c]);
        toggle->setCheckable(true);
        toggle->setChecked(fixed[c]);
        // The operation carries all three directions, so the other two are sent as they were. With
        // X held, choosing Y sends X and Y held, and X keeps its prescribed value. A direction
        // newly held starts at 0.
        connect(toggle, &QAction::triggered, this, [this, node, fixed, values, c] {
            EditOp op;
            op.kind = K::SetSupport;
            op.node = node;
            op.fixed = fixed;
            op.fixed[c] = !fixed[c];
            op.values = values;
            if (!fixed[c])
                op.values[c] = 0;
            apply(op);
        });
    }
    connect(menu.addAction(QStringLiteral("Заданные перемещения…")), &QAction::triggered, this,
            [this, node, fixed, values] {
                ValuesDialog dialog(QStringLiteral("Опоры узла %1").arg(node),
                                    {{QStringLiteral("X"), values[0], fixed[0]},
                                     {QStringLiteral("Y"), values[1], fixed[1]},
                                     {QStringLiteral("Поворот, рад"), values[2], fixed[2]}},
                                    window_);
                const std::optional<std::vector<Real>> v = askValues(dialog);
                if (!v)
                    return;
                EditOp op;
                op.kind = K::SetSupport;
                op.node = node;
                for (std::size_t c = 0; c < 3; ++c) {
                    // Both the check mark and the value are read by row, so the rows above must
                    // stay in the order X, Y, rotation.
                    op.fixed[c] = dialog.checked(c);
                    op.values[c] = (*v)[c];
                }
                apply(op);
            });
    connect(menu.addAction(QStringLiteral("Узловая нагрузка…")), &QAction::triggered, this,
            [this, node, k] {
                const Model &m = document_.model();
                // Loads lie in threes by node: node 4 has k = 3 and reads entries 9, 10 and 11.
                ValuesDialog dialog(QStringLiteral("Нагрузка в узле %1").arg(node),
                                    {{QStringLiteral("Fx"), m.Nagr[3 * k]},
                                     {QStringLiteral("Fy"), m.Nagr[3 * k + 1]},
                                     {QStringLiteral("M"), m.Nagr[3 * k + 2]}},
                                    window_);
                const std::optional<std::vector<Real>> v = askValues(dialog);
                if (!v)
                    return;
                EditOp op;
                op.kind = K::SetNodalLoad;
                op.node = node;
                op.load = {(*v)[0], (*v)[1], (*v)[2]};
                apply(op);
            });
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Удалить узел")), &QAction::triggered, this,
            [this, node] {
                EditOp op;
                op.kind = K::DeleteNode;
                op.node = node;
                apply(op);
            });
    platform_.popupMenu(menu, global);
}

void SchemeEditor::elementMenu(int element, const QPoint &global) {
    const Model &m = document_.model();
    const std::size_t e = std::size_t(element) - 1;
    // One operation sets type and stiffness together, so each action that changes one sends the
    // other from here unchanged.
    const int type = m.TipElem[e], stiffness = m.TipJestk[e];
    QMenu menu(window_);
    QMenu *types = menu.addMenu(QStringLiteral("Тип элемента"));
    const QString typeNames[] = {QStringLiteral("1: без шарниров"),
                                 QStringLiteral("2: шарнир в конце J"),
                                 QStringLiteral("3: шарниры на концах")};
    for (int t = 1; t <= 3; ++t) {
        QAction *choice = types->addAction(typeNames[t - 1]);
        choice->setCheckable(true);
        choice->setChecked(t == type);
        connect(choice, &QAction::triggered, this, [this, element, t, stiffness] {
            EditOp op;
            op.kind = K::SetElement;
            op.element = element;
            op.type = t;
            op.stiffness = stiffness;
            apply(op);
        });
    }
    connect(menu.addAction(QStringLiteral("Тип жесткости…")), &QAction::triggered, this,
            [this, element, type, stiffness] {
                ValuesDialog dialog(QStringLiteral("Элемент %1").arg(element),
                                    {{QStringLiteral("Тип жесткости"), Real(stiffness)}}, window_);
                const std::optional<std::vector<Real>> v = askValues(dialog);
                if (!v)
                    return;
                EditOp op;
                op.kind = K::SetElement;
                op.element = element;
                op.type = type;
                // The dialog gives a real number while types are whole, so the nearest is taken:
                // 2.6 becomes 3.
                op.stiffness = std::int64_t(std::llround((*v)[0]));
                apply(op);
            });
    connect(menu.addAction(QStringLiteral("Распределенная нагрузка…")), &QAction::triggered, this,
            [this, element, e] {
                const Model &m = document_.model();
                ValuesDialog dialog(QStringLiteral("Нагрузка на элемент %1").arg(element),
                                    {{QStringLiteral("Поперечная, Qy"), m.Qy[e]},
                                     {QStringLiteral("Продольная, Qx"), m.Qx[e]}},
                                    window_);
                const std::optional<std::vector<Real>> v = askValues(dialog);
                if (!v)
                    return;
                EditOp op;
                op.kind = K::SetDistributedLoad;
                op.element = element;
                op.qy = (*v)[0];
                op.qx = (*v)[1];
                apply(op);
            });
    // Serves the commands that need nothing but the bar's number. The inner lambda copies the
    // number and the kind, as it runs after this call has ended.
    const auto simple = [&](const QString &text, K kind) {
        connect(menu.addAction(text), &QAction::triggered, this, [this, element, kind] {
            EditOp op;
            op.kind = kind;
            op.element = element;
            apply(op);
        });
    };
    simple(QStringLiteral("Развернуть"), K::ReverseElement);
    simple(QStringLiteral("Разделить пополам"), K::SplitElement);
    menu.addSeparator();
    simple(QStringLiteral("Удалить элемент"), K::DeleteElement);
    platform_.popupMenu(menu, global);
}

// Draws in viewport coordinates, mapping scene points through toView, so marks and pens keep their
// pixel size at any zoom. Later parts cover earlier ones: grid, nodes, selection, then the
// gesture.
void SchemeEditor::paintOverlay(QPainter &painter) const {
    if (!active_)
        return;
    const Model &m = document_.model();
    const SchemeMapping &g = view_.mapping();
    const QTransform toView = surface_.viewportTransform();
    const QRect view = surface_.viewport()->rect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The grid, faint, where its points lie at least 6 pixels apart.
    const Real tek = std::fabs(g.MastabTek);
    // At 20 pixels to a unit a step of 0.5 gives points 10 pixels apart and is drawn, while 0.25
    // gives 5 and is not. The limit also bounds how many points are collected.
    if (snapStep_ > 0 && tek > 0 && tek * Real(snapStep_) >= 6) {
        const QRectF shown = toView.inverted().mapRect(QRectF(view));
        const Real step = Real(snapStep_);
        // The inverse of sceneOf at the corners of the visible area. The loops take the smaller
        // and larger of each pair, so they do not depend on the sign of the scale.
        const auto [x0, y1] = std::pair{(Real(shown.left()) - g.SdvigX) / g.MastabTek,
                                        (g.SdvigY - Real(shown.top())) / g.MastabTek};
        const auto [x1, y0] = std::pair{(Real(shown.right()) - g.SdvigX) / g.MastabTek,
                                        (g.SdvigY - Real(shown.bottom())) / g.MastabTek};
        painter.setPen(QPen(QColor(190, 190, 190), 0));
        QVector<QPointF> points;
        // Starts at the first whole step inside the view: from 0.7 with a step of 0.5, the
        // quotient 1.4 rounds up to 2, which gives 1.0. The points thus stay on the multiples that
        // spotAt snaps to.
        for (Real x = std::ceil(std::min(x0, x1) / step) * step; x <= std::max(x0, x1); x += step)
            for (Real y = std::ceil(std::min(y0, y1) / step) * step; y <= std::max(y0, y1);
                 y += step)
                points.push_back(toView.map(sceneOf(x, y)));
        painter.drawPoints(points);
    }
    // The nodes, so that one without bars can be found and taken.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    // Widened a little, so that a node just outside the edge still shows the part of its square
    // that reaches into view.
    const QRectF shownScene = toView.inverted().mapRect(QRectF(view)).adjusted(-3, -3, 3, 3);
    for (std::size_t k = 0; k < m.NUzl && k < g.XPix.size() && k < g.YPix.size(); ++k)
        if (shownScene.contains(g.XPix[k], g.YPix[k]))
            painter.drawRect(
                QRectF(toView.map(QPointF(g.XPix[k], g.YPix[k])) - QPointF(2, 2), QSizeF(4, 4)));
    // The selection, in a colour no bar has (bars are blue, green or red), wide enough to show
    // beside the bar it covers.
    const QColor chosen(210, 0, 210, 170);
    painter.setPen(QPen(chosen, 6, Qt::SolidLine, Qt::RoundCap));
    // The stored numbers are checked against the model before they index its arrays.
    for (int e : elements_)
        if (e <= m.NElem && m.inNodeRange(m.NI[std::size_t(e) - 1]) &&
            m.inNodeRange(m.NJ[std::size_t(e) - 1]))
            painter.drawLine(toView.map(sceneOfNode(m.NI[std::size_t(e) - 1])),
                             toView.map(sceneOfNode(m.NJ[std::size_t(e) - 1])));
    painter.setPen(QPen(chosen, 2));
    painter.setBrush(Qt::NoBrush);
    for (int k : nodes_)
        if (k <= m.NUzl)
            painter.drawRect(QRectF(toView.map(sceneOfNode(k)) - QPointF(5, 5), QSizeF(10, 10)));
    // The bar or the band being drawn.
    if (gesture_ == Gesture::Bar) {
        painter.setPen(QPen(QColor(0, 0, 240), 1, Qt::DashLine));
        // The line follows the bare pointer; its end snaps to a node or the grid only at the
        // release.
        painter.drawLine(toView.map(pressSpot_.scene), toView.map(pointer_));
    } else if (gesture_ == Gesture::Band) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(
            QRectF(toView.map(surface_.mapToScene(pressAt_)), toView.map(pointer_)).normalized());
    }
    painter.restore();
}

} // namespace strovik
