/*
 * Settles what sets one function button apart from another: its tooltip name, press lock, pictures
 * and factory. One table row per kind holds all of it and is found by the record's kind code or by
 * a tag code. A view looks up its row while it is constructed, keeps a reference to it, sets its
 * button's lock from it and, when given a record of that kind, binds and counts the record. The
 * name and the picture are then worked out on request from the row and the record's present state.
 * The factories at the end go through the row's maker.
 */
#include "console/views/function_button_views.h"

#include "console/channel/emf_image_store.h"
#include "console/resources/record_classes.h"
#include "console/resources/view_tags.h"
#include "console/shell/metafile_button.h"
#include "console/views/view_strings.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>

namespace {

// The press lock of a view's button.
enum class Rearm {
    kOwn, // a lock of its own, 200 ms after each release
    kShared, // the lock shared by the transmitting buttons: any release blocks them all for 300 ms
    kNone, // every press is taken
};
constexpr int kOwnLockTime = 200;
constexpr int kSharedLockTime = 300;

// How the function's name is made.
enum class NameRule {
    kPlain,
    kFirstIndex, // `name` for record index 0, `otherName` for the others
    kHighPriority, // `name` while the record's high-priority flag is set, else `otherName`
    kNumbered, // `name` formatted with the record index + 1
};

// What chooses the button's picture.
enum class ImageRule {
    kByState, // the record's state through `images`, `otherSlot` for any other state
    kByDisplayValue, // the same with the value the supervisory record shows
    kPatch, // the state and the record's patch window number
};

// Not a store slot: UpdateStateImage leaves the button's picture alone when it gets this. It is
// also the default `otherSlot`, so a kind that names none keeps its last picture in an unlisted
// state.
constexpr int kUnchanged = -1;
// A function-button code that the family answers to though no view is written under it.
constexpr int kRetiredTagCode = 550;

// Unfilled places in a row's `images` keep INT_MIN so that they match no ordinary state. With a
// default of 0, the alert, which lists only states 1 and 3, would find an empty place for state 0
// and show slot 0 instead of 415.
struct StateImage {
    int state = INT_MIN; // INT_MIN: no entry
    int slot = 0;
};
using StateImages = std::array<StateImage, 5>;

using ViewMaker = std::unique_ptr<FunctionButtonView> (*)(QWidget*, PageObjectDbase*, SizeInfo*);

// Gives every view class the same plain function signature so that a table row can point to it. A
// null record chooses the constructor that leaves the view unbound.
template <class View>
std::unique_ptr<FunctionButtonView> Make(QWidget* page, PageObjectDbase* record, SizeInfo* sizeInfo)
{
    return record ? std::make_unique<View>(page, record, sizeInfo) : std::make_unique<View>(page, sizeInfo);
}

// Store slots of the pictures.
constexpr int kTx = 289;
constexpr int kTxErr = 288;
constexpr int kTxButton = 286;
// Used by two rows, KIND_MSEL and KIND_FIRE_AMP_MSEL; a change here alters both.
constexpr StateImages kMselImages{{{0, 476}, {2, 477}, {3, 475}}};
// Used by the three rows KIND_MSEL_TX, KIND_PP_APB and KIND_FIRE_AMP_APB, each with kTxButton for
// the remaining states.
constexpr StateImages kApbImages{{{1, kTx}, {2, kTxErr}}};

}  // namespace

// One row of the table. It stands outside the unnamed namespace because the header declares it for
// the view's reference member. The defaults make up kNoKind as well, so they must stay harmless:
// no lock time, no picture and no maker.
struct FunctionButtonKind {
    int kindCode = 255;
    int tagCode = -1;
    unsigned name = 151;
    unsigned otherName = 151;
    NameRule nameRule = NameRule::kPlain;
    Rearm rearm = Rearm::kNone;
    StateImages images{};
    int otherSlot = kUnchanged;
    ImageRule imageRule = ImageRule::kByState;
    // The button is enabled again whenever it is given a picture.
    bool enableWithImage = false;
    // Must make the class whose kKindCode equals this row's `kindCode`. Otherwise the constructor
    // would find the record to be of another kind and leave the view unbound.
    ViewMaker make = nullptr;
};

