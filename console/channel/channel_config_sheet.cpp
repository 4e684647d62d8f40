/*
 * Carries what the pages of the channels configuration share: the channel rows, the selected row
 * and the working copy of the aliases. BuildChannelRows turns the channel records into rows, and
 * FillChannelList shows them, tagging each item with its row index so that a page can find the row
 * again after sorting. The sheet also receives posted messages: live updates raise a question to
 * the user, and site-link notices are offered to the pages in turn until one takes the record.
 */
#include "console/channel/channel_config_sheet.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/widgets/messageboxdlg.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

constexpr unsigned kSheetCaption = 149;      // "Channels Configuration - %s page"
constexpr unsigned kChannelsColumn = 225;    // "Channels"
constexpr unsigned kSignallingColumn = 226;  // "Signaling"
constexpr unsigned kAlternateSite = 625;     // " (ALT %3d)"
constexpr unsigned kCopyRefused = 232;
constexpr unsigned kPasteAnyway = 209;
constexpr std::uint32_t kCopyRefusedStyle = 0x101;
constexpr std::uint32_t kPasteAnywayStyle = 0x404;
constexpr int kChannelCount = 128;

QString ProgramText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

}  // namespace

// The most recently constructed sheet, or null. It does not own the sheet.
ChannelConfigSheet* pDlg_ChannelConfigSheet_G = nullptr;

// Gives rows in channel order, each channel's sites together. The row pointers refer to the
// resource records themselves, so they are good only while those records exist.
std::vector<ChannelListRow> BuildChannelRows()
{
    std::vector<ChannelListRow> rows;
    const std::string alternate = StringTable::Program().Get(kAlternateSite);
    for (int index = 0; index < kChannelCount; ++index) {
        auto* channel = dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
        // The cast yields null for an absent record as well as for one of another type; both are
        // passed over like a disabled channel.
        if (!channel || !channel->IsEnabled())
            continue;
        const QString name = QString::fromStdString(channel->GetName());
        rows.push_back({channel, 0, name, QString::fromStdString(channel->GetInterfaceTypeText(0))});
        // Other site modes show a channel as one row, however many sites it has.
        if (channel->GetSiteCount() <= 1 || channel->GetSiteMode() != SITE_MODE_INTERFACE_PER_SITE)
            continue;
        // Site 0 already has its row under the plain name. A channel with three sites therefore
        // gets three rows: the plain one and those with suffixes for sites 1 and 2.
        for (int site = 1; site < channel->GetSiteCount(); ++site) {
            const std::string suffix = FormatWithNumber(alternate, site);
            rows.push_back({channel, site, name + QString::fromStdString(suffix),
                            QString::fromStdString(channel->GetInterfaceTypeText(site))});
        }
    }
    return rows;
}

void FillChannelList(QTreeWidget& list, const std::vector<ChannelListRow>& rows)
{
    list.clear();
    list.setColumnCount(2);
    list.setHeaderLabels({ProgramText(kChannelsColumn), ProgramText(kSignallingColumn)});
    list.setRootIsDecorated(false);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    for (std::size_t at = 0; at < rows.size(); ++at) {
        auto* item = new QTreeWidgetItem({rows[at].name, rows[at].signalling});
        // The position in rows is stored because sorting by name moves the items, and callers need
        // it to find the channel and site.
        item->setData(0, Qt::UserRole, static_cast<int>(at));
        list.addTopLevelItem(item);
    }
    // Switched on after the insertions, so that a new list is not kept in order while it is being
    // filled.
    list.setSortingEnabled(true);
    list.sortByColumn(0, Qt::AscendingOrder);
    ChannelConfigSheet::AutoSizeColumn(list, 0);
    list.header()->setStretchLastSection(true);
}

ChannelConfigSheet::ChannelConfigSheet(QWidget* parent) : PropertySheet(kHelpTopic, parent)
{
    RegisterWhileShown(ProgramDialog::ChannelConfigSheet);
    // OK and Cancel only: the sheet has no preview.
    RemovePreviewButton();
    pDlg_ChannelConfigSheet_G = this;
}

