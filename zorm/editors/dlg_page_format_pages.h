// The four pages of the page format view's tab control: the general page (130) for the two-tone,
// DTMF and Knox types, the Quorvex page (388) for Quorvex and Pelmo 25, the tone page (383) for
// the five and six tone types and the pulse page (389) for rotary pulse. A page holds no data of
// its own: it shows a copy of the view's selected entry for the view's chosen type (that type's
// starting values when the entry has another type) and writes what changed back through the
// view. Enter asks the view for OK / Send Update, Esc does nothing, F1 asks for the view's help.
// User-interface thread only.
#pragma once

#include "zorm/editors/common/editor_page.h"
#include "zorm/editors/page_format_rules.h"

#include <QPointer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSpinButtonCtrl;
class DbPageFormat;
class ExCComboBox;
class ExCEditNum;
class ExCTabCtrl;
class FViewPageFormat;
class QCheckBox;
class QLabel;

// What the four pages share: their edits bound to the entry's fields, the loading and storing of
// those edits, their validity, and the reactions to the user's changes.
class DlgPageFormatPage : public EditorPage {
    Q_OBJECT

public:
    DlgPageFormatPage(FViewPageFormat* view, ExCTabCtrl* tabs);

    // Shows the view's selected entry for the type.
    virtual void Load(int type) = 0;
    // Writes the page's values into the selected entry; whether something changed.
    bool Store(int type);
    // Enables or disables the page's input controls; `clear` empties them.
    virtual void EnableDetails(bool enable, bool clear);
    // Every edit of the page holds a valid value.
    bool IsValid() const;
    // Whether the page is filling its controls itself.
    bool IsLoading() const { return m_bLoading; }
    // Logs the fields of the entry that differ from the document's entry (live update mode).
    virtual void LogChanges(int index, int type) = 0;

