// The drawings of the console's picture files: one for every file slot, each valid and of its own,
// showing something at the size the views use, disabled forms and lamps that are off told from
// their partners, and all of them what the generator writes.
#include "channel_fixture.h"

#include "console/channel/drawing_file.h"
#include "console/channel/emf_image_store.h"
#include "console/shell/picture_play.h"
#include "support/stdstringx.h"
#include "testing/child_program.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QSvgRenderer>

#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace console_pictures_test {

namespace {

// The background of the number pictures, drawn beside the file slots' pictures.
constexpr const char* kNumberBackground = "freq.svg";

// The views show a picture 40 pixels high and up.
constexpr int kSmallest = 40;

std::string Stem(const std::string& name)
{
    return std::filesystem::path(name).stem().string();
}

bool IsScrollButton(const std::string& name)
{
    return to_lower(name).find("scroll") != std::string::npos;
}

// Each picture file name of the slot table once (as its first slot spells it), in slot order.
std::vector<std::string> SlotPictureNames()
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (int slot = 0; slot < kEmfImageSlotCount; ++slot) {
        if (EmfImageStore::IsFileSlot(slot) && seen.insert(to_lower(EmfImageStore::FileName(slot))).second)
            names.push_back(EmfImageStore::FileName(slot));
    }
    return names;
}

double Luminance(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

// The standard deviation of the pixels' luminance: how much contrast a picture shows.
double LuminanceSpread(const QImage& image)
{
    double sum = 0;
    double squares = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double value = Luminance(image.pixel(x, y));
            sum += value;
            squares += value * value;
        }
    }
    const double count = static_cast<double>(image.width()) * image.height();
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

// The share of the pixels in a clear colour, not a grey.
double ColouredShare(const QImage& image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            coloured += high - low >= 60;
        }
    }
    return static_cast<double>(coloured) / (image.width() * image.height());
}

// How far two pictures cover the same pixels, drawn on nothing: 1 for the same outline.
double SameOutline(const QImage& first, const QImage& second)
{
    int both = 0;
    int either = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const bool inFirst = qAlpha(first.pixel(x, y)) >= 128;
            const bool inSecond = qAlpha(second.pixel(x, y)) >= 128;
            both += inFirst && inSecond;
            either += inFirst || inSecond;
        }
    }
    return either == 0 ? 0 : static_cast<double>(both) / either;
}

struct Partners {
    const char* form;
    const char* partner;
};

// Each disabled form with the enabled picture whose shape it keeps.
constexpr Partners kDisabledForms[] = {
    {"tx_but_dis", "tx_but"},
    {"mute_un_dis", "mute_un"},
    {"channel_up_dis", "channel_up"},
    {"channel_down_dis", "channel_down"},
    {"Volume_Scroll_Up_Dis", "VOLUME_SCROLL_UP"},
    {"Volume_Scroll_Down_Dis", "Volume_Scroll_Down"},
    {"Private_Line_Scroll_Up_Dis", "Private_Line_Scroll_Up"},
    {"Private_Line_Scroll_Down_Dis", "Private_Line_Scroll_Down"},
    {"FREQUENCY_SCROLL_UP_DIS", "Frequency_Scroll_Up"},
    {"Frequency_Scroll_Down_Dis", "Frequency_Scroll_Down"},
    {"CKR_SCROLL_UP_DIS", "CKR_SCROLL_UP"},
    {"CKR_SCROLL_DOWN_DIS", "CKR_SCROLL_DOWN"},
    {"ENCRYP_MODE_SCROLL_UP_DIS", "ENCRYP_MODE_SCROLL_UP"},
    {"ENCRYP_MODE_SCROLL_DOWN_DIS", "ENCRYP_MODE_SCROLL_DOWN"},
    {"scroll_up_talkgroup_dis", "scroll_up_talkgroup"},
    {"scroll_down_talkgroup_dis", "scroll_down_talkgroup"},
    {"repeat_disable", "repeat"},
    {"hold_d", "hold"},
    {"relse_d", "release"},
    {"SupervisoryDis", "Supervisory"},
    {"HeasSetSplit_Disable", "HeasSetSplit_Inactive"},
    {"forcevotetxdisabled", "forcevotetx"},
    {"vote_dis", "vote_en"},
    {"vote_dis_int", "vote_en_int"},
    {"SpdButtonDis", "SpdButtonEn"},
    {"pagebtn_idle_dis", "pagebtn_idle"},
    {"pagebtn_idlesafety_dis", "pagebtn_idlesafety_en"},
    {"AutoKey_Disable", "AutoKey_Enable"},
    {"ScanControl_Disable", "ScanControl_Enable"},
    {"TovixPhone_Disable", "TovixPhone_Enable"},
    {"disablebtndisabled", "disabled"},
};

