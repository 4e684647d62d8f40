// The keypad control: a grid of key buttons that turns mouse, touch and keyboard input on its keys
// into key events for the interface bound to it, with one key capture shared by every keypad of
// the program, so that while one key is down no other key or click gets through.
#pragma once

#include "support/colorref.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

class CustomKeypadCtrlInterface;
class QKeyEvent;
class QPushButton;

enum CustomKeypadItemSizeEnum {
    CUSTOM_KEYPAD_SMALL = 0,
    CUSTOM_KEYPAD_MEDIUM = 1,
    CUSTOM_KEYPAD_LARGE = 2,
    CUSTOM_KEYPAD_EXTRALARGE = 3,
};

// The kinds of key button.
inline constexpr int CUSTOM_KEYPAD_USING_CBUTTON = 0;         // plain text push buttons
inline constexpr int CUSTOM_KEYPAD_USING_METAFILEBUTTON = 1;  // picture buttons
inline constexpr int CUSTOM_KEYPAD_USING_CBUTTONST = 2;       // CButtonST buttons

// The key events' actions.
inline constexpr int kKeypadKeyReleased = 0;
inline constexpr int kKeypadKeyPressed = 1;
inline constexpr int kKeypadKeyClicked = 2;

// Added to a virtual-key code in a keyboard key event when Shift was down.
inline constexpr int kKeypadShiftFlag = 0x100;

// The virtual-key codes the keypads and their windows name.
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkDelete = 0x2E;
inline constexpr int kVkNumpad0 = 0x60;
inline constexpr int kVkMultiply = 0x6A;
inline constexpr int kVkF5 = 0x74;
inline constexpr int kVkF9 = 0x78;

// The keys that dial: the digits, the numeric pad's digits and its multiply key.
constexpr bool IsDialKey(int virtualKey)
{
    return (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= kVkNumpad0 && virtualKey <= kVkMultiply);
}

// Who holds a key of a keypad now: 0 nobody, 1 the keyboard (or the space bar), 2 the mouse or
// touch. Set only by keypads that take the keyboard; user-interface thread only.
extern int KeypadCaptureState_G;

class CustomKeypadCtrl : public QWidget {
    Q_OBJECT
public:
    // The frame drawn around the keys; the control grows by its allowance when the keys are made.
    enum class Frame {
        kNone,        // no frame (the keypad dialogs' keypads)
        kStaticEdge,  // 2 pixels
        kClientEdge,  // 4 pixels
        kBorder,      // 6 pixels
    };

    explicit CustomKeypadCtrl(QWidget* parent = nullptr);
    ~CustomKeypadCtrl() override;

    // Makes the control a child of `parent` at `rect` with the control id and the visibility and
    // tab-stop bits of `style` (gen_cbutton's WS_* bits). False without a parent.
    bool Create(QWidget* parent, const QRect& rect, int id, unsigned style);

    void SetFrame(Frame frame);
    Frame GetFrame() const { return m_frame; }

    void SetItemSize(int itemSize);
    void SetGridSize(unsigned numColumns, unsigned numRows);
    void GetGridSize(unsigned& numColumns, unsigned& numRows) const;

    // Makes the keys, hidden: one a cell of the control's present client size times the item
    // size's factor, and grows the control to hold them. Once only.
    void CreateKeys();
    bool KeysCreated() const { return m_keysCreated; }

    // The key at column `xPos`, row `yPos`, or null.
    QPushButton* GetKey(unsigned xPos, unsigned yPos) const;
    void ShowKey(unsigned xPos, unsigned yPos, bool show);
    // False when there is no such key.
    bool SetKeyText(unsigned xPos, unsigned yPos, const QString& text);
    // The picture of an image store slot on a picture key.
    void SetKeyMetafile(unsigned xPos, unsigned yPos, int slot);
    // Bitmap resources on a CButtonST key (CButtonST::LoadBitmaps).
    void SetKeyBitmaps(unsigned xPos, unsigned yPos, int hoverId, COLORREF hoverTransparent, int normalId,
                       COLORREF normalTransparent);
    // CButtonST keys: the default colours (without repainting) and, with `keypadColors`, the
    // keypad's own hover and focus faces and a blue focus text.
    void SetKeyColors(bool resetToDefaults, bool keypadColors);
    // Text keys: the font, or with `enlarge` a bold one half as high as the keys.
    void SetKeysFont(const QFont& font, bool enlarge);
    // CButtonST keys: flat or raised.
    void SetKeysFlat(bool flat);

