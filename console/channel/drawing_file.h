// The console's pictures are drawings (SVG files) named after the stored picture file names
// ("TX.emf" is drawn by "tx.svg"). A drawing is recorded once into a picture that widgets play
// at any size.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

class QPicture;
class QSvgRenderer;

// The drawings of one folder, found by picture file name without regard to case, as the stored
// names were looked up on the system they come from.
class DrawingFolder {
public:
    // Reads the folder's file names once; a folder that cannot be read has no drawings.
    explicit DrawingFolder(const std::string& folder);

    // The path of the drawing of the picture file `pictureName`: its base name with ".svg";
    // empty when the folder has none.
    std::string Find(const std::string& pictureName) const;

private:
    std::unordered_map<std::string, std::string> m_files;  // lower-case name -> path
};

// A drawing loaded and recorded: the picture is bounded by the drawing's view box.
struct LoadedDrawing {
    std::unique_ptr<QSvgRenderer> renderer;
    std::unique_ptr<QPicture> picture;
};

// Loads the drawing at `path`; both null when the file is missing or not a valid drawing.
LoadedDrawing LoadDrawing(const QString& path);
