#include "zorm/shell/fview_generic.h"

#include "support/stdstringx.h"
#include "support/widgets/controlid.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/window_timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(unsigned id)
{
    return QString::fromStdString(ZormString(id));
}

// The text a control shows as its window text.
QString WindowText(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title();
    return control.windowTitle();
}

}  // namespace

FViewGeneric::FViewGeneric(std::string className, int formId, QWidget* parent)
    : QWidget(parent), m_className(std::move(className))
{
    SetControlId(*this, formId);
    setProperty(kViewClassProperty, QString::fromStdString(m_className));

    m_content = new QWidget(this);
    m_btnDiscard = new QPushButton(tr("Discard Changes"), this);
    SetControlId(*m_btnDiscard, IDC_DISCARD_CHANGES);
    m_btnDiscard->setEnabled(false);
    m_btnOK = new QPushButton(Text(kOkTextId), this);
    SetControlId(*m_btnOK, IDOK);
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(Text(kCancelTextId), this);
    SetControlId(*m_btnCancel, IDCANCEL);

    // The buttons keep the width of their longer live texts, so that switching modes moves
    // nothing.
    const QFontMetrics metrics(m_btnOK->font());
    const int margin = m_btnOK->sizeHint().width() - metrics.horizontalAdvance(m_btnOK->text());
    m_btnOK->setMinimumWidth(metrics.horizontalAdvance(Text(kSendUpdateTextId)) + margin);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDiscard);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_content, 1);
    layout->addLayout(buttons);

    connect(m_btnDiscard, &QPushButton::clicked, this, &FViewGeneric::OnDiscardChanges);
    connect(m_btnOK, &QPushButton::clicked, this, &FViewGeneric::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &FViewGeneric::OnCancel);

    m_liveUpdateTimer = MakeWindowTimer([this] { OnTimer(kLiveUpdateTimer); });

    UpdateButtons();
}

FViewGeneric::~FViewGeneric() = default;

bool FViewGeneric::Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    return m_target.Post(message, wparam, lparam);
}

void FViewGeneric::OnInitialUpdate()
{
    UpdateButtons();
}

LogError* FViewGeneric::Log() const
{
    // Looked up each time: the document replaces its change log when the system database comes
    // and goes.
    CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? doc->GetChangeLog() : nullptr;
}

CChildFrame* FViewGeneric::ParentFrame() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(widget))
            return frame;
    return nullptr;
}

void FViewGeneric::SetCaption(const std::string& caption)
{
    if (CChildFrame* frame = ParentFrame())
        frame->setWindowTitle(QString::fromStdString(caption));
}

void FViewGeneric::LogText(const std::string& text)
{
    LogToChangeLog(text);
}

// State ------------------------------------------------------------------------------------------

void FViewGeneric::MarkModified(bool modified, const std::string& entity)
{
    const CChildFrame* frame = ParentFrame();
    if (frame && Log()) {
        const auto line =
            ModificationLine(g_bLiveUpdateMode != 0, m_state.IsModified(), modified, frame->windowTitle().toStdString(),
                             entity);
        if (line)
            LogText(*line);
    }
    m_state.SetModified(modified);
    if (modified) {
        EnableEditing(g_bLiveUpdateMode ? false : m_state.IsEditable());
        UpdateButtons();
        return;
    }
    if (!m_state.IsAdding() && !m_state.IsDeleting()) {
        EnableDetails(true, false);
    } else {
        if (m_state.IsAdding())
            SetAdding(false);
        if (m_state.IsDeleting())
            SetDeleting(false);
    }
    SetCurrentIndex(kNoEntry);
    SetEditable(true);
    if (g_bLiveUpdateMode)
        EnableEditing(true);
}

bool FViewGeneric::IsUpdatePending() const
{
    return g_bLiveUpdatePending && m_liveUpdateTimer->IsActive();
}

void FViewGeneric::SetEditable(bool valid)
{
    if (!m_state.SetEditable(valid))
        return;
    if (!g_bLiveUpdateMode)
        EnableEditing(valid);
    UpdateButtons();
}

void FViewGeneric::CompleteDelete()
{
    OnEntityDeleted();
    m_state.SetDeleting(false);
}

