#include "view/schemeview.h"

#include "document/document.h"
#include "model/modeledit.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/kindstyle.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <limits>

namespace strovik {

SchemeView::SchemeView(Document &document, Platform &platform, QObject *parent)
    : QObject(parent), document_(document), platform_(platform) {
    scene_ = new QGraphicsScene(this);
    // The scene holds one item per glyph kind, which finds and paints its own glyphs: with the
    // 524 280 glyphs of the largest model as scene items, every removal scanned the scene's lists
    // and freeing them took minutes. With six items there is nothing for an index to sort.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    layers_ = std::make_unique<SchemeLayers>(*scene_);
    // The side a support link is drawn on is the drawing's, kept in the glyph codes until a build
    // derives them again: the meaning of the model stays.
    layers_->supportSideChosen = [this](std::size_t entry, std::int32_t code) {
        if (entry < mapping_.KodOpor.size())
            mapping_.KodOpor[entry] = code;
    };
    diagramGlyphs_ = std::make_unique<DiagramGlyphs>();
    mapping_.XPix.assign(document_.model().NUzl, 0);
    mapping_.YPix.assign(document_.model().NUzl, 0);
    connect(&document_, &Document::modelAboutToBeReplaced, this, &SchemeView::freeGlyphs);
    connect(&document_, &Document::modelReplaced, this, &SchemeView::modelReplaced);
    connect(&document_, &Document::modelChanged, this, &SchemeView::modelChanged);
    connect(&document_, &Document::rebuildWanted, this, &SchemeView::rebuild);
    connect(&document_, &Document::kindStyleChanged, this, &SchemeView::applyKindStyle);
    // A view made of a document that holds a model draws it at once.
    const Model &m = document_.model();
    if (document_.settings().Risovat && (m.NUzl > 0 || m.NElem > 0))
        rebuild();
}

SchemeView::~SchemeView() {
    // The glyphs go before the layers that own their scene items.
    freeGlyphs();
}

SchemeContext SchemeView::schemeContext() {
    return SchemeContext{document_.model(), document_.settings(), *layers_, platform_, mapping_};
}

void SchemeView::freeGlyphs() {
    SchemeContext c = schemeContext();
    UbratNum(c);
    UbratSila(c);
    UbratElem(c);
    UbratZnac(c);
    UbratOpor(c);
    UbratEpur(c, *diagramGlyphs_);
    drawnDiagram_.reset();
}

void SchemeView::modelReplaced(bool held) {
    const Model &m = document_.model();
    mapping_.XPix.assign(m.NUzl, 0);
    mapping_.YPix.assign(m.NUzl, 0);
    heldMapping_ = held;
    if (held)
        mapping_.MastabTek = 0;
}

void SchemeView::fadeDiagram(bool faded) {
    for (const int type : {kEpurGlyphType, kDeformGlyphType})
        layers_->setKindFaded(SchemeLayers::kindOfType(type), faded);
}

bool SchemeView::diagramFaded() const {
    return layers_->kindFaded(SchemeLayers::kindOfType(kEpurGlyphType));
}

void SchemeView::applyKindStyle(GlyphKind kind) {
    SchemeContext c = schemeContext();
    strovik::applyKindStyle(c, *diagramGlyphs_, kind);
}

void SchemeView::rebuild() {
    const Document &d = document_;
    const Model &m = d.model();
    const DisplaySettings &s = d.settings();
    // A diagram is drawn only from a result of the model as it is; while the worker solves the
    // edited model, the diagram before the edit stays as it stands.
    const bool diagramPending = d.diagramPending();
    std::optional<DiagramKind> diagram = d.shownDiagram();
    if (diagram && !diagramPending && !d.solved())
        diagram.reset();
    diagramMode_ = 'q';
    if (diagram) {
        constexpr char kModes[] = {'M', 'Q', 'N', 'D'};
        diagramMode_ = kModes[int(*diagram)];
    }
    SchemeContext c = schemeContext();
    std::optional<SchemeLayers::HeldRepaints> held(std::in_place, *layers_);
    const bool fits = placeNodes();
    SozdatElem(c, diagramMode_);
    SozdatNum(c);
    // The loads stand aside while a diagram is shown: their values would mix with its values.
    if (diagram)
        UbratSila(c);
    else
        SozdatSila(c);
    // Derived again so that every support side chosen by double click is undone.
    PostrKodOpor(m, mapping_.KodOpor);
    SozdatOpor(c);
    // The value labels read the diagram factor when they are created.
    PostrKoefEpur(m, s.VysotaEpur, mapping_.MaxQy, mapping_.KoefEpur);
    SozdatZnac(c, diagramMode_);
    if (diagram) {
        if (!diagramPending)
            SozdatEpur(c, *diagramGlyphs_, d.solved()->input, d.solved()->result, *diagram,
                       d.momentConvention());
        else
            RazmestEpur(c, *diagramGlyphs_);
    } else {
        UbratEpur(c, *diagramGlyphs_);
    }
    drawnDiagram_ = diagram;
    fadeDiagram(diagram && diagramPending);
    held.reset();
    emit changed();
    if (!fits)
        document_.report(QString::fromUtf8(kSchemeDoesNotFitMessage));
}

bool SchemeView::placedAtMapping() const {
    // A mapping too coarse for the points of a single spot is no mapping to edit with.
    constexpr Real kMostPixelsPerUnit = 1e7L;
    return mapping_.MastabTek != 0 && std::fabs(mapping_.MastabTek) < kMostPixelsPerUnit;
}

bool SchemeView::placeNodes() {
    const Model &m = document_.model();
    const std::int32_t height = document_.settings().VysotaEpur;
    const int fieldWidth = document_.fieldWidth(), fieldHeight = document_.fieldHeight();
    if (heldMapping_) {
        // The scheme stays where it is while it is edited; a mapping that would put a node beyond
        // the pixel range gives way to the fit, and a model without extent gets a mapping of its
        // own.
        if (placedAtMapping() && placeWithMapping(m, mapping_))
            return true;
        PostrMastab(m, mapping_, fieldWidth, fieldHeight, height);
        const bool extent = m.NUzl > 0 && (m.Xmax > m.Xmin || m.Ymax > m.Ymin);
        if (!extent || !PostrPix(m, mapping_, scalePercent_)) {
            // A unit of the model 100 pixels long at 100 %, the lowest, leftmost node at the
            // field's bottom-left corner.
            const Real tek = Real(scalePercent_);
            const Real x0 = m.NUzl > 0 ? m.Xmin : 0, y0 = m.NUzl > 0 ? m.Ymin : 0;
            mapping_.MastabTek = tek;
            mapping_.SdvigX = mapping_.PixLeft - tek * x0;
            mapping_.SdvigY = mapping_.PixBottom + tek * y0;
            if (placeWithMapping(m, mapping_))
                return true;
        } else {
            return true;
        }
    }
    PostrMastab(m, mapping_, fieldWidth, fieldHeight, height);
    if (PostrPix(m, mapping_, scalePercent_))
        return true;
    // A percentage the scale accepted can put nodes beyond 32-bit pixels once the field has
    // grown; the build falls back to the default scale, as a refused scale does.
    scalePercent_ = 50.0;
    if (PostrPix(m, mapping_, scalePercent_))
        return true;
    // Not even the default scale maps the model: its extent is too small for the fit.
    placeNodesAtFieldCorner(m, mapping_);
    return false;
}

bool SchemeView::placeAtScale(double percent, bool &fits) {
    const Model &m = document_.model();
    // The scale is a 64-bit real; a number beyond its range is as unusable as a text.
    if (!(std::fabs(percent) <= std::numeric_limits<double>::max()))
        return false;
    scalePercent_ = percent;
    PostrMastab(m, mapping_, document_.fieldWidth(), document_.fieldHeight(),
                document_.settings().VysotaEpur);
    if (!PostrPix(m, mapping_, scalePercent_)) {
        if (fitsAtScale(m, mapping_, 50.0))
            return false; // the percentage is to blame
        placeNodesAtFieldCorner(m, mapping_);
        fits = false;
    }
    SchemeContext c = schemeContext();
    const SchemeLayers::HeldRepaints held(*layers_);
    RazmestElem(c);
    RazmestNum(c);
    RazmestSila(c);
    SozdatZnac(c, diagramMode_);
    RazmestOpor(c);
    RazmestEpur(c, *diagramGlyphs_);
    return true;
}

bool SchemeView::setScale(double percent) {
    // Set when the number is good but the model cannot be mapped at any scale: the user is told
    // that, not that the number was wrong.
    bool fits = true;
    heldMapping_ = false;
    if (!placeAtScale(percent, fits)) {
        scalePercent_ = 50.0;
        return false;
    }
    emit changed();
    if (!fits)
        document_.report(QString::fromUtf8(kSchemeDoesNotFitMessage));
    return true;
}

bool SchemeView::setScaleText(const QString &text) {
    const std::optional<Real> value = readDecimalNumber(text.toStdString(), userDecimalSeparator());
    const bool ok = value && std::fabs(*value) <= Real(std::numeric_limits<double>::max()) &&
                    setScale(double(*value));
    if (!ok) {
        scalePercent_ = 50.0;
        document_.report(scaleRefusedMessage(text));
    }
    return ok;
}

QRect SchemeView::sceneArea() const {
    // A field without area would leave the view nothing to scroll: it counts as one pixel.
    return QRect(0, 0, std::max(document_.fieldWidth(), 1), std::max(document_.fieldHeight(), 1)) |
           layers_->extent();
}

bool SchemeView::scaleFits(double percent) {
    // The fit scale as the field in force gives it, which placeAtScale works from.
    const Model &m = document_.model();
    PostrMastab(m, mapping_, document_.fieldWidth(), document_.fieldHeight(),
                document_.settings().VysotaEpur);
    return fitsAtScale(m, mapping_, percent);
}

std::optional<QPointF> SchemeView::zoomAbout(double factor, const QPointF &schemePoint) {
    // A negative scale turns the scheme about; zooming keeps the turn.
    const double percent = scalePercent_ * factor;
    if (!std::isfinite(percent) || percent == 0 ||
        (factor < 1 && std::fabs(percent) < kSmallestZoomPercent))
        return std::nullopt;
    if (!scaleFits(percent))
        return std::nullopt;
    // The model point under the scheme point: scheme x = tek X + SdvigX, scheme y = -tek Y +
    // SdvigY.
    const Real tek = mapping_.MastabTek;
    const bool mapped = tek != 0;
    const Real x = mapped ? (Real(schemePoint.x()) - mapping_.SdvigX) / tek : 0;
    const Real y = mapped ? (mapping_.SdvigY - Real(schemePoint.y())) / tek : 0;
    if (!setScale(percent))
        return std::nullopt;
    if (!mapped || mapping_.MastabTek == 0)
        return schemePoint;
    return QPointF(double(mapping_.MastabTek * x + mapping_.SdvigX),
                   double(mapping_.SdvigY - mapping_.MastabTek * y));
}

std::optional<QRect> SchemeView::fitInView(const QSize &view) {
    const Model &m = document_.model();
    const Real spanX = m.Xmax - m.Xmin, spanY = m.Ymax - m.Ymin;
    const auto fitting = [&view](const QRect &extent) {
        return extent.width() <= view.width() && extent.height() <= view.height();
    };
    // What the glyphs add around the nodes (texts, symbols, load diagrams) keeps its size at
    // every scale; what lies between the nodes grows with it. The scale that fits the one and the
    // other is found from the extent at the scale in force, then checked at the new one, which
    // rounding and the few glyphs that do grow may have made a little too large.
    double fittingPercent = 0; // the largest scale tried at which the scheme fits (0: none)
    for (int round = 0; round < 4; ++round) {
        const QRect extent = layers_->extent();
        if (extent.isEmpty())
            return std::nullopt;
        const Real tek = std::fabs(mapping_.MastabTek);
        if (!(tek > 0) || (spanX <= 0 && spanY <= 0))
            return extent;
        const bool fits = fitting(extent);
        if (fits && std::fabs(scalePercent_) > std::fabs(fittingPercent))
            fittingPercent = scalePercent_;
        Real wanted = std::numeric_limits<Real>::infinity();
        if (spanX > 0)
            wanted = std::min(wanted, (view.width() - (extent.width() - tek * spanX)) / spanX);
        if (spanY > 0)
            wanted = std::min(wanted, (view.height() - (extent.height() - tek * spanY)) / spanY);
        double factor = double(wanted / tek);
        if (fits && factor < 1.02)
            return extent;
        if (!fits)
            factor = std::min(factor, 0.98);
        double percent = scalePercent_ * factor;
        if (std::fabs(percent) < kSmallestZoomPercent)
            percent = std::copysign(kSmallestZoomPercent, scalePercent_);
        if (percent == scalePercent_ || !scaleFits(percent) || !setScale(percent))
            return extent;
    }
    if (!fitting(layers_->extent()) && fittingPercent != 0)
        setScale(fittingPercent);
    return layers_->extent();
}

std::pair<Real, Real> SchemeView::modelPoint(const QPointF &schemePoint) {
    const Model &m = document_.model();
    const bool extent = m.NUzl > 0 && (m.Xmax > m.Xmin || m.Ymax > m.Ymin);
    if (!heldMapping_ && (!extent || mapping_.MastabTek == 0)) {
        heldMapping_ = true;
        rebuild();
    }
    const Real tek = mapping_.MastabTek;
    if (tek == 0)
        return {0, 0};
    return {(Real(schemePoint.x()) - mapping_.SdvigX) / tek,
            (mapping_.SdvigY - Real(schemePoint.y())) / tek};
}

void SchemeView::refit() {
    heldMapping_ = false;
    rebuild();
}

void SchemeView::modelChanged(const ModelChange *change, bool newDiagram) {
    const Model &m = document_.model();
    const bool drawing = document_.settings().Risovat;
    // A scheme point for every node; those of nodes added or renumbered are placed below.
    mapping_.XPix.resize(m.NUzl);
    mapping_.YPix.resize(m.NUzl);
    // The diagram before the edit stays, faded, while the worker solves the edited model.
    if (document_.diagramPending())
        fadeDiagram(true);
    // A node moved with no other diagram to draw than the one on the scheme: only what stands on
    // it moves. The mapping in force holds from now on, whether the scheme was placed by an edit
    // or by the fit.
    const bool sameDiagram = !newDiagram && drawnDiagram_ == document_.shownDiagram();
    if (change && sameDiagram && placedAtMapping()) {
        if (const std::optional<std::size_t> k = change->movedNode()) {
            heldMapping_ = true;
            if (!drawing || placeMovedNode(*k)) {
                emit changed();
                return;
            }
        }
    }
    // A model replaced as a whole is fitted to the field as an opened file is.
    heldMapping_ = !(change && change->replacesModel());
    if (drawing)
        rebuild();
}

bool SchemeView::placeMovedNode(std::size_t k) {
    SchemeLayers &layers = *layers_;
    const Model &m = document_.model();
    // The scheme must be the model's: one glyph slot per node and element.
    if (layers.arNum.size() != m.NUzl || layers.arElem.size() != m.NElem ||
        layers.arSila.size() != 3 * std::size_t(m.NUzl) || k >= m.NUzl ||
        !placeNodeWithMapping(m, mapping_, k))
        return false;
    // Each glyph reports the few pixels it leaves and takes: holding the repaints would report
    // each kind's whole extent instead.
    SchemeContext c = schemeContext();
    const std::int32_t node = std::int32_t(k) + 1;
    if (layers.arNum[k])
        layers.arNum[k]->placeAtNode();
    for (std::size_t f = 3 * k; f < 3 * k + 3; ++f)
        if (layers.arSila[f] && m.Nagr[f] != 0)
            layers.arSila[f]->placeAtNode();
    for (TOpora *support : layers.arOpora)
        if (support && support->Tag == node)
            support->placeAtNode();
    std::vector<std::int32_t> bars;
    for (std::size_t e = 0; e < m.NElem; ++e)
        if ((m.NI[e] == node || m.NJ[e] == node) && layers.arElem[e]) {
            layers.arElem[e]->followNodes();
            bars.push_back(std::int32_t(e) + 1);
        }
    // The load values stand beside their bars.
    RazmestZnacOfElements(c, bars);
    return true;
}

} // namespace strovik