namespace {

using R = Rearm;

// The order of the rows does not matter, but kind codes and tag codes must each be unique, since a
// search stops at the first match. The array size must equal the number of rows: a larger size
// would add default rows with kind code 255, tag code -1 and a null maker.
const std::array<FunctionButtonKind, 28> kKinds{{
    {.kindCode = KIND_ALARM, .tagCode = 250, .name = 381, .rearm = R::kOwn,
     .images = {{{0, 413}, {2, 413}, {3, 414}}}, .otherSlot = 412, .make = &Make<FBAlarmView>},
    {.kindCode = KIND_ALERT, .tagCode = 275, .name = 192, .rearm = R::kShared,
     .images = {{{1, 417}, {3, 416}}}, .otherSlot = 415, .make = &Make<FBAlertView>},
    {.kindCode = KIND_ALL_MUTE, .tagCode = 300, .name = 261, .rearm = R::kOwn,
     .images = {{{0, 419}}}, .otherSlot = 420, .make = &Make<FBAllMuteView>},
    {.kindCode = KIND_BASE_INTERCOM, .tagCode = 325, .name = 262, .rearm = R::kShared,
     .images = {{{0, 421}}}, .otherSlot = 422, .make = &Make<FBBaseIntercomView>},
    {.kindCode = KIND_RING, .tagCode = 350, .name = 263, .rearm = R::kOwn,
     .images = {{{0, 427}}}, .otherSlot = 426, .make = &Make<FBRingView>},
    {.kindCode = KIND_COMMON_TRANSMIT, .tagCode = 375, .name = 264, .rearm = R::kShared,
     .otherSlot = 428, .make = &Make<FBCommonTransmitView>},
    {.kindCode = KIND_MONITOR, .tagCode = 400, .name = 378, .rearm = R::kOwn,
     .images = {{{0, 434}}}, .otherSlot = 433, .make = &Make<FBMonitorView>},
    {.kindCode = KIND_DIAL_LIST, .tagCode = 425, .name = 266, .rearm = R::kNone,
     .otherSlot = 516, .make = &Make<FBDialListView>},
    {.kindCode = KIND_PAGE_LIST, .tagCode = 475, .name = 281, .rearm = R::kNone,
     .images = {{{0, 523}, {1, 524}, {2, 525}}}, .make = &Make<FBGroupPageView>},
    {.kindCode = KIND_HOLD, .tagCode = 500, .name = 272, .rearm = R::kOwn,
     .images = {{{0, 429}}}, .otherSlot = 430, .make = &Make<FBHoldView>},
    {.kindCode = KIND_FLASH, .tagCode = 525, .name = 271, .rearm = R::kOwn,
     .images = {{{0, 431}}}, .otherSlot = 432, .make = &Make<FBFlashView>},
    {.kindCode = KIND_MANUAL_PAGE, .tagCode = 575, .name = 278, .rearm = R::kNone,
     .images = {{{0, 520}, {1, 521}, {2, 522}}}, .make = &Make<FBManualPageView>},
    {.kindCode = KIND_SAFETY, .tagCode = 600, .name = 379, .rearm = R::kOwn,
     .images = {{{0, 469}}}, .otherSlot = 470, .make = &Make<FBSafetyView>},
    {.kindCode = KIND_SUPERVISORY, .tagCode = 625, .name = 380, .rearm = R::kOwn,
     .images = {{{0, 471}, {1, 472}, {2, 473}}}, .imageRule = ImageRule::kByDisplayValue,
     .make = &Make<FBSupervisoryView>},
    {.kindCode = KIND_PHONE_ICOM, .tagCode = 650, .name = 277, .rearm = R::kOwn,
     .images = {{{1, 459}, {2, 460}}}, .otherSlot = 458, .make = &Make<FBPhoneIcomView>},
    {.kindCode = KIND_PUBLIC_ADDRESS, .tagCode = 675, .name = 283, .rearm = R::kOwn,
     .images = {{{1, 462}, {2, 463}}}, .otherSlot = 461, .make = &Make<FBPublicAddressView>},
    {.kindCode = KIND_RELEASE, .tagCode = 700, .name = 284, .rearm = R::kOwn,
     .images = {{{0, 467}}}, .otherSlot = 468, .make = &Make<FBReleaseView>},
    {.kindCode = KIND_PATCH, .tagCode = 725, .name = 282, .rearm = R::kNone,
     .imageRule = ImageRule::kPatch, .make = &Make<FBPatchView>},
    {.kindCode = KIND_RADIO_ASSIST, .tagCode = 800, .name = 387, .rearm = R::kOwn,
     .images = {{{0, 464}, {1, 465}, {2, 466}}}, .make = &Make<FBRadioAssistView>},
    {.kindCode = KIND_PHONE_ASSIST, .tagCode = 825, .name = 388, .rearm = R::kOwn,
     .images = {{{0, 455}, {1, 456}, {2, 457}}}, .make = &Make<FBPhoneAssistView>},
    {.kindCode = KIND_MSEL, .tagCode = 925, .name = 440, .otherName = 439, .nameRule = NameRule::kFirstIndex,
     .rearm = R::kOwn, .images = kMselImages, .otherSlot = 474, .make = &Make<FBMselView>},
    {.kindCode = KIND_MSEL_TX, .tagCode = 950, .name = 441, .rearm = R::kShared,
     .images = kApbImages, .otherSlot = kTxButton, .make = &Make<FBMselTxView>},
    {.kindCode = KIND_PP_MSEL, .tagCode = 980, .name = 470, .otherName = 469, .nameRule = NameRule::kHighPriority,
     .rearm = R::kOwn, .images = {{{1, 475}, {2, 476}, {3, 477}, {4, 478}, {5, 479}}}, .otherSlot = 474,
     .make = &Make<FBPpMSelView>},
    {.kindCode = KIND_PP_APB, .tagCode = 985, .name = 468, .rearm = R::kShared,
     .images = kApbImages, .otherSlot = kTxButton, .make = &Make<FBPpAPBView>},
    {.kindCode = KIND_HEADSET_SPLIT, .tagCode = 1075, .name = 467, .rearm = R::kOwn,
     .images = {{{0, 482}, {1, 480}, {2, 481}}}, .enableWithImage = true, .make = &Make<FBHeadSetSplitView>},
    {.kindCode = KIND_FIRE_AMP_MSEL, .tagCode = 1125, .name = 356, .nameRule = NameRule::kNumbered,
     .rearm = R::kOwn, .images = kMselImages, .otherSlot = 474, .make = &Make<FBFireAmpMSELView>},
    {.kindCode = KIND_FIRE_AMP_APB, .tagCode = 1150, .name = 357, .nameRule = NameRule::kNumbered,
     .rearm = R::kShared, .images = kApbImages, .otherSlot = kTxButton, .make = &Make<FBFireAmpAPBView>},
    {.kindCode = KIND_FIRE_AMP_UNSELECT, .tagCode = 1175, .name = 358, .rearm = R::kOwn,
     .otherSlot = 474, .make = &Make<FBFireAmpUnselectView>},
}};

// The entry of a kind that has none: no name, no picture.
const FunctionButtonKind kNoKind{};

// The pointer leads into the static table, so it stays valid and nobody frees it; null means no
// row has the code.
const FunctionButtonKind* FindKind(int kindCode)
{
    const auto found = std::find_if(
        kKinds.begin(), kKinds.end(), [kindCode](const FunctionButtonKind& kind) { return kind.kindCode == kindCode; });
    return found == kKinds.end() ? nullptr : &*found;
}

// For the constructor, which needs a row to refer to in any case. An unknown kind is logged and
// gets kNoKind, so the view's reference stays valid.
const FunctionButtonKind& KindOf(int kindCode)
{
    const FunctionButtonKind* kind = FindKind(kindCode);
    if (!kind) {
        SYSERR_PRINT_VALUE(4, kindCode, "Unknown value");
        return kNoKind;
    }
    return *kind;
}

// Looks for rows only, so kRetiredTagCode is not found here; AcceptsTagCode tests for it
// separately.
const FunctionButtonKind* FindTag(int tagCode)
{
    const auto found = std::find_if(
        kKinds.begin(), kKinds.end(), [tagCode](const FunctionButtonKind& kind) { return kind.tagCode == tagCode; });
    return found == kKinds.end() ? nullptr : &*found;
}

// "[DB_ALERT_0 - %i]\n" for the alert's tag.
std::string TagFormat(int tagCode)
{
    // The "%i" stays in the result as a placeholder. A code without a view tag gives an empty
    // string.
    const ViewTag* tag = FindViewTag(tagCode);
    return tag ? std::string("[") + tag->section + " - %i]\n" : std::string();
}

// The patch button's picture: the state with the number of its patch window (the record index,
// 0 to 10). A number or state out of range is logged and shows the plain patch picture.
int PatchSlot(int window, int state)
{
    // The slots for windows 0 to 10 are not in one run. Idle pictures are 436 for window 0 and 438
    // to 447 for windows 1 to 10; active ones are 448 for window 0, 269 to 272 for windows 1 to 4
    // and 449 to 454 for windows 5 to 10.
    constexpr int kIdleWindow0 = 436;
    constexpr int kIdle = 437; // patchg
    constexpr int kIdleWindow1 = 438;
    constexpr int kActiveWindow0 = 448;
    constexpr int kActive = 268; // patch
    constexpr int kActiveWindow1 = 269;
    constexpr int kActiveWindow5 = 449;
    const bool known = window >= 0 && window <= 10;
    // Window 7 when idle gives 438 + 7 - 1 = 444.
    if (state == 0 && known)
        return window == 0 ? kIdleWindow0 : kIdleWindow1 + window - 1;
    if (state == 1 && known) {
        if (window == 0)
            return kActiveWindow0;
        // The run starting at 269 ends with window 4, at 272; window 5 starts again at 449. So
        // window 3 gives 271 and window 7 gives 451.
        return window < 5 ? kActiveWindow1 + window - 1 : kActiveWindow5 + window - 5;
    }
    SYSERR_PRINT(4, "%s", "");
    // State 1 with window 11 ends here with 268, while any state other than 0 and 1 gets the idle
    // picture 437, whatever the window.
    return state == 1 ? kActive : kIdle;
}

// Turns the record's state into a store slot, or kUnchanged. An alarm in state 3 finds 414 in its
// list; in state 1, which it does not list, it falls back to 412. The patch rule bypasses the list
// altogether.
int ChosenSlot(const FunctionButtonKind& kind, const PageObjectDbase& record)
{
    int state = record.GetState();
    switch (kind.imageRule) {
    case ImageRule::kPatch:
        return PatchSlot(record.GetIndex(), state);
    case ImageRule::kByDisplayValue:
        // The displayed value replaces the state only when the record really is a supervisory one;
        // any other record keeps the value of GetState.
        if (const auto* supervisory = dynamic_cast<const FBSupervisoryDbase*>(&record))
            state = supervisory->GetDisplayValue();
        break;
    case ImageRule::kByState:
        break;
    }
    const auto found = std::find_if(
        kind.images.begin(), kind.images.end(), [state](const StateImage& image) { return image.state == state; });
    return found == kind.images.end() ? kind.otherSlot : found->slot;
}

}  // namespace

