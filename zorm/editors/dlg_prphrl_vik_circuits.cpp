/*
 * Lets the user set up a single or dual VIK in one slot of a console: a model and two circuits for
 * the first half, and a model and two more circuits for the second. The dialog works on its own
 * copy of the peripheral selected in the view. The lists are filled and preset from that copy, and
 * the change handlers put a list back to the copy's value when the resource tree refuses a choice.
 * OK reads the lists into the copy and hands it to the view only if something changed, so Cancel
 * leaves the view's peripheral as it was.
 */
#include "zorm/editors/dlg_prphrl_vik_circuits.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/installation_variant.h"
#include "zorm/editors/fview_cons_peri.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/zorm_help.h"

#include <QPushButton>

namespace {

// Index k stands for circuit k + 1. The constructor fills m_circuit in this order, and the
// handlers and ReadValues count on it.
constexpr int kCircuitIds[4] = {DlgPrphrlVIKCircuits::IDC_CIRCUIT_1, DlgPrphrlVIKCircuits::IDC_CIRCUIT_2,
                                DlgPrphrlVIKCircuits::IDC_CIRCUIT_3, DlgPrphrlVIKCircuits::IDC_CIRCUIT_4};

// Both generations share one layout and differ only in the caption. The lists get their entries
// later, in FillCombos.
DialogTemplate Dialog311(int generation)
{
    DialogTemplate dialog;
    dialog.id = DlgPrphrlVIKCircuits::IDD;
    dialog.size = QSize(200, 128);
    dialog.caption = QString::fromStdString(
        StringTable::Program().Get(generation == 0 ? FViewConsPeri::kVikGenITextId : FViewConsPeri::kVikGenIITextId));
    dialog.controls = {
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("VIK Circuits"), QRect(7, 7, 186, 50)},
        {DlgPrphrlVIKCircuits::IDC_MODEL_1_LABEL, DialogControlKind::LText, QStringLiteral("VIK Model:"),
         QRect(14, 21, 50, 8)},
        ComboControl(DlgPrphrlVIKCircuits::IDC_MODEL_1, QRect(66, 19, 60, 12), false),
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Circuit  #1:"), QRect(14, 39, 45, 8)},
        ComboControl(DlgPrphrlVIKCircuits::IDC_CIRCUIT_1, QRect(66, 37, 30, 12), false),
        {DlgPrphrlVIKCircuits::IDC_CIRCUIT_2_LABEL, DialogControlKind::LText, QStringLiteral("Circuit  #2:"),
         QRect(108, 39, 45, 8)},
        ComboControl(DlgPrphrlVIKCircuits::IDC_CIRCUIT_2, QRect(156, 37, 30, 12), false),
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Dual VIK Circuits"), QRect(7, 62, 186, 42)},
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("VIK Model:"), QRect(14, 72, 50, 8)},
        ComboControl(DlgPrphrlVIKCircuits::IDC_MODEL_2, QRect(66, 70, 60, 12), false),
        {DlgPrphrlVIKCircuits::IDC_CIRCUIT_3_LABEL, DialogControlKind::LText, QStringLiteral("Circuit  #3:"),
         QRect(14, 89, 45, 8)},
        ComboControl(DlgPrphrlVIKCircuits::IDC_CIRCUIT_3, QRect(66, 87, 30, 12), false),
        {DlgPrphrlVIKCircuits::IDC_CIRCUIT_4_LABEL, DialogControlKind::LText, QStringLiteral("Circuit  #4:"),
         QRect(108, 89, 45, 8)},
        ComboControl(DlgPrphrlVIKCircuits::IDC_CIRCUIT_4, QRect(156, 87, 30, 12), false),
        {IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(42, 110, 50, 14)},
        {IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(108, 110, 50, 14)},
    };
    return dialog;
}

// A circuit field can also hold a marker such as kNotSet, so callers test here before treating the
// value as a real kind.
bool IsCircuitKind(int kind)
{
    return kind == 1 || kind == 3 || kind == 5;
}

// The models accepted here must match what FillCombos offers for the generation. ReadValues drops
// a model that fails this test, so an entry added only to the list could be chosen but would not
// be stored.
bool IsModel1Allowed(int model, bool genI)
{
    if (genI)
        return model == DbPeripheral::kModelAnalog || model == DbPeripheral::kModelDigital;
    return model == DbPeripheral::kModelAnalog || model == DbPeripheral::kModelDigital ||
           model == DbPeripheral::kModelMobile || model == DbPeripheral::kModelVexa;
}

