// The keypad control's grid: making the keys, their texts, pictures, bitmaps, colours and fonts.
#include "console/channel/custom_keypad_ctrl.h"

#include "console/channel/custom_keypad_interface.h"
#include "console/channel/popup_frame.h"
#include "console/channel/emf_image_store.h"
#include "console/shell/metafile_button.h"
#include "support/syserrx.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

// Builds a grid of push buttons inside one control and changes their look by column and row.
// Create attaches the control to its parent; the item size, grid size, frame and button type must
// be settled before CreateKeys, which works out the cells, makes the buttons and resizes the
// control around them. After that the setters find keys through the position map m_keys, while
// clicks go to OnKeyClicked with the key's id. Focus that enters the control is handed on to a
// usable key. The capture state is global, shared by all keypad controls, and the destructor
// resets it to 0.
int KeypadCaptureState_G = 0;

namespace {

// The cell size's factor of each item size, in tenths.
constexpr int kItemSizeTenths[] = {10, 13, 16, 19};

// The focus text of the keypad colours: blue.

void CheckFailed(const char* condition)
{
    // Only reports the condition, so the caller must still return or cope with the bad value
    // itself.
    SYSERR_PRINT(4, "Check failed [%s].", condition);
}

void AssertionFailed(const char* condition)
{
    SYSERR_PRINT(4, "Assertion failure: %s", condition);
}

}  // namespace

CustomKeypadCtrl::CustomKeypadCtrl(QWidget* parent) : QWidget(parent) {}

CustomKeypadCtrl::~CustomKeypadCtrl()
{
    // An exception that left the destructor would end the program, so it is caught and reported
    // here.
    try {
        if (m_heldKeyboardKey != 0) {
            // Ends a key still held on the keyboard, so its press doesn't stay without a release.
            // The id is -1 because no grid key is involved.
            OnKeyReleased(-1, m_heldKeyboardKey);
            m_heldKeyboardKey = 0;
        }
        KeypadCaptureState_G = 0;
        ReleaseCapture();
        // Releases the grab only if it belongs to this control or one of its descendants; a grab
        // by another widget is left alone.
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && (grabber == this || isAncestorOf(grabber)))
            grabber->releaseMouse();
        // The keys go first, while the control is whole: none of their last events reaches it.
        for (auto& [position, key] : m_keys) {
            key->removeEventFilter(this);
            key->disconnect(this);
            // Deleting a key also removes it from the control's children, so the base destructor
            // won't delete it again.
            delete key;
        }
        m_keys.clear();
    } catch (...) {
        SYSERR_PRINT(4, "Unexpected exception in CustomKeypadCtrl destructor.");
    }
}

bool CustomKeypadCtrl::Create(QWidget* parent, const QRect& rect, int id, unsigned style)
{
    if (!parent) {
        CheckFailed("pParentWnd");
        return false;
    }
    // The parent is set before the geometry because a child's position is relative to its parent.
    // In Qt a change of parent also hides the widget, so it must be shown later.
    setParent(parent);
    setWindowTitle(QString());
    setGeometry(rect);
    SetControlId(*this, id);
    ApplyChildStyle(*this, style);
    return true;
}

void CustomKeypadCtrl::SetFrame(Frame frame)
{
    // Changing the frame only repaints. Keys are placed with the margin read in CreateKeys, so the
    // frame has to be chosen before that call.
    m_frame = frame;
    update();
}

int CustomKeypadCtrl::Margin() const
{
    switch (m_frame) {
    case Frame::kStaticEdge:
        return 1;
    case Frame::kClientEdge:
        return 2;
    case Frame::kBorder:
        return 3;
    default:
        return 0;
    }
}

void CustomKeypadCtrl::SetItemSize(int itemSize)
{
    // A size out of range leaves the old one in place, which keeps m_itemSize usable as the index
    // into kItemSizeTenths.
    if (itemSize < CUSTOM_KEYPAD_SMALL || itemSize > CUSTOM_KEYPAD_EXTRALARGE) {
        CheckFailed("((itemSize >= CUSTOM_KEYPAD_SMALL) && (itemSize <= CUSTOM_KEYPAD_EXTRALARGE))");
        return;
    }
    m_itemSize = itemSize;
}

void CustomKeypadCtrl::SetGridSize(unsigned numColumns, unsigned numRows)
{
    if (numColumns == 0 || numRows == 0) {
        CheckFailed("numColumns && numRows");
        return;
    }
    // The counts are stored as unsigned char, so each must be from 1 to 255. A zero is refused
    // above and the old grid stays.
    m_numColumns = static_cast<unsigned char>(numColumns);
    m_numRows = static_cast<unsigned char>(numRows);
}

void CustomKeypadCtrl::GetGridSize(unsigned& numColumns, unsigned& numRows) const
{
    numColumns = m_numColumns;
    numRows = m_numRows;
}

