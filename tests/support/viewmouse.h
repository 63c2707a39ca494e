#pragma once

#include <QCoreApplication>
#include <QGraphicsView>
#include <QMouseEvent>

namespace strovik {

// Sends synthetic mouse events to a view's viewport at scene points, as a user's pointer would.
class ViewMouse {
public:
    explicit ViewMouse(QGraphicsView &view) : view_(view) {}

    void send(QEvent::Type type, QPoint scenePoint, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget *viewport = view_.viewport();
        const QPointF local = view_.mapFromScene(scenePoint);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }

    // Press with the left button at from, move to to, release there.
    void drag(QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    void doubleClick(QPoint at) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

private:
    QGraphicsView &view_;
};

} // namespace strovik
