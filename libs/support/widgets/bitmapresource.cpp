/*
 * Renders built-in SVG drawings into images and recolours them for the current palette. A numeric
 * id becomes a resource path, the resources are registered once, and the drawing is painted onto a
 * transparent image. Recolouring is a separate step that works on a copy of a finished image.
 */
#include "support/widgets/bitmapresource.h"

#include "support/widgets/widgetcolors.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void InitWidgetsQrc()
{
    Q_INIT_RESOURCE(widgets);
}

void InitWidgetResources()
{
    static std::once_flag once;
    std::call_once(once, InitWidgetsQrc);
}

bool LoadBitmapFile(const QString& path, QImage& image, const QSize& size)
{
    InitWidgetResources();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return false;
    // A size with either side zero or negative counts as empty, so 16 x 0 gives the drawing's own
    // size.
    const QSize target = size.isEmpty() ? renderer.defaultSize() : size;
    if (target.isEmpty())
        return false;
    QImage rendered(target, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    painter.end();
    image = rendered;
    return true;
}

bool LoadBitmapResource(int id, QImage& image, const QSize& size)
{
    return LoadBitmapFile(QStringLiteral(":/bitmaps/%1").arg(id), image, size);
}

QImage MapSystemColors(const QImage& image)
{
    struct Mapping {
        QRgb from;
        QPalette::ColorRole to;
    };
    const Mapping mappings[] = {
        {qRgb(0x00, 0x00, 0x00), QPalette::ButtonText},
        {qRgb(0x80, 0x80, 0x80), QPalette::Dark},
        {qRgb(0xC0, 0xC0, 0xC0), QPalette::Button},
        {qRgb(0xFF, 0xFF, 0xFF), QPalette::Light},
    };
    // This format is not premultiplied, so a pixel can be compared directly with the table's
    // colours.
    QImage mapped = image.convertToFormat(QImage::Format_ARGB32);
    QRgb replacements[4];
    for (int i = 0; i < 4; ++i)
        replacements[i] = ToQColor(SystemColor(mappings[i].to)).rgb();
    for (int y = 0; y < mapped.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mapped.scanLine(y));
        for (int x = 0; x < mapped.width(); ++x) {
            if (qAlpha(line[x]) != 0xFF)
                continue;  // edges blended by the renderer keep their colour
            for (int i = 0; i < 4; ++i) {
                if (line[x] == mappings[i].from) {
                    line[x] = replacements[i];
                    // Stopping at the first match keeps a new colour from being mapped again: with
                    // white button text, black becomes white and would then match the last entry.
                    break;
                }
            }
        }
    }
    return mapped;
}
