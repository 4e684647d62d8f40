// The upload queue and the software upload dialog's decisions, without its window.
#include "zorm/diagnostics/core/swu_dialog_rules.h"
#include "zorm/diagnostics/core/swu_target_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace target_queue_test {

namespace {

// The defined flag matters as much as the name: only defined consoles are listed and counted by
// the tests below.
DbConsole Console(const std::string& name)
{
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_strName = name;
    return console;
}

void PutVik(DbConsole& console, int slot, bool dual, bool gen2)
{
    // The slot number, counted from 1, is the array index as it stands. The reference makes the
    // changes land in the caller's console.
    DbPeripheral& module = console.m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    module.m_nType = DbPeripheral::kTypeVik;
    module.m_bDual = dual ? 1 : 0;
    module.m_bGen2 = gen2 ? 1 : 0;
}

// Console "Ops": slot 1 a single VIK, slot 2 a dual VIK, slot 3 empty, all of the first
// generation in the table.
DbConsole Ops()
{
    DbConsole ops = Console("Ops");
    PutVik(ops, 1, false, false);
    PutVik(ops, 2, true, false);
    return ops;
}

// Joins type, slot and CPU with slashes so that a whole list compares at once, order included. An
// absent console's row has empty slot and CPU texts and reads "ABSENT//".
std::vector<std::string> Texts(const std::vector<BoardRow>& rows)
{
    std::vector<std::string> texts;
    for (const BoardRow& row : rows)
        texts.push_back(row.TypeText() + "/" + row.SlotText() + "/" + row.CpuText());
    return texts;
}

// The queue holds only console numbers, so the table is needed to put the name in front; the last
// of the five parts is the entry's state.
std::vector<std::string> Texts(const TargetBDList& queue, const DbRArray<DbConsole>& table)
{
    std::vector<std::string> texts;
    for (int i = 0; i < queue.GetSize(); ++i) {
        const auto row = QueueRowTexts(queue.GetAt(i), table);
        texts.push_back(row[0] + "/" + row[1] + "/" + row[2] + "/" + row[3] + "/" + row[4]);
    }
    return texts;
}

TEST(TargetQueue, AFirstGenerationModulesMasterGoesRightBeforeItsSlaveAndNothingIsQueuedTwice)
{
    DbRArray<DbConsole> table;
    table.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    table.SetAt(2, Ops());
    TargetBDList queue;
    // AddTarget returns the position the entry got, or -1 if it was refused.
    EXPECT_EQ(queue.AddTarget(2, kBoardDualVik, kCpuSlave, 2), 0);
    EXPECT_EQ(queue.AddTarget(2, kBoardZur, kCpuMaster, kZurSlot), 1);
    // The master takes position 0 and pushes the slave to 1 and the ZUR to 2, since a slave must
    // not be loaded ahead of its master.
    EXPECT_EQ(queue.AddTarget(2, kBoardDualVik, kCpuMaster, 2), 0) << "before its slave, not after the ZUR";
    EXPECT_EQ(Texts(queue, table), (std::vector<std::string>{"Ops/Dual VIK/2/Master/Ready", "Ops/Dual VIK/2/Slave/Ready",
                                                             "Ops/ZUR/N/A/Master/Ready"}));
    // A repeated target is refused wherever it stands, and the queue keeps its three entries.
    EXPECT_EQ(queue.AddTarget(2, kBoardDualVik, kCpuSlave, 2), -1);
    EXPECT_EQ(queue.AddTarget(2, kBoardZur, kCpuMaster, kZurSlot), -1);
    EXPECT_EQ(queue.GetSize(), 3);

    // A slave queued after its master with other entries in between still follows it.
    TargetBDList other;
    other.AddTarget(0, kBoardVik, kCpuMaster, 1);
    other.AddTarget(0, kBoardYem, kCpuMaster, kYemSlot);
    // The slave goes in at 1, directly behind its master, which moves the YEM from 1 to 2.
    EXPECT_EQ(other.AddTarget(0, kBoardVik, kCpuSlave, 1), 1);
    EXPECT_EQ(other.FindTarget(0, kBoardYem, kCpuMaster, kYemSlot), 2);
}

TEST(TargetQueue, ABoardAndCpuWithoutAnUploaderIsRefused)
{
    TargetBDList queue;
    // The second processor depends on the generation: a slave belongs to the first and a boot
    // processor to the second, so each of these pairs mixes the two.
    EXPECT_EQ(queue.AddTarget(0, kBoardVikII, kCpuSlave, 1), -1);
    EXPECT_EQ(queue.AddTarget(0, kBoardVik, kCpuBoot, 1), -1);
    EXPECT_EQ(queue.AddTarget(0, kBoardAbsent, kCpuMaster, kZurSlot), -1);
    EXPECT_EQ(queue.AddTarget(0, 9, kCpuMaster, kZurSlot), -1);
    EXPECT_TRUE(queue.IsEmpty());
    // Position 0 shows that the refusals above left nothing behind.
    EXPECT_EQ(queue.AddTarget(0, kBoardDualVikII, kCpuMaster, 3), 0);
}

TEST(TargetQueue, RemovingAndReachingEntries)
{
    TargetBDList queue;
    queue.AddTarget(1, kBoardZur, kCpuMaster, kZurSlot);
    queue.AddTarget(1, kBoardYem, kCpuMaster, kYemSlot);
    // With two entries, 2 is the first index past the end. Removing a bad index just returns
    // false, while GetAt below throws for one.
    EXPECT_FALSE(queue.RemoveTarget(2));
    EXPECT_FALSE(queue.RemoveTarget(-1));
    EXPECT_TRUE(queue.RemoveTarget(0));
    // The later entry moves up to fill the gap, so indexes held from before a removal are no
    // longer valid.
    EXPECT_EQ(queue.GetAt(0).boardType, kBoardYem);
    EXPECT_THROW(queue.GetAt(1), std::out_of_range);
    EXPECT_THROW(queue.GetAt(-1), std::out_of_range);
}

TEST(TargetQueue, NamesOfBoardsCpusAndStates)
{
    const std::vector<std::string> boards = {BoardTypeName(0), BoardTypeName(1), BoardTypeName(2), BoardTypeName(3),
                                             BoardTypeName(4), BoardTypeName(5), BoardTypeName(6)};
    // Types 2 and 4 read alike, as do 3 and 5: the text does not tell the generation, so code that
    // needs it has to use the type number.
    EXPECT_EQ(boards, (std::vector<std::string>{"ZUR", "YEM", "VIK", "Dual VIK", "VIK", "Dual VIK", "Unknown"}));
    EXPECT_EQ((std::vector<std::string>{CpuName(0), CpuName(1), CpuName(2), CpuName(3)}),
              (std::vector<std::string>{"Master", "Slave", "Boot", "Unknown"}));
    EXPECT_EQ(StateTextId(kSwuEnding), StateTextId(kSwuResetting));
    // An unknown state gives 0 in place of a text id.
    EXPECT_EQ(StateTextId(9), 0u);
    EXPECT_EQ(StateTextId(kSwuFilesNotFound), 759u);
}

TEST(BoardList, TheTableGivesTheBoardsOfAConsole)
{
    DbConsole ops = Ops();
    // Single or dual makes no difference to the number of rows: a first generation module has a
    // master and a slave row either way. The empty slot 3 has none.
    EXPECT_EQ(Texts(BoardRowsFromTable(ops, 2)),
              (std::vector<std::string>{"ZUR/N/A/Master", "YEM/N/A/Master", "VIK/1/Master", "VIK/1/Slave",
                                        "Dual VIK/2/Master", "Dual VIK/2/Slave"}));
    ops.m_YEM.m_bWithoutYEM = true;
    PutVik(ops, 3, true, true);
    const std::vector<BoardRow> rows = BoardRowsFromTable(ops, 2);
    // The module put into slot 3 is of the second generation and gets a master row only.
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"ZUR/N/A/Master", "VIK/1/Master", "VIK/1/Slave",
                                                     "Dual VIK/2/Master", "Dual VIK/2/Slave", "Dual VIK/3/Master"}))
        << "a console set TVQ Without YEM has no YEM row";
    // Its text equals that of slot 2, so only the type shows that the generation was carried over.
    EXPECT_EQ(rows.back().boardType, kBoardDualVikII);
}

