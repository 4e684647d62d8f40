// The keypad windows: small captionless popups that open beside a radio channel control or a
// telephone line with one or more keypads, a title row with the record's name and the Close,
// default-position and switch buttons, and that close as soon as they lose activation, telling
// their owner where they stood. User-interface thread only.
#pragma once

#include "console/channel/custom_keypad_ctrl.h"
#include "console/channel/custom_keypad_layouts.h"
#include "console/channel/popup_frame.h"
#include "console/resources/record_ref.h"
#include "console/services/caller_id_service.h"
#include "support/widgets/dialogtemplate.h"

#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

class CButtonST;
class ChannelObjectDbase;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class PageObjectDbase;
class TelephoneObjectDbase;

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
    // Whether losing the activation leaves the window open (to a window of its own).
    virtual bool StaysOpenOnDeactivation() const { return false; }

    // A keypad control of a template: its rectangle is the size of one key.
    static DialogControl KeypadControl(int id, const QRect& cell);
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

    RecordRef<PageObjectDbase> m_record;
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

// A balloon of a window: a title with the error icon over a short text, at most 150 pixels wide,
// its tip pointing at a point of the screen. It never takes the activation.
class KeypadBalloon : public QWidget {
    Q_OBJECT
public:
    explicit KeypadBalloon(QWidget* owner);
    void SetContent(const QString& title, const QString& text);
    // Shows the balloon with its tip at `tip` (screen coordinates).
    void ShowAt(QPoint tip);
    QString Title() const;
    QString Text() const;
    QPoint Tip() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_text;
    QPoint m_tip;
};

// The private call of a Vexa trunked radio: the ID typed on the dial pad or chosen among the
// directory's aliases, checked as it is typed, and sent when OK is pressed.
class CustomKeypadDialogVexa : public CustomKeypadDialogBase {
    Q_OBJECT
public:
    static constexpr int IDD = 1005;
    enum {
        IDC_OK = 1,
        IDC_CLEAR = 1714,
        IDC_ALIASES = 1715,
        IDC_ALIAS_GROUP = 1716,
        IDC_ID = 1717,
        IDC_KEYPAD = 1718,
        IDC_EDIT_BACK = 1270,
    };
    static constexpr int kSearchDelayMs = 150;
    static constexpr int kBalloonTimeMs = 8000;

    CustomKeypadDialogVexa(ChannelObjectDbase* channel, QPoint position, const QRect& ownerRect, bool firstPlacement,
                           QWidget* owner);
    ~CustomKeypadDialogVexa() override;
    unsigned GetSwitchTooltipId() const override { return 1014; }
    unsigned GetHelpTopicId() const override { return 108; }

    void SetEditMode(bool edit);
    bool IsEditMode() const { return m_editMode; }
    // Checks the field's text and reacts to what is wrong with it.
    void ValidateIdText();
    // The directory's aliases of the field's ID on the channel and on any channel, listed.
    void SearchAliases();
    // Selects the listed alias whose ID is exactly the field's text.
    void SelectMatchingAlias();

    CustomKeypadEditBox* IdBox() const { return m_id; }
    QListWidget* AliasList() const { return m_aliases; }
    KeypadBalloon* Balloon() const { return m_balloon; }
    QTimer* SearchTimer() const { return m_searchTimer; }
    QTimer* BalloonTimer() const { return m_balloonTimer; }
    CustomKeypadCtrlInterfaceVexa& DialPad() { return m_pad; }

protected:
    DialogTemplate Template() const override;
    void OnInitDialog() override;
    void AfterArrange() override;
    CustomKeypadCtrl* KeypadForKey(int virtualKey, QObject* target) const override;
    bool StaysOpenOnDeactivation() const override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ChannelObjectDbase* Channel() const;
    int UnitIdFormat() const;
    void OnCharacter(char character);
    void OnClear();
    void OnEditBack();
    void OnIdChanged();
    void OnAliasChosen();
    void OnOk();
    void ShowBalloon();
    void HideBalloon();
    // A key of the window's own before the keypads: true when it is consumed.
    bool OnOwnKey(QKeyEvent& key);

    CustomKeypadCtrlInterfaceVexa m_pad;
    CustomKeypadEditBox* m_id = nullptr;
    QListWidget* m_aliases = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_editBack = nullptr;
    KeypadBalloon* m_balloon = nullptr;
    QTimer* m_searchTimer = nullptr;
    QTimer* m_balloonTimer = nullptr;
    bool m_editMode = true;
    bool m_aliasSelected = false;
    int m_heightBefore = 0;
    std::vector<CallerIDRecord> m_results;
};
