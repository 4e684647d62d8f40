/*
 * Binds a function button to one list record for as long as the view lives: the constructor wires
 * the error timer and counts the view on its record, and the destructor takes that count back.
 * Clicks arrive through RunAction and reach the derived class as OnClicked; the error timer
 * returns through OnTimer and ends in OnErrorTimeOver.
 */
#include "console/views/entry_button_view.h"

#include "console/messages/outbound_messages.h"
#include "console/resources/page_object_dbase.h"
#include "console/views/view_strings.h"

EntryButtonView::EntryButtonView(QWidget* page, SizeInfo* sizeInfo, PageObjectDbase* record, int kindCode,
                                 const char* tagFormat, int tagCode, unsigned name, int errorTimer)
    : FunctionButtonPageObject(page, sizeInfo), m_errorTimerId(errorTimer), m_name(name)
{
    SetKindAndTag(kindCode, tagFormat, tagCode);
    m_errorTimer.setInterval(kErrorTimeMs);
    connect(&m_errorTimer, &QTimer::timeout, this, [this] { OnTimer(m_errorTimerId); });
    if (!record) {
        SetButtonCaption(ViewText(m_name));
        return;
    }
    SetDbase(record);
    record->AddView();
    SetButtonCaption(QString::fromStdString(record->GetName()));
}

EntryButtonView::~EntryButtonView()
{
    if (m_pDbase)
        m_pDbase->RemoveView();
}

void EntryButtonView::GetTooltipText(QString& text) const
{
    text = ViewText(m_name);
    if (m_pDbase)
        text += QStringLiteral(": ") + QString::fromStdString(m_pDbase->GetName());
}

void EntryButtonView::DrawLabel(QPainter& painter)
{
    if (m_pDbase)
        DrawTitleText(painter, QString::fromStdString(m_pDbase->GetName()));
}

void EntryButtonView::OnTimer(int id)
{
    if (id != m_errorTimerId)
        return;
    if (m_pDbase)
        OnErrorTimeOver();
    // The timer is not single-shot, so without this stop it would fire again after another 2000
    // ms.
    m_errorTimer.stop();
}

void EntryButtonView::RunAction(int action)
{
    if (action == FunctionButtonProcessing::kClick)
        OnClicked();
}