// The row is looked up twice because the base is built before m_kind and already needs to know
// whether the button gets its own lock. Kinds with no lock also pass true here, so they do not
// share the transmitting buttons' lock.
FunctionButtonView::FunctionButtonView(QWidget* page, int kindCode, PageObjectDbase* record, SizeInfo* sizeInfo)
    : FunctionButtonPageObject(page, sizeInfo, KindOf(kindCode).rearm != Rearm::kShared), m_kind(KindOf(kindCode))
{
    SetKindAndTag(m_kind.kindCode, TagFormat(m_kind.tagCode).c_str(), m_kind.tagCode);
    if (MetafileButton* button = Button()) {
        if (m_kind.rearm == Rearm::kOwn)
            button->SetLockTime(kOwnLockTime);
        else if (m_kind.rearm == Rearm::kShared)
            gen_cbutton::SetSharedLockTime(kSharedLockTime);
    }
    if (!record)
        return;
    // A record of another kind is neither bound nor counted, and the view goes on as an unbound
    // one.
    if (record->GetKindCode() != m_kind.kindCode) {
        SYSERR_PRINT_VALUE(4, record->GetKindCode(), "A view was given a record of another kind");
        return;
    }
    SetDbase(record);
    // Paired with RemoveView in the destructor, which runs for whatever record is bound at the
    // end. Any other way of binding a record must count it too.
    record->AddView();
}

