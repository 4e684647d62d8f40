// The pictures and menus of the features window's rows.
#include "console/channel/channel_feature_table.h"

#include "console/resources/channel_object_dbase.h"
#include "support/widgets/menuresource.h"

#include <QMenu>

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void InitChannelQrc()
{
    Q_INIT_RESOURCE(channel);
}

namespace channel_features {

namespace {

// Bitmap ids at the small, medium and full menu item sizes.
using Sized = std::array<int, 3>;

// An `out` written as {} is three zeros, and GetFeatureImageId passes that 0 on as "no second
// picture".
struct RowPictures {
    int feature;
    Sized in;
    Sized out;
};

// The rows whose pictures depend on nothing but the size.
constexpr RowPictures kPictures[] = {
    {0, {235, 255, 275}, {}},
    {1, {236, 256, 276}, {}},
    {2, {237, 257, 277}, {}},
    {3, {240, 260, 280}, {}},
    {4, {241, 261, 281}, {}},
    {5, {242, 262, 282}, {}},
    {6, {242, 262, 282}, {}},
    {7, {335, 336, 337}, {}},
    {8, {243, 263, 283}, {234, 254, 274}},
    {9, {244, 264, 284}, {233, 253, 273}},
    {10, {245, 265, 285}, {}},
    {11, {246, 266, 286}, {}},
    {30, {373, 374, 376}, {}},
    {31, {377, 378, 380}, {}},
    {33, {369, 370, 371}, {}},
    {39, {1039, 1040, 1041}, {}},
    {40, {1047, 1046, 1045}, {}},
    {41, {1050, 1049, 1048}, {}},
    {42, {1044, 1043, 1042}, {}},
    {43, {1035, 1036, 1038}, {}},
    {44, {1051, 1052, 1054}, {}},
    {45, {1026, 1027, 1028}, {}},
    {46, {1029, 1030, 1031}, {}},
    {47, {1032, 1033, 1034}, {}},
    {48, {1057, 1056, 1055}, {}},
    {49, {365, 367, 368}, {}},
    {50, {1060, 1059, 1058}, {}},
    {53, {312, 311, 310}, {309, 313, 314}},
    {54, {323, 324, 325}, {326, 327, 328}},
    {55, {329, 330, 331}, {332, 333, 334}},
    {56, {338, 339, 340}, {341, 342, 343}},
    {57, {347, 348, 349}, {344, 345, 346}},
    {59, {436, 438, 437}, {}},
    {60, {418, 423, 422}, {421, 420, 419}},
    {61, {426, 425, 424}, {458, 460, 459}},
    {62, {439, 444, 57664}, {}},
    {63, {430, 429, 428}, {}},
    {64, {442, 441, 440}, {}},
};

constexpr Sized kControlHeadButton = {306, 307, 308};
constexpr Sized kLampOff = {303, 304, 305};
constexpr Sized kLampLit = {300, 301, 302};
constexpr Sized kLampBlinking = {315, 316, 317};

// A control-head button has a lamp where it has a short alias.
bool HasLamp(int model, int feature)
{
    // These ranges repeat shortFrom and shortTo of kHeadButtons in the feature table: 12 to 17 for
    // model 0, 15 to 20 for models 1 and 2. They have to change together, or a button would show a
    // lamp without a short alias or the reverse.
    return (model == 0 && feature >= 12 && feature <= 17) ||
           ((model == 1 || model == 2) && feature >= 15 && feature <= 20);
}

// The lamp follows the button's indicator, 25 to 33 for features 12 to 20.
const Sized& Lamp(const ChannelObjectDbase& channel, int feature)
{
    const int state = channel.GetIndicatorStateAt(feature + 13);
    if (state == 1)
        return kLampLit;
    // Any state other than 1, 2 or 3 shows the lamp as off.
    return state == 2 || state == 3 ? kLampBlinking : kLampOff;
}

// Up to feature 20 the picture depends on the radio model: a model above 4 gets none, a button
// with a lamp shows the lamp, the others the plain button. Features from 21 on take the plain
// button on any model, so a picture does not prove that the radio has the button; the feature
// tables decide that.
const Sized* ControlHeadPicture(const ChannelObjectDbase& channel, int feature)
{
    const int model = channel.CurrentInterface().m_radioModel;
    if (feature <= 20) {
        if (model > 4)
            return nullptr;
        if (HasLamp(model, feature))
            return &Lamp(channel, feature);
    }
    return &kControlHeadButton;
}

const Sized* CallModePicture(int callMode)
{
    // Static storage, because the function returns a pointer to the chosen triple and the caller
    // indexes it after the return.
    static constexpr Sized kGroupCall = {433, 432, 431};
    static constexpr Sized kPrivateCall = {427, 435, 434};
    static constexpr Sized kCallAlert = {430, 429, 428};
    switch (callMode) {
    case 1: return &kGroupCall;
    case 2: return &kPrivateCall;
    case 3: return &kCallAlert;
    default: return nullptr;
    }
}

// The pictures that follow the record's state; the out picture, when any, goes to `out`.
const Sized* StatePicture(const ChannelObjectDbase& channel, int feature, const Sized*& out)
{
    static constexpr Sized kSelect = {365, 367, 368};
    static constexpr Sized kExit = {411, 413, 412};
    static constexpr Sized kAux1 = {247, 267, 287};
    static constexpr Sized kAux1Active = {355, 352, 353};
    static constexpr Sized kAux2 = {248, 268, 288};
    static constexpr Sized kAux2Active = {351, 354, 356};
    static constexpr Sized kMarkerToneOn = {449, 456, 455};
    static constexpr Sized kMarkerToneOff = {454, 453, 452};
    static constexpr Sized kMarkerToneBusy = {451, 450, 448};
    static constexpr Sized kPatchRow = {249, 269, 289};
    static constexpr Sized kPatchBusy = {997, 996, 995};
    // The other keys from 30 on do not come this way: 30, 31 and 33 have fixed pictures in
    // kPictures, and 32 is chosen below because its picture depends on the model.
    if ((feature >= 12 && feature <= 29) || (feature >= 34 && feature <= 38))
        return ControlHeadPicture(channel, feature);
    switch (feature) {
    case 32: return channel.CurrentInterface().m_radioModel == 3 ? &kExit : &kSelect;
    // The picture follows m_aux1Value, while the state entered in the feature table for this row
    // is m_aux1State. The second output is split in the same way.
    case 51: return channel.m_aux1Value != 0 ? &kAux1Active : &kAux1;
    case 52: return channel.m_aux2Value != 0 ? &kAux2Active : &kAux2;
    case 58: return CallModePicture(channel.GetCallMode());
    case kMarkerTone:
        // Busy leaves `out` null, so in this state the row has one picture instead of an in and
        // out pair.
        if (channel.m_markerToneState == 2)
            return &kMarkerToneBusy;
        out = &kMarkerToneOff;
        return &kMarkerToneOn;
    case kPatch: return channel.m_patchState == 1 ? &kPatchBusy : &kPatchRow;
    default: return nullptr;
    }
}

// A title button has one picture for the three sizes; 0 sends the caller on to the row pictures.
int TitlePicture(int feature)
{
    switch (feature) {
    case kCloseButton: return 143;
    case kDefaultPositionButton: return 144;
    case kKeypadViewButton: return 1004;
    default: return 0;
    }
}

// The commands go into a single untitled popup inside an outer menu, a shape CallAlertStatusMenu
// relies on when it takes the first action's menu. The popup is a child of the outer menu, so the
// returned pointer owns both.
std::unique_ptr<QMenu> Menu(std::initializer_list<std::pair<int, const char*>> items)
{
    auto bar = std::make_unique<QMenu>();
    QMenu* popup = bar->addMenu(QString());
    for (const auto& [command, text] : items)
        AddMenuCommand(*popup, command, QString::fromLatin1(text));
    return bar;
}

std::unique_ptr<QMenu> CallAlertStatusMenu()
{
    auto bar = Menu({{32950, "No Status"}});
    QMenu* popup = bar->actions().front()->menu();
    // The commands run on from 32950: Status 1 is 32951 and Status 10 is 32960. The call mode menu
    // starts at 32961, so an eleventh status would collide with Group Call.
    for (int status = 1; status <= 10; ++status)
        AddMenuCommand(*popup, 32950 + status, QStringLiteral("Status %1").arg(status));
    return bar;
}

// The menus as they are before the window fills them: the unit-ID, site, private line and key
// menus are rebuilt from the record each time they open.
void RegisterFeatureMenus()
{
    // The resource numbers are those GetFeatureMenuId returns, so a new menu feature needs an
    // entry in both places.
    RegisterMenuResource(130, [] { return Menu({{32800, ""}}); });
    RegisterMenuResource(131, [] { return Menu({{32841, "&Small"}, {32842, "&Medium"}, {32843, "&Full size"}}); });
    RegisterMenuResource(133, [] { return Menu({{32862, "Site 1"}}); });
    RegisterMenuResource(134, [] { return Menu({{32867, "Private line &1"}}); });
    RegisterMenuResource(135, [] { return Menu({{32844, "&Clear"}, {32845, "Co&ded"}}); });
    RegisterMenuResource(1452, [] { return Menu({{32943, "Analog"}, {32944, "Clear"}, {32945, "Coded"}}); });
    RegisterMenuResource(1451, [] { return Menu({{32927, ""}}); });
    RegisterMenuResource(445,
                         [] { return Menu({{32961, "Group Call"}, {32962, "Private Call"}, {32963, "Call Alert"}}); });
    RegisterMenuResource(416, CallAlertStatusMenu);
}

}  // namespace

// Tries the title buttons, then the fixed pictures, then those that follow the record; the first
// match wins, so a feature listed in kPictures never reaches StatePicture. A 0 in the result means
// no picture. Feature 8 at size 1, for instance, gives 263 and 254. A size outside 0 to 2 gives an
// empty result even for a title button.
FeatureImages GetFeatureImageId(const ChannelObjectDbase& channel, int feature, int menuItemSize)
{
    if (menuItemSize < 0 || menuItemSize > 2)
        return {};
    if (const int title = TitlePicture(feature))
        return {title, 0};
    const auto size = static_cast<std::size_t>(menuItemSize);
    for (const RowPictures& row : kPictures) {
        if (row.feature == feature)
            return {row.in[size], row.out[size]};
    }
    const Sized* out = nullptr;
    const Sized* in = StatePicture(channel, feature, out);
    return {in ? (*in)[size] : 0, out ? (*out)[size] : 0};
}

void InitFeatureResources()
{
    // Only the resource initialisation is held to one run; the menus are registered again on each
    // call.
    static std::once_flag once;
    std::call_once(once, InitChannelQrc);
    RegisterFeatureMenus();
}

}  // namespace channel_features
