/*
 * Fills the program's string table with the texts the editor windows use, then hands the view
 * registry one factory for each view class. The texts come from several loaders, each covering its
 * own group of editors, and the large table here serves the views that have no loader of their own
 * in the call list. Registration builds no view: a factory creates its window when it is called,
 * and the window then fetches its texts by id from the same table. The string loaders run before
 * the registrations, so a view opened through the registry finds its texts in place.
 */
#include "zorm/editors/editor_registry.h"

#include "support/string_table.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/label_rules.h"
#include "zorm/editors/fview_alert_tone.h"
#include "zorm/editors/fview_aux_io.h"
#include "zorm/editors/fview_cons_gen.h"
#include "zorm/editors/fview_cons_peri.h"
#include "zorm/editors/fview_cons_xmute.h"
#include "zorm/editors/fview_cons_yem.h"
#include "zorm/editors/fview_fire_amplifier.h"
#include "zorm/editors/fview_labels.h"
#include "zorm/editors/fview_line_pool.h"
#include "zorm/editors/fview_monitor_speaker.h"
#include "zorm/editors/fview_page_format.h"
#include "zorm/editors/fview_pa.h"
#include "zorm/editors/fview_page_custom.h"
#include "zorm/editors/fview_page_external.h"
#include "zorm/editors/fview_sys_gen.h"
#include "zorm/editors/fview_pline_gen.h"
#include "zorm/editors/fview_receiver_cell.h"
#include "zorm/shell/view_registry.h"

namespace {

// Ids are written either as plain numbers or as constants of the view that reads them, and both
// kinds share one number space. A new entry therefore needs a number that no other text uses,
// whichever way it is written. When a constant is changed in a view, the entry here follows by
// itself, while a plain number has to be changed in both places.
void LoadEditorStrings()
{
    // Several texts are more than words. Those with %s, %i or %d are formats, so the kind and
    // number of placeholders must match the arguments of the code that fills them. "Phase " keeps
    // its trailing space because the alert tone log appends the number directly, giving "Phase 2".
    // The alert tone actions are looked up as kToneTextId plus the action's value, so the ids of
    // Tone, Delay, Repeat and End must stay in step with those values. An ampersand, as in the
    // upgrade command, marks the shortcut letter.
    StringTable::Program().Set({
        // The captions of the editors' windows.
        {144, "System Configuration"},
        {145, "General"},
        {147, "Console Configuration"},
        {148, "General"},
        {149, "Peripheral"},
        {153, "Cross-Muting"},
        {154, "YEM"},
        {163, "Phone Line Configuration"},
        {164, "Receiver Cell"},
        {166, "Paging"},
        {167, "Custom Page"},
        {168, "Page Format"},
        {169, "External Pager"},
        {172, "Alert Tone"},
        {FViewPageExternal::kSelectedTextId, "Selected"},
        {173, "Auxiliary I/O"},
        {174, "PA"},
        {175, "Monitor Speaker"},
        {623, "Custom Label"},
        {624, "General"},
        {625, "Alarm Alias"},
        {669, "Line Pool"},
        {696, "Fire Amplifier"},
        // The console cross-muting attenuation levels.
        {FViewConsXMute::kAudibleTextId, "Audible"},
        {FViewConsXMute::kMutedTextId, "Muted"},
        // The console general view.
        {FViewConsGen::kDefaultNameId, "Csl"},
        {FViewConsGen::kCallEventResetQuestionId,
         "Call Event Logging will be reset to default value because it is configured on %s.\nProceed anyway?"},
        {FViewConsGen::kClockResetQuestionId,
         "External Clock Source will be reset to default value because it is configured on %s.\nProceed anyway?"},
        {FViewConsGen::kEnableChangedLiveId,
         "The \"En/Dis Status\" configuration setting for this console has been changed live\n\nRefer to the ZORM log "
         "for details."},
        // The console peripherals view and the VIK circuits dialog.
        {FViewConsPeri::kModelNoneTextId, "None"},
        {FViewConsPeri::kZurTextId, "Z  U  R"},
        {FViewConsPeri::kVikTextId, "V  I  K"},
        {FViewConsPeri::kSingleTextId, "Single"},
        {FViewConsPeri::kDualTextId, "Dual"},
        {FViewConsPeri::kDualVikTextId, "D  U  A  L   V  I  K"},
        {FViewConsPeri::kVikLabelId, "VIK"},
        {FViewConsPeri::kModelMobileTextId, "Mobile"},
        {FViewConsPeri::kCableCapacityId,
         "The current configuration of %s exceeds the I/O module cable capacity.\n\nThere can be a maximum of two I/O "
         "groups \u2014 each I/O group can have a maximum of four I/O modules \nwhich can be either I/O boxes or I/O "
         "shelves but not both.  The maximum I/O module cable capacity is eight."},
        {FViewConsPeri::kVikGenITextId, "VIK Gen I Configuration"},
        {FViewConsPeri::kVikGenIITextId, "VIK Gen II Configuration"},
        {FViewConsPeri::kModelAnalogTextId, "Analog"},
        {FViewConsPeri::kModelDigitalTextId, "Digital"},
        {FViewConsPeri::kPhoneLineOnConsoleId, "Cannot uncheck the CO Line because:\n- A phone line is configured"},
        {FViewConsPeri::kUpgradeQuestionId, "Are you sure you want to upgrade to a VIK Gen II?"},
        {FViewConsPeri::kUpgradeCommandTextId, "&Upgrade to VIK Gen II..."},
        {FViewConsPeri::kVikModelLabelId, "VIK Model %i"},
        {FViewConsPeri::kCircuitLabelId, "Circuit #%i"},
        {FViewConsPeri::kModelVexaTextId, "Vexa"},
        // The phone line view.
        {FViewPLineGen::kInterface600OhmsTextId, "600 Ohms"},
        {FViewPLineGen::kLocalTextId, "Local"},
        {FViewPLineGen::kShareableTextId, "Shareable"},
        {FViewPLineGen::kDtmfTextId, "DTMF"},
        {FViewPLineGen::kPulseTextId, "Pulse"},
        {FViewPLineGen::kDefaultNameId, "Line"},
        {FViewPLineGen::kPoolMemberRefusalId, "This action is not permitted. \n%s is member of a Line Pool."},
        // The receiver cell view.
        {FViewReceiverCell::kAssignedRefusalId, "Cannot delete this Receiver Cell because:\n- It is assigned to a Channel"},
        {FViewReceiverCell::kNoneTextId, "None"},
        {FViewReceiverCell::kDefaultNameId, "Rcvr"},
        {FViewReceiverCell::kCurrentTextId, "Current"},
        {FViewReceiverCell::kNoCurrentTextId, "No Current"},
        {FViewReceiverCell::kClosedTextId, "Closed"},
        {FViewReceiverCell::kNonLatchingTextId, "Non Latching"},
        {FViewReceiverCell::kLatchingTextId, "Latching"},
        {FViewReceiverCell::kOpenTextId, "Open"},
        // The fire amplifier view.
        {FViewFireAmplifier::kDefaultNameId, "FireAmp%d"},
        // The alert tone view.
        {FViewAlertTone::kToneTextId, "Tone"},
        {FViewAlertTone::kDelayTextId, "Delay"},
        {FViewAlertTone::kRepeatTextId, "Repeat"},
        {FViewAlertTone::kEndTextId, "End"},
        {FViewAlertTone::kPhaseLabelId, "Phase "},
        {FViewAlertTone::kVoiceLabelId, "Voice Annotation"},
        {FViewAlertTone::kFrequencyLabelId, "Tone Frequency"},
        {FViewAlertTone::kGainLabelId, "Tone Gain"},
        {FViewAlertTone::kDurationLabelId, "Tone Duration"},
        // The PA view's change-log labels.
        {FViewPA::kNameLabelId, "Name"},
        {FViewPA::kAudioConsoleLabelId, "Audio Console"},
        {FViewPA::kAudioPositionLabelId, "Audio Position"},
        {FViewPA::kAudioPortLabelId, "Audio Port"},
        {FViewPA::kRelayPeripheralLabelId, "Relay Peripheral"},
        {FViewPA::kRelayPositionLabelId, "Relay Position"},
        {FViewPA::kRelayPortLabelId, "Relay Port"},
        {FViewPA::kRelayIdleLabelId, "Relay Idle State"},
        {FViewPA::kOutputLevelLabelId, "Output Level"},
        {FViewPA::kPaRelayLabelId, "PA Relay"},
        // The monitor speaker view.
        {FViewMonitorSpeaker::kInUseRefusalId, "Cannot delete this monitor speaker because:\n- It is configured on a Channel"},
        {FViewMonitorSpeaker::kLocationLabelId, "Location - %s"},
        {FViewMonitorSpeaker::kZurTextId, "ZUR"},
        {FViewMonitorSpeaker::kVikTextId, "VIK"},
        // The page format view.
        {FViewPageFormat::kDefaultNameId, "PFrmt"},
    });
}

}  // namespace