    FViewPageFormat* View() const { return m_pFVPgFrmt; }
    // The label's text without its colon and trailing blanks.
    std::string Label(int id) const;
    // The page's control with that id (the pages reuse ids among themselves).
    template <class Control>
    Control& Get(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // The page of the dialog template; the view's first look at it.
    void InitDialog(int type);
    // The copy of the selected entry as the type shows it; null without a view.
    std::unique_ptr<DbPageFormat> ShownFormat(int type) const;
    // The page's own fields besides the bound edits into the copy; whether one changed.
    virtual bool StoreExtra(DbPageFormat& /*format*/, int /*type*/) { return false; }
    // The edit bound to the field for the page's storing and logging.
    void Bind(PageField field, ExCEditNum* edit);
    // An edit that the page's validity counts and whose changes mark the view modified.
    void Watch(ExCEditNum* edit);
    // The edits of the fields: their ranges for the type and the values of the record.
    void ShowEdits(const DbPageFormat& format, int type);
    // A control hidden for the type shows 0.
    static void ShowControl(QWidget& control, bool show);
    void ShowWithLabels(QWidget& control, std::initializer_list<int> labels, bool show);
    // The user changed an edit, a list or a check box.
    void OnEditChange(const ExCEditNum& edit);
    void OnChoiceChange();
    // Logs the field's difference, labelled by the label control.
    void LogField(const DbPageFormat& now, const DbPageFormat& was, int type, PageField field, int labelId,
                  const std::string& text = {});

    std::vector<std::pair<PageField, ExCEditNum*>> m_edits;
    std::vector<ExCEditNum*> m_watched;
    bool m_bLoading = false;

private:
    QPointer<FViewPageFormat> m_pFVPgFrmt;
    QPointer<ExCTabCtrl> m_tabs;
};

template <class Control>
Control& DlgPageFormatPage::Get(int id) const
{
    return *findChild<Control*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

class DlgPageFormatGen : public DlgPageFormatPage {
    Q_OBJECT

public:
    static constexpr int IDD = 130;
    static constexpr int IDC_CODE_PLAN = 1025;
    static constexpr int IDC_GROUP_CALL = 1184;
    static constexpr int IDC_FIRST_TONE = 1180;
    static constexpr int IDC_INTERTONE = 1182;
    static constexpr int IDC_SECOND_TONE = 1181;
    static constexpr int IDC_CODE_PLAN_LABEL = 1218;
    static constexpr int IDC_FIRST_LABEL = 1219;
    static constexpr int IDC_FIRST_UNIT = 1220;
    static constexpr int IDC_GROUP_LABEL = 1221;
    static constexpr int IDC_GROUP_UNIT = 1222;
    static constexpr int IDC_SECOND_LABEL = 1223;
    static constexpr int IDC_SECOND_UNIT = 1224;
    static constexpr int IDC_INTERTONE_LABEL = 1531;

    DlgPageFormatGen(FViewPageFormat* view, ExCTabCtrl* tabs);

    void Load(int type) override;
    void EnableDetails(bool enable, bool clear) override;
    void LogChanges(int index, int type) override;

    ExCComboBox& CodePlan() const { return *m_cbxCodePlan; }

protected:
    bool StoreExtra(DbPageFormat& format, int type) override;

private:
    ExCComboBox* m_cbxCodePlan = nullptr;
};

class DlgPageFormatQuorvex : public DlgPageFormatPage {
    Q_OBJECT

public:
    static constexpr int IDD = 388;
    static constexpr int IDC_CALL_KIND = 1225;
    static constexpr int IDC_LONG_CALL_ALERT = 1212;
    static constexpr int IDC_SILENT_MONITOR = 1213;
    static constexpr int IDC_MULTIPLIER = 1226;
    static constexpr int IDC_MULTIPLIER_SPIN = 1019;
    static constexpr int IDC_CALL_KIND_LABEL = 1539;
    static constexpr int IDC_MULTIPLIER_LABEL = 1236;

    DlgPageFormatQuorvex(FViewPageFormat* view, ExCTabCtrl* tabs);

    void Load(int type) override;
    void EnableDetails(bool enable, bool clear) override;
    void LogChanges(int index, int type) override;
    // A call kind was chosen (or loaded): the controls it uses appear.
    void OnCallKindChange();

    ExCComboBox& CallKind() const { return *m_cbKind; }
    QCheckBox& LongCallAlert() const { return *m_chkLongCall; }
    QCheckBox& SilentMonitor() const { return *m_chkSilent; }
    ExCEditNum& Multiplier() const { return *m_edMultiplier; }

protected:
    bool StoreExtra(DbPageFormat& format, int type) override;

private:
    ExCComboBox* m_cbKind = nullptr;
    QCheckBox* m_chkLongCall = nullptr;
    QCheckBox* m_chkSilent = nullptr;
    ExCEditNum* m_edMultiplier = nullptr;
    CSpinButtonCtrl* m_spinMultiplier = nullptr;
};

class DlgPageFormatTone : public DlgPageFormatPage {
    Q_OBJECT

public:
    static constexpr int IDD = 383;
    static constexpr int IDC_PREAMBLE = 1206;
    static constexpr int IDC_PREAMBLE_DURATION = 1207;
    static constexpr int IDC_GAP_DELAY = 1209;
    static constexpr int IDC_TONE_DURATION = 1211;
    static constexpr int IDC_X_TONE_GAP = 1210;
    static constexpr int IDC_PREAMBLE_LABEL = 1232;
    static constexpr int IDC_PREAMBLE_UNIT = 1233;
    static constexpr int IDC_X_TONE_GAP_LABEL = 1234;
    static constexpr int IDC_X_TONE_GAP_UNIT = 1235;
    static constexpr int IDC_PREAMBLE_DURATION_LABEL = 1540;
    static constexpr int IDC_TONE_DURATION_LABEL = 1541;
    static constexpr int IDC_GAP_DELAY_LABEL = 1542;

    DlgPageFormatTone(FViewPageFormat* view, ExCTabCtrl* tabs);

    void Load(int type) override;
    void EnableDetails(bool enable, bool clear) override;
    void LogChanges(int index, int type) override;

    ExCComboBox& Preamble() const { return *m_cbPreamble; }

protected:
    bool StoreExtra(DbPageFormat& format, int type) override;

private:
    void OnPreambleChosen();

    ExCComboBox* m_cbPreamble = nullptr;
};

class DlgPageFormatPulse : public DlgPageFormatPage {
    Q_OBJECT

public:
    static constexpr int IDD = 389;
    static constexpr int IDC_FREQUENCY = 1186;
    static constexpr int IDC_HEADER = 1215;
    static constexpr int IDC_PULSE_ON = 1213;
    static constexpr int IDC_INTERDIGIT = 1216;
    static constexpr int IDC_PULSE_OFF = 1214;
    static constexpr int IDC_TRAILER = 1217;
    static constexpr int IDC_HEADER_LABEL = 1532;
    static constexpr int IDC_PULSE_ON_LABEL = 1533;
    static constexpr int IDC_TRAILER_LABEL = 1543;
    static constexpr int IDC_FREQUENCY_LABEL = 1545;
    static constexpr int IDC_PULSE_OFF_LABEL = 1546;
    static constexpr int IDC_INTERDIGIT_LABEL = 1547;

    DlgPageFormatPulse(FViewPageFormat* view, ExCTabCtrl* tabs);

    void Load(int type) override;
    void LogChanges(int index, int type) override;
};