FunctionButtonView::~FunctionButtonView()
{
    if (m_pDbase)
        m_pDbase->RemoveView();
}

// Accepts the codes of the whole family and not just this view's own. Code 550 is accepted here
// although MakeFunctionButtonViewForTag has no view for it.
bool FunctionButtonView::AcceptsTagCode(int code) const
{
    return code == kRetiredTagCode || FindTag(code) != nullptr;
}

// Works from the bound record at the time of the call, so a changed index or priority flag shows
// only when the label is asked for again.
void FunctionButtonView::GetDefaultLabel(QString& label) const
{
    const int index = GetDbIndex();
    switch (m_kind.nameRule) {
    case NameRule::kPlain:
        label = ViewText(m_kind.name);
        return;
    case NameRule::kFirstIndex:
        label = ViewText(index == 0 ? m_kind.name : m_kind.otherName);
        return;
    case NameRule::kHighPriority: {
        const auto* record = dynamic_cast<const FBPpMSelDbase*>(m_pDbase);
        // An unbound view, or one whose record is not an FBPpMSelDbase, gets `otherName`, as if
        // the flag were clear.
        label = ViewText(record && record->GetFlag() != 0 ? m_kind.name : m_kind.otherName);
        return;
    }
    case NameRule::kNumbered:
        // People count from 1 while records count from 0: record index 2 puts a 3 into the text.
        label = QString::fromStdString(FormatWithNumber(StringTable::Program().Get(m_kind.name), index + 1));
        return;
    }
}

