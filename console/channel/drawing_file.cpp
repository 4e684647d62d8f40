/*
 * Maps a stored picture name to an SVG path through an index of one folder's files, then records
 * that SVG into a QPicture. A name that is not found gives an empty path, which LoadDrawing
 * answers with two nulls, so callers can chain the two.
 */
#include "console/channel/drawing_file.h"

#include "support/stdstringx.h"

#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

#include <filesystem>
#include <system_error>

DrawingFolder::DrawingFolder(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            m_files.emplace(to_lower(it->path().filename().string()), it->path().string());
    }
}

std::string DrawingFolder::Find(const std::string& pictureName) const
{
    const std::string base = std::filesystem::path(pictureName).stem().string();
    // "Dig_Scan.emf" has the stem "Dig_Scan" and is looked up as "dig_scan.svg".
    const auto found = m_files.find(to_lower(base) + ".svg");
    return found == m_files.end() ? std::string() : found->second;
}

LoadedDrawing LoadDrawing(const QString& path)
{
    LoadedDrawing loaded;
    if (path.isEmpty())
        return loaded;
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (!renderer->isValid())
        return loaded;
    auto picture = std::make_unique<QPicture>();
    QPainter painter;
    if (!painter.begin(picture.get()))
        return loaded;
    const QRectF box = renderer->viewBoxF();
    renderer->render(&painter, box);
    painter.end();
    // Set after recording, this replaces the bounds worked out from the strokes, so blank margins
    // of the view box are kept.
    picture->setBoundingRect(box.toAlignedRect());
    loaded.renderer = std::move(renderer);
    loaded.picture = std::move(picture);
    return loaded;
}
