#pragma once

// The scheme picture of the batch --render and of "Записать в файл": PNG, BMP, SVG or PDF, chosen
// by the file's extension.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <optional>

#include <QImage>
#include <QSize>

class QGraphicsScene;
class QPainter;

namespace strovik {

class SchemeView;

// The main window's client area: what "Записать в файл" saves when nothing is scrolled.
inline constexpr QSize kClientSize(800, 400);

enum class PictureFormat { Png, Bmp, Svg, Pdf };

// The format a picture file's extension names, in either case; none for any other extension.
std::optional<PictureFormat> pictureFormatOf(const QString &path);

// The filter of the dialog of "Записать в файл": PNG, SVG, PDF and BMP, in that order.
QString pictureDialogFilter();
// The file a name chosen in that dialog with the filter of that index gets: the name itself when
// its extension names a picture format, otherwise the name with the chosen filter's extension.
QString pictureFileName(const QString &chosen, int filter);

// What the picture shows: the whole drawing field (the scroll range), or the client area at the
// current scroll position, which "Записать в файл" saves.
enum class PictureArea { Field, Window };

// What a picture shows: an area of the scene in scheme pixels, with the title the vector formats
// carry. A window's picture carries the very image the window shows, which the raster formats
// write as it is.
struct PictureSource {
    QGraphicsScene *scene = nullptr;
    QRect area;
    QString title;
    QImage shown;
};

// The picture of the view's scheme with nothing scrolled: the whole drawing field, or the client
// area at the field's top-left corner.
PictureSource documentPicture(SchemeView &view, PictureArea area);

// Paints the scheme within area (scheme pixels) on a white ground, its top-left corner at (0, 0)
// of the painter, one scheme pixel to one unit of the painter.
void paintSchemeArea(QPainter &painter, QGraphicsScene &scene, const QRect &area);

// The picture encoded in the format, or an empty array with the reason in error. Raster pictures
// have the area's size in logical pixels whatever the screen's pixel ratio; the window picture is
// the very image "Записать в файл" saves. SVG and PDF draw the same glyphs as vectors and texts as
// text, one scheme pixel to one SVG unit or one PDF point.
QByteArray encodeSchemePicture(const PictureSource &picture, PictureFormat format, QString &error);

// Encodes the picture in the format path's extension names and writes it through a temporary
// file, so a failure leaves an existing file at path as it was. Returns an empty text on success,
// otherwise the reason.
QString writeSchemePicture(const PictureSource &picture, const QString &path);

} // namespace strovik