// Reads the record afresh each time. Without a record or a button it does nothing.
void FunctionButtonView::UpdateStateImage()
{
    MetafileButton* button = Button();
    if (!m_pDbase || !button)
        return;
    const int slot = ChosenSlot(m_kind, *m_pDbase);
    if (slot == kUnchanged)
        return;
    button->SetMetafile(StoredPicture(slot));
    // Comes after the kUnchanged test, so a headset split state outside 0 to 2 changes neither the
    // picture nor whether the button is enabled.
    if (m_kind.enableWithImage)
        button->setEnabled(true);
}

// The null record makes the maker choose the unbound constructor; the caller binds a record later
// if there is one.
std::unique_ptr<FunctionButtonView> MakeFunctionButtonViewForTag(int tagCode, QWidget* page, SizeInfo* sizeInfo)
{
    const FunctionButtonKind* kind = FindTag(tagCode);
    return kind ? kind->make(page, nullptr, sizeInfo) : nullptr;
}

// The row is chosen by the record's own kind code, so the constructor's test of the kind passes
// and the record is bound and counted.
std::unique_ptr<FunctionButtonView> MakeFunctionButtonViewForRecord(
    PageObjectDbase& record, QWidget* page, SizeInfo* sizeInfo)
{
    const FunctionButtonKind* kind = FindKind(record.GetKindCode());
    return kind ? kind->make(page, &record, sizeInfo) : nullptr;
}
