/*
 * Takes the pop-up from construction to a result: the constructor builds the shelf control from a
 * template made in code, AddSlot and SetInitialSlot store what the caller wants shown, and DoModal
 * copies that into the shelf, places the window and blocks in exec. A click comes back as a
 * WM_USER_SLOT_SELECTED message to event(), which stores the answer and accepts. Rows and
 * preselection must be set before DoModal, as they are read once, before the window shows. The
 * open picker is known through a pointer here and through the ZormDialog registry; the destructor
 * clears both.
 */
#include "zorm/editors/dlg_csl_electronic_shelf.h"

#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/windowmessage.h"
#include "zorm/editors/cons_peri_rules.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

DlgCslElectronicShelf* g_pOpenPicker = nullptr;

DialogTemplate Dialog185()
{
    DialogTemplate dialog;
    dialog.id = DlgCslElectronicShelf::IDD;
    dialog.size = QSize(80, 80);
    dialog.controls = {
        {DlgCslElectronicShelf::IDC_SHELF, DialogControlKind::LText, QString(), QRect(4, 4, 72, 72), true, true,
         [](QWidget* parent) { return new ExCMSFlexGridShelf(parent); }},
    };
    return dialog;
}

// The work area of the screen nearest to the point.
QRect WorkAreaNear(const QPoint& point)
{
    // screenAt gives null for a point between or beyond the screens, so the loop then takes the
    // screen with the smallest squared distance. For a screen spanning x 0 to 1919, a point at x
    // 2000 level with it has dx 81, dy 0 and distance 6561.
    QScreen* nearest = QGuiApplication::screenAt(point);
    if (!nearest) {
        int best = -1;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->geometry();
            const int dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
            const int dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
            const int distance = dx * dx + dy * dy;
            if (best < 0 || distance < best) {
                best = distance;
                nearest = screen;
            }
        }
    }
    if (!nearest)
        nearest = QGuiApplication::primaryScreen();
    return nearest ? nearest->availableGeometry() : QRect();
}

}  // namespace

DlgCslElectronicShelf::DlgCslElectronicShelf(int x, int y, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), m_position(x, y)
{
    const DialogUnits units = BuildDialog(*this, Dialog185());
    resize(units.Size(Dialog185().size));
    m_shelf = FindControl<ExCMSFlexGridShelf>(*this, IDC_SHELF);
    m_shelf->PreSubclassWindow();
    g_pOpenPicker = this;
}

DlgCslElectronicShelf::~DlgCslElectronicShelf()
{
    // A picker constructed later may have taken the pointer over, so it is cleared only while it
    // still names this one.
    if (g_pOpenPicker == this)
        g_pOpenPicker = nullptr;
    if (GetZormDialog(ZormDialog::ElectronicShelf) == this)
        SetZormDialog(ZormDialog::ElectronicShelf, nullptr);
}

DlgCslElectronicShelf* DlgCslElectronicShelf::Current()
{
    return g_pOpenPicker;
}

void DlgCslElectronicShelf::AddSlot(int row, const QString& text, std::int32_t rowData, bool enabled)
{
    // Entries fill m_slots in call order, while the row decides where the text lands: row 1 goes
    // to shelf row 0, row 4 to shelf row 3. A fifth entry is dropped.
    if (row < 1 || row > kRows || m_nEntries >= kRows)
        return;
    Slot& slot = m_slots[static_cast<std::size_t>(m_nEntries++)];
    slot.used = true;
    slot.row = row - 1;
    slot.text = text;
    slot.data = rowData;
    slot.enabled = enabled;
}

void DlgCslElectronicShelf::SetInitialSlot(int slot)
{
    m_nChosenSlot = slot;
}

int DlgCslElectronicShelf::DoModal()
{
    OnInitDialog();
    SetZormDialog(ZormDialog::ElectronicShelf, this);
    const int result = exec();
    SetZormDialog(ZormDialog::ElectronicShelf, nullptr);
    return result;
}

void DlgCslElectronicShelf::OnInitDialog()
{
    const QRect placed = HoldInsideWorkArea(QRect(m_position, size()), WorkAreaNear(m_position));
    setGeometry(placed);
    for (const Slot& slot : m_slots) {
        if (!slot.used)
            continue;
        m_shelf->SetSlot(slot.row, slot.text, slot.data, true);
        m_shelf->SetSlotEnabled(slot.row, slot.enabled);
    }
    // Slots count against the shelf's rows: slot 1 is row 3 and slot 3 is row 1, so row 0 cannot
    // be preselected. Selecting a row sends the same message as a click; m_bSkip makes event()
    // swallow it, or the preselection would count as the user's answer.
    if (m_nChosenSlot >= 1 && m_nChosenSlot <= 3) {
        m_bSkip = true;
        m_shelf->SetRow(kRows - m_nChosenSlot);
        m_shelf->SelectSlot(kRows - m_nChosenSlot, true);
        // A row that could not be highlighted sent no notice to skip.
        m_bSkip = false;
    }
    m_shelf->SetContextHelpId(0);
}

bool DlgCslElectronicShelf::event(QEvent* event)
{
    if (WindowMessageEvent* message = WindowMessageEvent::From(event)) {
        if (message->Message() == WM_USER_SLOT_SELECTED) {
            message->SetResult(1);
            if (m_bSkip) {
                m_bSkip = false;
                return true;
            }
            m_nChosenSlot = m_shelf->GetSelectedSlot(true);
            accept();
            return true;
        }
        // The shelf's Esc asks for Cancel, which the pop-up has not.
        if (message->Message() == WM_COMMAND)
            return true;
    }
    return QDialog::event(event);
}

void DlgCslElectronicShelf::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Esc, closing the pop-up without a pick, so these keys stop here.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
