// The text-indicator pictures: their files, their look, a folder the program may not write, and
// texts that try to name other files.
#include "channel_fixture.h"

#include "console/channel/digital_indicator.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/fuzz_seed.h"
#include "testing/needs_root.h"

#include <QColor>
#include <QPicture>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

namespace digital_indicator_test {

namespace {

// Checks DigitalIndicator, a cache that draws short texts as pictures and writes one SVG file per
// key into the EMF data folder. A request becomes a key, the key an escaped file name, and a
// repeated key gets the same picture back. The fixture creates the folder and catches the cache's
// complaints in a list; the test of the real message box does without that fixture.
constexpr std::uint32_t kGreen = 0xFF32CD32;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kBlack = 0xFF000000;

class DigitalIndicatorTest : public ChannelTest {
protected:
    DigitalIndicatorTest()
    {
        std::filesystem::create_directories(EmfDataFolder());
        cache.SetFolderProblemReport([this](const QString& text) { reports.push_back(text.toStdString()); });
    }

    // Fixes everything but text and height, so the keys of two calls differ just by the text. No
    // background is named, which leaves an empty field in the key, as in "AB__".
    const QPicture* Green(const QString& text, int height = 30)
    {
        return cache.GetIndicator(text, kGreen, kWhite, 0, 34, height, 1, QString());
    }

    DigitalIndicator cache;
    std::vector<std::string> reports;
};

TEST_F(DigitalIndicatorTest, OneFilePerKeyNamedSafelyInTheFolderAndGoneWithTheCache)
{
    const QPicture* first = Green("AB");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Green("AB"), first);
    EXPECT_EQ(Green("AB", 45), first) << "the height is not part of the key";
    // The colours are written as signed 32-bit numbers: 0xFF32CD32 is -13447886 and 0xFFFFFFFF is
    // -1.
    EXPECT_EQ(Files(EmfDataFolder()), std::vector<std::string>{"AB__-13447886_-1_0_34.svg"});

    EXPECT_EQ(Green("ABCD"), nullptr);
    EXPECT_EQ(Green(""), nullptr);
    EXPECT_EQ(Files(EmfDataFolder()).size(), 1u) << "no file for a text that gives no picture";

    // Listed before the request, so that a file written one level up would show. "../" has three
    // characters and is drawn; its slash becomes %2F, which keeps the name a single path
    // component.
    const auto above = Files(std::filesystem::path(EmfDataFolder()).parent_path().string());
    EXPECT_NE(Green("../"), nullptr);
    EXPECT_EQ(Files(EmfDataFolder()),
              (std::vector<std::string>{"..%2F__-13447886_-1_0_34.svg", "AB__-13447886_-1_0_34.svg"}));
    EXPECT_EQ(Files(std::filesystem::path(EmfDataFolder()).parent_path().string()), above);
    EXPECT_TRUE(reports.empty());

    {
        DigitalIndicator other;
        other.GetIndicator("1", 0x00FFFFFF, kBlack, 0, 0, 30, 2, "freq.emf");
        EXPECT_EQ(Files(EmfDataFolder()).size(), 3u);
    }
    EXPECT_EQ(Files(EmfDataFolder()).size(), 2u) << "a cache removes its own files when it goes";
}

TEST_F(DigitalIndicatorTest, KeysAndFileNames)
{
    struct Case {
        QString text;
        QString background;
        std::uint32_t back, fore;
        int x, y;
        std::string key, file;
    };
    // The key holds the text's UTF-8 bytes as they are, and the file name escapes some of them.
    // Escaping the percent sign too keeps names apart: the text "/" gives %2F, while the text
    // "%2F" gives %252F.
    const Case cases[] = {
        {"AB", "", kGreen, kWhite, 0, 34, "AB__-13447886_-1_0_34", "AB__-13447886_-1_0_34.svg"},
        {"255", "freq.emf", 0x00FFFFFF, kBlack, 0, 0, "255_freq.emf_16777215_-16777216_0_0",
         "255_freq.emf_16777215_-16777216_0_0.svg"},
        {"a/b", "", 0, 0, -1, 7, "a/b__0_0_-1_7", "a%2Fb__0_0_-1_7.svg"},
        {"%", "", 0, 0, 0, 0, "%__0_0_0_0", "%25__0_0_0_0.svg"},
        {QString::fromUtf8("é "), "", 0, 0, 0, 0, "\xC3\xA9 __0_0_0_0", "%C3%A9%20__0_0_0_0.svg"},
    };
    for (const Case& c : cases) {
        const std::string key = DigitalIndicator::Key(c.text, c.background, c.back, c.fore, c.x, c.y);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(DigitalIndicator::FileName(key), c.file);
    }
}

TEST_F(DigitalIndicatorTest, BlackOnYellowIsCentredBelowTheOffset)
{
    // In a rendering of 70 the offset of 34 comes to 0.34 * 70 = 23.8, so dark pixels may begin at
    // row 23. The column limits 20 and 50 lie evenly about the middle, 35.
    const QPicture* seven = cache.GetIndicator("7", kYellow, kBlack, 0, 34, 30, 1, QString());
    ASSERT_NE(seven, nullptr);
    const QImage image = Render(*seven, 70);
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(255, 255, 0));
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Plain yellow has a qGray of 215, so this skips the ground and the paler edges of the
            // digit.
            if (qGray(image.pixel(x, y)) >= 60)
                continue;
            ++black;
            EXPECT_GE(y, 23) << x << "," << y;
            EXPECT_GT(x, 20) << "centred";
            EXPECT_LT(x, 50) << "centred";
        }
    }
    EXPECT_GT(black, 20);
}

