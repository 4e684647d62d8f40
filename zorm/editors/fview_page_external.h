// The external pager editor (form 333): the consoles that can have an external pager (defined,
// with an audio box), and for the selected console its pager added, removed or edited: input
// level, opto debounce time and the optional steering to a fixed channel and to one of that
// channel's frequencies. The view edits copies of the console and channel tables and writes the
// changed pagers back on OK, or sends the changed pager's region in live update mode.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/shell/fview_generic.h"

#include <memory>
#include <string>

class CSpinButtonCtrl;
class EntryListGrid;
class ExCComboBox;
class ExCEditNum;
class QPushButton;

class FViewPageExternal : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 333;
    static constexpr int kCommand = 32815;
    static constexpr int kHelpTopic = 12;
    static constexpr int IDC_LIST = 1040;
    static constexpr int IDC_ADD = 1003;
    static constexpr int IDC_DELETE = 1002;
    static constexpr int IDC_INPUT_LEVEL = 1180;
    static constexpr int IDC_INPUT_LEVEL_SPIN = 1014;
    static constexpr int IDC_DEBOUNCE = 1179;
    static constexpr int IDC_CHANNEL = 1025;
    static constexpr int IDC_FREQUENCY = 1026;
    static constexpr int IDC_INPUT_LEVEL_LABEL = 1626;
    static constexpr int IDC_DEBOUNCE_LABEL = 1554;
    static constexpr int IDC_CHANNEL_LABEL = 1627;
    static constexpr int IDC_FREQUENCY_LABEL = 1628;
    static constexpr unsigned kSelectedTextId = 355;
    // "Selected": no steering.
    static constexpr int kSelected = -2;
    // Live update operations of the pager's region.
    static constexpr int kOperationRemoved = 0;
    static constexpr int kOperationChanged = 1;
    static constexpr int kOperationAdded = 2;

    FViewPageExternal();
    ~FViewPageExternal() override;

    void OnInitialUpdate() override;

    void ShowConsole(int console, bool adding);
    void StoreControls();
    void OnConsoleSelect();
    void OnAddPager();
    void OnDeletePager();
    bool AreFieldsValid() const;

    // The console of the current row, -1 when the list is empty.
    int CurrentConsole() const;
    const DbRArray<DbConsole>* Consoles() const { return m_pConsoles.get(); }
    EntryListGrid& List() const { return *m_grdList; }
    ExCEditNum& InputLevel() const { return *m_edInputLevel; }
    ExCEditNum& Debounce() const { return *m_edDebounce; }
    ExCComboBox& Channels() const { return *m_cbChannel; }
    ExCComboBox& Frequencies() const { return *m_cbFrequency; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;

private:
    void BuildForm();
    void TakeCopies();
    void FillFrequencies();
    void OnChannelChange();
    void OnFieldChange();
    // Whether the channel chosen in the channel list may be steered to a frequency.
    bool FrequencySteeringAvailable() const;
    std::string ConsoleName(int console) const;
    std::string ChannelName(int channel) const;
    DbExtPager* CurrentPager();

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    int m_nRow = 0;
    bool m_bNoPager = true;
    bool m_bBusy = true;
    int m_nOperation = kOperationChanged;

    EntryListGrid* m_grdList = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEditNum* m_edInputLevel = nullptr;
    CSpinButtonCtrl* m_spinInputLevel = nullptr;
    ExCEditNum* m_edDebounce = nullptr;
    ExCComboBox* m_cbChannel = nullptr;
    ExCComboBox* m_cbFrequency = nullptr;
};
