#pragma once

#include "model/model.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>
#include <set>
#include <vector>

class QMouseEvent;
class QPainter;
class QWidget;

namespace strovik {

class Document;
class DrawingSurface;
class SchemeView;
class Platform;
class ValuesDialog;

// The model edited on the scheme with the mouse, while the edit mode is on. What each gesture does:
// - a click on empty space adds a node there, snapped to the grid (if one is chosen) or to a node
//   within kSnapPixels;
// - a drag from an unselected node, or from empty space (a node is added there), to a node or to
//   empty space adds a bar of the chosen element and stiffness type; all of it is one command;
// - a drag from a selected node moves it, its bars following, as one command however long;
// - a click on a node or a bar selects it, with Ctrl adds it to the selection or takes it out;
//   a drag with Shift from empty space selects what a rubber band encloses;
// - the right button opens the node's or the bar's menu;
// - hovering names the node or the bar under the pointer in the status bar.
// Every change goes through the document as an edit, so it can be undone. Over the scheme the
// surface draws what paintOverlay paints: the grid, the selection, the bar or the band being
// drawn.
class SchemeEditor : public QObject {
    Q_OBJECT
public:
    SchemeEditor(Document &document, SchemeView &view, DrawingSurface &surface, Platform &platform,
                 QWidget *window);

    void setActive(bool on);
    bool active() const { return active_; }
    // The grid step in model units; 0 for none.
    void setSnapStep(double step);
    double snapStep() const { return snapStep_; }
    void setElementType(int type) { elementType_ = type; }
    void setStiffnessType(int stiffness) { stiffnessType_ = stiffness; }
    int elementType() const { return elementType_; }
    int stiffnessType() const { return stiffnessType_; }

    const std::set<int> &selectedNodes() const { return nodes_; }
    const std::set<int> &selectedElements() const { return elements_; }
    // Deletes the selected bars and nodes as one command; false when nothing was selected.
    bool deleteSelection();
    void clearSelection();

    // The surface's mouse events in edit mode; true when the editor took the event.
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    // Escape: the gesture under way is dropped, then the selection.
    bool cancel();
    // Paints over the scheme, in viewport coordinates.
    void paintOverlay(QPainter &painter) const;

    // The node (1-based) within kSnapPixels of a scheme point, the nearest; the bar within
    // kBarPixels.
    std::optional<int> nodeAt(const QPointF &scene, int except = 0) const;
    std::optional<int> elementAt(const QPointF &scene) const;

    static constexpr int kSnapPixels = 8;
    static constexpr int kBarPixels = 4;

signals:
    // What lies under the pointer, for the status bar (empty over nothing).
    void hovered(const QString &text);
    // An edit was refused: the reason, for the status bar.
    void refused(const QString &text);

private:
    // A point the pointer chose: an existing node, or a model point (snapped) and where the
    // scheme draws it.
    struct Spot {
        std::optional<int> node;
        Real x = 0, y = 0;
        QPointF scene;
    };
    enum class Gesture { None, Pressed, Moving, Bar, Band };

    Spot spotAt(const QPointF &scene, int except = 0);
    QPointF sceneOf(Real x, Real y) const;
    QPointF sceneOfNode(int node) const;
    QString describe(const QPointF &scene) const;
    // Applies the edit; a refusal is told and false returned.
    bool apply(const struct EditOp &op);
    void addBar(const Spot &from, const Spot &to);
    void moveTo(const QPointF &scene, bool last);
    // The numbers of the dialog run modally; none when it was cancelled.
    std::optional<std::vector<Real>> askValues(ValuesDialog &dialog);
    void nodeMenu(int node, const QPoint &global);
    void elementMenu(int element, const QPoint &global);
    void select(std::optional<int> node, std::optional<int> element, bool toggle);
    void repaint();

    Document &document_;
    SchemeView &view_;
    DrawingSurface &surface_;
    Platform &platform_;
    QWidget *window_;
    bool active_ = false;
    double snapStep_ = 0;
    int elementType_ = 1;
    int stiffnessType_ = 1;
    std::set<int> nodes_, elements_;

    Gesture gesture_ = Gesture::None;
    QPoint pressAt_; // viewport point of the press
    Spot pressSpot_;
    std::optional<int> pressElement_;
    Qt::KeyboardModifiers pressModifiers_;
    QPointF pointer_; // scheme point of the pointer during a gesture
    // The command a node's drag extends, so that a whole drag is one step of the history.
    int dragSerial_ = 0;
};

} // namespace strovik
