// The talkgroup and frequency lists of the features window: filled from the current site's
// aliases and kept on the channel's current value; a choice sends the channel command, and only
// one talkgroup change is in flight at a time.
#include "console/channel/channel_features_dlg.h"

#include "console/resources/channel_object_dbase.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/programstrings.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace channel_features;

namespace {

constexpr int kTalkgroupListId = 1697;
constexpr int kFrequencyListId = 1402;
constexpr unsigned kTalkgroupNotInConfig = 989;  // "Tk not in config"
constexpr unsigned kFrequencyNotInConfig = 1023; // "Fq not in config"
// A talkgroup selection waits this long for the status that answers it (ms).
constexpr int kTalkgroupGuardTime = 10000;
constexpr int kHighestTalkgroup = 255;
// The gap between a row's picture and its list.
constexpr int kListGap = 5;

// Calls `closed` when the drop-down of a list hides. The call is queued: the drop-down hides before
// the list reports the chosen item, and the choice must be seen before the list goes back to the
// current value.
class DropDownCloseWatcher : public QObject {
public:
    DropDownCloseWatcher(ExCComboBox& list, QObject& receiver, std::function<void()> closed)
        : QObject(&list), m_receiver(receiver), m_closed(std::move(closed))
    {
        list.view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(&m_receiver, m_closed, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QObject& m_receiver;
    std::function<void()> m_closed;
};

QString ProgramText(unsigned id)
{
    QString text;
    LoadProgramString(id, text);
    return text;
}

// A list's key for a value of the record: the value's bits, as the list stores them.
std::uint32_t KeyOf(int value)
{
    return static_cast<std::uint32_t>(value);
}

struct ListContent {
    const ChannelObjectDbase::Texts& aliases;
    int current;
    QString placeholder;
};

// Fills `list` as both lists are filled: reloaded from the aliases (keys 1, 2, ...) when it is
// empty or shows the placeholder, set on the current value, or on the placeholder keyed by it when
// no item has that key and the value is not 0. The drop-down, when open, stays open. Answers the
// widest item text (" " for an empty list).
QString FillList(ExCComboBox& list, const ListContent& content)
{
    if (list.count() == 0 || list.findText(content.placeholder, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
        list.clear();
        std::uint32_t key = 0;
        for (const std::string& alias : content.aliases)
            list.InsertSorted(QString::fromStdString(alias), ++key);
    }
    const bool droppedDown = list.view()->isVisible();
    if (droppedDown)
        list.hidePopup();
    const std::uint32_t current = KeyOf(content.current);
    if (list.FindItemData(current) < 0 && content.current != 0)
        list.InsertSorted(content.placeholder, current);
    list.SelectItem(current, true);
    if (droppedDown)
        list.showPopup();

    const QFontMetrics metrics(list.font());
    QString widest;
    int widestAdvance = -1;
    for (int i = 0; i < list.count(); ++i) {
        const QString text = list.itemText(i);
        const int advance = metrics.horizontalAdvance(text);
        if (advance > widestAdvance) {
            widest = text;
            widestAdvance = advance;
        }
    }
    return list.count() == 0 ? QStringLiteral(" ") : widest;
}

// The widget of `list` under the screen point: its drop-down while that is open, else the list
// itself; null when the point is elsewhere.
QWidget* ListPartAt(ExCComboBox* list, const QPoint& global)
{
    if (!list)
        return nullptr;
    QAbstractItemView* view = list->view();
    if (view->isVisible()) {
        const QWidget* dropDown = view->window();
        return dropDown->rect().contains(dropDown->mapFromGlobal(global)) ? view->viewport() : nullptr;
    }
    return list->isVisible() && list->rect().contains(list->mapFromGlobal(global)) ? list : nullptr;
}

}  // namespace

void ChannelFeaturesDlg::CreateLists()
{
    const auto create = [this](int id) {
        auto* list = new ExCComboBox(this);
        SetControlId(*list, id);
        list->setFocusPolicy(Qt::StrongFocus);
        list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setFont(font());
        list->SetSortByData(true);
        list->show();
        return list;
    };
    if (FeatureButton(kFrequencyRow) && !m_frequencyList) {
        m_frequencyList = create(kFrequencyListId);
        connect(m_frequencyList, &QComboBox::activated, this, &ChannelFeaturesDlg::OnFrequencySelected);
        new DropDownCloseWatcher(*m_frequencyList, *this, [this] { OnFrequencyListClosed(); });
        FillFrequencyList();
    }
    if (FeatureButton(kTalkgroupRow) && !m_talkgroupList) {
        if (!m_talkgroupGuard) {
            m_talkgroupGuard = new QTimer(this);
            m_talkgroupGuard->setSingleShot(true);
            m_talkgroupGuard->setInterval(kTalkgroupGuardTime);
            connect(m_talkgroupGuard, &QTimer::timeout, this, [this] {
                m_bTalkgroupSelectPending = false;
                m_talkgroupGuard->stop();
            });
        }
        m_talkgroupList = create(kTalkgroupListId);
        connect(m_talkgroupList, &QComboBox::activated, this, &ChannelFeaturesDlg::OnTalkgroupSelected);
        new DropDownCloseWatcher(*m_talkgroupList, *this, [this] { OnTalkgroupListClosed(); });
        FillTalkgroupList();
    }
}

void ChannelFeaturesDlg::FillTalkgroupList()
{
    if (!m_talkgroupList || !m_pChanObjDbase)
        return;
    if (m_talkgroupGuard)
        m_talkgroupGuard->stop();
    m_bTalkgroupSelectPending = false;
    const int site = m_pChanObjDbase->GetCurrentInterfaceSite();
    m_widestTalkgroup = FillList(*m_talkgroupList, {m_pChanObjDbase->GetSiteTalkgroupAliases(site),
                                                    m_pChanObjDbase->GetSiteTalkgroup(site),
                                                    ProgramText(kTalkgroupNotInConfig)});
    if (CButtonST* button = FeatureButton(kTalkgroupRow))
        button->setText(LiteralCaption(m_widestTalkgroup));
}

void ChannelFeaturesDlg::FillFrequencyList()
{
    if (!m_frequencyList || !m_pChanObjDbase)
        return;
    const int site = m_pChanObjDbase->GetCurrentInterfaceSite();
    m_widestFrequency = FillList(*m_frequencyList, {m_pChanObjDbase->GetSiteFrequencyAliases(site),
                                                    m_pChanObjDbase->GetSiteFrequency(site),
                                                    ProgramText(kFrequencyNotInConfig)});
    if (CButtonST* button = FeatureButton(kFrequencyRow))
        button->setText(LiteralCaption(m_widestFrequency));
}

void ChannelFeaturesDlg::PlaceListOnRow(int feature, const QRect& row)
{
    if (CButtonST* button = FeatureButton(feature))
        button->setGeometry(row);
    ExCComboBox* list = feature == kFrequencyRow ? m_frequencyList : feature == kTalkgroupRow ? m_talkgroupList : nullptr;
    if (!list)
        return;
    const int left = FeatureImageSize().width() + kListGap;
    const int height = list->sizeHint().height();
    const int right = row.left() + row.width();
    list->setGeometry(left, row.top() + (row.height() - height) / 2, std::max(0, right - left), height);
    list->update();
}

void ChannelFeaturesDlg::OnFrequencySelected(int /*index*/)
{
    if (!m_pChanObjDbase || !m_frequencyList)
        return;
    const int site = m_pChanObjDbase->GetCurrentInterfaceSite();
    const int frequency = m_frequencyList->GetSelectedItem(true);
    if (frequency > 0 && frequency <= m_pChanObjDbase->GetSiteFrequencyCount(site) &&
        frequency != m_pChanObjDbase->GetSiteFrequency(site))
        m_pChanObjDbase->SendFrequencySelect(frequency);
}

void ChannelFeaturesDlg::OnFrequencyListClosed()
{
    if (!m_pChanObjDbase || !m_frequencyList)
        return;
    m_frequencyList->SelectItem(KeyOf(m_pChanObjDbase->GetSiteFrequency(m_pChanObjDbase->GetCurrentInterfaceSite())), true);
    m_frequencyList->update();
}

void ChannelFeaturesDlg::OnTalkgroupSelected(int /*index*/)
{
    if (!m_pChanObjDbase || !m_talkgroupList)
        return;
    const int talkgroup = m_talkgroupList->GetSelectedItem(true);
    if (talkgroup < 1 || talkgroup > kHighestTalkgroup ||
        talkgroup == m_pChanObjDbase->GetSiteTalkgroup(m_pChanObjDbase->GetCurrentInterfaceSite()))
        return;
    if (!m_bTalkgroupSelectPending) {
        m_pChanObjDbase->SendTalkgroupSelect(talkgroup);
        m_bTalkgroupSelectPending = true;
        if (m_talkgroupGuard)
            m_talkgroupGuard->start(kTalkgroupGuardTime);
    }
    m_talkgroupList->SelectItem(KeyOf(m_pChanObjDbase->GetTalkgroup()), true);
}

void ChannelFeaturesDlg::OnTalkgroupListClosed()
{
    if (!m_pChanObjDbase || !m_talkgroupList)
        return;
    m_talkgroupList->SelectItem(KeyOf(m_pChanObjDbase->GetSiteTalkgroup(m_pChanObjDbase->GetCurrentInterfaceSite())), true);
    m_talkgroupList->update();
}

bool ChannelFeaturesDlg::IsListDroppedDown() const
{
    return (m_talkgroupList && m_talkgroupList->view()->isVisible()) ||
           (m_frequencyList && m_frequencyList->view()->isVisible());
}

bool ChannelFeaturesDlg::WheelToList(QWheelEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = ListPartAt(m_talkgroupList, global);
    if (!target)
        target = ListPartAt(m_frequencyList, global);
    if (!target)
        return false;
    QWheelEvent routed(target->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                       event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                       event->source());
    QCoreApplication::sendEvent(target, &routed);
    event->accept();
    return true;
}
