/*
 * Draws short channel texts as square pictures, coloured and optionally laid over a named
 * background drawing, and keeps them for reuse. A request is turned into a key; a cached entry
 * answers it at once, otherwise the picture is written as an SVG file in a data folder and drawn a
 * second time into a QPicture for the caller. Both go through the same drawing routine, so file
 * and picture agree. Failures are cached as well and reported to the user once per object. The
 * files are removed when the object is destroyed.
 */
#include "console/channel/digital_indicator.h"

#include "console/channel/channel_strings.h"
#include "console/channel/drawing_file.h"
#include "support/data_management_tools.h"
#include "support/string_table.h"
#include "support/widgets/messageboxdlg.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

// The object behind GetChannelTextIndicator, which returns null while this is null.
DigitalIndicator* pDigitalIndicator_G = nullptr;

namespace {

// Counted in code points, so a character outside the basic plane, two QChars long, counts as one.
constexpr int kMaxTextLength = 3;
constexpr std::uint32_t kFolderProblemStyle = 0x101;
// The font the pictures were designed with has the metrics of this one.
const char* const kFontFamily = "Liberation Sans";

// '%' is not among the plain bytes, so FileName escapes it too and different keys cannot give the
// same name.
bool IsPlainFileNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Per cent of the frame, with the offsets taken as unsigned as the stored values always were.
qreal PerCentOfFrame(int value)
{
    // The product is formed in 64 bits and divided as a whole number, dropping any fraction. An
    // offset of -1 becomes 4294967295 and lands far outside the frame.
    return static_cast<qreal>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) *
                              DigitalIndicator::kFrame / 100);
}

void ShowFolderProblem(const QString& text)
{
    MessageBoxDlgGuard box(CreateMessageBox(text, QString(), kFolderProblemStyle));
    if (box.Get())
        box.Get()->DoModal();
}

}  // namespace

DigitalIndicator::DigitalIndicator() : m_report(ShowFolderProblem) {}

DigitalIndicator::~DigitalIndicator()
{
    // Removal errors are ignored, since a destructor has nobody to report them to and must not
    // throw.
    for (auto& [key, entry] : m_cache) {
        entry.picture.reset();
        std::error_code ignored;
        std::filesystem::remove(entry.file, ignored);
    }
}

// Colours are written as signed numbers: text "A" without a background name, on 0xFF32CD32 with
// white text at 0, 34, gives "A__-13447886_-1_0_34". Four numbers of at most 11 characters with
// their underscores fit the buffer.
std::string DigitalIndicator::Key(const QString& text, const QString& backName, std::uint32_t backColor,
                                  std::uint32_t textColor, int x, int y)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "_%d_%d_%d_%d", static_cast<std::int32_t>(backColor),
                  static_cast<std::int32_t>(textColor), x, y);
    return text.toStdString() + "_" + backName.toStdString() + numbers;
}

// Works on the UTF-8 bytes of the key: a space becomes "%20" and "é" becomes "%C3%A9".
std::string DigitalIndicator::FileName(const std::string& key)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(key.size() + 4);
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainFileNameByte(byte)) {
            name += c;
        } else {
            name += '%';
            name += kHex[byte >> 4];
            name += kHex[byte & 0x0F];
        }
    }
    return name + ".svg";
}

// An empty report silences the message, as ReportFolderProblem tests it before the call.
void DigitalIndicator::SetFolderProblemReport(FolderProblemReport report)
{
    m_report = std::move(report);
}

// The returned picture belongs to the cache and lives as long as this object; callers must not
// delete it. Null means an empty or too long text, or a picture that could not be made.
const QPicture* DigitalIndicator::GetIndicator(const QString& text, std::uint32_t backColor, std::uint32_t textColor,
                                               int x, int y, int height, int alignment, const QString& backName)
{
    const qsizetype length = text.toUcs4().size();
    if (length == 0 || length > kMaxTextLength)
        return nullptr;
    const std::string key = Key(text, backName, backColor, textColor, x, y);
    if (const auto cached = m_cache.find(key); cached != m_cache.end())
        return cached->second.picture.get();

    const std::string folder = GetConsoleDataFolder(3);
    Entry entry;
    if (!folder.empty()) {
        entry.file = (std::filesystem::path(folder) / FileName(key)).string();
        std::error_code error;
        // A file that does not exist is no error here. A failed removal is reported, but drawing
        // still goes ahead if the folder can be used, because the next call sets the error code
        // anew.
        std::filesystem::remove(entry.file, error);
        if (error)
            ReportFolderProblem(folder);
        std::filesystem::create_directories(folder, error);
        // The file is the picture's record in the folder, as the folder's readers expect it; the
        // picture itself is drawn straight away rather than read back from the file.
        if (!error && Render(entry.file, text, backColor, textColor, x, y, height, alignment, backName))
            entry.picture = Picture(text, backColor, textColor, x, y, height, alignment, backName);
    }
    if (!entry.picture)
        ReportFolderProblem(folder);
    // An entry without a picture is stored too, so a failed request returns null from then on
    // without another try.
    return m_cache.emplace(key, std::move(entry)).first->second.picture.get();
}

