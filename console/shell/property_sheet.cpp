/*
 * Runs a sheet of tabbed pages whose controls are made when a page is first shown. A tab change
 * reaches OnTabChanged, which asks the page being left for its consent and then lets ShowPage
 * prepare the new one; OK and Preview meet in ApplyAll, which asks the active page the same
 * question before the initialised pages apply. m_currentTab keeps the page last shown, because the
 * tab widget has already moved on when its signal arrives.
 */
#include "console/shell/property_sheet.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned kPreviewText = 152;  // "Preview"

}  // namespace

PropertyPage::PropertyPage(QString caption) : m_caption(std::move(caption))
{
}

void PropertyPage::Initialise()
{
    if (m_initialised)
        return;
    // Set before OnInitDialog, so a nested call from there returns at once.
    m_initialised = true;
    OnInitDialog();
    // Controls made while the sheet is already on the screen show only when told to; those the
    // page hid stay hidden.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
    }
    // The page keeps the size its controls were laid out for; the sheet grows to hold it.
    setMinimumSize(size());
    if (QWidget* sheet = window(); sheet != nullptr && sheet != this)
        sheet->adjustSize();
}

PropertySheet::PropertySheet(unsigned helpTopic, QWidget* parent) : HelpDialog(helpTopic, parent)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    m_preview = buttons->addButton(QString::fromStdString(StringTable::Program().Get(kPreviewText)),
                                   QDialogButtonBox::ApplyRole);
    // The object names are the command ids in decimal, here "12321", so a button can be found by
    // its id.
    m_preview->setObjectName(QString::number(ID_APPLY_NOW));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PropertySheet::reject);
    connect(m_preview, &QPushButton::clicked, this, &PropertySheet::ApplyNow);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::OnTabChanged);
}

PropertySheet::~PropertySheet() = default;

void PropertySheet::RemovePreviewButton()
{
    // The QPointer turns null with the delete, which is what ShowPage tests.
    delete m_preview;
}

void PropertySheet::AddPage(PropertyPage* page)
{
    m_pages.push_back(page);
    // The first tab added would emit currentChanged; with the signal blocked, the page is shown
    // once, by the call below.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(page, page->Caption());
    if (m_pages.size() == 1)
        ShowPage(0);
}

PropertyPage* PropertySheet::Page(int index) const
{
    // An empty tab widget reports index -1, which gives null here.
    return index >= 0 && index < PageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

PropertyPage* PropertySheet::ActivePage() const
{
    return Page(m_tabs->currentIndex());
}

bool PropertySheet::SetActivePage(int index)
{
    if (Page(index) == nullptr)
        return false;
    m_tabs->setCurrentIndex(index);
    // OnTabChanged runs inside setCurrentIndex and may have put the old tab back, so the index is
    // read again.
    return m_tabs->currentIndex() == index;
}

void PropertySheet::OnTabChanged(int index)
{
    // The page left may keep the user on it.
    PropertyPage* left = Page(m_currentTab);
    if (left != nullptr && index != m_currentTab && left->IsInitialised() && !left->OnKillActive()) {
        // Unblocked, going back would run OnTabChanged again and activate a page that was never
        // left.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_currentTab);
        return;
    }
    ShowPage(index);
}

void PropertySheet::ShowPage(int index)
{
    m_currentTab = index;
    if (PropertyPage* page = Page(index)) {
        page->Initialise();
        page->OnSetActive();
    }
    if (m_preview)
        m_preview->setEnabled(true);
    OnPageShown();
}

bool PropertySheet::ApplyAll(bool closing)
{
    PropertyPage* active = ActivePage();
    // Only the active page is asked, before any page applies, so a refusal leaves nothing half
    // applied.
    if (active != nullptr && active->IsInitialised() && !active->OnKillActive())
        return false;
    for (PropertyPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnApply(closing);
    }
    return true;
}

bool PropertySheet::ApplyNow()
{
    return ApplyAll(false);
}

void PropertySheet::accept()
{
    if (ApplyAll(true))
        HelpDialog::accept();
}

void PropertySheet::reject()
{
    for (PropertyPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnCancel();
    }
    HelpDialog::reject();
}
