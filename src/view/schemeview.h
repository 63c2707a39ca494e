#pragma once

// A view of a document: the scheme drawn from its model, settings and solve (a scene of glyph
// layers and the glyphs of the diagram shown), with the mapping that puts the model on the
// scheme and the scale of this view. It follows the document's signals and changes nothing of
// the document but its queue of messages; the document does not know its views, and one
// document may have several (the main window's, one a batch command draws with).
//
// Every operation runs to its end before it returns and opens no window: what it has to tell the
// user goes to the document's queue of messages.

#include "analysis/diagram.h"
#include "model/displaysettings.h"
#include "model/model.h"
#include "scheme/geometry.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QGraphicsScene;

namespace strovik {

class Document;
class ModelChange;
class Platform;
class SchemeLayers;
struct DiagramGlyphs;
struct SchemeContext;

class SchemeView : public QObject {
    Q_OBJECT
public:
    // Draws the document's model at once when it holds one and drawing is on.
    SchemeView(Document &document, Platform &platform, QObject *parent = nullptr);
    ~SchemeView() override;

    Document &document() { return document_; }
    const Document &document() const { return document_; }

    // The scheme: its scene, the glyph layers and the glyphs of the diagram shown.
    QGraphicsScene &scene() const { return *scene_; }
    SchemeLayers &layers() { return *layers_; }
    DiagramGlyphs &diagramGlyphs() { return *diagramGlyphs_; }
    // Where the scheme puts the model: the field, the scale, each node's scheme point, and the
    // drawing's own codes.
    const SchemeMapping &mapping() const { return mapping_; }
    // The scale in per cent of the fit scale.
    double scalePercent() const { return scalePercent_; }
    // The diagram mode of the scheme: 'q' the scheme with its loads, 'M', 'Q', 'N' or 'D'.
    char diagramMode() const { return diagramMode_; }
    // Whether the diagram on the scheme is shown faded: one of the model before an edit, while
    // the edited model is solved on the worker.
    bool diagramFaded() const;

    // Builds the scheme anew from the document with the settings in force (also while drawing is
    // off, as the settings window's apply does).
    void rebuild();
    // Applies a scale of the given per cent: the scheme re-placed. False, with the scale back at
    // 50 and nothing re-placed, when the value cannot scale the model (not finite, or nodes that
    // would leave the 32-bit pixel range while the default scale maps them).
    bool setScale(double percent);
    // The same for a text typed by the user, in the user's or the point's decimal notation;
    // a refusal is told with scaleRefusedMessage.
    bool setScaleText(const QString &text);

    // The area a view scrolls over: the drawing field united with every glyph's rectangle, in
    // scheme pixels.
    QRect sceneArea() const;
    // Zooms by factor about a scheme point through the scale operation (setScale): returns where
    // the model point that lay there lies now. Nothing changes, and nothing is returned, when the
    // new scale would take the scheme below kSmallestZoomPercent or out of the pixel range.
    std::optional<QPointF> zoomAbout(double factor, const QPointF &schemePoint);
    static constexpr double kSmallestZoomPercent = 1;
    // Applies the scale at which the whole scheme, glyphs included, fits a view of the size (as
    // near as the glyphs allow) and returns the rectangle to show; nothing when there is no glyph.
    std::optional<QRect> fitInView(const QSize &view);
    // The model point under a scheme point, with the mapping the scheme is drawn with (one is
    // chosen for a model without nodes).
    std::pair<Real, Real> modelPoint(const QPointF &schemePoint);
    // Puts the whole scheme anew at the field as an opened file is (the mapping of the edits
    // forgotten).
    void refit();

signals:
    // The scheme was built or re-placed: a widget showing it repaints.
    void changed();

private:
    // The document's model is about to be replaced as a whole: the glyphs, which read it, go.
    void freeGlyphs();
    // A model read or begun anew: every node at the scheme point (0, 0) until it is placed; the
    // mapping of the edits kept only for a new project.
    void modelReplaced(bool held);
    // Draws the model after a command changed it: the nodes kept where the mapping puts them.
    void modelChanged(const ModelChange *change, bool newDiagram);
    // Puts a moved node and what stands on it where the mapping now places them; false when the
    // scheme must be built anew instead. A speed-up of the build for the moves of a drag: the
    // glyphs of the node, of its supports and forces, of its bars and their value labels are
    // placed again, which leaves the scheme glyph for glyph as a build with the same mapping
    // draws it (a test compares the two).
    bool placeMovedNode(std::size_t k);
    // Whether the nodes are placed by a mapping that an edit can keep.
    bool placedAtMapping() const;
    // Places the nodes for a build: with the mapping of the edits while it holds, otherwise at
    // the fit and the scale; false when not even the default scale maps them.
    bool placeNodes();
    bool placeAtScale(double percent, bool &fits);
    // Whether setScale(percent) would place the nodes rather than refuse the scale and put it
    // back at 50 %.
    bool scaleFits(double percent);
    // Fades the diagram kinds while the diagram shown is one of the model before an edit.
    void fadeDiagram(bool faded);
    void applyKindStyle(GlyphKind kind);
    SchemeContext schemeContext();

    Document &document_;
    Platform &platform_;
    QGraphicsScene *scene_ = nullptr;
    std::unique_ptr<SchemeLayers> layers_;
    std::unique_ptr<DiagramGlyphs> diagramGlyphs_;
    SchemeMapping mapping_;
    double scalePercent_ = 50.0;
    char diagramMode_ = 'q';
    // The diagram the glyphs on the scheme show.
    std::optional<DiagramKind> drawnDiagram_;
    // The nodes are placed with the mapping in force rather than at the fit: set by an edit,
    // cleared by a read, a scale change and a refit.
    bool heldMapping_ = false;
};

} // namespace strovik
