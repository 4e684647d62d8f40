// The caller-ID dialog: the operator's list of caller-ID entries in a grid, filled on request
// (all entries, those of a search, or the report of the directory check), with commands to
// delete entries and to clear the list. Modeless, at most one at a time (pCallerIDDialog_G),
// owned by the main window; it deletes itself once closed.
//
// The list: row 0 holds the headers, column 0 the row markers (a star on the new-entry row, an
// arrow on the current row); columns 1 to 5 show Alias, Type, ID, Channel and the hidden RecID.
// Each row below the header carries a value: the entry's channel, -4 for a message row of the
// check's report, -2 for the new-entry row, always the last.
//
// The list is edited in place: an editor opens over one cell (a pencil marks its row), its value
// goes into the row when the cell is left, and a changed row is written to the directory, as one
// add or one change, when the row is left or a command or the closing of the dialog ends its
// editing (caller_id_list_editing.cpp).
#pragma once

#include "console/callerid/caller_id_check.h"
#include "ibpp/caller_id_record.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class CMSFlexGrid;
class QLabel;
class QProgressBar;
class QPushButton;
class QKeyEvent;

class CallerIDDialog : public QDialog, public CallerIdCheckReport {
    Q_OBJECT

public:
    static constexpr int IDD = 196;
    static constexpr int IDC_EDIT_GROUP = 1610;
    static constexpr int IDC_NEW = 1269;
    static constexpr int IDC_DELETE = 1271;
    static constexpr int IDC_LIST_GROUP = 1611;
    static constexpr int IDC_LIST_ALL = 1272;
    static constexpr int IDC_SEARCH = 1273;
    static constexpr int IDC_CLEAR_LIST = 1274;
    static constexpr int IDC_CHECK_DATABASE = 1275;
    static constexpr int IDC_STATUS = 1465;
    static constexpr int IDC_PROGRESS = 1467;
    static constexpr unsigned kHelpTopic = 80;

    // The columns of the list.
    enum Column { kMarkerColumn = 0, kAliasColumn, kTypeColumn, kIdColumn, kChannelColumn, kRecIdColumn, kColumnCount };
    // The colours of the check's message rows.
    static constexpr std::uint32_t kErrorRowColor = 0xD20400;  // RGB(210, 4, 0)
    static constexpr std::uint32_t kOkRowColor = 0x3C7300;     // RGB(60, 115, 0)

    // The dialog with the grid of the language, empty; it becomes pCallerIDDialog_G.
    CallerIDDialog(QWidget* owner, std::uint16_t languageId);
    ~CallerIDDialog() override;

    // Moves the dialog back inside its monitor's work area when it lies partly outside, and
    // brings it to the top.
    void BringIntoView();
    // Destroys the dialog; while a delete or the search dialog runs, once that has ended.
    void Destroy();

    // The list.
    void FillList(const std::vector<CallerIDRecord>& records);
    void ClearList();
    void WriteRow(int row, const CallerIDRecord& record);
    CallerIDRecord ReadRow(int row) const;
    // The check's report (CallerIdCheckReport).
    void AddRecordRow(const CallerIDRecord& record) override;
    void AddMessageRow(const std::string& first, const std::string& second, bool error) override;
    void StepProgress() override;

    void UpdateButtons();
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }

    // The commands.
    void OnNew();
    void OnDelete();
    void OnListAll();
    void OnSearch();
    void OnClearList();
    void OnCheckDatabase();

    // The in-place editors (caller_id_list_editors.h).
    class CallerIDEditControl;
    class CallerIDComboBox;

    // In-place editing. Opens the editor of the current cell, on the new-entry row adding a row
    // below it.
    void BeginCellEdit();
    // Takes an open editor's value into the tracked row when the current cell left it (or when
    // closing, or forced); when the current row left the tracked row (or when closing) writes a
    // changed row to the directory, and the current cell becomes the tracked cell.
    void CommitRow(bool closing, bool force);
    // The list's keys: an arrow key (Qt::Key_Left, ...), Tab, Enter.
    void MoveByArrow(int key);
    void MoveByTab();
    void OnEnterKey();
    // The list's scroll, mouse-down and key-down notices; the key-down answers whether it took
    // the key.
    void OnListScroll();
    void OnListMouseDown();
    bool OnListKeyDown(QKeyEvent& event);
    // A character typed in the list while no editor is open starts editing the current cell, as
    // for any cell, and goes into its editor; false when the list keeps the key.
    bool OnListTyped(QKeyEvent& event);
    // Where an editor goes over the current cell, in the dialog.
    QRect GetCellRect(bool editEditor) const;
    CallerIDEditControl* EditEditor() const;
    CallerIDComboBox* ComboEditor() const;

    CMSFlexGrid* Grid() const { return m_grid; }
    int GridId() const { return m_gridId; }
    int TrackedRow() const { return m_trackRow; }
    int TrackedCol() const { return m_trackCol; }

protected:
    // Tab, Enter and the arrows of the list and its editors come here first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Done, Escape and the window's close request close the dialog, except while a delete runs.
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;

private:
    class ListGrid;

    void BuildList();
    // The open editors' values go into the tracked row; the editors go.
    void TakeEditorValues();
    void CloseEditors();
    // The row of a new entry that was not added becomes the new-entry row again.
    void DiscardNewRow(int row);
    // The tracked row after the current row has left it.
    void WriteTrackedRow();
    void ShowEditor(QWidget* editor, bool editEditor);
    void SetMarker(int row, const QPixmap* marker);
    void ShowRecordCount();
    void ShowProgress(bool shown, int maximum = 0);
    // Search, List All and Check Database cannot reach the directory: every command but Done
    // goes until the dialog is opened again.
    void DisableCommands(QPushButton* from, bool list);
    // Appends a row before the new-entry row, which takes the content; the star moves down.
    int AppendRow();
    void Close();

    CMSFlexGrid* m_grid = nullptr;
    int m_gridId = 0;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_listAll = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_clearList = nullptr;
    QPushButton* m_checkDatabase = nullptr;
    QPixmap m_star;
    QPixmap m_arrow;
    QPixmap m_pencil;
    std::uint16_t m_languageId = 0;
    int m_trackRow = 1;
    int m_trackCol = 1;
    // The tracked row as it was when it became tracked, and as edited since.
    CallerIDRecord m_stored;
    CallerIDRecord m_edited;
    bool m_modified = false;
    bool m_newRow = false;
    bool m_editingMark = false;
    bool m_committing = false;
    QPointer<CallerIDEditControl> m_editEditor;
    QPointer<CallerIDComboBox> m_comboEditor;
    bool m_busy = false;
    bool m_searching = false;
    bool m_destroyWhenIdle = false;
    // The marker set last, and its row.
    int m_markerRow = -1;
    const QPixmap* m_marker = nullptr;
};

// The open caller-ID dialog, else null.
extern CallerIDDialog* pCallerIDDialog_G;
