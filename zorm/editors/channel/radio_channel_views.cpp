/*
 * Fills the program-wide string table first and then hands the view registry one factory for each
 * editor window, keyed by the view's class name as text. The factories are lambdas, so a view, and
 * for the general editor also its six tab pages, comes into being when its factory is called. Page
 * titles are passed as string ids, not as texts, so a changed id has to be changed both in the
 * table and where it is used.
 */
#include "zorm/editors/channel/radio_channel_views.h"

#include "support/string_table.h"
#include "zorm/editors/channel/dc_plan_rules.h"
#include "zorm/editors/channel/dlg_rchan_freq.h"
#include "zorm/editors/channel/dlg_rchan_gen_caller_id.h"
#include "zorm/editors/channel/dlg_rchan_gen_config.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_relay.h"
#include "zorm/editors/channel/dlg_rchan_gen_pelmo.h"
#include "zorm/editors/channel/dlg_rchan_gen_receiver.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal_repeat.h"
#include "zorm/editors/channel/dlg_rchan_gen_txrx.h"
#include "zorm/editors/channel/fview_rchan_dcsignal.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/fview_rchan_msel.h"
#include "zorm/editors/channel/fview_rchan_tsignal.h"
#include "zorm/editors/channel/fview_rchan_xbusies.h"
#include "zorm/editors/channel/fview_rchan_xmute.h"
#include "zorm/editors/channel/plan_list.h"
#include "zorm/editors/channel/tone_plan_rules.h"
#include "zorm/editors/common/label_rules.h"
#include "zorm/shell/view_registry.h"