bool DigitalIndicator::Render(const std::string& path, const QString& text, std::uint32_t backColor,
                              std::uint32_t textColor, int x, int y, int height, int alignment,
                              const QString& backName) const
{
    const QRect frame(0, 0, kFrame, kFrame);
    QSvgGenerator generator;
    generator.setFileName(QString::fromStdString(path));
    generator.setSize(frame.size());
    generator.setViewBox(frame);
    QPainter painter;
    // Fails when the file cannot be opened for writing, which GetIndicator then reports as a
    // folder problem.
    if (!painter.begin(&generator))
        return false;
    Draw(painter, text, backColor, textColor, x, y, height, alignment, backName);
    return painter.end();
}

std::unique_ptr<QPicture> DigitalIndicator::Picture(const QString& text, std::uint32_t backColor,
                                                    std::uint32_t textColor, int x, int y, int height, int alignment,
                                                    const QString& backName) const
{
    auto picture = std::make_unique<QPicture>();
    QPainter painter;
    if (!painter.begin(picture.get()))
        return nullptr;
    Draw(painter, text, backColor, textColor, x, y, height, alignment, backName);
    painter.end();
    // Set to the whole frame, so that the picture's bounds do not depend on what was painted.
    picture->setBoundingRect(QRect(0, 0, kFrame, kFrame));
    return picture;
}

void DigitalIndicator::Draw(QPainter& painter, const QString& text, std::uint32_t backColor, std::uint32_t textColor,
                            int x, int y, int height, int alignment, const QString& backName) const
{
    const QRect frame(0, 0, kFrame, kFrame);
    painter.setRenderHint(QPainter::Antialiasing);
    if (QSvgRenderer* background = Background(backName))
        background->render(&painter, QRectF(frame));
    // Painted over the background drawing, which therefore shows through only where the alpha of
    // the back colour is below 0xFF.
    painter.fillRect(frame, QColor::fromRgba(backColor));
    // The text goes into the drawing as outlines: any character the electronics send stays
    // a valid drawing, and the picture does not depend on the fonts of the machine that plays it.
    QFont font(QString::fromLatin1(kFontFamily));
    font.setBold(true);
    // The height is a per cent of the frame; at least 1, because QFont does not accept a pixel
    // size of zero or less.
    font.setPixelSize(std::max(1, height * kFrame / 100));
    const QFontMetricsF metrics(font);
    // The area keeps the frame's full size and is shifted by the offsets, so centring is relative
    // to the shifted area. Text wider than the area sticks out equally on both sides when centred.
    const QRectF area(PerCentOfFrame(x), PerCentOfFrame(y), kFrame, kFrame);
    const qreal width = metrics.horizontalAdvance(text);
    qreal left = area.left();
    if (alignment == kCenter)
        left += (area.width() - width) / 2;
    else if (alignment == kFar)
        left += area.width() - width;
    QPainterPath outline;
    outline.addText(QPointF(left, area.top() + metrics.ascent()), font, text);
    painter.fillPath(outline, QColor::fromRgba(textColor));
}

// The renderer stays owned by m_backgrounds. The entry is made before loading, so a drawing that
// fails to load stays null and is not looked for again.
QSvgRenderer* DigitalIndicator::Background(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    auto [found, added] = m_backgrounds.try_emplace(name.toStdString());
    if (added) {
        LoadedDrawing loaded = LoadDrawing(QString::fromStdString(DrawingFolder(GetConsoleDataFolder(2)).Find(name.toStdString())));
        found->second = std::move(loaded.renderer);
    }
    return found->second.get();
}

void DigitalIndicator::ReportFolderProblem(const std::string& folder)
{
    if (m_nFolderProblemReported)
        return;
    // Set before the report runs: the default one shows a modal box, during which a repaint can
    // ask for another picture and come back here.
    m_nFolderProblemReported = 1;
    QString text = QString::fromStdString(StringTable::Program().Get(channel_strings::kFolderAccessRequired));
    text.replace(QStringLiteral("%s"), QString::fromStdString(folder));
    if (m_report)
        m_report(text);
}

const QPicture* GetChannelTextIndicator(const QString& text, bool active)
{
    constexpr std::uint32_t kWhite = 0xFFFFFFFF;
    constexpr std::uint32_t kLime = 0xFF32CD32;
    constexpr std::uint32_t kBlack = 0xFF000000;
    constexpr std::uint32_t kYellow = 0xFFFFFF00;
    if (!pDigitalIndicator_G)
        return nullptr;
    // The text starts 34 per cent down and is 30 per cent high, centred across: white on lime when
    // active, black on yellow otherwise.
    return pDigitalIndicator_G->GetIndicator(text, active ? kLime : kYellow, active ? kWhite : kBlack, 0, 34, 30,
                                             DigitalIndicator::kCenter, QString());
}
