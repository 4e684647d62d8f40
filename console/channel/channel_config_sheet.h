// The channels configuration: a modal sheet of pages in which a supervisor sets, channel by
// channel and site by site, how the channel controls look and behave. Every page edits copies;
// OK writes the copies of the pages that were shown into the channel records, Cancel drops them.
#pragma once

#include "console/document/chan_alias_edit_manager.h"
#include "console/resources/record_ref.h"
#include "console/shell/property_sheet.h"
#include "support/widgets/qtmessagetarget.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChannelObjectDbase;
class QTreeWidget;

// One row of the sheets' channel lists: a channel's site.
struct ChannelListRow {
    RecordRef<ChannelObjectDbase> channel;
    int site = 0;
    QString name;
    QString signalling;
};

// The rows every page lists, in the same order: each enabled channel's site 0, and its further
// sites when it has one interface per site.
std::vector<ChannelListRow> BuildChannelRows();
// A report list of the rows with the "Channels" and "Signaling" columns, sorted by name; each
// item keeps its row index (Qt::UserRole).
void FillChannelList(QTreeWidget& list, const std::vector<ChannelListRow>& rows);

// A page of the sheet. The notices of a mobile radio's link (WM_CHANNEL_SITE_LINK, wparam an
// int32_t[3] made with new[]: 0, the site, linked) are offered to the pages in order; the page that
// takes one answers true and frees the record.
class ChannelConfigPage : public PropertyPage {
    Q_OBJECT
public:
    using PropertyPage::PropertyPage;
    virtual bool OnSiteLinkNotice(std::int32_t* /*record*/) { return false; }
};

class ChannelConfigSheet : public PropertySheet {
    Q_OBJECT
public:
    static constexpr unsigned kHelpTopic = 21;

    explicit ChannelConfigSheet(QWidget* parent);
    ~ChannelConfigSheet() override;

    // The row selected on the pages that share it; -1 for none.
    int m_selectedRow = -1;

    // The aliases' working copy, taken when the sheet was made.
    std::string GetAliasText(int channel, int site, int type, int number) const;
    void SetAliasText(int channel, int site, int type, int number, const std::string& text);
    ChanAliasEditManager& Aliases() { return m_aliases; }
    const ChanAliasEditManager& Aliases() const { return m_aliases; }

    // The boxes of a refused copy and of a paste of partly incompatible data (IDYES or IDNO).
    void ShowCopyRefused();
    int AskPasteAnyway();

    // The column as wide as the wider of its header and its widest entry.
    static void AutoSizeColumn(QTreeWidget& list, int column);

    // The sheet's window as a message target of the program.
    QtMessageTarget& MessageTarget() { return m_target; }

protected:
    void OnPageShown() override;
    bool event(QEvent* event) override;

private:
    void OnLiveUpdate(int liveUpdateKind);
    void OnSiteLinkNotice(std::int32_t* record);

    ChanAliasEditManager m_aliases;
    QtMessageTarget m_target{this};
};

// The sheet from its making to its end, else null.
extern ChannelConfigSheet* pDlg_ChannelConfigSheet_G;
