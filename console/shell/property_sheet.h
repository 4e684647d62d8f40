// A modal sheet of pages on tabs, with OK, Cancel and "Preview" (apply without closing). Pages
// make their controls when first shown, and only pages that were shown apply or cancel.
#pragma once

#include "console/shell/help_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

#include <vector>

class QPushButton;
class QTabWidget;

class PropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit PropertyPage(QString caption);

    const QString& Caption() const { return m_caption; }
    bool IsInitialised() const { return m_initialised; }
    // Makes the controls once.
    void Initialise();

    // The working values take effect; `closing` is true for OK, false for Preview.
    virtual void OnApply(bool closing) = 0;
    // What the page found when the sheet was opened comes back.
    virtual void OnCancel() = 0;
    // Whether the user may leave the page (another page, Preview, OK); false keeps them on it.
    virtual bool OnKillActive() { return true; }
    // The page has become the shown one (after its controls were made).
    virtual void OnSetActive() {}

protected:
    virtual void OnInitDialog() = 0;

private:
    QString m_caption;
    bool m_initialised = false;
};

class PropertySheet : public HelpDialog {
    Q_OBJECT

public:
    enum : int { ID_APPLY_NOW = 12321 };

    ~PropertySheet() override;

    // Pages in order; the sheet owns them. The first page added is shown.
    void AddPage(PropertyPage* page);
    PropertyPage* Page(int index) const;
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* ActivePage() const;
    bool SetActivePage(int index);

    // Preview: every page made so far applies, the sheet stays.
    bool ApplyNow();
    QPushButton* PreviewButton() const { return m_preview; }

    void accept() override;
    void reject() override;

protected:
    PropertySheet(unsigned helpTopic, QWidget* parent);

    // A sheet without "Preview": OK and Cancel only.
    void RemovePreviewButton();
    // The shown page has changed (the caption may follow it).
    virtual void OnPageShown() {}

private:
    bool ApplyAll(bool closing);
    void OnTabChanged(int index);
    void ShowPage(int index);

    QTabWidget* m_tabs = nullptr;
    QPointer<QPushButton> m_preview;
    std::vector<PropertyPage*> m_pages;
    int m_currentTab = 0;
};
