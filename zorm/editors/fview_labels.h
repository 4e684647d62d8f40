// What the custom label and alarm alias editors share: copies of the custom label and alert tone
// tables, the text grid whose cells are edited in place, the name check while a cell is typed in,
// the storing of an ended edit, the change lines, and the live update of the label table. Each
// view says which rows it lists, which grid cells it handles and which help topic it has.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/common/label_rules.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <memory>

class ExCEditTextGrid;

class FViewLabels : public FViewGeneric {
    Q_OBJECT

public:
    ExCEditTextGrid& Grid() const { return *m_grid; }
    const DbRArray<DbCustomLabel>* Labels() const { return m_pLabels.get(); }

protected:
    FViewLabels(const char* className, int formId, int gridId, int helpTopic);
    ~FViewLabels() override;

    // The grid set up and filled, the caption set.
    void OpenLabels();
    // The view's rows, the grid emptied before.
    virtual void FillRows() = 0;
    // The label index of a grid cell the view edits; -1 for any other cell.
    virtual int LabelOfCell(int row, int column) const = 0;
    // Whether a running cell edit is ended before the labels are stored or logged.
    virtual bool EndsEditFirst() const { return true; }
    void AddRow(int label, const QString& name, const QString& text, bool grey);

    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<DbRArray<DbCustomLabel>> m_pLabels;
    std::unique_ptr<DbEArray<DbAlertTone>> m_pTones;

private:
    void OnTextChanged(int row, int column);
    void OnCellEdited(int row, int column);
    void EndEdit();

    int m_gridId;
    int m_helpTopic;
    std::array<bool, kNumCustomLabels> m_changed{};
    ExCEditTextGrid* m_grid = nullptr;
};

// The custom label editor (form 600): every listed label with its default name and shown text;
// labels 32 to 124 are edited, the alarm aliases and the alert tone names shown grey above them.
class FViewCustomLabel : public FViewLabels {
    Q_OBJECT

public:
    static constexpr int IDD = 600;
    static constexpr int kCommand = 32845;
    static constexpr int kHelpTopic = 51;
    static constexpr int IDC_GRID = 1381;

    FViewCustomLabel();
    void OnInitialUpdate() override;
    static std::string GetDefaultLabelName(int index) { return DefaultLabelName(index); }

protected:
    void FillRows() override;
    int LabelOfCell(int row, int column) const override;
    bool EndsEditFirst() const override;
};

// The alarm alias editor (form 597): the 32 alarms with their default names and aliases.
class FViewAlarmAlias : public FViewLabels {
    Q_OBJECT

public:
    static constexpr int IDD = 597;
    static constexpr int kCommand = 32847;
    static constexpr int kHelpTopic = 52;
    static constexpr int IDC_GRID = 1380;

    FViewAlarmAlias();
    void OnInitialUpdate() override;

protected:
    void FillRows() override;
    int LabelOfCell(int row, int column) const override;
};
