// The About box: its texts by control id, the icon, and the About command's box that opens over
// its parent and is gone once OK closes it.
#include "support/widgets/controlid.h"
#include "testing/eventually.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/about_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace about_dlg_test {

namespace {

using D = CAboutDlg;

// The box is never shown here: the texts, the icon and the default button must all be in place
// once the constructor returns.
TEST(AboutDlgTest, ShowsTheProgramItsVersionAndItsLegalNotice)
{
    D dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("100"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About ZORM"));
    EXPECT_EQ(FindControl<QLabel>(dialog, D::IDC_ABOUT_VERSION)->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(FindControl<QLabel>(dialog, D::IDC_ABOUT_LEGAL)->text(),
              QStringLiteral("Copyright (C) Kestrova. All rights reserved."));
    // The name and the icon are searched for among the labels rather than by control id. Each flag
    // stays set once one label matches, so neither the order nor the number of labels matters.
    bool named = false;
    bool icon = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        named = named || label->text() == QStringLiteral("ZORM configuration database manager");
        icon = icon || !label->pixmap().isNull();
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(icon);
    const auto buttons = dialog.findChildren<QPushButton*>();
    // This has to stop the test on a mismatch, because front() below must not run on an empty
    // list.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front(), FindControl<QPushButton>(dialog, IDOK));
    EXPECT_TRUE(buttons.front()->isDefault());
}

TEST(AboutDlgTest, RunOpensTheBoxOverItsParentAndOkDeletesIt)
{
    QWidget parent;
    parent.setGeometry(100, 100, 640, 480);
    parent.show();
    // Run returns while the box is still open, so the test can press OK itself. The QPointer turns
    // null when the box is deleted.
    QPointer<D> dialog = D::Run(&parent);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), &parent);
    SaveScreenshot(*dialog, "about_dlg");

    FindControl<QPushButton>(*dialog, IDOK)->click();
    // The deletion may come with a later event and not within the click, so events are processed
    // until the pointer clears.
    EXPECT_TRUE(test_util::Eventually([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        return dialog.isNull();
    }));
}

}  // namespace

}  // namespace about_dlg_test
