// The memory tool dialog's choices and the memory display over the program's link to the central
// processor played on a pseudo-terminal: the reads go out as message 18, the answers come back
// through the link's handler and the program's diagnostics services to the dialog in front.
#include "memory_tools_fixture.h"

#include "support/codepage.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/windowmessage.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/display_memory_dlg.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/diagnostics_services.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace memory_display_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<QString>;

// Picks an entry as a user would. setCurrentIndex alone does not raise Qt's activated signal,
// which is kept for a user's own choice, so it is emitted by hand for the dialog to react. A text
// that is not in the list gives index -1 and a failure that ends this helper, while the calling
// test runs on.
void Choose(ExCComboBox& combo, const QString& text)
{
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// Two upper-case digits with a leading zero, as the grid's cells show a byte: 0x0A gives "0A", not
// "a".
QString Hex(std::uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

class MemoryToolDialogTest : public MemoryToolsTest {
protected:
    ExCComboBox& Combo(int id) const { return *FindControl<ExCComboBox>(*tool, id); }
    ExCMSFlexGridShelf& Shelf(int id) const { return *FindControl<ExCMSFlexGridShelf>(*tool, id); }
    ExCEditNumUnsigned& Address() const { return *FindControl<ExCEditNumUnsigned>(*tool, ToolsDisplayMemDlg::IDC_ADDRESS); }
    bool Enabled(int id) const { return FindControl<QPushButton>(*tool, id)->isEnabled(); }
    void ClickConsoleRow(int row)
    {
        ExCMSFlexGrid& grid = *FindControl<ExCMSFlexGrid>(*tool, ToolsDisplayMemDlg::IDC_CONSOLES);
        // The mouse event goes to the viewport, so the cell's rectangle is first moved from the
        // grid's coordinates to the viewport's by taking off the viewport's own offset. Without
        // the shift the click would land too low or too far right by that offset.
        const QRect cell = grid.CellRect(row, 0).translated(-grid.viewport()->geometry().topLeft());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
};

TEST_F(MemoryToolDialogTest, EachModuleOffersItsProcessorsMemoriesAndAddress)
{
    UploadPeerScript script;
    script.boards = {3, 1, 0, 0xFF};
    ScriptPresenceAnswers(peer, script);
    OpenTool();
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Tools - Display Memory"));
    EXPECT_EQ(tool->SelectedConsole(), 0) << "the first defined console";
    EXPECT_FALSE(Enabled(ToolsDisplayMemDlg::IDC_DISPLAY));
    EXPECT_FALSE(Address().isEnabled());
    ClickConsoleRow(1);
    ASSERT_EQ(tool->SelectedConsole(), 4);
    ExCMSFlexGridShelf& shelf = Shelf(ToolsDisplayMemDlg::IDC_SHELF);
    // Shelf rows run against the slot numbers: row 3 is slot 1 and row 2 is slot 2. The SelectSlot
    // calls below take the row, while ChosenTarget gives the slot.
    EXPECT_EQ(shelf.TextMatrix(3, 0), "V  I  K");
    EXPECT_EQ(shelf.TextMatrix(2, 0), "D  U  A  L   V  I  K");
    EXPECT_EQ(shelf.TextMatrix(1, 0), "");

    // The central processor.
    shelf.SelectSlot(0, true);
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_PROCESSOR)), (Texts{"MPC 860", "TMS C6204"}));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_MEMORY)), (Texts{"Flash / RAM"}));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_ACCESS)), (Texts{"Read / Write", "Read Only"}));
    EXPECT_EQ(Address().text(), "4002000");
    EXPECT_TRUE(Enabled(ToolsDisplayMemDlg::IDC_DISPLAY));
    EXPECT_TRUE(Enabled(ToolsDisplayMemDlg::IDC_SAVE_TO_FILE));
    // A new processor refills the memory list and puts the address at the start of the new memory,
    // so the 4002000 of the first processor does not carry over.
    Choose(Combo(ToolsDisplayMemDlg::IDC_PROCESSOR), "TMS C6204");
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_MEMORY)), (Texts{"Internal"}));
    EXPECT_EQ(Address().text(), "80000000");
    SaveScreenshot(*tool, "zorm_tools_display_memory");

    // The VIK Gen II in slot 1: the choice waits for the central processor's answer.
    shelf.SelectSlot(3, true);
    EXPECT_FALSE(Enabled(ToolsDisplayMemDlg::IDC_DISPLAY));
    // The central processor's list held two entries, so a count of one can only come from the list
    // filled after the answer. The wait for slot 2 below works the same way, going from one entry
    // to three.
    ASSERT_TRUE(PumpUntil([&] { return Combo(ToolsDisplayMemDlg::IDC_PROCESSOR).count() == 1; }));
    // One request in all: selecting the central processor before this asked for nothing.
    EXPECT_EQ(Payloads(peer, 112), (std::vector<Bytes>{{0, 4}}));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_PROCESSOR)), (Texts{"TMS C5409"}));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_MEMORY)), (Texts{"RAM Data", "RAM Program", "FLASH Program"}));
    Choose(Combo(ToolsDisplayMemDlg::IDC_MEMORY), "FLASH Program");
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_ACCESS)), (Texts{"Read Only"}));
    Address().setFocus();
    // Selecting the old text first makes the typed digits replace it instead of being added to it.
    Address().selectAll();
    QTest::keyClicks(&Address(), "7FFFF");
    EXPECT_EQ(Address().GetValue(), 0x7FFFFu);
    EXPECT_TRUE(Address().IsValid());
    // A change of memory checks the address against the new limit: 7FFFF was valid for FLASH
    // Program but not here, so it falls back to 0 instead of staying as an invalid entry.
    Choose(Combo(ToolsDisplayMemDlg::IDC_MEMORY), "RAM Data");
    EXPECT_EQ(Address().GetValue(), 0u) << "above the RAM's limit";
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_ACCESS)), (Texts{"Read / Write", "Read Only"}));

    // The dual first-generation VIK in slot 2, reported as such.
    shelf.SelectSlot(2, true);
    ASSERT_TRUE(PumpUntil([&] { return Combo(ToolsDisplayMemDlg::IDC_PROCESSOR).count() == 3; }));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_PROCESSOR)), (Texts{"80C152", "TMS C50 (1)", "TMS C50 (2)"}));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_MEMORY)), (Texts{"Flash", "Internal", "External"}));
    Choose(Combo(ToolsDisplayMemDlg::IDC_PROCESSOR), "TMS C50 (2)");
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_MEMORY)), (Texts{"Internal", "External", "Flash"}));
    EXPECT_EQ(tool->ChosenTarget().slot, 2);

    // The YEM.
    Shelf(ToolsDisplayMemDlg::IDC_YEM).SelectSlot(0, true);
    // The two shelves share one choice, so selecting the YEM clears the slot selected on the other
    // shelf.
    EXPECT_EQ(shelf.GetSelectedSlot(), -1);
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_PROCESSOR)), (Texts{"TMS C5409"}));
    EXPECT_EQ(Items(Combo(ToolsDisplayMemDlg::IDC_MEMORY)), (Texts{"RAM Data"}));
    EXPECT_TRUE(tool->ChosenTarget().yem);

    // The answers' handler asks for the generations the central processor reported.
    EXPECT_EQ(SendWindowMessage(tool.get(), WM_APP_GET_VIK_GENERATION, 1, 0), 1);
    EXPECT_EQ(SendWindowMessage(tool.get(), WM_APP_GET_VIK_GENERATION, 2, 0), 0);
    EXPECT_EQ(SendWindowMessage(tool.get(), WM_APP_GET_VIK_GENERATION, 5, 0), -1);
}