// The labels holding %d are format texts, so an edit has to keep that one placeholder for the
// number. The four latch labels take consecutive ids from kLatchLabelFirstId, where the offset is
// 2 for "Rpt Dis" plus 1 for "Mon En": offset 1 is "Rpt En / Mon En" and offset 3 is "Rpt Dis /
// Mon En". They cannot be reordered without changing what an offset stands for.
void RegisterRadioChannelViews()
{
    // The captions of the radio channel editors' windows, and the texts of the general editor and
    // the titles of its tab pages.
    StringTable::Program().Set({
        {155, "Radio Channel Configuration"},
        {156, "General"},
        {158, "Cross-Muting"},
        {159, "Cross-Busies"},
        {161, "Tone Signaling"},
        {162, "DC Signaling"},
        {FViewRChanXMute::kAudibleTextId, "Audible"},
        {FViewRChanXMute::kMutedTextId, "Muted"},
        {DlgRChanFreq::kTableFullId, "The maximum of Checkmarks has been reached"},
        {665, "Preprogrammed MSEL"},
        {FViewRChanGen::kDefaultNameId, "RChn"},
        {FViewRChanGen::kMainTextId, "Main"},
        {FViewRChanGen::kAltTextId, "Alt"},
        {253, "Configuration"},
        {254, "Signaling"},
        {255, "TX/RX"},
        {256, "Caller ID"},
        {324, "Conventional Pelmo"},
        {445, "Receiver"},
        {DlgRChanGenConfig::kConsolePairQuestionId, "Changing the Console will delete the alternate channel!\n- Proceed anyway?"},
        {DlgRChanGenConfig::kPeripheralPairQuestionId,
         "Changing the Peripheral will delete the alternate channel!\n- Proceed anyway?"},
        {DlgRChanGenConfig::kCircuitPairQuestionId,
         "Changing the Radio Circuit will delete the alternate channel!\n- Proceed anyway?"},
        {DlgRChanGenConfig::kLocalPairRefusalId,
         "A main and alternate channel pair with local access cannot be individually assigned on different consoles.\n"
         "To change the channel location to a different console, set the channel access to shareable or delete the\n"
         "alternate channel.\n"},
        {DlgRChanGenConfig::kPagerSteeringRefusalId,
         "Could not complete the configuration request because:\n- This conflicts with the channel steering configured on "
         "an External Pager."},
        {FViewRChanGen::kPagerRefusalId, "Cannot delete this channel because:\n- It is configured on an External Pager."},
        {kPlanDefaultNameId, "Default"},
        {kTonePlanNameId, "Tone"},
        {FViewRChanTSignal::kInUseRefusalId, "Cannot delete this Tone Signaling Plan because:\n- It is configured on a Channel"},
        {FViewRChanTSignal::kEncryptionIoRefusalId, "Voice Encryption I/O are configured on at least one channel.\n"
                                                    "Remove Voice Encryption I/O on all channels using this tone plan"},
        {FViewRChanTSignal::kTalkPermitTextId, "Talk Permit"},
        {FViewRChanTSignal::kOnTextId, "On"},
        {FViewRChanTSignal::kOffTextId, "Off"},
        {FViewRChanTSignal::kMonitoringNoneTextId, "None"},
        {FViewRChanTSignal::kDisableOnlyTextId, "Disable Only"},
        {FViewRChanTSignal::kEnableDisableTextId, "Enable & Disable"},
        {kDcPlanNameId, "DC"},
        {FViewRChanDCSignal::kInUseRefusalId, "Cannot delete this DC Signaling Plan because:\n- It is configured on a Channel"},
        {FViewRChanDCSignal::kTxCurrentLabelId, "TX Freq DC Current %d"},
        {FViewRChanDCSignal::kPelkCurrentLabelId, "Pelk Strip Current"},
        {FViewRChanDCSignal::kLatchLabelFirstId, "Rpt En / Mon Dis - RX Freq %d"},
        {FViewRChanDCSignal::kLatchLabelFirstId + 1, "Rpt En / Mon En - RX Freq %d"},
        {FViewRChanDCSignal::kLatchLabelFirstId + 2, "Rpt Dis / Mon Dis - RX Freq %d"},
        {FViewRChanDCSignal::kLatchLabelFirstId + 3, "Rpt Dis / Mon En - RX Freq %d"},
    });
    // These loaders belong to the pages and dialogs themselves. They run before the registrations
    // below, so whatever they load is in place before a factory can be called.
    LoadCallerIdPageStrings();
    DlgRChanGenSignal::LoadStrings();
    DlgRChanGenTXRX::LoadStrings();
    DlgRChanGenSignalRepeat::LoadStrings();
    DlgRChanGenConfigAddRelay::LoadStrings();
    // The name is the registry's key and plain text, so the compiler does not notice when it stops
    // matching the class. The lambda captures nothing and makes a new view at each call.
    RegisterView("FViewRChanGen", [] {
        auto* view = new FViewRChanGen;
        // The view is made first because each page is constructed with it, and the unique_ptr
        // passes the page's ownership on through AddPage. 253 is the "Configuration" text set
        // above; the other pages name their title through their own kTitleId.
        view->AddPage(std::make_unique<DlgRChanGenConfig>(*view), 253);
        view->AddPage(std::make_unique<DlgRChanGenSignal>(*view), DlgRChanGenSignal::kTitleId);
        view->AddPage(std::make_unique<DlgRChanGenTXRX>(*view), DlgRChanGenTXRX::kTitleId);
        view->AddPage(std::make_unique<DlgRChanGenCallerID>(*view), DlgRChanGenCallerID::kTitleId);
        view->AddPage(std::make_unique<DlgRChanGenPelmo>(*view), DlgRChanGenPelmo::kTitleId);
        view->AddPage(std::make_unique<DlgRChanGenReceiver>(*view), DlgRChanGenReceiver::kTitleId);
        return view;
    });
    // The remaining editors get no pages here, so a bare new is enough. As with the general
    // editor, the factory's caller receives a raw pointer.
    RegisterView("FViewRChanTSignal", [] { return new FViewRChanTSignal; });
    RegisterView("FViewRChanDCSignal", [] { return new FViewRChanDCSignal; });
    RegisterView("FViewRChanXMute", [] { return new FViewRChanXMute; });
    RegisterView("FViewRChanXBusies", [] { return new FViewRChanXBusies; });
    RegisterView("FViewRChanMSel", [] { return new FViewRChanMSel; });
    // The multi-select groups are named by their custom labels.
    LoadLabelStrings();
}
