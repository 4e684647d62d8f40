// The pictures in the program: made with the main frame, gone with it, and the picture control
// that shows them.
#include "channel_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/shell/main_frame.h"
#include "testing/child_program.h"
#include "testing/eventually.h"
#include "testing/needs_root.h"

#include <QColor>
#include <QCoreApplication>
#include <QPicture>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace provider_test {

namespace {

// Registers its own provider as the program's channel control for the length of a test. The tests
// then watch the number pictures as files in the picture folder, through NumberPictures.
class ChannelProgramTest : public ChannelTest {
protected:
    ChannelProgramTest() { ConsoleServices::SetChannelControl(&provider); }
    // Runs before the member `provider` is destroyed, so the global never points to a dead object
    // and the next test starts without one.
    ~ChannelProgramTest() override { ConsoleServices::SetChannelControl(nullptr); }

    static int NumberPictures()
    {
        // Counts only the files of one set of colours. The name holds them as signed 32-bit
        // numbers: 0x00FFFFFF is 16777215, and 0xFF000000 is 4278190080 - 4294967296 = -16777216.
        // Those are the values passed to GetIndicator in the first test.
        int count = 0;
        for (const std::string& name : Files(EmfDataFolder()))
            count += name.ends_with("_freq.emf_16777215_-16777216_0_0.svg");
        return count;
    }

    ChannelControlProvider provider;
};

TEST_F(ChannelProgramTest, TheMainFrameMakesTheCacheThenTheStoreAndFreesBoth)
{
    {
        // The document is declared first because the frame refers to it; the frame is then
        // destroyed before it. The checks after this block need both gone.
        CConsoleDoc document;
        CMainFrame frame{document, false};
        ASSERT_NE(pDigitalIndicator_G, nullptr);
        ASSERT_NE(pEmfImageStore_G, nullptr);
        EXPECT_EQ(NumberPictures(), 0) << "nothing is drawn before it is wanted";
        EXPECT_NE(pEmfImageStore_G->m_hEmf[286], nullptr);
        // Slot 10 holds the picture of "1". Both sides must be the same pointer, so asking the
        // store and asking the cache end at one shared picture, and only one file appears.
        EXPECT_EQ(pEmfImageStore_G->m_hEmf[10],
                  pDigitalIndicator_G->GetIndicator("1", 0x00FFFFFF, 0xFF000000, 0, 0, 30, 2, "freq.emf"));
        EXPECT_EQ(NumberPictures(), 1) << "a number shown has its file";

        // While the user logs in, the rest are made between the events the program handles.
        provider.PrepareImages();
        // PrepareImages does not make the pictures itself before it returns. They come while
        // events are processed, so the wait has to pump them.
        EXPECT_TRUE(test_util::Eventually([] {
            QCoreApplication::processEvents();
            return NumberPictures() == 255;
        }));
        // Slots 10 to 264 are 264 - 10 + 1 = 255 numbers, the same count as the files. The next
        // slot to prepare is then one past the end.
        for (int slot = 10; slot <= 264; ++slot)
            EXPECT_TRUE(pEmfImageStore_G->IsFilled(slot)) << slot;
        EXPECT_EQ(provider.NextPreparedSlot(), 265);
        EXPECT_FALSE(pEmfImageStore_G->IsFilled(412)) << "no drawing is read before it is shown";
    }
    EXPECT_EQ(pDigitalIndicator_G, nullptr);
    EXPECT_EQ(pEmfImageStore_G, nullptr);
    EXPECT_TRUE(Files(EmfDataFolder()).empty());
}

TEST_F(ChannelProgramTest, APictureControlStretchesItsPictureInsideItsEdge)
{
    DigitalIndicator cache;
    const QPicture* seven = cache.GetIndicator("7", 0xFFFFFF00, 0xFF000000, 0, 34, 30, 1, QString());
    ASSERT_NE(seven, nullptr);
    // Declared after the cache and so destroyed before it: the control does not outlive the cache
    // its picture came from.
    PictureStatic control(nullptr, true);
    control.resize(72, 72);
    control.SetPicture(seven);
    const QImage shown = control.grab().toImage();
    EXPECT_NE(QColor(shown.pixel(0, 0)), QColor(255, 255, 0)) << "the sunken edge";
    EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(255, 255, 0));
    // Both points lie three pixels in from opposite corners of the 72 by 72 control (71 - 3 = 68),
    // so the picture must reach across it in both directions.
    EXPECT_EQ(QColor(shown.pixel(68, 68)), QColor(255, 255, 0));

    control.SetSunken(false);
    control.SetPicture(nullptr);
    const QImage empty = control.grab().toImage();
    EXPECT_NE(QColor(empty.pixel(3, 3)), QColor(255, 255, 0)) << "no picture, nothing drawn";
}

#ifdef QVS9700_PROGRAM

TEST_F(ChannelProgramTest, TheProgramDrawsItsNumbersWhileTheLoginDialogWaitsAndRemovesThemAtExit)
{
    QVS_SKIP_UNLESS_ROOT(test_util::kProgramReadsMachineStore);
    // The program's folders, and the user who runs the test in both role groups.
    for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700" / folder);
    // The entry can be null when the group ID has no name on this machine, hence the assertion
    // before gr_name is read.
    const group* own = ::getgrgid(::getegid());
    ASSERT_NE(own, nullptr);
    std::filesystem::create_directories(root / "registry");
    test_util::write_file(root / "registry/HKLM.ini", std::string("[Software\\VRN\\QVS9700]\nSupervisorsGroup=") +
                                                          own->gr_name + "\nOperatorsGroup=" + own->gr_name + "\n");
    // Believed only when nobody but its owner, root, may change it.
    ASSERT_EQ(::chmod((root / "registry/HKLM.ini").c_str(), 0644), 0);
    const pid_t child = test_util::StartOffscreenProgram(QVS9700_PROGRAM, "-simulator");
    ASSERT_GE(child, 0);
    // The result is only kept here and checked after EndProgram. An assertion at this point would
    // leave the test with the child still running.
    const bool drawn = test_util::Eventually([] { return NumberPictures() == 255; }, std::chrono::seconds(60));
    const std::optional<int> status = test_util::EndProgram(child, std::chrono::seconds(60));
    EXPECT_TRUE(drawn) << "the 255 number pictures once the login dialog shows";
    ASSERT_TRUE(status) << "SIGTERM ends the program";
    // WEXITSTATUS has a meaning only for a process that exited by itself, so this must hold before
    // it is used.
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(Files(EmfDataFolder()).empty()) << "the run's pictures are gone after it";
}

#endif

}  // namespace

}  // namespace provider_test
