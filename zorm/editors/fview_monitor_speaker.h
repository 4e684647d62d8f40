// The monitor speaker editor (form 336): up to six monitor speakers, each a name and at most one
// place per console where it is heard: one of the two speaker outputs of the console's ZUR, or an
// audio port of a VIK of the console. The location grid lists the consoles that can take a place;
// a click opens the audio port selection dialog for that console. The view edits copies of the
// console and speaker tables and keeps the speakers' VIK ports in the document's hardware
// resource tree in step with the table it saves (the ZUR outputs are tracked here).
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/audio_output_rules.h"
#include "zorm/shell/fview_generic.h"

#include <memory>
#include <string>

class ExCEdit;
class ExCMSFlexGrid;
class QPushButton;
class ResourceModel;

class FViewMonitorSpeaker : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 336;
    static constexpr int kCommand = 32798;
    static constexpr int kHelpTopic = 8;
    static constexpr int IDC_NAME = 1001;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_DELETE = 1006;
    static constexpr int IDC_LIST = 1009;
    static constexpr int IDC_LOCATIONS = 1012;
    static constexpr int IDC_NAME_LABEL = 1604;
    // The texts of the view.
    static constexpr unsigned kZurTextId = 227;
    static constexpr unsigned kVikTextId = 228;
    static constexpr unsigned kInUseRefusalId = 593;
    static constexpr unsigned kLocationLabelId = 704;
    // What the last logged change was.
    enum ChangeCode : int { kNoChange = 0, kNameChanged = 1, kAdded = 2, kDeleted = 3, kLocationsChanged = 4 };

    FViewMonitorSpeaker();
    ~FViewMonitorSpeaker() override;

    void OnInitialUpdate() override;

    // Fills the name and the location grid from speaker `index`; a new speaker gets its default
    // name.
    void ShowEntry(int index, bool isNew);
    // Opens the audio port selection dialog for the current location row.
    void OnLocationClick();
    // Gives the speakers' holdings of the document's tree back and takes those of the defined
    // speakers' VIK places.
    void ReserveResources();
    void OnAdd();
    void OnDelete();
    void OnListSelChange();

    // The speaker index of the current list row, -1 when it is no data row.
    int SelectedIndex() const;
    int ChangeCode() const { return m_changeCode; }
    const DbRArray<DbSpeaker>* Speakers() const { return m_pSpeakers.get(); }
    const SpeakerFreePortTree& Tree() const { return m_tree; }
    const ZurOutputFlags& ZurOutputs() const { return m_zur; }
    ExCMSFlexGrid& List() const { return *m_grdList; }
    ExCMSFlexGrid& Locations() const { return *m_grdLocations; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override;

private:
    void BuildForm();
    void TakeTables();
    void FillList();
    void RebuildTree();
    void ClearLocations();
    int RowIndex(int row) const;
    DbSpeaker* Entry(int index);
    std::string StoredName(int index) const;
    std::string ConsoleName(int console) const;
    bool IsDuplicateName(const std::string& name, int index) const;
    bool UpdateEditable();
    void StoreName(int row);
    void OnNameChange();
    // Removes the current list row and shows the entry of the row then current.
    void DropCurrentRow();
    // The location row's cells for a place (empty for none).
    void ShowLocation(int row, const DbSpkrUser* user);
    // Whether a console offers a place to a new location of any speaker.
    bool ConsoleOffersLocation(int console) const;

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbRArray<DbSpeaker>> m_pSpeakers;
    ResourceModel* m_pResources = nullptr;
    SpeakerFreePortTree m_tree;
    ZurOutputFlags m_zur{};
    int m_nCurRow = 0;
    int m_changeCode = kNoChange;
    bool m_bLoading = true;

    ExCMSFlexGrid* m_grdList = nullptr;
    ExCMSFlexGrid* m_grdLocations = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
};
