#include "scheme/layers.h"

#include "platform/platform.h"
#include "scheme/glyph.h"

#include <QGraphicsScene>

namespace strovik {

SchemeLayers::SchemeLayers(QGraphicsScene &scene) : scene_(scene) {}

SchemeLayers::~SchemeLayers() = default;

void SchemeLayers::addGlyph(Glyph *glyph) {
    scene_.addItem(glyph);
}

void SchemeLayers::destroyGlyph(Glyph *glyph) {
    delete glyph;
}

std::vector<Glyph *> SchemeLayers::glyphsInStackingOrder() const {
    std::vector<Glyph *> glyphs;
    const QList<QGraphicsItem *> items = scene_.items(Qt::AscendingOrder);
    glyphs.reserve(std::size_t(items.size()));
    for (QGraphicsItem *item : items)
        if (auto *glyph = dynamic_cast<Glyph *>(item))
            glyphs.push_back(glyph);
    return glyphs;
}

void SchemeContext::pumpOnce() const {
    platform.processEvents();
}

PumpEvents SchemeContext::pumpEvents() const {
    Platform *p = &platform;
    return [p] { p->processEvents(); };
}

} // namespace strovik
