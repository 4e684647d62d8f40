// The keypad windows: small captionless popups that open beside a radio channel control or a
// telephone line with one or more keypads, a title row with the record's name and the Close,
// default-position and switch buttons, and that close as soon as they lose activation, telling
// their owner where they stood. User-interface thread only.
#pragma once

#include "console/channel/custom_keypad_ctrl.h"
#include "console/channel/custom_keypad_layouts.h"
#include "console/channel/popup_frame.h"

#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class CButtonST;
class ChannelObjectDbase;
class PageObjectDbase;
class TelephoneObjectDbase;
struct DialogTemplate;

class CustomKeypadDialogBase : public QWidget {
    Q_OBJECT
public:
    enum {
        IDC_TITLE = 1712,
        IDC_CLOSE = 1415,
        IDC_DEFAULT_POSITION = 1416,
        IDC_SWITCH = 1483,
    };
    static constexpr int kTitleButtonSize = 27;

    // A read-only display field: a bold font nearly as high as the field, black on white or on
    // the button face, and a menu to copy or select its text.
    class CustomKeypadEditBox : public QLineEdit {
    public:
        explicit CustomKeypadEditBox(QWidget* parent = nullptr);
        ~CustomKeypadEditBox() override;

        // 1 draws on white, 0 on the button face.
        void SetWhiteBackground(bool white);
        bool m_whiteBackground = false;

    protected:
        void contextMenuEvent(QContextMenuEvent* event) override;
        void changeEvent(QEvent* event) override;

    private:
        void OnTextChanged();
        void ApplyColors();
        bool m_fontMade = false;
    };

    ~CustomKeypadDialogBase() override;

    // Builds the window from its template, lays its keypads out, sizes and places it and shows
    // it; false, with nothing built, without a record.
    bool Create(QWidget* owner);

    // The string of the switch button's tooltip; 0 for a dialog without the button.
    virtual unsigned GetSwitchTooltipId() const = 0;
    virtual unsigned GetHelpTopicId() const = 0;

    PageObjectDbase* Record() const { return m_record; }
    int GetRecordIndex() const;
    CustomKeypadCtrl* MainKeypad() const { return m_mainKeypad; }
    CButtonST* CloseButton() const { return m_closeButton; }
    CButtonST* DefaultPositionButton() const { return m_defaultPositionButton; }
    CButtonST* SwitchButton() const { return m_switchButton; }
    QString TitleText() const;
    int CloseFlags() const { return m_frame.CloseFlags(); }
    bool IsFirstPlacement() const { return m_frame.IsFirstPlacement(); }

    // Sizes the window to its children and the title row, makes the title buttons and places
    // the window (and with the animation, fades it in and focuses the main keypad).
    void ArrangeTitleAndSize();
    // Moves the window to its remembered place, inside the work area of its monitor.
    void PlaceDialog();
    void CreateTitleButtons();

protected:
    // `templateId` names the window's template and `keypadId` its main keypad control.
    CustomKeypadDialogBase(PageObjectDbase* record, QPoint position, const QRect& ownerRect, bool firstPlacement,
                           QWidget* owner, int keypadId, bool hasSwitchButton, bool animateOnShow);

    virtual DialogTemplate Template() const = 0;
    // Lays the keypads out (before the window is sized).
    virtual void OnInitDialog() = 0;
    // What follows the sizing and placing.
    virtual void AfterArrange() {}
    // The keypad that takes a key (virtual-key code) going to `target`, or null.
    virtual CustomKeypadCtrl* KeypadForKey(int virtualKey, QObject* target) const = 0;

    // The keypad control of the template, or null.
    CustomKeypadCtrl* Keypad(int id) const;
    // Fades the window in, repaints it and focuses the main keypad.
    void ShowAnimated();
    static int KeypadItemSize();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    ChannelPopupFrame m_frame;

private:
    void SetTitleAndKeyColors(bool reset);
    // Hears the keys of every child for the keypads.
    void WatchChildren();

    PageObjectDbase* m_record;
    int m_keypadId;
    bool m_hasSwitchButton;
    bool m_animateOnShow;
    CustomKeypadCtrl* m_mainKeypad = nullptr;
    CButtonST* m_closeButton = nullptr;
    CButtonST* m_defaultPositionButton = nullptr;
    CButtonST* m_switchButton = nullptr;
};