TEST(BoardList, ThePresenceAnswerGivesTheGenerationsAndTheTableTheModules)
{
    // Status 3, generations 1, 0 and none for slots 1 to 3.
    const std::intptr_t boards = 3 | 1 << 8 | 0 << 16 | 0xFF << 24;
    const BoardListPlan plan = PlanBoardPresence(Ops(), 2, boards, false);
    // Slot 1 is of the first generation in the table, but the answer says 1, so it becomes a
    // second generation module and loses its slave row. Slot 2 answers 0 and keeps both.
    EXPECT_EQ(Texts(plan.rows), (std::vector<std::string>{"ZUR/N/A/Master", "YEM/N/A/Master", "VIK/1/Master",
                                                          "Dual VIK/2/Master", "Dual VIK/2/Slave"}));
    ASSERT_EQ(plan.rows.size(), 5u);
    // One byte each, from the lowest: console, slot, board type, CPU. 0x00000502 is console 2,
    // slot 5, type 0, CPU 0; 0x01030202 is console 2, slot 2, type 3, CPU 1.
    EXPECT_EQ(plan.rows[0].ItemData(), 0x00000502u);
    EXPECT_EQ(plan.rows[1].ItemData(), 0x00010002u);
    EXPECT_EQ(plan.rows[2].boardType, kBoardVikII);
    EXPECT_EQ(plan.rows[4].ItemData(), 0x01030202u);
    // Unpacking has to restore all four fields, because the number is all that is kept of the row.
    EXPECT_EQ(BoardRow::FromItemData(0x01030202u), (BoardRow{2, kBoardDualVik, kCpuSlave, 2}));
    EXPECT_EQ(plan.enabled, std::optional<bool>(true));
    EXPECT_EQ(PlanBoardPresence(Ops(), 2, boards, true).enabled, std::optional<bool>(false))
        << "a run keeps the board list disabled";

    const BoardListPlan absent = PlanBoardPresence(Ops(), 2, 0, false);
    // Status 0 overrides the table: one placeholder row, and the list is disabled.
    EXPECT_EQ(Texts(absent.rows), (std::vector<std::string>{"ABSENT//"}));
    EXPECT_EQ(absent.enabled, std::optional<bool>(false));

    const BoardListPlan fromTable = PlanBoardPresence(Ops(), 2, 4 | 1 << 8, false);
    // The answer still carries generation 1 for slot 1. Had it been used, the slave row would be
    // gone and five rows left, so six prove it was ignored.
    EXPECT_EQ(fromTable.rows.size(), 6u) << "statuses 1, 2 and 4 take the table's generations";
    const BoardListPlan unknown = PlanBoardPresence(Ops(), 2, 5, false);
    EXPECT_TRUE(unknown.rows.empty());
    // An unknown status decides nothing, which is different from the explicit false of an absent
    // console.
    EXPECT_FALSE(unknown.enabled.has_value());
}

