// Dialogs are described as templates in dialog units and built in code. A dialog unit scales
// with the dialog's font: a horizontal unit is a quarter of the font's average character width
// and a vertical unit an eighth of its character height, so a dialog keeps its designed
// proportions whatever font the system gives it.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Converts dialog units to pixels for one font.
class DialogUnits {
public:
    // Base units from the font: the average width of the 52 letters a-z and A-Z, rounded, and
    // the character height.
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    // Each coordinate is scaled and rounded on its own, so a rectangle's far edge lands where
    // the next control's near edge does.
    int X(int units) const;
    int Y(int units) const;
    QPoint Point(const QPoint& units) const;
    QSize Size(const QSize& units) const;
    // `units` holds left, top, width and height in dialog units.
    QRect Rect(const QRect& units) const;

private:
    int m_baseX;
    int m_baseY;
};

// The font of a template: the face name and point size it names. The shell's logical dialog
// faces ("MS Shell Dlg" and its relatives) stand for the system's ordinary user-interface font.
QFont DialogFont(const QString& face, int pointSize);

enum class DialogControlKind {
    PushButton,
    DefPushButton,  // the template's default button
    LText,          // static text, left-aligned, wrapping at word ends
    CText,
    RText,
    Icon,           // a static that shows an image
    Edit,
    ComboBox,       // drop-down list
    CheckBox,
    RadioButton,    // an automatic radio button; the dialog puts each set into a button group
    GroupBox,
};

struct DialogControl {
    using Factory = std::function<QWidget*(QWidget* parent)>;

    DialogControl() = default;
    DialogControl(int controlId, DialogControlKind controlKind, const QString& controlText, const QRect& unitsRect,
                  bool isVisible = true, bool isEnabled = true, Factory factory = {})
        : id(controlId), kind(controlKind), text(controlText), rect(unitsRect), visible(isVisible),
          enabled(isEnabled), create(std::move(factory))
    {
    }

    int id = -1;  // IDC_STATIC for none
    DialogControlKind kind = DialogControlKind::LText;
    QString text;
    QRect rect;  // left, top, width, height in dialog units
    bool visible = true;
    bool enabled = true;
    // Makes the control as a class of our own (for example an edit control that filters
    // characters) in place of the kind's standard class; the builder still places it and gives
    // it its id, text and state.
    Factory create;
};

struct DialogTemplate {
    int id = 0;
    QSize size;  // client area, dialog units
    QString caption;
    QString fontFace = QStringLiteral("MS Shell Dlg");
    int pointSize = 8;
    std::vector<DialogControl> controls;  // in tab order
};

// Builds the template into `dialog`: its font, caption and client size, and one child control
// per entry, created in tab order. Returns the units used, for code that places things later.
DialogUnits BuildDialog(QWidget& dialog, const DialogTemplate& dialogTemplate);

// A label's mnemonic moves the focus to the control that follows the label in the dialog's
// order, as a template's labels do: every direct child label with a "&" gets that control as
// its buddy.
void LinkLabelsToTheirControls(QWidget& dialog);
