/*
 * Renders the member pictures from SVG resources on request and hands out cached icons.
 * TelecomGroupImageSize turns the menu setting into a side in pixels, and TelecomGroupImage looks
 * an icon up by side, kind and greyed state, drawing it first, and greying it last, when the cache
 * has none.
 */
#include "console/views/telecom_group_images.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <map>
#include <utility>

namespace {

// The greyed picture: each pixel's grey level, lightened halfway to white.
QImage Greyed(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Black (0) becomes 127, a level of 100 becomes 177 and white stays 255; alpha is
            // kept.
            const int level = (qGray(line[x]) + 255) / 2;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

QImage Drawn(int side, int kind)
{
    static const std::array<const char*, 3> kFiles = {":/views/bitmaps/channel", ":/views/bitmaps/line",
                                                      ":/views/bitmaps/calldirector"};
    QImage image(side, side, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the ground is filled before the picture is drawn
    // over it.
    image.fill(Qt::white);
    QSvgRenderer renderer{QString::fromLatin1(kFiles[static_cast<std::size_t>(kind)])};
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, side, side));
    return image;
}

}  // namespace

int TelecomGroupImageSize(int menuItemSize)
{
    return menuItemSize == 0 ? 16 : menuItemSize == 2 ? 36 : 26;
}

QIcon TelecomGroupImage(int side, int kind, bool greyed)
{
    if (kind < 0 || kind > 2 || side <= 0)
        return {};
    Q_INIT_RESOURCE(views);
    // Made once and kept to the end: pictures must not outlive the application's end.
    static auto* cache = new std::map<std::pair<int, int>, QIcon>;
    // Greyed kinds take 3 to 5, so a greyed line at 26 pixels is keyed (26, 4), apart from the
    // plain (26, 1).
    const std::pair<int, int> key(side, kind + (greyed ? 3 : 0));
    auto found = cache->find(key);
    if (found == cache->end()) {
        const QImage image = Drawn(side, kind);
        found = cache->emplace(key, QIcon(QPixmap::fromImage(greyed ? Greyed(image) : image))).first;
    }
    return found->second;
}
