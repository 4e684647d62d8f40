#include "console/channel/drawing_file.h"

#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

DrawingFolder::DrawingFolder(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            m_files.emplace(Lower(it->path().filename().string()), it->path().string());
    }
}

std::string DrawingFolder::Find(const std::string& pictureName) const
{
    const std::string base = std::filesystem::path(pictureName).stem().string();
    const auto found = m_files.find(Lower(base) + ".svg");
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
    picture->setBoundingRect(box.toAlignedRect());
    loaded.renderer = std::move(renderer);
    loaded.picture = std::move(picture);
    return loaded;
}