// Each lamp that is on with the same lamp off.
constexpr Partners kLitLamps[] = {
    {"auxio1on", "auxio1off"},
    {"auxio2on", "auxio2off"},
    {"encryptionon", "encryptionoff"},
    {"in1on", "in1off"},
    {"in2on", "in2off"},
    {"genouton", "genotoff"},
    {"genouton_int", "genotoff_int"},
    {"takeover", "takeoveroff"},
    {"chime", "chimeno"},
    {"monitor", "monitorn"},
    {"allmute", "allmuten"},
    {"hkflshon", "hkflash"},
    {"SafetyOn", "Safety"},
    {"SupervisoryOn", "Supervisory"},
    {"phonasson", "phonassoff"},
    {"radasson", "radassoff"},
    {"AlarmActive", "Alarm"},
    {"HeasSetSplit_Active", "HeasSetSplit_Inactive"},
    {"msonon", "msoffoff"},
    {"msonoff", "msoffoff"},
    {"msoffon", "msoffoff"},
    {"HPmsonon", "HPmsonoff"},
};

class ConsolePicturesTest : public ChannelTest {
protected:
    // The picture of a file name as the views show it, over `background`: 40 pixels high, twice
    // as wide for the scroll buttons.
    QImage Shown(const std::string& name, QColor background = Qt::white) const
    {
        QImage image(IsScrollButton(name) ? 2 * kSmallest : kSmallest, kSmallest, QImage::Format_ARGB32);
        image.fill(background);
        const LoadedDrawing drawing = LoadDrawing(QString::fromStdString(installed.Find(name)));
        EXPECT_TRUE(drawing.picture) << name << " has no drawing";
        if (drawing.picture) {
            QPainter painter(&image);
            PlayPicture(painter, *drawing.picture, image.rect());
        }
        return image;
    }

    // What the picture paints, whatever its colours.
    QImage Alone(const std::string& name) const { return Shown(name, Qt::transparent); }

    // The pictures in a grid, each `height` pixels high with its file name under it; an empty
    // name leaves its cell empty.
    QImage ContactSheet(const std::vector<std::string>& files, int height, int columns) const
    {
        const int cellWidth = std::max(2 * height + 8, 112);
        const int cellHeight = height + 32;
        const int rows = (static_cast<int>(files.size()) + columns - 1) / columns;
        QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        painter.setFont(font);
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].empty())
                continue;
            const int x = static_cast<int>(i) % columns * cellWidth;
            const int y = static_cast<int>(i) / columns * cellHeight;
            const std::string path = installed.Find(files[i]);
            const LoadedDrawing drawing = LoadDrawing(QString::fromStdString(path));
            EXPECT_TRUE(drawing.picture) << files[i];
            if (drawing.picture) {
                const int width = IsScrollButton(files[i]) ? 2 * height : height;
                PlayPicture(painter, *drawing.picture, QRect(x + (cellWidth - width) / 2, y + 2, width, height));
            }
            painter.setPen(Qt::black);
            painter.drawText(QRect(x + 2, y + height + 4, cellWidth - 4, cellHeight - height - 4),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
                             QString::fromStdString(std::filesystem::path(path).filename().string()));
        }
        painter.end();
        return sheet;
    }

    const DrawingFolder installed{InstalledDrawings()};
};

TEST_F(ConsolePicturesTest, EveryFileSlotFindsAValidDrawingOfItsShapeAndTheStoreShowsThemAll)
{
    std::set<std::string> expected{kNumberBackground};
    for (const std::string& name : SlotPictureNames()) {
        const std::string path = installed.Find(name);
        ASSERT_FALSE(path.empty()) << name;
        expected.insert(to_lower(Stem(name)) + ".svg");
        QSvgRenderer drawing(QString::fromStdString(path));
        ASSERT_TRUE(drawing.isValid()) << name;
        const QRectF box = drawing.viewBoxF();
        EXPECT_EQ(box.topLeft(), QPointF(0, 0)) << name;
        EXPECT_EQ(box.width(), (IsScrollButton(name) ? 2 : 1) * box.height()) << name << ": scroll buttons are wide";
    }
    std::set<std::string> installedFiles;
    for (const std::string& file : Files(InstalledDrawings()))
        installedFiles.insert(to_lower(file));
    EXPECT_EQ(installedFiles, expected) << "one drawing for each name of the slot table, and nothing else";

    EmfImageStore store;
    store.LoadAll();
    for (int slot = 0; slot < kEmfImageSlotCount; ++slot) {
        if (EmfImageStore::IsFileSlot(slot)) {
            EXPECT_NE(store.m_hEmf[slot], nullptr) << slot;
            EXPECT_NE(store.m_pRenderer[slot], nullptr) << slot;
        }
    }
    store.DeleteAll();
}

TEST_F(ConsolePicturesTest, NothingIsDrawnOutsideTheViewBox)
{
    for (const std::string& file : Files(InstalledDrawings())) {
        QSvgRenderer drawing(QString::fromStdString(InstalledDrawings() + "/" + file));
        ASSERT_TRUE(drawing.isValid()) << file;
        // The drawing at one pixel per unit in the middle of a margin half its size all round.
        const QRect box = drawing.viewBox();
        const QRect inside(box.width() / 2, box.height() / 2, box.width(), box.height());
        drawing.setViewBox(box.adjusted(-inside.x(), -inside.y(), inside.x(), inside.y()));
        QImage image(2 * box.width(), 2 * box.height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter);
        painter.end();
        int painted = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++painted;
                outside += !inside.adjusted(-1, -1, 1, 1).contains(x, y);
            }
        }
        EXPECT_GT(painted, 0) << file;
        EXPECT_EQ(outside, 0) << file;
    }
}