ChannelConfigSheet::~ChannelConfigSheet()
{
    // A sheet made later may have taken over the pointer, and destroying this one must not clear
    // it.
    if (pDlg_ChannelConfigSheet_G == this)
        pDlg_ChannelConfigSheet_G = nullptr;
}

std::string ChannelConfigSheet::GetAliasText(int channel, int site, int type, int number) const
{
    return m_aliases.GetAlias(channel, site, type, number);
}

// Changes only the sheet's working copy; the channel records wait for ApplyToChannels.
void ChannelConfigSheet::SetAliasText(int channel, int site, int type, int number, const std::string& text)
{
    m_aliases.SetAlias(channel, site, type, number, text);
}

void ChannelConfigSheet::ShowCopyRefused()
{
    ConsoleServices::Shell().MessageBox(StringTable::Program().Get(kCopyRefused), std::string(), kCopyRefusedStyle);
}

int ChannelConfigSheet::AskPasteAnyway()
{
    return ConsoleServices::Shell().MessageBox(StringTable::Program().Get(kPasteAnyway), std::string(), kPasteAnywayStyle);
}

// Makes the column as wide as its widest text, header included, each with its own margin. A header
// of 60 pixels needs 76 and an entry of 70 needs 82, so the column gets 82. An empty list falls
// back to the header's width.
void ChannelConfigSheet::AutoSizeColumn(QTreeWidget& list, int column)
{
    const QFontMetrics header(list.header()->font());
    const int headerWidth = header.horizontalAdvance(list.headerItem()->text(column)) + 16;
    int widest = 0;
    const QFontMetrics entries(list.font());
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        widest = std::max(widest, entries.horizontalAdvance(list.topLevelItem(row)->text(column)) + 12);
    list.setColumnWidth(column, std::max(headerWidth, widest));
}

// Puts the active page's name into the window title, or an empty name when no page is active.
void ChannelConfigSheet::OnPageShown()
{
    const PropertyPage* page = ActivePage();
    const std::string caption = FormatWithText(StringTable::Program().Get(kSheetCaption),
                                               page ? page->Caption().toStdString() : std::string());
    setWindowTitle(QString::fromStdString(caption));
}

bool ChannelConfigSheet::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        const std::uint32_t id = message->Id();
        if (id == WM_USER_LIVE_UPDATE_ADDED || id == WM_USER_LIVE_UPDATE_DELETED || id == WM_USER_LIVE_UPDATE_CHANGED) {
            OnLiveUpdate(static_cast<int>(message->WParam()));
            return true;
        }
        if (id == WM_CHANNEL_SITE_LINK) {
            // The message carries the record's address as a number. Ownership passes to
            // OnSiteLinkNotice with this call, so the record must not be used here afterwards.
            OnSiteLinkNotice(reinterpret_cast<std::int32_t*>(message->WParam()));
            return true;
        }
    }
    return PropertySheet::event(event);
}

void ChannelConfigSheet::OnLiveUpdate(int /*liveUpdateKind*/)
{
    // The sheet always has changes it may keep: its OK is never disabled.
    AskLiveUpdateQuestion(*this, true);
}

// Takes ownership of the record, which must come from new[] because it is released with delete[].
// A null record is ignored.
void ChannelConfigSheet::OnSiteLinkNotice(std::int32_t* record)
{
    if (!record)
        return;
    for (int index = 0; index < PageCount(); ++index) {
        auto* page = qobject_cast<ChannelConfigPage*>(Page(index));
        // The first page to return true owns the record from then on, so the search stops without
        // freeing it and later pages do not see it. Pages not yet initialised are skipped before
        // they are asked.
        if (page && page->IsInitialised() && page->OnSiteLinkNotice(record))
            return;
    }
    // No page took the notice: it is freed here.
    delete[] record;
}