void FViewGeneric::SetDeleting(bool deleting)
{
    m_state.SetDeleting(deleting);
    if (deleting) {
        if (!m_state.IsEditable())
            SetEditable(true);
        MarkModified(true);
    }
    if (g_bLiveUpdateMode) {
        // The details stay disabled until the central processor confirms the delete.
        EnableDetails(!m_state.IsDeleting(), false);
        return;
    }
    // A classic delete is complete at once; OK saves it.
    EnableDetails(true, false);
    if (deleting)
        CompleteDelete();
}

void FViewGeneric::SetAdding(bool adding)
{
    m_state.SetAdding(adding);
    if (adding)
        MarkModified(true);
    EnableDetails(g_bLiveUpdateMode ? !m_state.IsDeleting() : true, false);
}

void FViewGeneric::DiscardChanges(bool reload)
{
    MarkModified(false);
    LoadData(reload);
}

void FViewGeneric::SetLiveUpdateState(bool pending, unsigned textId)
{
    g_bLiveUpdatePending = pending ? 1 : 0;
    LogText(ZormString(textId));
    if (pending) {
        m_liveUpdateTimer->Start(m_state.GetLiveUpdateTimeout());
        UpdateButtons();
        EnableDetails(false, false);
        return;
    }
    m_liveUpdateTimer->Stop();
    if (textId == kSendUpdateFailedId) {
        // The edits stay: the user may send again or discard them.
        EnableDetails(g_bLiveUpdateMode ? !m_state.IsDeleting() : true, false);
        UpdateButtons();
        ZormFrame::Services().ShowMessageBoxFromId(kSendUpdateFailedId, MB_OK | MB_ICONEXCLAMATION, IDCANCEL);
    } else if (textId == kSendUpdateSucceededId) {
        DiscardChanges(false);
    }
}

void FViewGeneric::UpdateButtons()
{
    if (!g_bLiveUpdateMode) {
        const bool okEnabled = ClassicOkEnabled(m_state.IsModified(), m_state.IsEditable());
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == m_btnDiscard || (focus == m_btnOK && !okEnabled)))
            m_btnCancel->setFocus();
        m_btnDiscard->hide();
        m_btnOK->setText(Text(kOkTextId));
        m_btnCancel->setText(Text(kCancelTextId));
        m_btnCancel->setEnabled(true);
        m_btnOK->setEnabled(okEnabled);
        return;
    }
    m_btnDiscard->show();
    m_btnOK->setText(Text(kSendUpdateTextId));
    m_btnCancel->setText(Text(kCloseTextId));
    const MainFrameState& frame = ZormFrame::State();
    LiveButtonInputs inputs;
    inputs.modified = m_state.IsModified();
    inputs.pending = g_bLiveUpdatePending != 0;
    inputs.linkUp = frame.m_bLinkUp;
    inputs.zurReady = g_bZurReady != 0;
    inputs.allowed = frame.m_bLiveUpdateAllowed;
    inputs.valid = m_state.IsEditable();
    inputs.deleting = m_state.IsDeleting();
    m_target.Post(WM_APP_SET_BUTTONS, static_cast<platform::WPARAM>(LiveButtonMask(inputs)), 0);
}

// Change log -------------------------------------------------------------------------------------

std::string FViewGeneric::GetDlgItemLabel(int id) const
{
    const QWidget* control = FindControl(*this, id);
    return control ? FieldLabel(WindowText(*control).toStdString()) : std::string();
}

void FViewGeneric::LogIntChange(int labelId, int value)
{
    LogChange(GetDlgItemLabel(labelId), std::to_string(value));
}

void FViewGeneric::LogTextChange(int labelId, const std::string& value)
{
    LogChange(GetDlgItemLabel(labelId), value);
}

void FViewGeneric::LogChange(const std::string& label, const std::string& value)
{
    LogText(ChangeLine(label, value));
}

void FViewGeneric::LogFormatted(unsigned stringId, const std::string& a, const std::string& b)
{
    LogText(FormatWithArguments(ZormString(stringId), {a, b}));
}

// Handlers ---------------------------------------------------------------------------------------

