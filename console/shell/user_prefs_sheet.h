// The user preferences: a sheet of four pages (General Settings, Zoom, Colors, Activity Log
// Setting) that edit the console's settings. "Preview" applies every page without closing, OK
// applies and closes, Cancel puts back what the pages found when the sheet was opened.
#pragma once

#include "console/shell/help_dialog.h"

#include <QString>

#include <vector>

class QPushButton;
class QTabWidget;
class UserPrefsSheet;

// One page of the sheet. Its constructor takes the values it edits as found when the sheet opens;
// its controls are made when it is first shown, and only pages that were shown apply or cancel.
class UserPrefsPage : public QWidget {
    Q_OBJECT

public:
    UserPrefsPage(UserPrefsSheet& sheet, QString caption);

    const QString& Caption() const { return m_caption; }
    bool IsInitialised() const { return m_initialised; }
    // Makes the controls once; the page ends by telling the sheet (OnPageInitialised).
    void Initialise();

    // The working values become the settings; the page tells the sheet (OnPageApplied).
    // `closing` is true for OK, false for Preview.
    virtual void OnApply(bool closing) = 0;
    // The settings found at the opening come back.
    virtual void OnCancel() = 0;
    // Whether the user may leave the page (another page, Preview, OK); false keeps them on it.
    virtual bool OnKillActive() { return true; }

protected:
    virtual void OnInitDialog() = 0;

    UserPrefsSheet& m_sheet;

private:
    QString m_caption;
    bool m_initialised = false;
};

class UserPrefsSheet : public HelpDialog {
    Q_OBJECT

public:
    enum : int { ID_APPLY_NOW = 12321 };
    static constexpr unsigned kHelpTopic = 63;

    // The four pages, the first one shown; the frame's updates are held by each apply pass.
    explicit UserPrefsSheet(QWidget* parent, QWidget* updatesHeld = nullptr);
    ~UserPrefsSheet() override;

    // Pages in order; the sheet owns them.
    void AddPage(UserPrefsPage* page);
    UserPrefsPage* Page(int index) const;
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    UserPrefsPage* ActivePage() const;
    bool SetActivePage(int index);

    // Counted by the pages: the pages made so far, and how many of them still have to apply in
    // the current pass. The frame's updates are held from the first apply of a pass to the last.
    void OnPageInitialised();
    void OnPageApplied();
    int InitialisedPages() const { return m_initialisedPages; }
    int PendingApplies() const { return m_pendingApplies; }

    // Preview: every page made so far applies, the sheet stays.
    bool ApplyNow();
    QPushButton* PreviewButton() const { return m_preview; }

    void accept() override;
    void reject() override;

private:
    bool ApplyAll(bool closing);
    void OnTabChanged(int index);
    void ShowCaption();

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_preview = nullptr;
    QWidget* m_updatesHeld = nullptr;
    std::vector<UserPrefsPage*> m_pages;
    int m_initialisedPages = 0;
    int m_pendingApplies = 0;
    int m_currentTab = 0;
};

// The sheet while it runs, else null.
extern UserPrefsSheet* pUserPrefsSheet_G;
