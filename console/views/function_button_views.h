// The 28 function-button views. One table settles for each kind of function button its view
// record's tag code, the function name shown as its tooltip, its button's press lock (its own of
// 200 ms, the one of 300 ms shared by the transmitting buttons, or none) and the picture its
// button shows for each state of the record; the classes only name their kind.
#pragma once

#include "console/resources/page_object_dbase.h"
#include "console/views/function_button_page_object.h"

#include <memory>

struct FunctionButtonKind;

class FunctionButtonView : public FunctionButtonPageObject {
    Q_OBJECT

public:
    // The view of `kindCode` on `page`, bound to `record` and counted on it when one of that kind
    // is given (the resources dialog), else unbound (the configuration reader).
    FunctionButtonView(QWidget* page, int kindCode, PageObjectDbase* record, SizeInfo* sizeInfo);
    ~FunctionButtonView() override;

    void GetDefaultLabel(QString& label) const override;
    void UpdateStateImage() override;

protected:
    // Any function-button view's tag code.
    bool AcceptsTagCode(int code) const override;

private:
    const FunctionButtonKind& m_kind;
};

// The view of a function-button tag code (250 alarm, 275 alert, ...), unbound; null for a code of
// no function button.
std::unique_ptr<FunctionButtonView> MakeFunctionButtonViewForTag(int tagCode, QWidget* page, SizeInfo* sizeInfo);
// The view of a function-button record, bound and counted; null for a record of another kind.
std::unique_ptr<FunctionButtonView> MakeFunctionButtonViewForRecord(
    PageObjectDbase& record, QWidget* page, SizeInfo* sizeInfo);

#define QVS_FUNCTION_BUTTON_VIEW(Class, kind)                                                                          \
    class Class : public FunctionButtonView {                                                                          \
    public:                                                                                                            \
        static constexpr int kKindCode = (kind);                                                                       \
        Class(QWidget* page, SizeInfo* sizeInfo) : FunctionButtonView(page, kKindCode, nullptr, sizeInfo) {}           \
        Class(QWidget* page, PageObjectDbase* record, SizeInfo* sizeInfo)                                              \
            : FunctionButtonView(page, kKindCode, record, sizeInfo)                                                    \
        {                                                                                                              \
        }                                                                                                              \
    }

QVS_FUNCTION_BUTTON_VIEW(FBAlarmView, KIND_ALARM);
QVS_FUNCTION_BUTTON_VIEW(FBAlertView, KIND_ALERT);
QVS_FUNCTION_BUTTON_VIEW(FBAllMuteView, KIND_ALL_MUTE);
QVS_FUNCTION_BUTTON_VIEW(FBBaseIntercomView, KIND_BASE_INTERCOM);
QVS_FUNCTION_BUTTON_VIEW(FBRingView, KIND_RING);
QVS_FUNCTION_BUTTON_VIEW(FBCommonTransmitView, KIND_COMMON_TRANSMIT);
QVS_FUNCTION_BUTTON_VIEW(FBMonitorView, KIND_MONITOR);
QVS_FUNCTION_BUTTON_VIEW(FBDialListView, KIND_DIAL_LIST);
QVS_FUNCTION_BUTTON_VIEW(FBGroupPageView, KIND_PAGE_LIST);
QVS_FUNCTION_BUTTON_VIEW(FBHoldView, KIND_HOLD);
QVS_FUNCTION_BUTTON_VIEW(FBFlashView, KIND_FLASH);
QVS_FUNCTION_BUTTON_VIEW(FBManualPageView, KIND_MANUAL_PAGE);
QVS_FUNCTION_BUTTON_VIEW(FBSafetyView, KIND_SAFETY);
QVS_FUNCTION_BUTTON_VIEW(FBSupervisoryView, KIND_SUPERVISORY);
QVS_FUNCTION_BUTTON_VIEW(FBPhoneIcomView, KIND_PHONE_ICOM);
QVS_FUNCTION_BUTTON_VIEW(FBPublicAddressView, KIND_PUBLIC_ADDRESS);
QVS_FUNCTION_BUTTON_VIEW(FBReleaseView, KIND_RELEASE);
QVS_FUNCTION_BUTTON_VIEW(FBPatchView, KIND_PATCH);
QVS_FUNCTION_BUTTON_VIEW(FBRadioAssistView, KIND_RADIO_ASSIST);
QVS_FUNCTION_BUTTON_VIEW(FBPhoneAssistView, KIND_PHONE_ASSIST);
QVS_FUNCTION_BUTTON_VIEW(FBMselView, KIND_MSEL);
QVS_FUNCTION_BUTTON_VIEW(FBMselTxView, KIND_MSEL_TX);
QVS_FUNCTION_BUTTON_VIEW(FBPpMSelView, KIND_PP_MSEL);
QVS_FUNCTION_BUTTON_VIEW(FBPpAPBView, KIND_PP_APB);
QVS_FUNCTION_BUTTON_VIEW(FBHeadSetSplitView, KIND_HEADSET_SPLIT);
QVS_FUNCTION_BUTTON_VIEW(FBFireAmpMSELView, KIND_FIRE_AMP_MSEL);
QVS_FUNCTION_BUTTON_VIEW(FBFireAmpAPBView, KIND_FIRE_AMP_APB);
QVS_FUNCTION_BUTTON_VIEW(FBFireAmpUnselectView, KIND_FIRE_AMP_UNSELECT);

#undef QVS_FUNCTION_BUTTON_VIEW