void CustomKeypadCtrl::CreateKeys()
{
    // A second set of keys would stand over the first under the same ids.
    if (m_keysCreated) {
        CheckFailed("!m_keysCreated");
        return;
    }
    const int margin = Margin();
    const QSize client = size() - QSize(2 * margin, 2 * margin);
    const int tenths = kItemSizeTenths[m_itemSize];
    // The control's size on entry is that of one unscaled cell, not of the grid. With margin 3 and
    // factor 16, a 44 by 34 control has a 38 by 28 inside and gives cells of 60 by 44, fractions
    // dropped.
    const QSize cell(client.width() * tenths / 10, client.height() * tenths / 10);
    int id = m_firstKeyId;
    QWidget* previous = this;
    for (unsigned row = 0; row < m_numRows; ++row) {
        // The id advances even when a key can't be made, so it still equals the first id plus row
        // * columns + column. The key tables of the control-head keypads depend on this.
        for (unsigned column = 0; column < m_numColumns; ++column, ++id) {
            const QRect rect(QPoint(margin + static_cast<int>(column) * cell.width(),
                                    margin + static_cast<int>(row) * cell.height()),
                             cell);
            QPushButton* key = MakeKey(id, rect);
            if (!key)
                continue;
            m_keys[KeyPosition(column, row)] = key;
            // Tab walks the keys in row order, right after the control.
            QWidget::setTabOrder(previous, key);
            previous = key;
        }
    }
    // The control starts at its former client origin and ends after the last cell and its frame.
    const QSize grid(cell.width() * m_numColumns, cell.height() * m_numRows);
    // Replaces the one-cell size with that of the whole grid. A 3 by 4 grid of 60 by 44 cells with
    // margin 3 becomes 186 by 182.
    setGeometry(QRect(pos() + QPoint(margin, margin), grid + QSize(2 * margin, 2 * margin)));
    // Set even if some keys failed, so a second call is refused in that case too.
    m_keysCreated = true;
}

// Makes a key of the current button type and returns null if its creation fails, after deleting
// the button. The lockout time is given to picture and CButtonST keys but not to plain ones.
QPushButton* CustomKeypadCtrl::MakeKey(int id, const QRect& rect)
{
    QPushButton* key = nullptr;
    switch (m_buttonsType) {
    case CUSTOM_KEYPAD_USING_METAFILEBUTTON: {
        auto* button = new MetafileButton(true);
        if (!button->CreateButton(QString(), WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, rect, this, id)) {
            delete button;
            return nullptr;
        }
        button->SetLockTime(m_keyLockoutMs);
        key = button;
        break;
    }
    case CUSTOM_KEYPAD_USING_CBUTTONST: {
        auto* button = new CButtonST(true);
        if (!button->Create(QString(), WS_CHILD | WS_TABSTOP, rect, this, id)) {
            delete button;
            return nullptr;
        }
        button->SetLockTime(m_keyLockoutMs);
        key = button;
        break;
    }
    default:
        key = new QPushButton(this);
        key->setGeometry(rect);
        SetControlId(*key, id);
        key->setFocusPolicy(Qt::StrongFocus);
        // An explicit hide keeps the key hidden when its parent is shown, until ShowKey or another
        // call makes it visible.
        key->hide();
        break;
    }
    key->installEventFilter(this);
    // The lambda captures the id rather than the button, and using the control as context ends the
    // connection when the control is destroyed.
    connect(key, &QAbstractButton::clicked, this, [this, id] { OnKeyClicked(id); });
    return key;
}

QPushButton* CustomKeypadCtrl::GetKey(unsigned xPos, unsigned yPos) const
{
    const auto found = m_keys.find(KeyPosition(xPos, yPos));
    return found == m_keys.end() ? nullptr : found->second;
}

QPushButton* CustomKeypadCtrl::CheckedKey(unsigned xPos, unsigned yPos) const
{
    // A position outside the grid is reported, but the lookup still runs. Callers must test for
    // null, which also covers a key that couldn't be made.
    if (xPos >= m_numColumns || yPos >= m_numRows)
        AssertionFailed("(xPos < m_numColumns) && (yPos < m_numRows)");
    return GetKey(xPos, yPos);
}

QPushButton* CustomKeypadCtrl::KeyWithId(int id) const
{
    for (const auto& [position, key] : m_keys) {
        if (ControlId(*key) == id)
            return key;
    }
    return nullptr;
}

void CustomKeypadCtrl::ShowKey(unsigned xPos, unsigned yPos, bool show)
{
    if (QPushButton* key = CheckedKey(xPos, yPos))
        key->setVisible(show);
}

bool CustomKeypadCtrl::SetKeyText(unsigned xPos, unsigned yPos, const QString& text)
{
    QPushButton* key = CheckedKey(xPos, yPos);
    if (!key)
        return false;
    key->setText(text);
    return true;
}

