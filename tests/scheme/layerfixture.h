#pragma once

// A scene with its glyph layers over a model built node by node, for the tests of the force,
// support, node-number and value-label layers; node pixels are set directly, as a build would.

#include "model/displaysettings.h"
#include "model/model.h"
#include "platform/scriptedplatform.h"
#include "scheme/glyph.h"
#include "scheme/layers.h"
#include "support/viewmouse.h"

#include <QColor>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace strovik::glyphtest {

class LayerFixture : public ::testing::Test {
protected:
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    QGraphicsScene scene{0, 0, 1500, 1000};
    SchemeLayers layers{scene};
    SchemeMapping mapping;
    SchemeContext context{model, settings, layers, platform, mapping};

    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(savedLocale_); }

    // Adds a node at model point (x, y) drawn at scheme point (px, py); returns its number.
    int addNode(int px, int py, Real x = 0, Real y = 0) {
        model.X.push_back(x);
        model.Y.push_back(y);
        mapping.XPix.push_back(px);
        mapping.YPix.push_back(py);
        model.SvobUzel.push_back(1);
        model.Nagr.insert(model.Nagr.end(), 3, Real(0));
        model.NUzl = Count(model.X.size());
        return model.NUzl;
    }

    // Adds an element from node i to node j with its length from the model points.
    int addElement(int i, int j, Real qx = 0, Real qy = 0) {
        model.NI.push_back(i);
        model.NJ.push_back(j);
        model.TipElem.push_back(1);
        model.TipJestk.push_back(1);
        const bool known = i >= 1 && i <= model.NUzl && j >= 1 && j <= model.NUzl;
        model.Dlina.push_back(
            known ? std::hypot(model.X[j - 1] - model.X[i - 1], model.Y[j - 1] - model.Y[i - 1])
                  : Real(0));
        model.Qx.push_back(qx);
        model.Qy.push_back(qy);
        model.NElem = Count(model.NI.size());
        return model.NElem;
    }

    // Adds a prescribed displacement with the support glyph code the build would derive.
    void addSupport(std::int32_t kod) {
        mapping.KodOpor.push_back(kod);
        model.NZ.push_back(0);
        model.PER.push_back(0);
        model.NPer = Count(mapping.KodOpor.size());
    }

    // The glyph as it paints itself over a background of the given colour.
    static QImage paintAlone(Glyph &glyph, const QColor &background = Qt::white) {
        QImage image(std::max(1, glyph.Width()), std::max(1, glyph.Height()), QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        glyph.paint(&painter, nullptr, nullptr);
        return image;
    }

    // The scene's picture of the given scheme rectangle, pixel for pixel.
    QImage renderScene(const QRect &area, const QColor &background = Qt::white) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(area.size())), QRectF(area));
        return image;
    }

    // A view of the scene at scroll position 0, for mouse events.
    QGraphicsView &view() {
        if (!view_) {
            view_ = std::make_unique<QGraphicsView>(&scene);
            view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view_->setFrameShape(QFrame::NoFrame);
            view_->resize(800, 400);
            view_->show();
            view_->horizontalScrollBar()->setValue(0);
            view_->verticalScrollBar()->setValue(0);
        }
        return *view_;
    }

    void mouse(QEvent::Type type, QPoint scenePoint, Qt::MouseButton button,
               Qt::MouseButtons held) {
        ViewMouse(view()).send(type, scenePoint, button, held);
    }
    // Press with the left button at from, move to to, release there.
    void drag(QPoint from, QPoint to) { ViewMouse(view()).drag(from, to); }
    void doubleClick(QPoint at) { ViewMouse(view()).doubleClick(at); }

private:
    QLocale savedLocale_;
    std::unique_ptr<QGraphicsView> view_;
};

inline bool sameColour(QRgb pixel, const QColor &colour) {
    return QColor(pixel).rgb() == colour.rgb();
}

} // namespace strovik::glyphtest
