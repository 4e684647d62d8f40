// The text-indicator pictures: a short text (one to three characters) on a coloured square,
// optionally over a background drawing, as the channel controls, the image store's numbers and
// the channel configuration sheet show them. Each distinct request is drawn once per run, into a
// file of the console's Emf data folder and into the picture that the cache keeps; the cache
// removes its files when it goes. User-interface thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QPainter;
class QPicture;
class QSvgRenderer;

class DigitalIndicator {
public:
    // The square frame of every picture, in drawing units; offsets and text height are per cent
    // of it.
    static constexpr int kFrame = 6985;

    // Alignment of the text in its rectangle.
    enum Alignment { kNear = 0, kCenter = 1, kFar = 2 };

    DigitalIndicator();
    virtual ~DigitalIndicator();
    DigitalIndicator(const DigitalIndicator&) = delete;
    DigitalIndicator& operator=(const DigitalIndicator&) = delete;

    // The picture of `text` in `textColor` on `backColor` (ARGB), the text's rectangle moved by
    // x and y per cent of the frame, the text `height` per cent of the frame high, aligned by
    // `alignment`, over the drawing `backName` of the folder "EMF" beside the program (empty for
    // none). Null for an empty text or one of more than three characters, and for a picture that
    // could not be made (cached: never tried again in this run). The cache keeps the picture;
    // requests that differ only in height or alignment share one.
    const QPicture* GetIndicator(const QString& text, std::uint32_t backColor, std::uint32_t textColor, int x, int y,
                                 int height, int alignment, const QString& backName);

    // The cache key of a request: text, background name, colours as signed numbers, offsets.
    static std::string Key(const QString& text, const QString& backName, std::uint32_t backColor,
                           std::uint32_t textColor, int x, int y);
    // The file name of a key in the Emf data folder: every byte of the key outside A-Z, a-z, 0-9,
    // '.', '_' and '-' written as %XX, then ".svg", so that a text can name no other folder and
    // two keys never share a file.
    static std::string FileName(const std::string& key);

    // How the folder problem is told (once per run); the program's message box unless replaced.
    using FolderProblemReport = std::function<void(const QString& text)>;
    void SetFolderProblemReport(FolderProblemReport report);

private:
    struct Entry {
        std::unique_ptr<QPicture> picture;
        std::string file;
    };

    // Draws the request into the file at `path`; false when the file could not be written.
    bool Render(const std::string& path, const QString& text, std::uint32_t backColor, std::uint32_t textColor,
                int x, int y, int height, int alignment, const QString& backName) const;
    // The request drawn into a picture bounded by the frame; null when it cannot be drawn.
    std::unique_ptr<QPicture> Picture(const QString& text, std::uint32_t backColor, std::uint32_t textColor, int x,
                                      int y, int height, int alignment, const QString& backName) const;
    // The request drawn on the painter, in the frame.
    void Draw(QPainter& painter, const QString& text, std::uint32_t backColor, std::uint32_t textColor, int x, int y,
              int height, int alignment, const QString& backName) const;
    void ReportFolderProblem(const std::string& folder);
    // The background drawing of that name, read once per cache; null when there is none.
    QSvgRenderer* Background(const QString& name) const;

    std::unordered_map<std::string, Entry> m_cache;
    mutable std::unordered_map<std::string, std::unique_ptr<QSvgRenderer>> m_backgrounds;
    int m_nFolderProblemReported = 0;
    FolderProblemReport m_report;
};

// The single cache, made by the main frame before the image store and deleted before it.
extern DigitalIndicator* pDigitalIndicator_G;

// The picture of a channel control's text indicator from the single cache: the text centred in
// white on lime green while `active`, else in black on yellow. Null without the cache and where
// GetIndicator gives none.
const QPicture* GetChannelTextIndicator(const QString& text, bool active);
