#include "fuzz/schemecheck.h"

#include "model/displaysettings.h"
#include "model/model.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "scheme/geometry.h"
#include "scheme/layers.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

namespace strovik::fuzz {

std::string checkSchemeBuild(std::string_view bytes) {
    Model m;
    ChtenieDatFromBytes(m, bytes);
    if (m.NUzl > kLargestBuiltModel || m.NElem > kLargestBuiltModel || m.NPer > kLargestBuiltModel)
        return {};
    DisplaySettings settings;
    ScriptedPlatform platform;
    QGraphicsScene scene(0, 0, settings.HRange, settings.VRange);
    {
        SchemeLayers layers(scene);
        SchemeMapping g;
        g.XPix.assign(m.NUzl, 0);
        g.YPix.assign(m.NUzl, 0);
        SchemeContext c{m, settings, layers, platform, g};
        // The build's steps, in its order, with its fall-backs for a scale that cannot be used.
        PostrMastab(m, g, settings.HRange, settings.VRange, settings.VysotaEpur);
        if (!PostrPix(m, g, 50.0))
            placeNodesAtFieldCorner(m, g);
        SozdatElem(c, 'q');
        SozdatNum(c);
        SozdatSila(c);
        PostrKodOpor(m, g.KodOpor);
        SozdatOpor(c);
        PostrKoefEpur(m, settings.VysotaEpur, g.MaxQy, g.KoefEpur);
        SozdatZnac(c, 'q');
        // Painted whole and, at twice the size, in a corner: the hatch loop bounds depend on the
        // visible area.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            scene.render(&painter, QRectF(0, 0, 300, 200), scene.sceneRect());
        }
        {
            QPainter painter(&image);
            scene.render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 150, 100));
        }
        UbratNum(c);
        UbratSila(c);
        UbratElem(c);
        UbratZnac(c);
        UbratOpor(c);
    }
    return {};
}

} // namespace strovik::fuzz
