// The page format editor (form 332): up to 32 named paging signalling formats. The view lists the
// defined formats and shows the fields common to every type (name, type, voice annotation,
// inhibit delay); the fields of the chosen type live on one of four pages of a tab control that
// only the view switches (general, Quorvex, tone, pulse). The pages read and write the selected
// entry of the view's copy of the table through GetSelectedPageFormat and SetSelectedPageFormat.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_line.h"
#include "zorm/editors/page_format_rules.h"
#include "zorm/shell/fview_generic.h"

#include <memory>
#include <string>

class CSpinButtonCtrl;
class DlgPageFormatGen;
class DlgPageFormatPage;
class DlgPageFormatPulse;
class DlgPageFormatQuorvex;
class DlgPageFormatTone;
class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class ExCTabCtrl;
class QPushButton;

class FViewPageFormat : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 332;
    static constexpr int kCommand = 32814;
    static constexpr int kHelpTopic = 10;
    static constexpr int kMaxFormats = static_cast<int>(DbPageFormat::MAX_NUM_PAGE_FORMATS);
    static constexpr int IDC_LIST = 1009;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_DELETE = 1006;
    static constexpr int IDC_NAME = 1001;
    static constexpr int IDC_TYPE = 1026;
    static constexpr int IDC_TABS = 1205;
    static constexpr int IDC_VOICE = 1185;
    static constexpr int IDC_VOICE_SPIN = 1018;
    static constexpr int IDC_INHIBIT = 1183;
    static constexpr int IDC_NAME_LABEL = 1528;
    static constexpr int IDC_TYPE_LABEL = 1529;
    static constexpr int IDC_VOICE_LABEL = 1230;
    static constexpr int IDC_VOICE_UNIT = 1231;
    static constexpr int IDC_INHIBIT_LABEL = 1232;
    static constexpr int IDC_INHIBIT_UNIT = 1233;
    static constexpr unsigned kDefaultNameId = 335;

    FViewPageFormat();
    ~FViewPageFormat() override;

    void OnInitialUpdate() override;

    // A copy of the selected entry of the view's table; a record with the defaults when no entry
    // is selected.
    std::unique_ptr<DbPageFormat> GetSelectedPageFormat() const;
    // The record into the selected entry of the view's table (nothing without one).
    void SetSelectedPageFormat(const DbPageFormat& format);
    // The current page, the name, the voice annotation and the inhibit delay hold valid values.
    bool AreFieldsValid() const;
    // The name a new entry takes.
    std::string GetDefaultName() const;
    void ShowSelectedEntry();
    void StoreControls();
    void OnAdd();
    void OnDelete();
    void OnTypeChange();

    // The type chosen in the type list; -1 without a choice.
    int CurrentType() const;
    // The table index of the selected row; -1 without one.
    int SelectedIndex() const;
    // The text of the selected row's name cell.
    std::string SelectedRowName() const;
    bool IsBusy() const { return m_bBusy; }
    bool IsShowing() const { return m_bShowing; }
    // The voice annotation edit, its spin and labels shown or hidden (the Quorvex page's call
    // kinds decide).
    void ShowVoiceAnnotation(bool show);
    void SetVoiceAnnotationValue(int value);
    // Which of the view's controls Tab and Shift+Tab reach from the pages' edges.
    void UpdatePageNeighbours();

    const DbRArray<DbPageFormat>* Formats() const { return m_pPFormatsArDb.get(); }
    ExCMSFlexGrid& List() const { return *m_grdList; }
    ExCEdit& Name() const { return *m_edName; }
    ExCComboBox& TypeList() const { return *m_cbType; }
    ExCEditNum& VoiceAnnotation() const { return *m_edVoice; }
    ExCEditNum& InhibitDelay() const { return *m_edInhibit; }
    ExCTabCtrl& Tabs() const { return *m_tabs; }
    DlgPageFormatGen& GeneralPage() const { return *m_pTabGen; }
    DlgPageFormatQuorvex& QuorvexPage() const { return *m_pTabQuorvex; }
    DlgPageFormatTone& TonePage() const { return *m_pTabTone; }
    DlgPageFormatPulse& PulsePage() const { return *m_pTabPulse; }
    // The page that shows the type.
    DlgPageFormatPage* PageFor(int type) const;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildForm();
    void InitControls();
    void CreatePages();
    void FillList();
    DbPageFormat* SelectedRecord() const;
    bool IsNameValid() const;
    bool IsNameDuplicate() const;
    void ShowInhibitDelay(bool show);
    void OnNameChange();
    void OnNumberChange(const ExCEditNum& edit);
    void SetEditableAfter(bool fieldValid);

    std::unique_ptr<DbRArray<DbPageFormat>> m_pPFormatsArDb;
    bool m_bBusy = true;
    bool m_bShowing = false;
    bool m_bTypeChanged = false;
    int m_lastRow = 0;
    int m_liveOperation = 0;

    ExCMSFlexGrid* m_grdList = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    ExCComboBox* m_cbType = nullptr;
    ExCTabCtrl* m_tabs = nullptr;
    ExCEditNum* m_edVoice = nullptr;
    CSpinButtonCtrl* m_spinVoice = nullptr;
    ExCEditNum* m_edInhibit = nullptr;
    // Children of the tab control, which deletes them with the view.
    DlgPageFormatGen* m_pTabGen = nullptr;
    DlgPageFormatQuorvex* m_pTabQuorvex = nullptr;
    DlgPageFormatTone* m_pTabTone = nullptr;
    DlgPageFormatPulse* m_pTabPulse = nullptr;
};
