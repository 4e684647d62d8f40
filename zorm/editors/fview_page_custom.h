// The custom page editor (form 331): the two-tone pages known by a three-digit page code, at most
// 255 of them. The list on the left holds the defined pages' codes; the right side edits the
// selected page's code, tone frequencies (with one decimal), durations, intertone and inhibit
// delays and voice annotation time. The view edits a copy of the custom page table and writes it
// back on OK, or sends the page's region in live update mode. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_line.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <memory>
#include <string>

class CSpinButtonCtrl;
class EntryListGrid;
class ExCEditNum;
class QPushButton;

class FViewPageCustom : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 331;
    static constexpr int kCommand = 32813;
    static constexpr int kHelpTopic = 11;
    static constexpr int IDC_LIST = 1009;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_DELETE = 1006;
    static constexpr int IDC_CODE = 1177;
    static constexpr int IDC_FIRST_FREQUENCY = 1178;
    static constexpr int IDC_FIRST_DURATION = 1179;
    static constexpr int IDC_INTERTONE = 1180;
    static constexpr int IDC_VOICE = 1181;
    static constexpr int IDC_SECOND_FREQUENCY = 1182;
    static constexpr int IDC_SECOND_DURATION = 1183;
    static constexpr int IDC_INHIBIT = 1184;
    static constexpr int IDC_VOICE_SPIN = 1018;
    static constexpr int IDC_CODE_LABEL = 1527;
    static constexpr int IDC_INHIBIT_LABEL = 1492;
    static constexpr int IDC_INTERTONE_LABEL = 1493;
    static constexpr int IDC_FIRST_DURATION_LABEL = 1494;
    static constexpr int IDC_FIRST_FREQUENCY_LABEL = 1495;
    static constexpr int IDC_SECOND_DURATION_LABEL = 1496;
    static constexpr int IDC_SECOND_FREQUENCY_LABEL = 1497;
    static constexpr int IDC_VOICE_LABEL = 1498;
    // Live update operations of the page's region.
    static constexpr int kOperationNone = 0;
    static constexpr int kOperationDeleted = 1;
    static constexpr int kOperationChanged = 2;
    static constexpr int kOperationAdded = 3;

    FViewPageCustom();
    ~FViewPageCustom() override;

    void OnInitialUpdate() override;

    void ShowSelectedEntry();
    void StoreControls();
    void OnAdd();
    void OnDelete();
    // Whether the typed code may be stored: a valid number, no other page's code, three digits
    // while the list has pages.
    bool IsCodeValid() const;
    bool AreFieldsValid() const;

    int SelectedPage() const;
    const DbRArray<DbCusPageFormat>* Pages() const { return m_pPages.get(); }
    EntryListGrid& List() const { return *m_grdList; }
    ExCEditNum& Code() const { return *m_edCode; }
    ExCEditNum& Field(int id) const;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;

private:
    // The seven value edits with the record fields they show, in the order the fields are stored.
    struct ValueField {
        int id;
        std::uint16_t DbCusPageFormat::*field;
    };
    static const std::array<ValueField, 6> kValueFields;

    void BuildForm();
    void InitControls();
    void OnCodeChange();
    void OnEditChange(const ExCEditNum& edit);
    std::string StoredCode() const;
    std::vector<std::string> ListedCodes() const;

    std::unique_ptr<DbRArray<DbCusPageFormat>> m_pPages;
    bool m_bBusy = true;
    bool m_bShowing = false;
    int m_nShownRow = 0;
    int m_nOperation = kOperationNone;

    EntryListGrid* m_grdList = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEditNum* m_edCode = nullptr;
    ExCEditNum* m_edVoice = nullptr;
    CSpinButtonCtrl* m_spinVoice = nullptr;
};