TEST_F(DigitalIndicatorTest, AFolderThatCannotBeWrittenIsToldOnceAndNeverTriedAgain)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    ::chmod(EmfDataFolder().c_str(), 0555);
    EXPECT_EQ(Green("1"), nullptr);
    EXPECT_EQ(Green("2"), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Read, Write and Delete access is required for the folder " + EmfDataFolder() +
                              ".\nPlease contact your system administrator.");

    ::chmod(EmfDataFolder().c_str(), 0755);
    // A failed key stays failed with access restored, while "3", not asked for before, is drawn:
    // the failure is remembered by key, not for the whole folder.
    EXPECT_EQ(Green("1"), nullptr) << "the failure is kept for the run";
    EXPECT_EQ(Green("2"), nullptr);
    EXPECT_TRUE(Files(EmfDataFolder()).empty());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_NE(Green("3"), nullptr) << "a new request draws again";
}

// Built on ChannelTest because the constructor of DigitalIndicatorTest would create the folder and
// put its own report in place of the message box.
TEST_F(ChannelTest, TheFolderProblemIsTheProgramsMessageBox)
{
    // A file where the folder should be: no picture can be written, even by root.
    std::filesystem::create_directories(std::filesystem::path(EmfDataFolder()).parent_path());
    test_util::write_file(EmfDataFolder(), "not a folder");
    std::vector<std::pair<std::string, std::uint32_t>> shown;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (MessageBoxDlg* box : OpenMessageBoxes_G) {
            if (box->isVisible()) {
                shown.emplace_back(box->Message().toStdString(), box->Style());
                box->done(IDOK);
            }
        }
    });
    // Has to run before the request: the box is answered from an event loop inside GetIndicator,
    // as nothing else in this test processes events.
    answerer.start(5);
    DigitalIndicator cache;
    EXPECT_EQ(cache.GetIndicator("1", kGreen, kWhite, 0, 34, 30, 1, QString()), nullptr);
    EXPECT_EQ(cache.GetIndicator("2", kGreen, kWhite, 0, 34, 30, 1, QString()), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Read, Write and Delete access is required for the folder " + EmfDataFolder() +
                                  ".\nPlease contact your system administrator.");
    EXPECT_EQ(shown[0].second, 0x101u);
    EXPECT_TRUE(OpenMessageBoxes_G.empty());
}

TEST_F(DigitalIndicatorTest, RandomTextsStayInTheFolderAndNeverShareAFile)
{
    const std::uint64_t seed = test_util::FuzzSeed(74);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::filesystem::path folder = std::filesystem::canonical(EmfDataFolder());
    std::map<std::string, std::string> fileOfKey;
    std::set<std::string> files;
    for (int round = 0; round < 10000; ++round) {
        QByteArray bytes;
        const int length = static_cast<int>(random() % 5);
        for (int i = 0; i < length; ++i)
            bytes.append(static_cast<char>(random() % 256));
        const QString text = QString::fromLatin1(bytes);
        const auto back = static_cast<std::uint32_t>(random());
        const auto fore = static_cast<std::uint32_t>(random());
        const std::string key = DigitalIndicator::Key(text, QString(), back, fore, 0, 34);
        const std::string file = DigitalIndicator::FileName(key);
        // A repeated key rightly gives the same file, so just new keys are checked for a name
        // already taken.
        const auto [known, added] = fileOfKey.emplace(key, file);
        if (added)
            EXPECT_TRUE(files.insert(file).second) << "two keys share " << file;
        EXPECT_EQ((folder / file).parent_path(), folder) << file;
        // Common file systems allow 255 bytes in a name. The longest text here, four characters of
        // two UTF-8 bytes each, escapes to 4 * 2 * 3 = 24.
        EXPECT_LT(file.size(), 256u);
        // Every tenth request is drawn for real.
        if (round % 10 == 0) {
            // Lengths 0 and 4 are the refused ends. The length counts characters, so a letter that
            // takes two bytes in UTF-8 still counts once.
            const QPicture* picture = cache.GetIndicator(text, back, fore, 0, 34, 30, 1, QString());
            EXPECT_EQ(picture != nullptr, length >= 1 && length <= 3) << file;
        }
    }
    // `files` also holds names that were computed but not drawn, so the check goes from the folder
    // to the set and not the other way.
    for (const std::string& name : Files(folder.string()))
        EXPECT_TRUE(files.contains(name)) << name;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
        EXPECT_FALSE(entry.is_regular_file() && entry.path().parent_path() != folder &&
                     entry.path().extension() == ".svg")
            << entry.path();
    EXPECT_TRUE(reports.empty());
}

}  // namespace

}  // namespace digital_indicator_test
