#include "console/shell/user_prefs_sheet.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

UserPrefsSheet* pUserPrefsSheet_G = nullptr;

namespace {

constexpr unsigned kPreviewText = 152;     // "Preview"
constexpr unsigned kSheetCaption = 153;    // "User Preferences - %s page"

}  // namespace

UserPrefsPage::UserPrefsPage(UserPrefsSheet& sheet, QString caption) : m_sheet(sheet), m_caption(std::move(caption))
{
}

void UserPrefsPage::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    OnInitDialog();
    // The page keeps the size its controls were laid out for; the sheet grows to hold it.
    setMinimumSize(size());
    if (QWidget* sheet = window(); sheet != nullptr && sheet != this)
        sheet->adjustSize();
}

UserPrefsSheet::UserPrefsSheet(QWidget* parent, QWidget* updatesHeld)
    : HelpDialog(kHelpTopic, parent), m_updatesHeld(updatesHeld)
{
    RegisterWhileShown(ProgramDialog::UserPrefsSheet);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    m_preview = buttons->addButton(QString::fromStdString(StringTable::Program().Get(kPreviewText)),
                                   QDialogButtonBox::ApplyRole);
    m_preview->setObjectName(QString::number(ID_APPLY_NOW));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &UserPrefsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &UserPrefsSheet::reject);
    connect(m_preview, &QPushButton::clicked, this, &UserPrefsSheet::ApplyNow);
    connect(m_tabs, &QTabWidget::currentChanged, this, &UserPrefsSheet::OnTabChanged);
    pUserPrefsSheet_G = this;
}

UserPrefsSheet::~UserPrefsSheet()
{
    // A sheet that goes in the middle of an apply pass leaves the frame drawing again.
    if (m_updatesHeld != nullptr && !m_updatesHeld->updatesEnabled())
        m_updatesHeld->setUpdatesEnabled(true);
    if (pUserPrefsSheet_G == this)
        pUserPrefsSheet_G = nullptr;
}

void UserPrefsSheet::AddPage(UserPrefsPage* page)
{
    m_pages.push_back(page);
    const QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(page, page->Caption());
    if (m_pages.size() == 1) {
        page->Initialise();
        ShowCaption();
    }
}

UserPrefsPage* UserPrefsSheet::Page(int index) const
{
    return index >= 0 && index < PageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

UserPrefsPage* UserPrefsSheet::ActivePage() const
{
    return Page(m_tabs->currentIndex());
}

bool UserPrefsSheet::SetActivePage(int index)
{
    if (Page(index) == nullptr)
        return false;
    m_tabs->setCurrentIndex(index);
    return m_tabs->currentIndex() == index;
}

void UserPrefsSheet::OnTabChanged(int index)
{
    // The page left may keep the user on it.
    UserPrefsPage* left = Page(m_currentTab);
    if (left != nullptr && index != m_currentTab && left->IsInitialised() && !left->OnKillActive()) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_currentTab);
        return;
    }
    m_currentTab = index;
    if (UserPrefsPage* page = Page(index))
        page->Initialise();
    m_preview->setEnabled(true);
    ShowCaption();
}

void UserPrefsSheet::ShowCaption()
{
    const UserPrefsPage* page = ActivePage();
    std::string caption = StringTable::Program().Get(kSheetCaption);
    if (const std::size_t at = caption.find("%s"); at != std::string::npos)
        caption.replace(at, 2, page ? page->Caption().toStdString() : std::string());
    setWindowTitle(QString::fromStdString(caption));
}

void UserPrefsSheet::OnPageInitialised()
{
    ++m_initialisedPages;
    m_pendingApplies = m_initialisedPages;
}

void UserPrefsSheet::OnPageApplied()
{
    if (m_pendingApplies == m_initialisedPages && m_updatesHeld != nullptr)
        m_updatesHeld->setUpdatesEnabled(false);
    if (--m_pendingApplies <= 0) {
        if (m_updatesHeld != nullptr) {
            m_updatesHeld->setUpdatesEnabled(true);
            m_updatesHeld->update();
        }
        m_pendingApplies = m_initialisedPages;
    }
}

bool UserPrefsSheet::ApplyAll(bool closing)
{
    UserPrefsPage* active = ActivePage();
    if (active != nullptr && active->IsInitialised() && !active->OnKillActive())
        return false;
    for (UserPrefsPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnApply(closing);
    }
    return true;
}

bool UserPrefsSheet::ApplyNow()
{
    return ApplyAll(false);
}

void UserPrefsSheet::accept()
{
    if (ApplyAll(true))
        HelpDialog::accept();
}

void UserPrefsSheet::reject()
{
    for (UserPrefsPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnCancel();
    }
    HelpDialog::reject();
}