// Only the second half may have no model; that choice is what makes the VIK single.
bool IsModel2Allowed(int model, bool genI)
{
    return model == DbPeripheral::kModelNone || IsModel1Allowed(model, genI);
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// The view's tree, or a stand-in that refuses when there is no view.
ResourceModel& ViewResources(FViewConsPeri* view)
{
    // Static because a reference to it is returned, which must stay valid after the call.
    static NoResourceModel none;
    return view ? view->Resources() : none;
}

}  // namespace

// Any generation other than 0 is treated as 1. The order matters: the form is built before its
// controls are looked up, the copy is taken before the lists are preset from it, and the change
// handlers run last, by hand, to bring the lists in line with the preset models.
DlgPrphrlVIKCircuits::DlgPrphrlVIKCircuits(int generation, FViewConsPeri* view)
    : EditorDialog(view, ZormDialog::VikCircuits, generation == 0 ? kGenIHelpTopic : kGenIIHelpTopic),
      m_generation(generation == 0 ? 0 : 1), m_view(view)
{
    BuildFixedForm(*this, Dialog311(m_generation));
    m_model1 = FindControl<ExCComboBox>(*this, IDC_MODEL_1);
    m_model2 = FindControl<ExCComboBox>(*this, IDC_MODEL_2);
    for (int k = 0; k < 4; ++k)
        m_circuit[k] = FindControl<ExCComboBox>(*this, kCircuitIds[k]);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    connect(m_model1, &QComboBox::activated, this, [this] { OnModel1Change(); });
    connect(m_model2, &QComboBox::activated, this, [this] { OnModel2Change(); });
    for (int k = 0; k < 4; ++k)
        connect(m_circuit[k], &QComboBox::activated, this, [this, k] { OnCircuitChange(k + 1); });

    // The slot selected in the view.
    m_copy = view ? view->GetSelectedPeripheral() : std::make_unique<DbPeripheral>();
    if (view) {
        m_console = view->SelectedConsole();
        // Shelf rows count the opposite way to slots: row 0 is slot 4 and row 3 is slot 1.
        m_slot = 4 - view->SelectedShelfRow();
    }
    // The lists need their entries first, because Select looks for an entry by its value.
    FillCombos();

    // The first look: model 1 from the copy; an empty slot starts with circuits of kind 5.
    Select(*m_model1, m_copy->m_nModel);
    const bool empty = m_copy->m_nType == DbPeripheral::kTypeEmpty;
    for (int k = 0; k < 4; ++k)
        Select(*m_circuit[k], empty ? 5 : CopyCircuit(k + 1));
    Select(*m_model2, m_copy->m_nDualModel);
    OnModel1Change();
    OnModel2Change();
}

DlgPrphrlVIKCircuits::~DlgPrphrlVIKCircuits()
{
    // Leaves the mode unset once the dialog is gone, whether or not DoModal was run.
    SetCircuitDialogSecondMode(std::nullopt);
}

// The mode is set just for the time the dialog runs and is unset again before the result is
// returned.
int DlgPrphrlVIKCircuits::DoModal()
{
    SetCircuitDialogSecondMode(!IsGenI());
    const int result = EditorDialog::DoModal();
    SetCircuitDialogSecondMode(std::nullopt);
    return result;
}

ExCComboBox& DlgPrphrlVIKCircuits::Combo(int id) const
{
    return *FindControl<ExCComboBox>(*this, id);
}

// None is offered for the second half only, and the Mobile and Vexa models only outside Gen I. The
// circuit lists start with kinds 1 and 5; kind 3 is added by the model handlers.
void DlgPrphrlVIKCircuits::FillCombos()
{
    m_model1->clear();
    m_model2->clear();
    m_model2->InsertSorted(Text(FViewConsPeri::kModelNoneTextId), DbPeripheral::kModelNone);
    for (ExCComboBox* combo : {m_model1, m_model2}) {
        combo->InsertSorted(Text(FViewConsPeri::kModelAnalogTextId), DbPeripheral::kModelAnalog);
        if (!IsGenI())
            combo->InsertSorted(Text(FViewConsPeri::kModelMobileTextId), DbPeripheral::kModelMobile);
        combo->InsertSorted(Text(FViewConsPeri::kModelDigitalTextId), DbPeripheral::kModelDigital);
        if (!IsGenI())
            combo->InsertSorted(Text(FViewConsPeri::kModelVexaTextId), DbPeripheral::kModelVexa);
    }
    for (ExCComboBox* combo : m_circuit)
        FillCircuitCombo(*combo);
}

void DlgPrphrlVIKCircuits::FillCircuitCombo(ExCComboBox& combo)
{
    combo.clear();
    combo.InsertSorted(QStringLiteral("1"), 1);
    combo.InsertSorted(QStringLiteral("5"), 5);
}