    // A key from the keyboard (virtual-key code, Shift) going down or up; true when the key is
    // consumed. The keypad dialogs route their keys here as well.
    bool OnKeyboardKey(bool keyDown, int virtualKey, bool shift);
    // The control's pre-translation of an event for it or one of its keys; true when consumed.
    // The keypad dialogs hand it the keys they route to the keypad.
    bool PreTranslateMessage(QWidget* target, QEvent* event);

    // The key of a grid position in m_keys.
    static std::uint16_t KeyPosition(unsigned column, unsigned row)
    {
        return static_cast<std::uint16_t>(row * 256 + column);
    }

    // The lock-out time (ms) given to every picture and CButtonST key when it is made.
    int m_keyLockoutMs = 0;
    // When set, a key held through this keypad takes the program-wide key capture.
    bool m_takesKeyboard = false;
    // The interface that gets the key events (not owned); null for none.
    CustomKeypadCtrlInterface* m_keypadInterface = nullptr;
    int m_firstKeyId = 0;

    int ButtonsType() const { return m_buttonsType; }
    void SetButtonsType(int buttonsType) { m_buttonsType = buttonsType; }
    int ItemSize() const { return m_itemSize; }
    int HeldKeyId() const { return m_heldKeyId; }
    int HeldKeyboardKey() const { return m_heldKeyboardKey; }
    int LastKeyHandled() const { return m_lastKeyHandled; }
    const std::map<std::uint16_t, QPushButton*>& Keys() const { return m_keys; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* MakeKey(int id, const QRect& rect);
    // The key at a position, after the position check; null when there is none.
    QPushButton* CheckedKey(unsigned xPos, unsigned yPos) const;
    QPushButton* KeyWithId(int id) const;
    // The first and last enabled visible keys in row order; false when there is none.
    bool FindFirstAndLastKeys(QPushButton*& first, QPushButton*& last) const;
    int Margin() const;

    void OnKeyPressed(int id, int code);
    // False when the key is not the one held (the release is ignored).
    bool OnKeyReleased(int id, int code);
    void OnKeyKillFocus(int id, int code);
    void OnKeyClicked(int id);
    int CallInterface(int id, int code, int action);
    // Hands a child-button message on to the parent at once.
    void PassOn(std::uint32_t message, int id, int code);

    bool PreTranslateKeyPress(QWidget* target, QKeyEvent* key);
    bool PreTranslateKeyRelease(QKeyEvent* key);
    bool PreTranslateMouse(QEvent* event) const;
    // Tab inside the keypad: true when the focus moved to another key, false when it leaves.
    bool TabInside(bool backwards);
    QPushButton* FocusedKey() const;
    void Capture(QWidget* target);
    void ReleaseCapture();
    static void SetDefaultLook(QPushButton& key, bool on);

    unsigned char m_numColumns = 1;
    unsigned char m_numRows = 1;
    int m_itemSize = CUSTOM_KEYPAD_SMALL;
    int m_buttonsType = CUSTOM_KEYPAD_USING_CBUTTON;
    bool m_keysCreated = false;
    Frame m_frame = Frame::kNone;
    std::map<std::uint16_t, QPushButton*> m_keys;
    int m_heldKeyId = -1;
    int m_heldKeyboardKey = 0;
    int m_lastKeyHandled = 0;
    bool m_spaceDown = false;      // the space bar went down on a key and has not come up
    bool m_leavingBackward = false;  // Shift+Tab is taking the focus out before the first key
    QPointer<QWidget> m_captured;  // the window the mouse was captured to for a keyboard key
    std::unique_ptr<QFont> m_newKeypadFont;
};