TEST(ConsoleList, TheMasterConsoleDecidesWhatIsOffered)
{
    DbRArray<DbConsole> table;
    table.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    table.SetAt(0, Console("Csl1"));
    table.SetAt(2, Ops());
    table.SetAt(5, Console("Sup"));
    ConsoleListPlan plan = PlanConsoleList(table, 5);
    // Rows come in table order with their index, and undefined entries are skipped.
    EXPECT_EQ(plan.rows, (std::vector<std::pair<int, std::string>>{{0, "Csl1"}, {2, "Ops"}, {5, "Sup"}}));
    EXPECT_FALSE(plan.tableReplaced);

    // A master console the system database does not define is offered alone.
    plan = PlanConsoleList(table, 7);
    EXPECT_EQ(plan.rows, (std::vector<std::pair<int, std::string>>{{7, "Master"}}));
    EXPECT_TRUE(plan.tableReplaced);
    // The plan changes the table passed in: the three consoles defined above have given way to the
    // one named Master.
    EXPECT_EQ(table.GetNumDefined(), 1u);

    DbRArray<DbConsole> empty;
    plan = PlanConsoleList(empty, 0);
    EXPECT_EQ(plan.rows, (std::vector<std::pair<int, std::string>>{{0, "Master"}}));
    // A table without any size is first brought to its full 36 entries, so that the master console
    // has a place.
    EXPECT_EQ(empty.GetNumOfObjs(), 36u);

    // A master console outside the table lists nothing and leaves the table alone.
    EXPECT_TRUE(PlanConsoleList(empty, 200).rows.empty());
    // The one console counted is the Master from the call before.
    EXPECT_EQ(empty.GetNumDefined(), 1u);
}