void DlgPrphrlVIKCircuits::AddCircuitThree(ExCComboBox& combo)
{
    if (!IsGenI() && InstallationVariant() == 1 && combo.FindItemData(3) < 0)
        combo.InsertSorted(QStringLiteral("3"), 3);
}

void DlgPrphrlVIKCircuits::Select(ExCComboBox& combo, int value)
{
    m_bSelecting = true;
    combo.SelectItem(static_cast<std::uint32_t>(value), true);
    m_bSelecting = false;
}

// Takes the circuit number from 1 to 4, not the array index; any other number gives circuit 4.
int DlgPrphrlVIKCircuits::CopyCircuit(int circuit) const
{
    switch (circuit) {
    case 1:
        return m_copy->m_nCircuit1;
    case 2:
        return m_copy->m_nCircuit2;
    case 3:
        return m_copy->m_nCircuit3;
    default:
        return m_copy->m_nCircuit4;
    }
}

// Asks the resource tree whether the slot's channels allow the new model. If not, the copy's model
// is selected again and the method returns before the other lists are touched, so they still fit
// the old model.
void DlgPrphrlVIKCircuits::OnModel1Change()
{
    const int model = m_model1->GetSelectedItem(true);
    if (model < 0)
        return;
    if (!ViewResources(m_view).ChannelsAllowCircuitKind(m_console, m_slot, model, m_copy->m_nModel, m_generation, 0)) {
        Select(*m_model1, m_copy->m_nModel);
        return;
    }
    // The second list shrinks to None and the model just chosen. With Analog on both halves,
    // choosing Digital leaves None and Digital and selects Digital; if the second half was None,
    // it stays None.
    if (IsGenI()) {
        // A Gen I dual VIK has the same model on both halves.
        const bool none = m_model2->GetSelectedItem(true) == DbPeripheral::kModelNone;
        m_model2->clear();
        m_model2->InsertSorted(Text(FViewConsPeri::kModelNoneTextId), DbPeripheral::kModelNone);
        if (model == DbPeripheral::kModelAnalog)
            m_model2->InsertSorted(Text(FViewConsPeri::kModelAnalogTextId), DbPeripheral::kModelAnalog);
        else if (model == DbPeripheral::kModelDigital)
            m_model2->InsertSorted(Text(FViewConsPeri::kModelDigitalTextId), DbPeripheral::kModelDigital);
        Select(*m_model2, none ? DbPeripheral::kModelNone : model);
    } else {
        AddCircuitThree(*m_circuit[0]);
        AddCircuitThree(*m_circuit[1]);
    }
}

// None turns the VIK single and takes circuits 3 and 4 away; another model brings them back.
// Either way the resource tree can refuse, and the copy's second model is then selected again.
void DlgPrphrlVIKCircuits::OnModel2Change()
{
    const int model = m_model2->GetSelectedItem(true);
    if (model < 0)
        return;
    if (model == DbPeripheral::kModelNone) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        // The slot is checked to be 1 to 4 here because it is used as an index into the console's
        // peripherals below. Without a document or a valid position there is nothing stored to ask
        // about.
        const std::unique_ptr<DbConsole> stored =
            doc && m_console >= 0 && m_slot >= 1 && m_slot <= 4 ? doc->GetConsole(m_console) : nullptr;
        // Only a dual VIK already in the document needs permission to become single. One that
        // exists just in this dialog gives up no stored circuits.
        if (stored && stored->m_PeripheralAr[static_cast<std::uint32_t>(m_slot)].m_nType == DbPeripheral::kTypeVik &&
            stored->m_PeripheralAr[static_cast<std::uint32_t>(m_slot)].m_bDual == 1) {
            // Asked of a fresh tree of the document's.
            std::unique_ptr<ResourceModel> tree = doc->GetResourceInfo();
            if (!tree)
                tree = std::make_unique<NoResourceModel>();
            if (!tree->CanMakeVikSingle(m_console, m_slot, true)) {
                Select(*m_model2, m_copy->m_nDualModel);
                return;
            }
        }
        // The copy is cleared at once, not at OK. ReadValues skips lists without a selection, so
        // the old circuit kinds would otherwise survive in a single VIK.
        m_copy->m_nCircuit3 = DbPeripheral::kNotSet;
        m_copy->m_nCircuit4 = DbPeripheral::kNotSet;
        for (ExCComboBox* combo : {m_circuit[2], m_circuit[3]}) {
            combo->setCurrentIndex(-1);
            combo->setEnabled(false);
        }
        return;
    }
    if (!ViewResources(m_view).ChannelsAllowCircuitKind(m_console, m_slot, model, m_copy->m_nDualModel, m_generation,
                                                        1)) {
        Select(*m_model2, m_copy->m_nDualModel);
        return;
    }
    // Indexes 2 and 3 are circuits 3 and 4. Kind 3 is added before selecting, so that a stored 3
    // can be found. After a switch to None the copy holds kNotSet, so choosing a model again
    // starts both circuits at 5.
    for (int k = 2; k < 4; ++k) {
        m_circuit[k]->setEnabled(true);
        AddCircuitThree(*m_circuit[k]);
        const int kind = CopyCircuit(k + 1);
        Select(*m_circuit[k], kind == DbPeripheral::kNotSet ? 5 : kind);
    }
}

