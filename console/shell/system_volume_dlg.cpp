#include "console/shell/system_volume_dlg.h"

#include "console/services/misc_variables.h"
#include "console/shell/system_audio_controls.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace {

using Kind = DialogControlKind;
using Dlg = SystemVolumeDlg;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(260, 185);
        t.caption = QStringLiteral("Volume");
        t.controls = {
            {Dlg::IDC_CALLDIR_GROUP, Kind::GroupBox, QStringLiteral("Call Director Volume"), QRect(7, 7, 246, 52)},
            {IDC_STATIC, Kind::LText, QStringLiteral("Call Director &Receive :"), QRect(14, 22, 84, 8)},
            {Dlg::IDC_CALLDIR_RX, Kind::LText, QString(), QRect(100, 19, 124, 15), true, true, MakeLevelSlider},
            {Dlg::IDC_CALLDIR_RX_VALUE, Kind::LText, QString(), QRect(230, 22, 16, 8)},
            {IDC_STATIC, Kind::LText, QStringLiteral("C&all Director Transmit :"), QRect(14, 40, 84, 8)},
            {Dlg::IDC_CALLDIR_TX, Kind::LText, QString(), QRect(100, 37, 124, 15), true, true, MakeLevelSlider},
            {Dlg::IDC_CALLDIR_TX_VALUE, Kind::LText, QString(), QRect(230, 40, 16, 8)},
            {Dlg::IDC_GRANT_GROUP, Kind::GroupBox, QStringLiteral("Grant Tone Volume"), QRect(7, 64, 120, 30)},
            {Dlg::IDC_GRANT_NONE, Kind::RadioButton, QStringLiteral("&NONE"), QRect(14, 77, 34, 10)},
            {Dlg::IDC_GRANT_SOFT, Kind::RadioButton, QStringLiteral("&SOFT"), QRect(50, 77, 34, 10)},
            {Dlg::IDC_GRANT_LOUD, Kind::RadioButton, QStringLiteral("&LOUD"), QRect(86, 77, 36, 10)},
            {Dlg::IDC_PAGING_GROUP, Kind::GroupBox, QStringLiteral("Paging Tone Feedback Volume"), QRect(7, 99, 246, 44)},
            {Dlg::IDC_PAGING_NONE, Kind::RadioButton, QStringLiteral("NON&E"), QRect(14, 112, 34, 10)},
            {Dlg::IDC_PAGING_SOFT, Kind::RadioButton, QStringLiteral("SO&FT"), QRect(50, 112, 34, 10)},
            {Dlg::IDC_PAGING_LOUD, Kind::RadioButton, QStringLiteral("LO&UD"), QRect(86, 112, 36, 10)},
            {Dlg::IDC_PARALLEL_OP, Kind::CheckBox, QStringLiteral("&Parallel Op. Paging Tone Feedback"), QRect(14, 127, 160, 10)},
            {Dlg::IDC_OVERRIDE_GROUP, Kind::GroupBox, QStringLiteral("Override Tone"), QRect(133, 64, 120, 30)},
            {Dlg::IDC_OVERRIDE_NONE, Kind::RadioButton, QStringLiteral("N&ONE"), QRect(140, 77, 34, 10)},
            {Dlg::IDC_OVERRIDE_SOFT, Kind::RadioButton, QStringLiteral("SOF&T"), QRect(176, 77, 34, 10)},
            {Dlg::IDC_OVERRIDE_LOUD, Kind::RadioButton, QStringLiteral("LOU&D"), QRect(212, 77, 36, 10)},
            {Dlg::IDC_CHANNEL_GROUP, Kind::GroupBox, QStringLiteral("Channel Volume"), QRect(7, 148, 246, 30)},
            {IDC_STATIC, Kind::LText, QStringLiteral("E&mergency :"), QRect(14, 162, 44, 8)},
            {Dlg::IDC_EMERG_VOLUME, Kind::ComboBox, QString(), QRect(60, 160, 60, 12)},
            {IDC_STATIC, Kind::LText, QStringLiteral("Sele&ct :"), QRect(140, 162, 30, 8)},
            {Dlg::IDC_SELECT_VOLUME, Kind::ComboBox, QString(), QRect(172, 160, 60, 12)},
        };
        return t;
    }();
    return dialogTemplate;
}

// The page's three radios of a tone in one exclusive set, each with its tone as its id, the one
// of `tone` checked.
QButtonGroup* ToneGroup(QWidget& page, int noneId, int softId, int loudId, int tone)
{
    auto* group = new QButtonGroup(&page);
    group->addButton(FindControl<QAbstractButton>(page, noneId), kToneNone);
    group->addButton(FindControl<QAbstractButton>(page, softId), kToneSoft);
    group->addButton(FindControl<QAbstractButton>(page, loudId), kToneLoud);
    if (QAbstractButton* checked = group->button(tone))
        checked->setChecked(true);
    return group;
}

