// The user preferences: a sheet of four pages (General Settings, Zoom, Colors, Activity Log
// Setting) that edit the console's settings. "Preview" applies every page without closing, OK
// applies and closes, Cancel puts back what the pages found when the sheet was opened.
#pragma once

#include "console/shell/property_sheet.h"

class UserPrefsSheet;

// One page of the sheet. Its constructor takes the values it edits as found when the sheet opens;
// its controls are made when it is first shown, and its OnInitDialog ends by telling the sheet
// (OnPageInitialised). Its apply tells the sheet too (OnPageApplied).
class UserPrefsPage : public PropertyPage {
    Q_OBJECT

public:
    UserPrefsPage(UserPrefsSheet& sheet, QString caption);

protected:
    UserPrefsSheet& m_sheet;
};

class UserPrefsSheet : public PropertySheet {
    Q_OBJECT

public:
    static constexpr unsigned kHelpTopic = 63;

    // The four pages, the first one shown; the frame's updates are held by each apply pass.
    explicit UserPrefsSheet(QWidget* parent, QWidget* updatesHeld = nullptr);
    ~UserPrefsSheet() override;

    // Counted by the pages: the pages made so far, and how many of them still have to apply in
    // the current pass. The frame's updates are held from the first apply of a pass to the last.
    void OnPageInitialised();
    void OnPageApplied();
    int InitialisedPages() const { return m_initialisedPages; }
    int PendingApplies() const { return m_pendingApplies; }

protected:
    void OnPageShown() override;

private:
    QWidget* m_updatesHeld = nullptr;
    int m_initialisedPages = 0;
    int m_pendingApplies = 0;
};

// The sheet while it runs, else null.
extern UserPrefsSheet* pUserPrefsSheet_G;
