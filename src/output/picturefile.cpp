/*
 * Renders a rectangle of a graphics scene into PNG, BMP, SVG or PDF bytes and saves them. The
 * path's extension selects the format, and a name from the save dialog is first given an extension
 * if it has no known one. PNG and BMP share one encoder, while SVG and PDF have their own paint
 * devices; when the scene has to be drawn, they go through paintSchemeArea. Encoding is finished
 * in memory before the file is written, and a non-empty error text is what marks a failure.
 */
#include "output/picturefile.h"

#include "document/document.h"
#include "platform/savefile.h"
#include "view/schemeview.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QSvgGenerator>

#include <algorithm>
#include <iterator>

namespace strovik {

std::optional<PictureFormat> pictureFormatOf(const QString &path) {
    // suffix() takes what follows the last dot, so "rama.PNG" is a PNG and "rama.png.txt" has no
    // picture format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("bmp"))
        return PictureFormat::Bmp;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    return std::nullopt;
}

namespace {

struct OfferedFormat {
    const char *caption;
    const char *extension;
};

// The row order is the dialog's filter order: pictureDialogFilter lists the rows and
// pictureFileName looks one up by filter index, so index 1 means SVG in both.
const OfferedFormat kOfferedFormats[] = {
    {"Рисунки PNG", "png"},
    {"Рисунки SVG", "svg"},
    {"Документы PDF", "pdf"},
    {"Точечные рисунки BMP", "bmp"},
};

} // namespace

// Captions and patterns alternate, joined by bars: "Рисунки PNG|*.png|Рисунки SVG|*.svg" and so
// on.
QString pictureDialogFilter() {
    QStringList parts;
    for (const OfferedFormat &f : kOfferedFormats)
        parts << QString::fromUtf8(f.caption) << QStringLiteral("*.") + QLatin1String(f.extension);
    return parts.join(QLatin1Char('|'));
}

QString pictureFileName(const QString &chosen, int filter) {
    if (pictureFormatOf(chosen))
        return chosen;
    const int offered = int(std::size(kOfferedFormats));
    // The index counts from 0 and is clamped, so -1 gives PNG and 9 gives BMP. "rama.v2" with
    // filter 0 becomes "rama.v2.png", since "v2" names no format.
    const OfferedFormat &f = kOfferedFormats[std::clamp(filter, 0, offered - 1)];
    return chosen + QLatin1Char('.') + QLatin1String(f.extension);
}

// The result borrows the view's scene, so the view must outlive it. The shown image stays null,
// which makes encodeRaster paint the scene.
PictureSource documentPicture(SchemeView &view, PictureArea area) {
    const Document &document = view.document();
    PictureSource picture;
    picture.scene = &view.scene();
    // A field side below 1 is raised to 1, because an image of zero size would be null and
    // encodeRaster would report a failure.
    picture.area = area == PictureArea::Window ? QRect(QPoint(0, 0), kClientSize)
                                               : QRect(0, 0, std::max(document.fieldWidth(), 1),
                                                       std::max(document.fieldHeight(), 1));
    picture.title = document.caption();
    return picture;
}

void paintSchemeArea(QPainter &painter, QGraphicsScene &scene, const QRect &area) {
    const QRectF target(QPointF(0, 0), QSizeF(area.size()));
    // The fill must come first: a new QImage holds uninitialised pixels.
    painter.fillRect(target, Qt::white);
    scene.render(&painter, target, area, Qt::IgnoreAspectRatio);
}

namespace {

QByteArray encodeRaster(const PictureSource &source, const char *format, QString &error) {
    QImage picture = source.shown;
    // An image already supplied is written as it is, and then neither the scene nor the area is
    // used.
    if (picture.isNull()) {
        const QRect rect = source.area;
        picture = QImage(rect.size(), QImage::Format_RGB32);
        if (picture.isNull()) {
            error = QStringLiteral("the picture of %1 x %2 pixels does not fit in memory")
                        .arg(rect.width())
                        .arg(rect.height());
            return {};
        }
        // The painter lives in this inner block so that it has finished with the image before the
        // writer reads it.
        QPainter painter(&picture);
        paintSchemeArea(painter, *source.scene, rect);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) {
        error = writer.errorString();
        return {};
    }
    return bytes;
}

QByteArray encodeSvg(const PictureSource &source, QString &error) {
    const QRect rect = source.area;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(rect.size());
    // A view box equal to the size makes one SVG unit one scheme pixel.
    svg.setViewBox(QRect(QPoint(0, 0), rect.size()));
    svg.setTitle(source.title.trimmed());
    QPainter painter;
    if (!painter.begin(&svg)) {
        error = QStringLiteral("the SVG picture cannot be drawn");
        return {};
    }
    paintSchemeArea(painter, *source.scene, rect);
    // The generator writes the document out when painting ends, so bytes is complete only after
    // this call.
    painter.end();
    return bytes;
}

QByteArray encodePdf(const PictureSource &source, QString &error) {
    const QRect rect = source.area;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // At 72 dots per inch a device unit is a point, so the page is the area, a pixel a point.
    pdf.setResolution(72);
    // ExactMatch stops Qt from replacing the size with a standard page size close to it.
    pdf.setPageSize(
        QPageSize(QSizeF(rect.size()), QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(source.title.trimmed());
    pdf.setCreator(QStringLiteral("Strovik"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        error = QStringLiteral("the PDF picture cannot be drawn");
        return {};
    }
    paintSchemeArea(painter, *source.scene, rect);
    painter.end();
    return bytes;
}

} // namespace

QByteArray encodeSchemePicture(const PictureSource &picture, PictureFormat format, QString &error) {
    switch (format) {
    case PictureFormat::Png:
        return encodeRaster(picture, "png", error);
    case PictureFormat::Bmp:
        return encodeRaster(picture, "bmp", error);
    case PictureFormat::Svg:
        return encodeSvg(picture, error);
    case PictureFormat::Pdf:
        return encodePdf(picture, error);
    }
    return {};
}

QString writeSchemePicture(const PictureSource &picture, const QString &path) {
    const std::optional<PictureFormat> format = pictureFormatOf(path);
    if (!format)
        return QStringLiteral("the picture's name must end in .png, .bmp, .svg or .pdf");
    QString error;
    const QByteArray bytes = encodeSchemePicture(picture, *format, error);
    // The error text decides, not the emptiness of the bytes; on failure the file at path has not
    // been touched yet.
    if (!error.isEmpty())
        return error;
    return writeFileAtomically(path, bytes);
}

} // namespace strovik