TEST_F(MemoryToolDialogTest, WithoutASystemDatabaseNothingCanBeChosen)
{
    // The document is taken away only while the dialog opens and is put back at once, so the rest
    // of the test and the teardown find the frame as the fixture left it. The checks below
    // therefore show what the dialog settled on when it was opened.
    CZORMWinDoc* loaded = frame.State().m_pDoc;
    frame.State().m_pDoc = nullptr;
    OpenTool();
    frame.State().m_pDoc = loaded;
    ExCMSFlexGrid& consoles = *FindControl<ExCMSFlexGrid>(*tool, ToolsDisplayMemDlg::IDC_CONSOLES);
    EXPECT_EQ(consoles.Rows(), 0);
    EXPECT_FALSE(consoles.isEnabled());
    EXPECT_FALSE(Shelf(ToolsDisplayMemDlg::IDC_SHELF).isEnabled());
    EXPECT_EQ(Shelf(ToolsDisplayMemDlg::IDC_YEM).Rows(), 0);
    EXPECT_FALSE(Enabled(ToolsDisplayMemDlg::IDC_DISPLAY));
}

class DisplayMemoryTest : public MemoryToolsTest {
protected:
    // The display opened over the tool dialog of console 4, its first page read.
    DisplayMemoryDlg& Open(const MemoryTarget& target, int access, std::uint32_t address)
    {
        OpenTool().OnConsoleSelected(4);
        display = std::make_unique<DisplayMemoryDlg>(target, access, address);
        // Set before the dialog is shown and the events are pumped, so that the answers to the
        // first page's reads already find their dialog.
        pDisplayMemoryDlg_G = display.get();
        display->show();
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT; a page
        // that never arrives is reported here and the test goes on.
        EXPECT_TRUE(PageRead());
        return *display;
    }
    void TearDown() override
    {
        // Cleared before the dialog is destroyed, so the global pointer is at no time left on a
        // dead dialog. The fixture's own teardown comes last, as the display was opened over its
        // tool dialog.
        pDisplayMemoryDlg_G = nullptr;
        display.reset();
        MemoryToolsTest::TearDown();
    }
    // Takes Page Down being enabled as the sign of a finished page. This relies on the button
    // being disabled while a page is read; otherwise a call straight after a click would pass on
    // the old page.
    bool PageRead()
    {
        return PumpUntil([&] { return Button(DisplayMemoryDlg::IDC_PAGE_DOWN).isEnabled(); });
    }
    QPushButton& Button(int id) const { return *FindControl<QPushButton>(*display, id); }
    void Click(int id) { QTest::mouseClick(&Button(id), Qt::LeftButton); }
    // Types into a cell by grid column. Column 0 holds the row's address, so byte n stands in
    // column n + 1, whereas IsMarked and the text lines count bytes from 0: an edit of column 6
    // marks byte 5.
    void Edit(int row, int column, const QString& text)
    {
        ExCEditGrid& grid = display->Grid();
        grid.SetRow(row);
        grid.SetCol(column);
        grid.BeginCellEdit(13);
        grid.Editor().setText(text);
        grid.EndCellEdit();
    }