TEST(TargetPresence, TheAnswerStartsTheTargetOrEndsIt)
{
    using V = PresenceVerdict;
    const TargetBD yem{0, kBoardYem, kCpuMaster, kYemSlot};
    const TargetBD vik{0, kBoardDualVik, kCpuMaster, 2};
    const TargetBD vikII{0, kBoardVikII, kCpuMaster, 1};
    const TargetBD zur{0, kBoardZur, kCpuMaster, kZurSlot};
    const TargetBD odd{0, kBoardZur, kCpuMaster, 4};
    // For a VIK the upper digit of the information is the generation: 0x11 suits vikII and is
    // wrong for vik, 0x01 the other way round. The lower digit 1 or 2 means present and 3 absent.
    // The YEM needs status 3 and information 1, while the ZUR starts at status 2 with information
    // 0. Slot 4 belongs to no board, so nothing is decided although the type is ZUR.
    const std::vector<std::tuple<TargetBD, int, int, V>> cases = {
        {yem, 3, 1, V::Start},       {yem, 3, 2, V::Absent},     {yem, 1, 1, V::Absent},
        {vik, 3, 0x01, V::Start},    {vik, 3, 0x02, V::Start},   {vik, 3, 0x11, V::WrongVik},
        {vik, 3, 0x03, V::Absent},   {vik, 0, 0x01, V::Absent},  {vikII, 3, 0x11, V::Start},
        {vikII, 3, 0x01, V::WrongVik}, {zur, 2, 0, V::Start},    {zur, 0, 0, V::Absent},
        {odd, 3, 1, V::Nothing},
    };
    for (const auto& [target, status, information, verdict] : cases)
        EXPECT_EQ(JudgeTargetPresence(target, status, information), verdict)
            << "slot " << int{target.slot} << " status " << status << " information " << information;
}

TEST(UploadControls, EachStateLeavesItsControls)
{
    const UploadControls disabled{false, false, false, false, false, false, false};
    // Only the state is given; the remaining fields keep their defaults.
    EXPECT_EQ(ControlsForState({kSwuPending}), disabled);
    EXPECT_EQ(ControlsForState({kSwuResetting}), disabled);
    EXPECT_EQ(ControlsForState({kSwuEnding}), disabled);

    UploadControls stopOnly;
    stopOnly.stop = true;
    EXPECT_EQ(ControlsForState({kSwuInProgress}), stopOnly);

    const UploadControls idle{true, true, true, false, true, true, false};
    EXPECT_EQ(ControlsForState({kSwuAborted, false, false, true, false}), idle) << "Abort ends the run at any entry";
    EXPECT_EQ(ControlsForState({kSwuFailed, true, false, true, false}), idle);
    // Differs from the idle set in its second, third and fourth controls, the others being equal.
    const UploadControls idleAbsent{true, false, false, true, true, true, false};
    EXPECT_EQ(ControlsForState({kSwuDone, true, true, false, true}), idleAbsent);

    // Done and failed gave an idle set above with the first flag true; here it is false, so the
    // state alone does not release the controls.
    for (const int state : {kSwuDone, kSwuFailed, kSwuAbsent, kSwuWrongVik, kSwuFilesNotFound, kSwuReady, kSwuInitializing})
        EXPECT_EQ(ControlsForState({state, false, false, true, true}), UploadControls{}) << "state " << state;
}

}  // namespace

}  // namespace target_queue_test
