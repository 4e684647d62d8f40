/*
 * Serves the rest of the console with what it needs from the channel controls: their picture
 * stores, their views and their configuration sheet. LoadImageStore creates the stores and rewinds
 * the slot counter; PrepareImages then starts a timer whose ticks call PrepareSome, until the last
 * slot is passed or the store is gone. FreeImageStore stops that timer before it deletes the
 * indicator and the store.
 */
#include "console/channel/channel_control_provider.h"

#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_alias_page.h"
#include "console/channel/channel_indicators_page.h"
#include "console/channel/channel_menu_item_page.h"
#include "console/channel/channel_summary_list_page.h"
#include "console/channel/channel_strings.h"
#include "console/channel/digital_indicator.h"
#include "console/channel/channel_object_view.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/popup_placement.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/shell_service.h"
#include "console/shell/main_frame.h"
#include "console/shell/size_info.h"

#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFirstNumberSlot = 10;
constexpr int kLastNumberSlot = 264;
constexpr int kPreparedPerTurn = 8;

}  // namespace

ChannelControlProvider::ChannelControlProvider()
{
    LoadChannelStrings();
}

ChannelControlProvider::~ChannelControlProvider() = default;

void ChannelControlProvider::LoadImageStore()
{
    // A repeated call keeps the existing indicator but still rewinds the counter, so the next
    // preparation walks all slots again and steps over the filled ones.
    if (!pDigitalIndicator_G)
        pDigitalIndicator_G = new DigitalIndicator;
    GetEmfImageStore();
    m_nextPrepared = kFirstNumberSlot;
}

void ChannelControlProvider::FreeImageStore()
{
    if (m_preparing)
        m_preparing->stop();
    delete pDigitalIndicator_G;
    pDigitalIndicator_G = nullptr;
    FreeEmfImageStore();
}

void ChannelControlProvider::PrepareImages()
{
    if (!m_preparing) {
        // A timer of no interval fires whenever the event loop has handled what was waiting.
        m_preparing = std::make_unique<QTimer>();
        m_preparing->setInterval(0);
        QObject::connect(m_preparing.get(), &QTimer::timeout, [this] { PrepareSome(); });
    }
    m_preparing->start();
}

void ChannelControlProvider::PrepareSome()
{
    EmfImageStore* store = pEmfImageStore_G;
    // Filled slots do not count towards the eight, so a turn may pass many slots but makes at most
    // eight pictures. With slots 10 to 264 all empty, the 255 pictures take 32 turns, the last one
    // making seven.
    for (int made = 0; store && made < kPreparedPerTurn && m_nextPrepared <= kLastNumberSlot; ++m_nextPrepared) {
        if (!store->IsFilled(m_nextPrepared)) {
            store->Fill(m_nextPrepared);
            ++made;
        }
    }
    if (!store || m_nextPrepared > kLastNumberSlot)
        m_preparing->stop();
}

std::unique_ptr<PageObjectView> ChannelControlProvider::CreateChannelView(int index, ResourcePageService& page)
{
    // A cross-cast: a page service that is not also a widget gives a null parent.
    auto* parent = dynamic_cast<QWidget*>(&page);
    if (index == -1)
        return std::make_unique<ChannelObjectView>(parent, pSizeInfo_G);
    auto* channel = dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(ChannelObjectView::kKindCode, index));
    if (!channel)
        return nullptr;
    return std::make_unique<ChannelObjectView>(parent, channel, pSizeInfo_G);
}

void ChannelControlProvider::ForgetPopupPosition()
{
    ChanPopupSharedPosition_G = ChanPopupPosition{};
}

platform::MessageTarget* ChannelControlProvider::ChannelConfigSheet()
{
    return pDlg_ChannelConfigSheet_G ? &pDlg_ChannelConfigSheet_G->MessageTarget() : nullptr;
}

void ChannelControlProvider::RunChannelConfigSheet()
{
    // The word `class` is needed because the member function of the same name hides the type here.
    class ChannelConfigSheet sheet(pMainFrame_G);
    // The sheet opens on the Controls page.
    sheet.AddPage(new ChannelMenuItemPage(sheet));
    sheet.AddPage(new ChannelAliasPage(sheet));
    sheet.AddPage(new ChannelIndicatorsPage(sheet));
    sheet.AddPage(new ChannelSummaryListPage);
    sheet.DoModal();
}