    std::unique_ptr<DisplayMemoryDlg> display;
};

TEST_F(DisplayMemoryTest, APageOfTheMasterIsReadChunkByChunk)
{
    // A page is 16 reads of 16 bytes, here from 0x2A70 to the chunk at 0x2B60. In each payload the
    // console comes first, then a byte with the slot in its high half (0x20 for slot 2), then the
    // address with its low byte first: 0x2A70 goes out as 70 2A 00.
    DisplayMemoryDlg& dlg = Open({4, 2, kProc80C152, kMemInternal, false}, kAccessReadWrite, 0x2A70);
    const std::vector<Bytes> reads = Reads();
    ASSERT_EQ(reads.size(), 16u);
    EXPECT_EQ(reads[0], (Bytes{0x04, 0x20, 0x70, 0x2A, 0x00}));
    EXPECT_EQ(reads[1], (Bytes{0x04, 0x20, 0x80, 0x2A, 0x00}));
    EXPECT_EQ(reads[15], (Bytes{0x04, 0x20, 0x60, 0x2B, 0x00}));
    ExCEditGrid& grid = dlg.Grid();
    EXPECT_EQ(grid.TextMatrix(0, 0), "2A70");
    EXPECT_EQ(grid.TextMatrix(15, 0), "2B60");
    for (const int row : {0, 9, 15}) {
        const std::uint32_t address = 0x2A70 + static_cast<std::uint32_t>(row) * 16;
        // Column 5 is byte 4 of the row. Row 9, for instance, starts at 0x2A70 + 0x90 = 0x2B00.
        EXPECT_EQ(grid.TextMatrix(row, 5), Hex(PlayedByte(address, 4)));
        EXPECT_EQ(dlg.TextLine(row).text(), QString::fromStdString(cp1252_to_utf8(MemoryCharacters(PlayedChunk(address)))));
    }
    // Makes sure the played byte really is a control code, without which the dot expected on the
    // next line would prove nothing.
    EXPECT_LT(PlayedByte(0x2A70, 4), 32);
    EXPECT_EQ(dlg.TextLine(0).text().at(4), '.');
    EXPECT_EQ(frame.State().m_memory.readMode, 0);
    EXPECT_FALSE(Button(DisplayMemoryDlg::IDC_SEND).isEnabled());
    SaveScreenshot(dlg, "zorm_display_memory_page");
}

