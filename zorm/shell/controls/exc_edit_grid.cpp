#include "zorm/shell/controls/exc_edit_grid.h"

#include "support/widgets/controlid.h"
#include "support/widgets/excedit.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/windowmessage.h"
#include "zorm/shell/controls/excedit_num.h"
#include "support/widgets/flexgrid_rules.h"
#include "zorm/shell/core/window_messages.h"

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QValidator>

namespace {

constexpr int kLastCenteredColumn = 16;
constexpr int kEditTextLimit = 12;

// The edit's text in capitals, whatever was typed or set.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Whether the event is the in-place edit's report that Enter was typed.
bool IsEditReturn(QEvent* event)
{
    const WindowMessageEvent* sent = WindowMessageEvent::From(event);
    return sent && sent->Message() == WM_APP_EDIT_RETURN;
}

}  // namespace

InPlaceEditGrid::InPlaceEditGrid(QWidget* parent, QLineEdit* edit) : ExCMSFlexGrid(parent), m_pInPlaceEdit(edit)
{
    edit->setParent(this);
    edit->hide();
}

void InPlaceEditGrid::RememberOrigin()
{
    m_nOriginLeft = CellLeft();
    m_nOriginTop = CellTop();
    m_nDpiX = DpiX();
    m_nDpiY = DpiY();
}

void InPlaceEditGrid::PlaceEdit()
{
    // The cell's position less the origin, from twips back to pixels, inside the cell area.
    const QPoint cellArea = viewport()->geometry().topLeft();
    m_pInPlaceEdit->setGeometry(cellArea.x() + TwipsToPixels(CellLeft() - m_nOriginLeft, m_nDpiX),
                                cellArea.y() + TwipsToPixels(CellTop() - m_nOriginTop, m_nDpiY),
                                TwipsToPixels(CellWidth(), m_nDpiX), TwipsToPixels(CellHeight(), m_nDpiY));
}

void InPlaceEditGrid::OpenEdit()
{
    m_pInPlaceEdit->selectAll();
    PlaceEdit();
    m_pInPlaceEdit->show();
    m_pInPlaceEdit->setFocus(Qt::OtherFocusReason);
}

void InPlaceEditGrid::CloseEdit()
{
    const bool focused = EditHasFocus();
    m_pInPlaceEdit->clear();
    m_pInPlaceEdit->hide();
    if (focused)
        setFocus(Qt::OtherFocusReason);
}

void InPlaceEditGrid::HideOpenEdit()
{
    const bool focused = EditHasFocus();
    m_bHidingEdit = true;
    m_pInPlaceEdit->hide();
    if (focused)
        setFocus(Qt::OtherFocusReason);
    m_bHidingEdit = false;
}

bool InPlaceEditGrid::EditHasFocus() const
{
    return focusWidget() == m_pInPlaceEdit;
}

void InPlaceEditGrid::PostCellMessage(std::uint32_t message)
{
    if (QWidget* owner = parentWidget())
        QtMessageTarget::PostTo(owner, message, static_cast<platform::WPARAM>(Row()), Col());
}

bool InPlaceEditGrid::event(QEvent* event)
{
    if (IsEditReturn(event)) {
        EndCellEdit();
        return true;
    }
    return ExCMSFlexGrid::event(event);
}

void InPlaceEditGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys the open edit left alone go on to the window, not to the grid's cells.
    if (EditHasFocus()) {
        event->ignore();
        return;
    }
    ExCMSFlexGrid::keyPressEvent(event);
}

void InPlaceEditGrid::focusInEvent(QFocusEvent* event)
{
    ExCMSFlexGrid::focusInEvent(event);
    if (!m_bHidingEdit)
        EndCellEdit();
}

ExCEditGrid::ExCEditGrid(QWidget* parent) : ExCEditGrid(parent, new ExCEditNumUnsigned)
{
}

ExCEditGrid::ExCEditGrid(QWidget* parent, ExCEditNumUnsigned* edit) : InPlaceEditGrid(parent, edit), m_pEdit(edit)
{
    m_pEdit->setValidator(new UpperCaseValidator(m_pEdit));
}

void ExCEditGrid::PreSubclassWindow()
{
    ExCMSFlexGrid::PreSubclassWindow();
    SetRow(0);
    SetCol(0);
    RememberOrigin();
    SetControlId(*m_pEdit, ControlId(*this));
    SetHighLight(kHighLightNever);
    SetColAlignment(0, kAlignLeftTop);
    for (int col = 1; col <= kLastCenteredColumn; ++col)
        SetColAlignment(col, kAlignCenterCenter);
    FitColumnsToWidth(false);
}

void ExCEditGrid::BeginCellEdit(int key)
{
    if (!m_pEdit->isEnabled())
        return;
    m_pEdit->setText(Text());
    if (key != kEnterKey)
        return;
    OpenEdit();
}

void ExCEditGrid::EndCellEdit()
{
    SetSelectionMode(kSelectionFree);
    if (m_pEdit->isHidden())
        return;
    const QString text = m_pEdit->text();
    if (text != Text()) {
        SetCellBackColor(Qt::red);
        SetCellForeColor(Qt::white);
        PostCellMessage(WM_USER_CELL_EDITED);
    }
    SetText(QString::fromStdString(PadCellText(text.toStdString())));
    CloseEdit();
}

