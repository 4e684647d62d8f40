// The audio box relay dialogs (dialog 541) of the console audio box view: one of the four relays
// of the selected console's audio box becomes its Local PTT relay, or, in the derived dialog, its
// channel activity relay, with the relay's idle state; Delete frees it. The dialogs work on the
// view's copies (console table and resource tree, where the chosen relay is held by an audio box
// function) and only on OK; the view logs and sends the change. User-interface thread only.
#pragma once

#include "zorm/editors/common/editor_dialog.h"
#include "zorm/editors/cons_yem_rules.h"

class ExCComboBox;
class FViewConsYEM;
class QPushButton;

class DlgYEMLocalPttRelayConfig : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 541;
    static constexpr int IDC_PORT = 1146;
    static constexpr int IDC_IDLE_STATE = 1147;
    static constexpr int IDC_DELETE = 1217;
    static constexpr int kLocalPttHelpTopic = 42;

    explicit DlgYEMLocalPttRelayConfig(FViewConsYEM* view);

    ExCComboBox& PortList() const { return *m_cbPort; }
    ExCComboBox& IdleStateList() const { return *m_cbIdle; }
    QPushButton& DeleteButton() const { return *m_btnDelete; }
    int Console() const { return m_console; }

    // The controls for the console's relays.
    virtual void FillControls();
    // Whether OK would change the console's relays.
    bool HasChanges() const;
    // Puts the choice into the view's copies; whether anything changed.
    bool Apply();
    // Delete: no port and no idle state.
    void OnDelete();

protected:
    DlgYEMLocalPttRelayConfig(FViewConsYEM* view, int use, int helpTopic);

    bool HoldsChanges() const override { return HasChanges(); }
    void WriteBack() override;

    // The console's audio box record in the view's copy; null without one.
    DbYEM* Record() const;
    RelayChoice Choice() const;

    int m_use;

private:
    FViewConsYEM* m_pView;
    int m_console = -1;
    ExCComboBox* m_cbPort = nullptr;
    ExCComboBox* m_cbIdle = nullptr;
    QPushButton* m_btnDelete = nullptr;
};

class DlgYEMSelActivityRelayConfig : public DlgYEMLocalPttRelayConfig {
    Q_OBJECT

public:
    static constexpr int kSelActivityHelpTopic = 56;

    explicit DlgYEMSelActivityRelayConfig(FViewConsYEM* view);

    void FillControls() override;
};