TEST_F(DisplayMemoryTest, AnEditedWordIsSentOddCellFirstAndThePageReadAgain)
{
    // This memory is addressed in 16-bit words, so a row covers 8 addresses and a page 0x80. A
    // page from 0x3FFA0 would run past the last address 0x3FFFF, so it is pulled back to 0x3FF80,
    // and the requested address lands in row 0x20 / 8 = 4.
    DisplayMemoryDlg& dlg = Open({4, 1, kProcTmsC5409, kMemRamProgram, false}, kAccessReadWrite, 0x3FFA0);
    EXPECT_EQ(dlg.Page().start, 0x3FF80u);
    EXPECT_EQ(Reads().front(), (Bytes{0x04, 0x10, 0x80, 0xFF, 0x03, 0x00, 0x01}));
    EXPECT_EQ(dlg.Grid().TextMatrix(0, 0), "3FF80");
    EXPECT_EQ(dlg.Grid().TextMatrix(15, 0), "3FFF8");
    EXPECT_EQ(dlg.Grid().Row(), 4) << "the cursor on the row of 0x3FFA0";

    Edit(0, 6, "5A");
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsMarked(0, 5); }));
    EXPECT_TRUE(Button(DisplayMemoryDlg::IDC_SEND).isEnabled());
    EXPECT_EQ(dlg.TextLine(0).text().at(5), 'Z');

    QString shown;
    // The answer has to be arranged before the click, because the question appears while the click
    // is being handled.
    AnswerNextBox(IDYES, &shown);
    Click(DisplayMemoryDlg::IDC_SEND);
    ASSERT_TRUE(PageRead());
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(shown.toStdString(), MemoryToolText(kSendWarningTextId));
    // Bytes 4 and 5 of row 0 form the word at 0x3FF80 + 2 = 0x3FF82. The whole word is written
    // although one byte was edited: the new 5A first, then the untouched byte 4 as it was read.
    EXPECT_EQ(Payloads(peer, 19),
              (std::vector<Bytes>{{0x04, 0x10, 0x82, 0xFF, 0x03, 0x00, 0x01, 0x5A, PlayedByte(0x3FF80, 4)}}));
    EXPECT_EQ(Reads().size(), 32u) << "the page read again";
    EXPECT_FALSE(dlg.IsMarked(0, 5));

    // Answered No, nothing is written, and the page is read again all the same.
    Edit(2, 1, "00");
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsMarked(2, 0); }));
    AnswerNextBox(IDNO);
    Click(DisplayMemoryDlg::IDC_SEND);
    // Waits on the count, a third page of 16 reads after the first 32, so the check on message 19
    // below runs once the refused send has run its course. The single write there is the one from
    // the first half.
    ASSERT_TRUE(PumpUntil([&] { return Reads().size() == 48u; }));
    EXPECT_EQ(Payloads(peer, 19).size(), 1u);
}

TEST_F(DisplayMemoryTest, ReadOnlyAccessShowsThePageWithoutEditing)
{
    DisplayMemoryDlg& dlg = Open({4, 2, kProc80C152, kMemFlash, false}, kAccessReadOnly, 0x1234);
    // The start is rounded down to a whole row of 16 bytes, and the remaining 4 puts the cursor in
    // column 4 + 1.
    EXPECT_EQ(dlg.Page().start, 0x1230u);
    EXPECT_EQ(dlg.Grid().Col(), 5) << "the cursor on the cell of 0x1234";
    EXPECT_FALSE(dlg.Grid().Editor().isEnabled());
    dlg.Grid().SetRow(1);
    dlg.Grid().SetCol(3);
    dlg.Grid().BeginCellEdit(13);
    EXPECT_FALSE(dlg.Grid().Editor().isVisible());
}

