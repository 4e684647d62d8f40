// The VIK circuits dialog (311): the model of each half of one VIK (audio processor module) of a
// console, whether it is single or dual, and the kind of each circuit, for a first (Gen I) or a
// second generation VIK (Gen II). It edits a copy of the slot selected in the console peripherals
// view and writes it back on OK; every choice that would strand a radio channel or a port is
// put to the hardware resource tree first and taken back when refused. User-interface thread
// only.
#pragma once

#include "zorm/dbase/db_console.h"
#include "zorm/editors/common/editor_dialog.h"

#include <QPointer>

#include <memory>

class ExCComboBox;
class FViewConsPeri;
class ResourceModel;

class DlgPrphrlVIKCircuits : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 311;
    static constexpr int IDC_MODEL_1 = 1026;
    static constexpr int IDC_MODEL_2 = 1027;
    static constexpr int IDC_CIRCUIT_1 = 1136;
    static constexpr int IDC_CIRCUIT_2 = 1137;
    static constexpr int IDC_CIRCUIT_3 = 1148;
    static constexpr int IDC_CIRCUIT_4 = 1149;
    static constexpr int IDC_MODEL_1_LABEL = 1640;
    static constexpr int IDC_CIRCUIT_2_LABEL = 1641;
    static constexpr int IDC_CIRCUIT_3_LABEL = 1134;
    static constexpr int IDC_CIRCUIT_4_LABEL = 1135;
    static constexpr int kGenIHelpTopic = 5;
    static constexpr int kGenIIHelpTopic = 6;

    // Generation 0 (Gen I) or 1 (Gen II), for the slot selected in the view.
    DlgPrphrlVIKCircuits(int generation, FViewConsPeri* view);
    ~DlgPrphrlVIKCircuits() override;

    // Runs the dialog modally; the main frame's help knows the generation meanwhile.
    int DoModal();
    bool IsGenI() const { return m_generation == 0; }

    // The controls' values into the copy; whether anything changed (always for an empty slot).
    bool ReadValues();
    // Whether the controls differ from the copy (an untouched new single VIK does not).
    bool HasChanges() const;
    // OK: the copy, when it changed, into the view's slot.
    void accept() override;

    const DbPeripheral& Copy() const { return *m_copy; }
    ExCComboBox& Combo(int id) const;

protected:
    bool HoldsChanges() const override { return HasChanges(); }
    void WriteBack() override;

private:
    void FillCombos();
    void FillCircuitCombo(ExCComboBox& combo);
    void AddCircuitThree(ExCComboBox& combo);
    void OnModel1Change();
    void OnModel2Change();
    void OnCircuitChange(int circuit);
    // The selection of a combo by item data, as the program sets it.
    void Select(ExCComboBox& combo, int value);
    int CopyCircuit(int circuit) const;

    int m_generation;
    QPointer<FViewConsPeri> m_view;
    std::unique_ptr<DbPeripheral> m_copy;
    int m_console = -1;
    int m_slot = -1;
    bool m_bSelecting = false;
    ExCComboBox* m_model1 = nullptr;
    ExCComboBox* m_model2 = nullptr;
    ExCComboBox* m_circuit[4] = {};
};
