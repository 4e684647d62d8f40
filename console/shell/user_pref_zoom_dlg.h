// The Zoom page of the user preferences: the zoom of the docked bar, of the patch windows and of
// each page, the grid precision of all pages, and the sizes of the menus and of the keypad keys.
#pragma once

#include "console/code/zoom_prefs.h"
#include "console/shell/user_prefs_sheet.h"

#include <memory>

class QComboBox;
class QLineEdit;
class UpDownControl;
class ZoomPreviewView;

class UserPrefZoomDlg : public UserPrefsPage {
    Q_OBJECT

public:
    enum { IDD = 114 };
    enum : int {
        IDC_PRECISION = 1147,
        IDC_ZOOM_TARGET = 1148,
        IDC_FACTOR_SPIN = 1149,
        IDC_FACTOR = 1150,
        IDC_PREVIEW_PLACE = 1151,
        IDC_MENU_SIZE = 1152,
        IDC_KEYPAD_SIZE = 1710,
    };

    // Takes the zooms, the grid step, the sizes and the configuration's modified mark as they are.
    explicit UserPrefZoomDlg(UserPrefsSheet& sheet);
    ~UserPrefZoomDlg() override;

    void OnApply(bool closing) override;
    void OnCancel() override;
    // A factor outside 30 to 300 keeps the user on the page, with the reason.
    bool OnKillActive() override;

    // The preview at the field's factor, centred on its place.
    void ArrangePreview();
    const ZoomValues& Working() const { return m_working; }

protected:
    void OnInitDialog() override;

private:
    void OnTargetChosen();
    void OnFactorTyped();
    void OnSpin(int value);
    void ApplyValues();
    int CurrentTarget() const;

    ZoomValues m_working;
    ZoomValues m_saved;
    bool m_savedModified = false;
    QComboBox* m_target = nullptr;
    QLineEdit* m_factor = nullptr;
    UpDownControl* m_spin = nullptr;
    QComboBox* m_precision = nullptr;
    QComboBox* m_menuSize = nullptr;
    QComboBox* m_keypadSize = nullptr;
    std::unique_ptr<ZoomPreviewView> m_preview;
};