TEST_F(DisplayMemoryTest, PagingStopsAtTheEndsAndAsksAboutUnsentCells)
{
    DisplayMemoryDlg& dlg = Open({4, 2, kProcTmsC50One, kMemInternal, false}, kAccessReadWrite, 0x0060);
    EXPECT_EQ(Reads().front(), (Bytes{0x04, 0x21, 0x60, 0x00, 0x00}));
    // A full page back from 0x60 would go below zero, so the start stops at 0. The first page took
    // reads 0 to 15, which makes read 16 the first of the new page.
    Click(DisplayMemoryDlg::IDC_PAGE_UP);
    ASSERT_TRUE(PageRead());
    EXPECT_EQ(dlg.Page().start, 0u);
    EXPECT_EQ(Reads()[16], (Bytes{0x04, 0x21, 0x00, 0x00, 0x00}));

    // Unsent cells: closing the question keeps the page, No goes on without writing.
    Edit(0, 1, "11");
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsMarked(0, 0); }));
    // No wait for a page follows this click, because closing the question starts no read; start
    // and mark must be as they were.
    AnswerNextBox(IDCLOSE);
    Click(DisplayMemoryDlg::IDC_PAGE_DOWN);
    EXPECT_EQ(dlg.Page().start, 0u);
    EXPECT_TRUE(dlg.IsMarked(0, 0));
    QString shown;
    AnswerNextBox(IDNO, &shown);
    Click(DisplayMemoryDlg::IDC_PAGE_DOWN);
    ASSERT_TRUE(PageRead());
    EXPECT_EQ(shown.toStdString(), MemoryToolText(kPageUnsentTextId));
    EXPECT_EQ(dlg.Page().start, 0x80u);
    EXPECT_FALSE(dlg.IsMarked(0, 0));
    // Lets the link settle first, so that a write sent by mistake would have arrived before the
    // count.
    ASSERT_TRUE(Flushed());
    EXPECT_TRUE(Payloads(peer, 19).empty());

    // The Page Up key acts as the button once the page is read.
    QTest::keyClick(&dlg.Grid(), Qt::Key_PageUp);
    ASSERT_TRUE(PageRead());
    EXPECT_EQ(dlg.Page().start, 0u);
}

TEST_F(DisplayMemoryTest, AnAddressPastTheMemoryShowsDashesAndSendsNothing)
{
    struct Case {
        MemoryTarget target;
        std::uint32_t address;
        QString shown;
    };
    // The expected text is the address column filled with F to its width for that target, not the
    // memory's limit: the second case ends at 0x3FFFF but shows six digits.
    const Case cases[] = {
        {{4, kMemoryZurSlot, kProcMpc860, kMemFlashRam, false}, 0xFFFFFFF0, "FFFFFFFF"},
        {{4, 1, kProcTmsC5409, kMemRamProgram, false}, 0x3FFFF, "FFFFFF"},
        {{4, 2, kProc80C152, kMemExternal, false}, 0xFFFF, "FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        DisplayMemoryDlg& dlg = Open(c.target, kAccessReadWrite, c.address);
        ASSERT_TRUE(Flushed());
        const std::size_t reads = Reads().size();
        // Kept from the valid last page, to prove that the refused request below changes the last
        // row and leaves the one above it alone.
        const QString lastRow = dlg.Grid().TextMatrix(14, 0);

        dlg.RequestPage(MemoryLimit(c.target));
        ASSERT_TRUE(Flushed());
        EXPECT_EQ(Reads().size(), reads);
        EXPECT_EQ(dlg.Grid().TextMatrix(15, 0), c.shown);
        EXPECT_EQ(dlg.Grid().TextMatrix(15, 16), "--");
        EXPECT_EQ(dlg.TextLine(15).text(), "----------------");
        EXPECT_EQ(dlg.Grid().TextMatrix(14, 0), lastRow) << "the rows before it stay";
        // Together with the read mode of 0, this shows that the request left no read pending that
        // would keep the buttons locked.
        EXPECT_TRUE(Button(DisplayMemoryDlg::IDC_PAGE_UP).isEnabled());
        EXPECT_EQ(frame.State().m_memory.readMode, 0);
        // Each turn closes its own display, in the same order as TearDown, before the next Open
        // puts a new one in its place.
        pDisplayMemoryDlg_G = nullptr;
        display.reset();
    }
}

}  // namespace

}  // namespace memory_display_test