// Asks the tree only when the copy already holds a real kind for this circuit. Otherwise, as with
// a circuit that is not set, the choice stands without a check. A refused choice goes back to the
// copy's kind.
void DlgPrphrlVIKCircuits::OnCircuitChange(int circuit)
{
    const int stored = CopyCircuit(circuit);
    if (!IsCircuitKind(stored))
        return;
    const int kind = m_circuit[circuit - 1]->GetSelectedItem(true);
    if (kind < 0)
        return;
    if (!ViewResources(m_view).CanChangeVikCircuit(m_console, m_slot, circuit, kind, true))
        Select(*m_circuit[circuit - 1], stored);
}

// Moves the lists' choices into the copy and returns whether a field changed. A list with no
// selection or a value that is not allowed leaves its field alone.
bool DlgPrphrlVIKCircuits::ReadValues()
{
    bool changed = false;
    const auto store = [&changed](int& field, int value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    // An empty slot becomes a VIK here and counts as changed, so OK places one even if the user
    // touched nothing.
    if (m_copy->m_nType == DbPeripheral::kTypeEmpty) {
        m_copy->m_nType = DbPeripheral::kTypeVik;
        changed = true;
    }
    const int model1 = m_model1->GetSelectedItem(true);
    const int model2 = m_model2->GetSelectedItem(true);
    if (model2 >= 0)
        store(m_copy->m_bDual, model2 != DbPeripheral::kModelNone ? 1 : 0);
    if (IsModel1Allowed(model1, IsGenI()))
        store(m_copy->m_nModel, model1);
    if (IsModel2Allowed(model2, IsGenI()))
        store(m_copy->m_nDualModel, model2);
    int* const circuits[4] = {&m_copy->m_nCircuit1, &m_copy->m_nCircuit2, &m_copy->m_nCircuit3, &m_copy->m_nCircuit4};
    for (int k = 0; k < 4; ++k)
        if (const int kind = m_circuit[k]->GetSelectedItem(true); IsCircuitKind(kind))
            store(*circuits[k], kind);
    return changed;
}

// Compares the lists with the copy without writing to it. It has to be asked before ReadValues,
// which makes the copy equal to the valid choices.
bool DlgPrphrlVIKCircuits::HasChanges() const
{
    const int model1 = m_model1->GetSelectedItem(true);
    const int model2 = m_model2->GetSelectedItem(true);
    const int c1 = m_circuit[0]->GetSelectedItem(true);
    const int c2 = m_circuit[1]->GetSelectedItem(true);
    // An untouched new single VIK.
    if (model2 == DbPeripheral::kModelNone && m_copy->m_nType == DbPeripheral::kTypeEmpty && c1 == 5 && c2 == 5)
        return false;
    const int dual = model2 != DbPeripheral::kModelNone ? 1 : 0;
    if (dual != m_copy->m_bDual || model1 != m_copy->m_nModel || model2 != m_copy->m_nDualModel ||
        c1 != m_copy->m_nCircuit1 || c2 != m_copy->m_nCircuit2)
        return true;
    // Circuits 3 and 4 count only while enabled. For a single VIK their lists are disabled and
    // have no selection to compare.
    return m_circuit[2]->isEnabled() &&
           (m_circuit[2]->GetSelectedItem(true) != m_copy->m_nCircuit3 ||
            m_circuit[3]->GetSelectedItem(true) != m_copy->m_nCircuit4);
}

void DlgPrphrlVIKCircuits::accept()
{
    // ReadValues stands first so that the copy takes the choices even when there is no view to
    // receive it.
    if (ReadValues() && m_view)
        m_view->SetSelectedPeripheral(*m_copy);
    QDialog::accept();
}

// Sends the copy as it stands, without reading the lists or testing for a change. Choices still
// only in the lists are not included unless ReadValues ran before.
void DlgPrphrlVIKCircuits::WriteBack()
{
    if (m_view)
        m_view->SetSelectedPeripheral(*m_copy);
}
