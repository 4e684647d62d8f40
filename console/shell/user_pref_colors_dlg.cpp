/*
 * Edits colours in a working copy held by the model and shows them one item at a time. The object
 * type fills the item list, and type and list row together give a table row, whose working colour
 * is then selected in the colour list. A colour picked from the list or from the colour dialog
 * changes only the working copy. Applying writes that copy out, and cancelling hands the undoing
 * to the model. The control pointers are null until OnInitDialog has built the page.
 */
#include "console/shell/user_pref_colors_dlg.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"
#include "support/widgets/colorcombobox.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/widgetcolors.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using Kind = DialogControlKind;
using Dlg = UserPrefColorsDlg;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto colors = [](QWidget* parent) -> QWidget* { return new ColorComboBox(parent); };
        // These two functions supply the widgets the template has no kind for. The item list's
        // LText kind therefore doesn't yield a label, which matters where OnInitDialog pairs
        // labels with controls by position.
        const auto list = [](QWidget* parent) -> QWidget* {
            auto* items = new QListWidget(parent);
            items->setSelectionMode(QAbstractItemView::SingleSelection);
            return items;
        };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(252, 196);
        t.caption = QStringLiteral("Colors");
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("&Object type"), QRect(10, 10, 130, 8)},
            {Dlg::IDC_OBJECT_TYPE, Kind::ComboBox, QString(), QRect(10, 20, 130, 13)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Item"), QRect(10, 42, 130, 8)},
            {Dlg::IDC_ITEM_LIST, Kind::LText, QString(), QRect(10, 52, 130, 110), true, true, list},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Color"), QRect(152, 10, 90, 8)},
            {Dlg::IDC_COLOR, Kind::ComboBox, QString(), QRect(152, 20, 90, 14), true, true, colors},
            {Dlg::IDC_CUSTOM, Kind::PushButton, QStringLiteral("C&ustom"), QRect(152, 42, 90, 14)},
            {Dlg::IDC_RESET_COLORS, Kind::PushButton, QStringLiteral("&Reset to system defaults"),
             QRect(10, 172, 130, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// The object types 0 to 9 as the type list holds them; the fire amplifiers come tenth.
const QStringList& ObjectTypeNames()
{
    // A name's position is the type number passed to ItemsOf and RowOf, so reordering the names
    // would show one type's items under another's name.
    static const QStringList names = {
        QStringLiteral("Operation Windows"),    QStringLiteral("Toolbar"),
        QStringLiteral("Channels"),             QStringLiteral("Lines"),
        QStringLiteral("Buttons & Indicators"), QStringLiteral("General I/O & Voters"),
        QStringLiteral("Page Buttons"),         QStringLiteral("Speed Dial Buttons"),
        QStringLiteral("Receiver List"),        QStringLiteral("Summary List"),
    };
    return names;
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

}  // namespace

UserPrefColorsDlg::UserPrefColorsDlg(UserPrefsSheet& sheet)
    : UserPrefsPage(sheet, Template().caption), m_model(pDocument_G)
{
}

void UserPrefColorsDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    m_objectType = FindControl<QComboBox>(*this, IDC_OBJECT_TYPE);
    m_items = FindControl<QListWidget>(*this, IDC_ITEM_LIST);
    m_colors = FindControl<ColorComboBox>(*this, IDC_COLOR);
    // The sheet keeps the page at its designed size.
    setMinimumSize(size());
    // The labels, in template order, move the focus to the control each one names.
    const QList<QLabel*> labels = findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Must follow the order of the captions in the template: object type, item, colour.
    const QList<QWidget*> named = {m_objectType, m_items, m_colors};
    for (qsizetype at = 0; at < labels.size() && at < named.size(); ++at)
        labels[at]->setBuddy(named[at]);

    m_objectType->addItems(ObjectTypeNames());
    // Inserted at its own type number, so that the combo's index still equals the type.
    if (FireAmpEnabled_G)
        m_objectType->insertItem(UserPrefColorsModel::kFireAmplifierType, Text(UserPrefColorsModel::kFireAmplifierName));
    m_objectType->setCurrentIndex(0);
    FillItemList();
    // The palette has to be in the list before ShowItemColor searches it; otherwise a palette
    // colour would be taken for a custom one.
    for (COLORREF color : UserPrefColorsModel::Palette())
        m_colors->AddColor(color);
    ShowItemColor();

    // Connected only after everything is filled, so no handler runs on half-built controls. The
    // colour list uses activated, which fires on a user's choice but not on setCurrentIndex, so
    // showing a colour never writes it back.
    connect(m_objectType, &QComboBox::currentIndexChanged, this, &UserPrefColorsDlg::OnObjectTypeChanged);
    connect(m_items, &QListWidget::currentRowChanged, this, &UserPrefColorsDlg::ShowItemColor);
    connect(m_colors, &QComboBox::activated, this, &UserPrefColorsDlg::OnColorChosen);
    connect(FindControl<QPushButton>(*this, IDC_CUSTOM), &QPushButton::clicked, this, &UserPrefColorsDlg::OnCustom);
    connect(FindControl<QPushButton>(*this, IDC_RESET_COLORS), &QPushButton::clicked, this,
            &UserPrefColorsDlg::OnResetColors);
    m_objectType->setFocus();
    m_sheet.OnPageInitialised();
}

// The list's row counts only within the chosen type, so RowOf needs both numbers to find the row
// in the full table.
std::optional<std::size_t> UserPrefColorsDlg::CurrentRow() const
{
    if (m_objectType == nullptr)
        return std::nullopt;
    return UserPrefColorsModel::RowOf(m_objectType->currentIndex(), m_items->currentRow());
}

void UserPrefColorsDlg::FillItemList()
{
    // Clearing and selecting would each emit currentRowChanged and show a colour midway. Callers
    // run ShowItemColor themselves once the list is complete.
    const QSignalBlocker quiet(m_items);
    m_items->clear();
    // Items go in exactly as ItemsOf orders them, because CurrentRow later turns the list position
    // back into a table row.
    for (std::size_t row : UserPrefColorsModel::ItemsOf(m_objectType->currentIndex()))
        m_items->addItem(Text(UserPrefColorsModel::Table()[row].nameId));
    m_items->setCurrentRow(0);
}

void UserPrefColorsDlg::OnObjectTypeChanged()
{
    FillItemList();
    ShowItemColor();
}

void UserPrefColorsDlg::ShowItemColor()
{
    const std::optional<std::size_t> row = CurrentRow();
    if (!row)
        return;
    const COLORREF color = m_model.Working(*row);
    const int entry = m_colors->FindColor(color);
    // A negative entry means that the list doesn't hold the colour, so it is shown through entry
    // 0.
    if (entry < 0) {
        ShowCustomColor(color);
        return;
    }
    const QSignalBlocker quiet(m_colors);
    m_colors->setCurrentIndex(entry);
}

// Entry 0 holds one custom colour at a time, and a new one overwrites the last. If entry 0 is
// already current, setCurrentIndex changes nothing, so update asks for the repaint.
void UserPrefColorsDlg::ShowCustomColor(COLORREF color)
{
    const QSignalBlocker quiet(m_colors);
    m_colors->setItemData(0, QVariant::fromValue(static_cast<uint>(color)));
    m_colors->setCurrentIndex(0);
    m_colors->update();
}

// Only the working colour changes here; the settings wait for an apply. A negative index means
// that no entry is chosen, and it is ignored.
void UserPrefColorsDlg::OnColorChosen(int index)
{
    if (const std::optional<std::size_t> row = CurrentRow(); row && index >= 0)
        m_model.SetWorking(*row, m_colors->GetColor(index));
}

void UserPrefColorsDlg::OnCustom()
{
    QColorDialog dialog(ToQColor(m_colors->GetColor(m_colors->currentIndex())), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The dialog is a local variable, so its registration lasts only while exec runs and is
    // cleared before any return.
    SetProgramDialog(ProgramDialog::CColorDialog, &dialog);
    const int result = dialog.exec();
    SetProgramDialog(ProgramDialog::CColorDialog, nullptr);
    if (result != QDialog::Accepted)
        return;
    // A COLORREF keeps red in its lowest byte, unlike Qt's QRgb, so colours are converted on the
    // way into the dialog and out of it.
    const COLORREF color = ToColorRef(dialog.selectedColor());
    if (const std::optional<std::size_t> row = CurrentRow())
        m_model.SetWorking(*row, color);
    // The colour goes to entry 0 even if the palette has the same one. When the item is next
    // selected, ShowItemColor finds the palette entry instead.
    ShowCustomColor(color);
}

void UserPrefColorsDlg::OnResetColors()
{
    // The model is reset first so that ShowItemColor reads the new values. Refilling the list also
    // moves the selection back to the type's first item.
    m_model.ResetToDefaults(pDocument_G);
    FillItemList();
    ShowItemColor();
}

void UserPrefColorsDlg::WriteColors()
{
    m_model.WriteColors(pDocument_G);
}

void UserPrefColorsDlg::OnApply(bool /*closing*/)
{
    // The colours are written before the page reports, so the repainting falls within the sheet's
    // hold on window updates. Preview and OK do the same here.
    WriteColors();
    m_sheet.OnPageApplied();
}

void UserPrefColorsDlg::OnCancel()
{
    m_model.Cancel(pDocument_G);
}
