/*
 * Builds each test's program state from process-wide globals, a document and a shown frame, and
 * takes the document and resource factory away afterwards.
 */
#include "program_fixture.h"

#include "zorm/editors/editor_registry.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_tool_handlers.h"

#include <QApplication>

void ResourcesProgramTest::SetUp()
{
    SetResourceModelFactory(ResourceManagement::SystemResourcesFactory());
    LoadZormStrings();
    // Globals outlive a test, so an earlier one's values are reset here.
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

void ResourcesProgramTest::TearDown()
{
    CloseAllMessageBoxes();
    // The frame, a member, is destroyed only after TearDown, so it outlives the document.
    doc.reset();
    SetResourceModelFactory(nullptr);
}

void ResourcesProgramTest::Pump()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
