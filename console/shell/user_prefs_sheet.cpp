/*
 * Keeps the title of the preferences sheet and counts page applies, so that the held widget
 * redraws once per pass. Each page reports when its controls are made and again when it has
 * applied; the first apply of a pass stops the updates and the last one resumes them.
 */
#include "console/shell/user_prefs_sheet.h"

#include "support/string_table.h"

UserPrefsSheet* pUserPrefsSheet_G = nullptr;

namespace {

constexpr unsigned kSheetCaption = 153;  // "User Preferences - %s page"

}  // namespace

UserPrefsPage::UserPrefsPage(UserPrefsSheet& sheet, QString caption) : PropertyPage(std::move(caption)), m_sheet(sheet)
{
}

UserPrefsSheet::UserPrefsSheet(QWidget* parent, QWidget* updatesHeld)
    : PropertySheet(kHelpTopic, parent), m_updatesHeld(updatesHeld)
{
    RegisterWhileShown(ProgramDialog::UserPrefsSheet);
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

void UserPrefsSheet::OnPageShown()
{
    const PropertyPage* page = ActivePage();
    std::string caption = StringTable::Program().Get(kSheetCaption);
    // On the Zoom page the title reads "User Preferences - Zoom page"; a string without %s is
    // shown as it is.
    if (const std::size_t at = caption.find("%s"); at != std::string::npos)
        caption.replace(at, 2, page ? page->Caption().toStdString() : std::string());
    setWindowTitle(QString::fromStdString(caption));
}

void UserPrefsSheet::OnPageInitialised()
{
    ++m_initialisedPages;
    m_pendingApplies = m_initialisedPages;
}

// With two pages made, the first apply holds the updates and leaves 1 pending; the second reaches
// 0, redraws and sets the count back to 2.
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
