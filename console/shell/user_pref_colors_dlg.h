// The Colors page of the user preferences: the colours of the operation windows, the toolbar and
// each kind of page object, chosen by object type and item from a list of colours or the system's
// colour dialog. Preview and OK write them and repaint the pages; Cancel puts back the colours
// found when the sheet opened.
#pragma once

#include "console/code/user_pref_colors_model.h"
#include "console/shell/user_prefs_sheet.h"

#include <optional>

class ColorComboBox;
class QComboBox;
class QListWidget;

class UserPrefColorsDlg : public UserPrefsPage {
    Q_OBJECT

public:
    enum { IDD = 143 };
    enum : int {
        IDC_OBJECT_TYPE = 1155,
        IDC_ITEM_LIST = 1156,
        IDC_COLOR = 1157,
        IDC_CUSTOM = 1158,
        IDC_RESET_COLORS = 1159,
    };

    // Keeps the colours and the configuration's modified mark as they are now.
    explicit UserPrefColorsDlg(UserPrefsSheet& sheet);

    void OnApply(bool closing) override;
    void OnCancel() override;

    // Selects the colour list's entry of the current item's working colour; a colour the list
    // does not hold goes into entry 0, the custom entry.
    void ShowItemColor();
    // The working colours into the settings, the pages repainted when the configuration is then
    // modified.
    void WriteColors();

    const UserPrefColorsModel& Model() const { return m_model; }
    // The table row of the item selected, nothing before the controls are made.
    std::optional<std::size_t> CurrentRow() const;

protected:
    void OnInitDialog() override;

private:
    void FillItemList();
    void OnObjectTypeChanged();
    void OnColorChosen(int index);
    void OnCustom();
    void OnResetColors();
    // Entry 0 takes the colour and is selected.
    void ShowCustomColor(COLORREF color);

    UserPrefColorsModel m_model;
    QComboBox* m_objectType = nullptr;
    QListWidget* m_items = nullptr;
    ColorComboBox* m_colors = nullptr;
};