TEST_F(ConsolePicturesTest, EveryNameHasADrawingOfItsOwn)
{
    std::map<std::string, std::string> drawnBy;  // drawing -> the first name drawn with it
    for (const std::string& file : Files(InstalledDrawings())) {
        const std::string drawing = test_util::read_file(InstalledDrawings() + "/" + file);
        ASSERT_FALSE(drawing.empty()) << file;
        const auto [first, added] = drawnBy.emplace(drawing, file);
        EXPECT_TRUE(added) << file << " is drawn the same as " << first->second;
    }
}

TEST_F(ConsolePicturesTest, EveryPictureShowsItsContentAtTheSmallestSize)
{
    for (const std::string& name : SlotPictureNames()) {
        const QImage shown = Shown(name);
        std::set<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        EXPECT_GT(colours.size(), 2u) << name;
        EXPECT_GT(LuminanceSpread(shown), 10) << name;
    }
}

TEST_F(ConsolePicturesTest, DisabledFormsAreTheirPartnersShapeInGreyAtLowerContrast)
{
    std::set<std::string> forms;
    for (const Partners& pair : kDisabledForms) {
        forms.insert(to_lower(pair.form));
        const QImage disabled = Shown(pair.form);
        const QImage enabled = Shown(pair.partner);
        EXPECT_LT(LuminanceSpread(disabled), LuminanceSpread(enabled)) << pair.form;
        EXPECT_EQ(ColouredShare(disabled), 0) << pair.form << " is grey";
        EXPECT_GT(SameOutline(Alone(pair.form), Alone(pair.partner)), 0.95) << pair.form;
    }
    // Every name that says it is a disabled form has its partner above.
    for (const std::string& name : SlotPictureNames()) {
        const std::string stem = to_lower(Stem(name));
        if ((stem.find("dis") != std::string::npos && stem != "disabled") || stem.ends_with("_d"))
            EXPECT_TRUE(forms.contains(stem)) << name;
    }
}

TEST_F(ConsolePicturesTest, LampsThatAreOnAreLitAndTheSameLampsOffAreNot)
{
    for (const Partners& pair : kLitLamps) {
        const double on = ColouredShare(Shown(pair.form));
        const double off = ColouredShare(Shown(pair.partner));
        EXPECT_GT(on, 0.05) << pair.form << " is lit";
        EXPECT_LT(off, 0.6 * on) << pair.partner << " is dull";
        EXPECT_GT(SameOutline(Alone(pair.form), Alone(pair.partner)), 0.95) << pair.form;
    }
}

#if defined(QVS_DRAW_CONSOLE_PICTURES) && defined(QVS_CONSOLE_PICTURES_SOURCE)

TEST_F(ConsolePicturesTest, TheGeneratorDrawsExactlyTheCommittedDrawings)
{
    const std::string drawn = root / "drawn";
    // Started with fork and exec: the race check's runtime fails in a child that Qt's process
    // start makes with its own clone call.
    const pid_t generator = test_util::StartOffscreenProgram(QVS_DRAW_CONSOLE_PICTURES, drawn.c_str());
    ASSERT_GT(generator, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(generator, &status, 0), generator);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    const std::vector<std::string> files = Files(drawn);
    ASSERT_EQ(files, Files(QVS_CONSOLE_PICTURES_SOURCE));
    for (const std::string& file : files) {
        EXPECT_EQ(test_util::read_file(drawn + "/" + file),
                  test_util::read_file(std::string(QVS_CONSOLE_PICTURES_SOURCE) + "/" + file))
            << file;
    }
}

#endif

TEST_F(ConsolePicturesTest, ContactSheetsOfEveryPictureAndOfTheChannelControlsButtons)
{
    // A sheet kept as a screenshot of a label showing it, whole.
    const auto keep = [](const QImage& sheet, const std::string& name) {
        QLabel label;
        label.setPixmap(QPixmap::fromImage(sheet));
        label.resize(sheet.size());
        const std::string path = SaveScreenshot(label, name);
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_EQ(QImage(QString::fromStdString(path)).size(), sheet.size()) << name;
    };

    std::vector<std::string> files = Files(InstalledDrawings());
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return to_lower(a) < to_lower(b); });
    keep(ContactSheet(files, 48, 12), "console_pictures_48px");

    // The channel control's buttons, four to a row: each beside its disabled form.
    std::vector<std::string> buttons = {"tx_but", "tx_but_dis", "mute_un", "mute_un_dis", "mutebut", "", "", ""};
    for (const Partners& pair : kDisabledForms) {
        if (IsScrollButton(pair.form))
            buttons.insert(buttons.end(), {pair.partner, pair.form});
    }
    keep(ContactSheet(buttons, 160, 4), "channel_control_buttons_160px");
}

}  // namespace

}  // namespace console_pictures_test