// The channel volumes' list with "No Effect" and 8 to 15, at `volume`'s row; a choice is stored
// at once.
QComboBox* ChannelVolumeList(const QWidget& page, int id, int volume, int& stored)
{
    auto* list = FindControl<QComboBox>(page, id);
    list->addItem(QStringLiteral("No Effect"));
    for (int each = kFirstChannelVolume; each <= kLastChannelVolume; ++each)
        list->addItem(QString::number(each));
    list->setCurrentIndex(ChannelVolumeRow(volume));
    QObject::connect(list, &QComboBox::currentIndexChanged, list,
                     [&stored](int row) { stored = ChannelVolumeOfRow(row); });
    return list;
}

// Which of the set's radios are checked.
ToneRadios Radios(const QButtonGroup& group)
{
    const auto checked = [&group](int tone) {
        const QAbstractButton* button = group.button(tone);
        return button != nullptr && button->isChecked();
    };
    return ToneRadios{checked(kToneNone), checked(kToneSoft), checked(kToneLoud)};
}

}  // namespace

SystemVolumeDlg::SystemVolumeDlg() : PropertyPage(QStringLiteral("Volume")), m_snapshot(VolumeSettings::Current())
{
}

SystemVolumeDlg::~SystemVolumeDlg() = default;

void SystemVolumeDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);

    StoreFixedTones(m_snapshot);
    const VolumeSettings shown = ShownVolumes(m_snapshot);
    m_rx = SetUpLevelSlider(*this, IDC_CALLDIR_RX, IDC_CALLDIR_RX_VALUE, shown.callDirRx);
    m_tx = SetUpLevelSlider(*this, IDC_CALLDIR_TX, IDC_CALLDIR_TX_VALUE, shown.callDirTx);
    m_grant = ToneGroup(*this, IDC_GRANT_NONE, IDC_GRANT_SOFT, IDC_GRANT_LOUD, shown.grantTone);
    m_paging = ToneGroup(*this, IDC_PAGING_NONE, IDC_PAGING_SOFT, IDC_PAGING_LOUD, shown.pagingTone);
    m_override = ToneGroup(*this, IDC_OVERRIDE_NONE, IDC_OVERRIDE_SOFT, IDC_OVERRIDE_LOUD, shown.overrideTone);
    m_parallel = FindControl<QCheckBox>(*this, IDC_PARALLEL_OP);
    m_parallel->setChecked(shown.parallelOpPagingFb != 0);
    m_parallel->setEnabled(shown.pagingTone != kToneNone);
    m_emerg = ChannelVolumeList(*this, IDC_EMERG_VOLUME, shown.emergChan, CMiscVariables::m_iEmergChanVolume);
    m_select = ChannelVolumeList(*this, IDC_SELECT_VOLUME, shown.selectChan, CMiscVariables::m_iSelectChanVolume);

    connect(m_parallel, &QCheckBox::clicked, this,
            [](bool checked) { CMiscVariables::m_iParallelOpPagingToneFb = checked ? 1 : 0; });
    connect(m_paging, &QButtonGroup::idClicked, this, &SystemVolumeDlg::OnPagingToneChosen);
}

void SystemVolumeDlg::OnPagingToneChosen(int tone)
{
    // Without a paging tone there is no feedback to the parallel operator either.
    if (tone == kToneNone)
        CMiscVariables::m_iParallelOpPagingToneFb = 0;
    m_parallel->setChecked(CMiscVariables::m_iParallelOpPagingToneFb != 0);
    m_parallel->setEnabled(tone != kToneNone);
}

void SystemVolumeDlg::OnApply(bool /*closing*/)
{
    if (!IsInitialised())
        return;
    // The channel volumes were stored as they were chosen.
    VolumeSettings values = VolumeSettings::Current();
    values.callDirRx = AudioLevelOf(m_rx->value());
    values.callDirTx = AudioLevelOf(m_tx->value());
    values.grantTone = GrantToneOf(Radios(*m_grant));
    values.pagingTone = PagingToneOf(Radios(*m_paging));
    values.overrideTone = OverrideToneOf(Radios(*m_override));
    values.parallelOpPagingFb = m_parallel->isChecked() ? 1 : 0;
    ApplyVolumes(values, m_snapshot);
}

void SystemVolumeDlg::OnCancel()
{
    RestoreVolumes(m_snapshot);
}