void CustomKeypadCtrl::SetKeyMetafile(unsigned xPos, unsigned yPos, int slot)
{
    // A wrong button type is only reported here; the cast below decides whether the call can go
    // on.
    if (m_buttonsType != CUSTOM_KEYPAD_USING_METAFILEBUTTON)
        AssertionFailed("m_buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON");
    QPushButton* key = CheckedKey(xPos, yPos);
    if (!key)
        return;
    auto* button = qobject_cast<MetafileButton*>(key);
    if (!button) {
        AssertionFailed("buttonToRetrieve->IsKindOf(RUNTIME_CLASS(MetafileButton))");
        return;
    }
    const EmfImageStore* store = GetEmfImageStore();
    // Slot 0 is accepted here, although the control-head picture tables use 0 to skip a key.
    if (!store || slot < 0 || slot >= kEmfImageSlotCount) {
        CheckFailed("hEmf");
        return;
    }
    button->SetMetafile(store->m_hEmf[static_cast<std::size_t>(slot)]);
}

void CustomKeypadCtrl::SetKeyBitmaps(unsigned xPos, unsigned yPos, int hoverId, COLORREF hoverTransparent, int normalId,
                                     COLORREF normalTransparent)
{
    if (m_buttonsType != CUSTOM_KEYPAD_USING_CBUTTONST)
        AssertionFailed("m_buttonsType == CUSTOM_KEYPAD_USING_CBUTTONST");
    QPushButton* key = CheckedKey(xPos, yPos);
    if (!key)
        return;
    auto* button = qobject_cast<CButtonST*>(key);
    if (!button) {
        AssertionFailed("buttonToRetrieve->IsKindOf(RUNTIME_CLASS(CButtonST))");
        return;
    }
    button->LoadBitmaps(hoverId, hoverTransparent, normalId, normalTransparent);
}

void CustomKeypadCtrl::SetKeyColors(bool resetToDefaults, bool keypadColors)
{
    // Only CButtonST keys are touched. With keypadColors the popup frame's colours are applied or
    // reset; without it, resetToDefaults restores the button's own defaults, and if both are false
    // nothing changes.
    for (const auto& [position, key] : m_keys) {
        auto* button = qobject_cast<CButtonST*>(key);
        if (!button)
            continue;
        if (keypadColors)
            ChannelPopupFrame::SetButtonColors(*button, resetToDefaults);
        else if (resetToDefaults)
            button->SetDefaultColors(false);
    }
}

void CustomKeypadCtrl::SetKeysFont(const QFont& font, bool enlarge)
{
    if (m_buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON)
        return;
    const QFont* use = &font;
    // Enlarging takes the height of the key at (0, 0) for the whole grid: a 40 pixel key gives a
    // 20 pixel bold font. Without that key the font is used as passed in.
    if (QPushButton* first = GetKey(0, 0); enlarge && first) {
        m_newKeypadFont = std::make_unique<QFont>(font);
        // Qt needs a pixel size above zero, so a key less than 2 pixels high still gets 1.
        m_newKeypadFont->setPixelSize(std::max(1, first->height() / 2));
        m_newKeypadFont->setBold(true);
        use = m_newKeypadFont.get();
    }
    for (const auto& [position, key] : m_keys)
        key->setFont(*use);
}

void CustomKeypadCtrl::SetKeysFlat(bool flat)
{
    for (const auto& [position, key] : m_keys) {
        if (auto* button = qobject_cast<CButtonST*>(key))
            button->SetFlat(flat, true);
    }
}

bool CustomKeypadCtrl::FindFirstAndLastKeys(QPushButton*& first, QPushButton*& last) const
{
    first = nullptr;
    last = nullptr;
    // m_keys is ordered by row, then column: row order.
    for (const auto& [position, key] : m_keys) {
        // isHidden tests the key's own state, so keys still count while only their parent is
        // hidden. A single usable key is returned as both first and last.
        if (!key->isEnabled() || key->isHidden())
            continue;
        if (!first)
            first = key;
        last = key;
    }
    return first != nullptr;
}

void CustomKeypadCtrl::SetDefaultLook(QPushButton& key, bool on)
{
    if (auto* button = qobject_cast<CButtonST*>(&key))
        button->SetButtonStyle(on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    else if (!qobject_cast<MetafileButton*>(&key))  // a picture key draws its own focus
        key.setDefault(on);
}

void CustomKeypadCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_leavingBackward) {
        // Shift+Tab from the first key passes through the control on its way out.
        m_leavingBackward = false;
        // The flag is cleared before focus moves on, so the next entry into the control is handled
        // normally.
        focusNextPrevChild(false);
        return;
    }
    QPushButton* first = nullptr;
    QPushButton* last = nullptr;
    // With no enabled, unhidden key, focus stays on the control itself.
    if (!FindFirstAndLastKeys(first, last))
        return;
    // Entering with Shift+Tab starts at the last usable key, so going backwards walks the grid in
    // reverse.
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    QPushButton* key = backwards ? last : first;
    key->setFocus(event->reason());
    SetDefaultLook(*key, true);
}

void CustomKeypadCtrl::paintEvent(QPaintEvent* /*event*/)
{
    const int margin = Margin();
    if (margin == 0)
        return;
    QPainter painter(this);
    // The margin is also the line width, so the sunken panel fills just the strip that CreateKeys
    // left free around the keys.
    qDrawShadePanel(&painter, rect(), palette(), true, margin);
}