// The name given with each factory is the key under which the view is found, so it has to match
// the text used by whoever opens the view. A misspelt name still compiles, since nothing ties the
// string to the class beside it.
void RegisterEditorViews()
{
    // The common editor texts come first, followed by the groups that belong to single editors. A
    // text needed by a new view can go into one of these loaders as long as it is loaded before
    // the view is created.
    LoadEditorCommonStrings();
    LoadEditorStrings();
    LoadYemStrings();
    LoadAuxIOStrings();
    LoadLabelStrings();
    // A static call, so the system view's texts are loaded without creating the view.
    FViewSysGen::LoadStrings();
    // The factories capture nothing and return a new object on each call, so two openings never
    // share a view through the factory. The pointer is a plain one, and the caller of the factory
    // has to see to its lifetime, for instance by giving the widget a parent.
    RegisterView("FViewAuxIO", [] { return new FViewAuxIO; });
    RegisterView("FViewConsGen", [] { return new FViewConsGen; });
    RegisterView("FViewConsPeri", [] { return new FViewConsPeri; });
    RegisterView("FViewConsXMute", [] { return new FViewConsXMute; });
    RegisterView("FViewConsYEM", [] { return new FViewConsYEM; });
    RegisterView("FViewPLineGen", [] { return new FViewPLineGen; });
    RegisterView("FViewLinePool", [] { return new FViewLinePool; });
    RegisterView("FViewReceiverCell", [] { return new FViewReceiverCell; });
    RegisterView("FViewFireAmplifier", [] { return new FViewFireAmplifier; });
    RegisterView("FViewPA", [] { return new FViewPA; });
    RegisterView("FViewCustomLabel", [] { return new FViewCustomLabel; });
    RegisterView("FViewAlertTone", [] { return new FViewAlertTone; });
    RegisterView("FViewAlarmAlias", [] { return new FViewAlarmAlias; });
    RegisterView("FViewMonitorSpeaker", [] { return new FViewMonitorSpeaker; });
    RegisterView("FViewPageCustom", [] { return new FViewPageCustom; });
    RegisterView("FViewPageFormat", [] { return new FViewPageFormat; });
    RegisterView("FViewPageExternal", [] { return new FViewPageExternal; });
    RegisterView("FViewSysGen", [] { return new FViewSysGen; });
    // The radio channel views are registered by their own module, so a new channel view is added
    // there and not in this list.
    RegisterRadioChannelViews();
}