void ExCEditGrid::SetRowNumbers(int row, std::int32_t rowData, const std::vector<int>& numbers)
{
    const bool hex = m_pEdit->IsHexMode();
    WriteRowNumbers(row, rowData, numbers, [hex](int number) {
        return QString::fromStdString(CellNumberText(static_cast<unsigned>(number), hex));
    });
}

void ExCEditGrid::SetRow(int row, std::int32_t rowData, const std::vector<QString>& texts)
{
    if (row < 0 || row >= Rows())
        return;
    SetRowData(row, rowData);
    SetRowTexts(row, texts);
    SelectRow(row);
}

void ExCEditGrid::SetByteRange()
{
    m_pEdit->SetRange(0, 255, 0);
}

void ExCEditGrid::SetHexInput()
{
    // The text limit follows the radix: the range is set again in it.
    std::uint32_t min = 0, max = 0;
    m_pEdit->GetRange(min, max);
    m_pEdit->EnableHexMode();
    m_pEdit->SetRange(min, max, 0);
}

void ExCEditGrid::DisableEditing()
{
    m_pEdit->setEnabled(false);
}

void ExCEditGrid::KeyPress(int& keyAscii)
{
    BeginCellEdit(keyAscii);
}

ExCEditTextGrid::ExCEditTextGrid(QWidget* parent) : ExCEditTextGrid(parent, new ExCEdit)
{
}

ExCEditTextGrid::ExCEditTextGrid(QWidget* parent, ExCEdit* edit) : InPlaceEditGrid(parent, edit), m_pEdit(edit)
{
    SetControlId(*m_pEdit, kEditId);
    m_pEdit->installEventFilter(this);
    connect(m_pEdit, &QLineEdit::textChanged, this, [this] {
        if (m_bActive)
            PostCellMessage(WM_APP_CELL_TEXT_CHANGED);
    });
}

void ExCEditTextGrid::PreSubclassWindow()
{
    ExCMSFlexGrid::PreSubclassWindow();
    SetRow(0);
    SetCol(0);
    SetColSel(Cols() - 1);
    RememberOrigin();
    SetHighLight(kHighLightNever);
    FitColumnsToWidth(true);
}

bool ExCEditTextGrid::IsEditableCell(int row, int col) const
{
    return row >= m_nFirstRow && row <= m_nLastRow && col >= m_nFirstCol && col <= m_nLastCol;
}

void ExCEditTextGrid::BeginCellEdit(int key)
{
    const int row = Row();
    const int col = Col();
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols() || !m_bAllowEdit || !IsEditableCell(row, col) ||
        !m_pEdit->isEnabled())
        return;
    m_pEdit->setText(Text());
    if (key != kEnterKey)
        return;
    m_bActive = true;
    OpenEdit();
}

void ExCEditTextGrid::EndCellEdit()
{
    SetSelectionMode(kSelectionFree);
    if (!m_bActive)
        return;
    m_bActive = false;
    PostCellMessage(WM_USER_CELL_EDITED);
    SetText(m_pEdit->text());
    CloseEdit();
}

void ExCEditTextGrid::LimitEditText()
{
    m_pEdit->setMaxLength(kEditTextLimit);
}

void ExCEditTextGrid::AllowPrintableChars()
{
    m_pEdit->SetAllowedCharRange(32, 126);
}

void ExCEditTextGrid::EditColumnOneOnly()
{
    m_nFirstCol = 1;
    m_nLastCol = 1;
    m_bAllowEdit = true;
}

void ExCEditTextGrid::EditFromRow41()
{
    m_nFirstRow = 41;
    m_nLastRow = 65535;
    m_bAllowEdit = true;
}

void ExCEditTextGrid::KeyPress(int& keyAscii)
{
    if (keyAscii == kEnterKey && m_bActive)
        EndCellEdit();
    else
        BeginCellEdit(keyAscii);
}

bool ExCEditTextGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the open edit ends it.
    if (watched == m_pEdit && event->type() == QEvent::KeyPress && m_bActive) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndCellEdit();
            return true;
        }
    }
    return InPlaceEditGrid::eventFilter(watched, event);
}

bool ExCEditTextGrid::ForwardToEdit(QKeyEvent* event)
{
    if (!m_bActive || EditHasFocus())
        return false;
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
        QCoreApplication::sendEvent(m_pEdit, event);
        event->accept();
        return true;
    default:
        return false;
    }
}

void ExCEditTextGrid::keyPressEvent(QKeyEvent* event)
{
    if (!ForwardToEdit(event))
        InPlaceEditGrid::keyPressEvent(event);
}

void ExCEditTextGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (!ForwardToEdit(event))
        InPlaceEditGrid::keyReleaseEvent(event);
}

void ExCEditTextGrid::scrollContentsBy(int dx, int dy)
{
    InPlaceEditGrid::scrollContentsBy(dx, dy);
    if (!m_bActive)
        return;
    if (RowIsVisible(Row()) && ColIsVisible(Col())) {
        PlaceEdit();
        m_pEdit->show();
    } else {
        HideOpenEdit();
    }
}
