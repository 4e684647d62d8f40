// The tests' script of the user's answers sees every box the program shows, however short its
// life: a box the program closes before the event loop turns again is kept, and the answers go
// in turn to the boxes that wait for the user, the automatic result once they have run out.
#include "modal_fixture.h"

#include "support/message_box_codes.h"
#include "testing/widgets/testapplication.h"
#include "zorm/shell/controls/message_box.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace modal_script_test {

namespace {

using Texts = std::vector<std::string>;

TEST(ModalScript, KeepsEveryBoxShownAndAnswersTheOnesThatWaitInTurn)
{
    TestApplication();
    QWidget owner;
    owner.show();
    ModalScript script;
    script.AnswerBoxes({IDNO});
    constexpr unsigned kYesNo = 0x4;
    QTimer::singleShot(0, [] { CloseAllMessageBoxes(); });
    EXPECT_EQ(ShowMessageBox("Closed by the program", kYesNo, IDYES, "Download", &owner), IDYES);
    EXPECT_EQ(ShowMessageBox("Save the changes?", kYesNo, IDYES, "Save", &owner), IDNO);
    EXPECT_EQ(ShowMessageBox("Discard them?", kYesNo, IDYES, "Discard", &owner), IDYES)
        << "the automatic result once the answers have run out";
    EXPECT_EQ(script.BoxTexts(), (Texts{"Closed by the program", "Save the changes?", "Discard them?"}));
    EXPECT_EQ(script.BoxCaptions(), (Texts{"Download", "Save", "Discard"}));
}

}  // namespace

}  // namespace modal_script_test