// The full control head of a Dravix radio: soft keys over the feature keys and the digits.
class CustomKeypadDialogDravixFull : public CustomKeypadDialogBase {
    Q_OBJECT
public:
    static constexpr int IDD = 1023;
    enum { IDC_FEATURE_KEYPAD = 1726, IDC_NUMERIC_KEYPAD = 1727, IDC_MENU_KEYPAD = 1728 };

    CustomKeypadDialogDravixFull(ChannelObjectDbase* channel, QPoint position, const QRect& ownerRect, bool firstPlacement,
                                 QWidget* owner);
    unsigned GetSwitchTooltipId() const override { return 1043; }
    unsigned GetHelpTopicId() const override { return 107; }
    void UpdateSoftKeyLabels();

protected:
    DialogTemplate Template() const override;
    void OnInitDialog() override;
    void AfterArrange() override;
    CustomKeypadCtrl* KeypadForKey(int virtualKey, QObject* target) const override;

private:
    CustomKeypadCtrlInterfaceDravixFullMenu m_menu;
    CustomKeypadCtrlInterfaceDravixFullFeat m_feature;
    CustomKeypadCtrlInterfaceDravixFullNum m_numeric;
};

// The simple control head of a Dravix radio: soft keys with arrows over the feature keys.
class CustomKeypadDialogDravixSimple : public CustomKeypadDialogBase {
    Q_OBJECT
public:
    static constexpr int IDD = 1025;
    enum { IDC_FEATURE_KEYPAD = 1729, IDC_MENU_KEYPAD = 1730 };

    CustomKeypadDialogDravixSimple(ChannelObjectDbase* channel, QPoint position, const QRect& ownerRect,
                                   bool firstPlacement, QWidget* owner);
    unsigned GetSwitchTooltipId() const override { return 1014; }
    unsigned GetHelpTopicId() const override { return 107; }
    void UpdateSoftKeyLabels();

protected:
    DialogTemplate Template() const override;
    void OnInitDialog() override;
    void AfterArrange() override;
    CustomKeypadCtrl* KeypadForKey(int virtualKey, QObject* target) const override;

private:
    CustomKeypadCtrlInterfaceDravixSimpleMenu m_menu;
    CustomKeypadCtrlInterfaceDravixSimpleFeat m_feature;
};

// The digit keypad of the other mobile radios.
class CustomKeypadDialogMobile : public CustomKeypadDialogBase {
    Q_OBJECT
public:
    static constexpr int IDD = 998;
    enum { IDC_KEYPAD = 1713 };

    CustomKeypadDialogMobile(ChannelObjectDbase* channel, QPoint position, const QRect& ownerRect, bool firstPlacement,
                             QWidget* owner);
    unsigned GetSwitchTooltipId() const override { return 1014; }
    unsigned GetHelpTopicId() const override { return 107; }

protected:
    DialogTemplate Template() const override;
    void OnInitDialog() override;
    CustomKeypadCtrl* KeypadForKey(int virtualKey, QObject* target) const override;

private:
    CustomKeypadCtrlInterfaceMobile m_pad;
};

// The telephone line keypad: the digits dialled so far over the keys.
class CustomKeypadDialogLine : public CustomKeypadDialogBase {
    Q_OBJECT
public:
    static constexpr int IDD = 1006;
    enum { IDC_DIGITS = 1720, IDC_KEYPAD = 1719 };

    CustomKeypadDialogLine(TelephoneObjectDbase* line, QPoint position, const QRect& ownerRect, bool firstPlacement,
                           QWidget* owner);
    unsigned GetSwitchTooltipId() const override { return 0; }
    unsigned GetHelpTopicId() const override { return 106; }
    // The line's dialled digits shown anew.
    void ShowDialedDigits();
    CustomKeypadCtrlInterfaceLine& LineKeys() { return m_pad; }
    CustomKeypadEditBox* DigitsBox() const { return m_digits; }

protected:
    DialogTemplate Template() const override;
    void OnInitDialog() override;
    void AfterArrange() override;
    CustomKeypadCtrl* KeypadForKey(int virtualKey, QObject* target) const override;

private:
    CustomKeypadCtrlInterfaceLine m_pad;
    CustomKeypadEditBox* m_digits = nullptr;
};
