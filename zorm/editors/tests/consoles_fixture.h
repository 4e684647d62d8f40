// Databases for the console editors' tests, made in code.
#pragma once

#include "support/widgets/controlid.h"
#include "zorm/dbase/dbase.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/main_frame.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <utility>
#include <vector>

// A new database whose consoles are exactly those given (slot and name), its console cross-muting
// audible.
Dbase DbaseWithConsoles(const std::vector<std::pair<int, std::string>>& consoles);
// A defined PA of that name on the audio port of the VIK at the console's position.
DbPA PaOnVik(const std::string& name, int console, int position, int port);
// A defined monitor speaker of that name placed on the console's ZUR output.
DbSpeaker SpeakerOnZur(const std::string& name, int console, int output);
// The first input of auxiliary I/O 0, of type E, named so, on the console's own opto 2.
DbInput AuxInputOnConsole(const std::string& name, int console);

class ExCComboBox;
class ExDualGridCtrl;
class QComboBox;



// A left click on the cell as the user makes it.
void ClickCell(ExDualGridCtrl& grid, int column, int row);
// Whether the cell shows the check mark.
bool IsMarked(const ExDualGridCtrl& grid, int column, int row);
// The cells below the diagonal that show the check mark, as {column, row}.
std::vector<std::pair<int, int>> MarkedCells(const ExDualGridCtrl& grid);

// Counts the close messages a window is sent (an event filter on the window).
class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CChildFrame;

// A status view standing in for those of the diagnostics.
class StatusView : public QWidget, public ChildView {
public:
    explicit StatusView(std::string className) : m_className(std::move(className)) {}
    QWidget* Widget() override { return this; }
    std::string ClassName() const override { return m_className; }
    bool IsGeneric() const override { return false; }
    bool IsModified() const override { return false; }
    bool IsEditable() const override { return true; }
    bool QueryModified() override { return false; }
    int Commit() override { return 1; }
    bool Post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }

private:
    std::string m_className;
};

// The editors as the user reaches them: the main frame with the views that RegisterEditorViews
// registers, an administrator logged in, a new document.
class EditorInProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Pump();
    // The open view's window of the class, null when there is none.
    CChildFrame* ViewFrame(const std::string& className) const;

    ScratchDataFolders folders{"zorm-editors-program"};
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

// The network audio timeslot table holds exactly the entries given as {kind, owner}, from slot 0.
void SetTimeslots(Dbase& dbase, const std::vector<std::pair<int, int>>& entries);

// One editor view on the editors' document: opened in its child window as the main frame opens it,
// its controls found by id, its buttons pressed as the user presses them.
template <class View>
class EditorViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEditorViews();
    }
    View& OpenView()
    {
        view = new View;
        child = Open(view);
        return *view;
    }
    template <class Control>
    Control& Get(int id) const
    {
        return *FindControl<Control>(*view, id);
    }
    // The button is clicked once the posted messages ran; it must be enabled.
    void Press(int id)
    {
        Pump();
        auto* button = FindControl<QAbstractButton>(*view, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }

    QPointer<View> view;
    QPointer<CChildFrame> child;
};