void FViewGeneric::OnOK()
{
    if (!g_bLiveUpdateMode) {
        SaveData();
        if (CChildFrame* frame = ParentFrame())
            frame->DestroyFrame();
        return;
    }
    g_DbLiveUpdate.Begin();
    switch (DecideSend(LogChanges())) {
    case SendDecision::Cancel:
        LogText(ZormString(kNothingToSendId));
        DiscardChanges(true);
        break;
    case SendDecision::Send:
        SetLiveUpdateState(true, kSendingUpdateId);
        SendLiveUpdate();
        // A large update gets its longer time-out while the view prepares it: the answer is
        // awaited that long from the moment the update went.
        if (g_bLiveUpdatePending && m_liveUpdateTimer->IsActive())
            m_liveUpdateTimer->Start(m_state.GetLiveUpdateTimeout());
        break;
    case SendDecision::Ignore:
        break;
    }
}

void FViewGeneric::PostClose()
{
    if (CChildFrame* frame = ParentFrame())
        QtMessageTarget::PostTo(frame, WM_CLOSE, 0, 0);
}

void FViewGeneric::OnCancel()
{
    PostClose();
}

void FViewGeneric::OnDiscardChanges()
{
    LogText(ZormString(kDiscardingChangesId));
    DiscardChanges(true);
}

void FViewGeneric::OnTimer(int id)
{
    if (id != kLiveUpdateTimer || !g_bLiveUpdatePending)
        return;
    // No answer.
    FailLiveUpdate();
}

void FViewGeneric::FailLiveUpdate()
{
    // The application database is as it was before the Send Update.
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        if (const Dbase* snapshot = g_DbLiveUpdate.GetSnapshotDbase())
            doc->SetAppDbase(*snapshot);
    SetLiveUpdateState(false, kSendUpdateFailedId);
}

int FViewGeneric::OnLiveUpdateResult(std::uintptr_t success)
{
    if (!g_bLiveUpdatePending)
        return 0;
    if (success == 1) {
        if (m_state.IsDeleting())
            CompleteDelete();
        SetLiveUpdateState(false, kSendUpdateSucceededId);
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->ReinitialiseState(true);
    } else if (success == 0) {
        // The answer's handler has put the snapshot back already.
        SetLiveUpdateState(false, kSendUpdateFailedId);
    }
    return 0;
}

int FViewGeneric::OnUpdateModeChanged()
{
    if (m_state.IsDeleting()) {
        if (g_bLiveUpdateMode) {
            EnableDetails(false, false);
        } else {
            EnableDetails(true, false);
            CompleteDelete();
        }
    }
    EnableEditing(g_bLiveUpdateMode || m_state.IsEditable());
    UpdateButtons();
    return 0;
}

int FViewGeneric::OnRefreshButtons()
{
    UpdateButtons();
    return 0;
}

int FViewGeneric::OnSetButtonState(int mask)
{
    const bool closeEnabled = (mask & kCloseEnabled) != 0;
    m_btnCancel->setEnabled(closeEnabled);
    if (closeEnabled) {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->isEnabled())
            m_btnCancel->setFocus();
    }
    m_btnDiscard->setEnabled((mask & kDiscardEnabled) != 0);
    m_btnOK->setEnabled((mask & kSendUpdateEnabled) != 0);
    return 0;
}

int FViewGeneric::OnCommitRequest()
{
    if (m_state.IsEditable())
        OnOK();
    return 1;
}

// Events -----------------------------------------------------------------------------------------

bool FViewGeneric::IsCloseKey(const QEvent& event) const
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F4 && modifiers == Qt::ControlModifier);
}

bool FViewGeneric::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        switch (message->Id()) {
        case WM_APP_VIEW_COMMIT:
            OnCommitRequest();
            return true;
        case WM_APP_LIVE_UPDATE_RESULT:
            HandleLiveUpdateResult(message->WParam());
            return true;
        case WM_APP_UPDATE_MODE_CHANGED:
            OnUpdateModeChanged();
            return true;
        case WM_APP_REFRESH_BUTTONS:
            OnRefreshButtons();
            return true;
        case WM_APP_SET_BUTTONS:
            OnSetButtonState(static_cast<int>(message->WParam()));
            return true;
        default:
            break;
        }
    }
    if (IsCloseKey(*event)) {
        // A view with live changes keeps the key (the frame would not close anyway); the key
        // goes no further, so no shortcut of the windows around takes it.
        event->accept();
        if (event->type() == QEvent::KeyPress && !(g_bLiveUpdateMode && m_state.IsModified()))
            PostClose();
        return true;
    }
    return QWidget::event(event);
}
