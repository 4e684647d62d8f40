// The keypad windows' display field.
#include "console/channel/custom_keypad_dialog.h"

#include "support/widgets/programstrings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace {

constexpr unsigned kCopyText = 1016;
constexpr unsigned kSelectAllText = 1017;
// The display font is this much lower than the field.
constexpr int kFontInset = 8;

}  // namespace

CustomKeypadDialogBase::CustomKeypadEditBox::CustomKeypadEditBox(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    // Connected here so that the first text, whenever it comes, sets the display font.
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    ApplyColors();
}

CustomKeypadDialogBase::CustomKeypadEditBox::~CustomKeypadEditBox() = default;

void CustomKeypadDialogBase::CustomKeypadEditBox::SetWhiteBackground(bool white)
{
    m_whiteBackground = white;
    ApplyColors();
}

void CustomKeypadDialogBase::CustomKeypadEditBox::ApplyColors()
{
    QPalette colors = palette();
    // Without the white background the field takes the button face and blends into the window.
    const QColor background = m_whiteBackground ? QColor(Qt::white) : colors.color(QPalette::Button);
    // All three groups are set, or the field would change colour when its window loses focus or it
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, background);
        colors.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(colors);
}

void CustomKeypadDialogBase::CustomKeypadEditBox::OnTextChanged()
{
    if (!m_fontMade) {
        setReadOnly(true);
        QFont display = font();
        // Made at the first text rather than in the constructor, when the field has no final
        // height yet. A height of 30 gives 22 pixels; the lower limit of 1 is there because Qt
        // refuses a pixel size of zero or less.
        display.setPixelSize(std::max(1, height() - kFontInset));
        display.setBold(true);
        setFont(display);
        m_fontMade = true;
    }
    // Keeps the latest digits in view when the number is longer than the field, without selecting
    // anything.
    end(false);
}

void CustomKeypadDialogBase::CustomKeypadEditBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_whiteBackground) {
        // The button face followed the system's colours.
        const QColor face = palette().color(QPalette::Button);
        // ApplyColors sets the palette and so brings this event again; by then the two colours
        // match, which ends the recursion.
        if (palette().color(QPalette::Base) != face)
            ApplyColors();
    }
}

void CustomKeypadDialogBase::CustomKeypadEditBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (!isReadOnly()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(ProgramString(kCopyText), this, [this] { QLineEdit::copy(); });
    copy->setEnabled(hasSelectedText());
    menu.addSeparator();
    QAction* all = menu.addAction(ProgramString(kSelectAllText), this, [this] { selectAll(); });
    // Greyed when there is nothing to select or everything is selected already.
    all->setEnabled(!text().isEmpty() && selectedText() != text());
    // A menu asked for from the keyboard has no useful mouse position, so it opens at the field's
    // centre.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    menu.exec(at);
    event->accept();
}
