#include "consoles_fixture.h"

#include "support/widgets/exccombobox.h"
#include "support/widgets/qtmessagetarget.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_tool_handlers.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"

#include <QApplication>
#include <QTest>

Dbase DbaseWithConsoles(const std::vector<std::pair<int, std::string>>& consoles)
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (const auto& [slot, name] : consoles) {
        DbConsole console;
        console.m_strName = name;
        console.m_bIsDefined = true;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(slot), console);
    }
    dbase.m_SysFeature.m_byCslXMuteLevel = 0;
    return dbase;
}

DbPA PaOnVik(const std::string& name, int console, int position, int port)
{
    DbPA pa;
    pa.m_bIsDefined = true;
    pa.m_strName = name;
    pa.m_byAudioConsole = static_cast<std::uint8_t>(console);
    pa.m_byAudioPosition = static_cast<std::uint8_t>(position);
    pa.m_byAudioPort = static_cast<std::uint8_t>(port);
    return pa;
}

DbSpeaker SpeakerOnZur(const std::string& name, int console, int output)
{
    DbSpeaker speaker;
    speaker.m_bIsDefined = true;
    speaker.m_strName = name;
    DbSpkrUser place;
    place.m_bIsDefined = true;
    place.m_byConsole = static_cast<std::uint8_t>(console);
    place.m_byPosition = kZurPosition;
    place.m_byPort = static_cast<std::uint8_t>(output);
    speaker.m_UserAr.Add(place);
    return speaker;
}

DbInput AuxInputOnConsole(const std::string& name, int console)
{
    DbInput input;
    input.m_wAuxIndex = 0;
    input.m_byType = 4;
    input.m_byOptoSlot = 0;
    input.m_strName = name;
    input.m_byConsole = static_cast<std::uint8_t>(console);
    input.m_nPeriphKind = 0;
    input.m_byPosition = 5;
    input.m_byPort = 2;
    return input;
}

void ClickCell(ExDualGridCtrl& grid, int column, int row)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(column, row).center());
}

bool IsMarked(const ExDualGridCtrl& grid, int column, int row)
{
    std::uint8_t mark = 0;
    return grid.GetCell(column, row, mark) && mark == kDualGridCheckMark;
}

std::vector<std::pair<int, int>> MarkedCells(const ExDualGridCtrl& grid)
{
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < grid.Cells().Rows(); ++row)
        for (int column = 0; column < row; ++column)
            if (IsMarked(grid, column, row))
                cells.emplace_back(column, row);
    return cells;
}

bool CloseCounter::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event); message && message->Id() == WM_CLOSE)
        ++closes;
    return false;
}

void EditorInProgramTest::SetUp()
{
    LoadZormStrings();
    sZORMSettings = ZORMSettings{};
    g_nMasterConsole = 0;
    doc = std::make_unique<CZORMWinDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    RegisterEditorViews();
    frame.resize(1000, 760);
    frame.show();
    frame.LoginAsAdministrator();
    Pump();
}

void EditorInProgramTest::TearDown()
{
    CloseAllMessageBoxes();
    g_bLiveUpdateMode = 0;
    doc.reset();
}

void EditorInProgramTest::Pump()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

CChildFrame* EditorInProgramTest::ViewFrame(const std::string& className) const
{
    for (CChildFrame* child : frame.ViewFrames())
        if (child->View()->ClassName() == className)
            return child;
    return nullptr;
}

void SetTimeslots(Dbase& dbase, const std::vector<std::pair<int, int>>& entries)
{
    dbase.m_NetAudioTsAr.SetNumOfObjs(0);
    dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DbNetAudioTs entry;
        entry.m_bIsDefined = true;
        entry.m_nOwnerKind = entries[i].first;
        entry.m_byOwnerIndex = static_cast<std::uint8_t>(entries[i].second);
        dbase.m_NetAudioTsAr.SetAt(static_cast<std::uint32_t>(i), entry);
    }
}
