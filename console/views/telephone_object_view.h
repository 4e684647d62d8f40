// The view of a telephone line on a console page: the line's name and its caller's ID over the
// hold and patch indicators and the button whose picture shows the line's state. A click of the
// button asks the central processor for the line's action (take, answer, release, ...); while a
// call of this console is active on the line a click below the title, Shift+F10 or the context
// menu key opens the line keypad, which also opens by itself when a line taken from idle becomes
// active. User-interface thread only.
#pragma once

#include "console/views/line_object_view.h"
#include "platform/message_target.h"

#include <QPoint>
#include <QPointer>

class CustomKeypadDialogLine;
class TelephoneObjectDbase;

// The keypad position that every telephone line view shares while the settings ask for one place
// for all; INT_MAX, INT_MAX until one is known.
extern QPoint LinePhoneKeypadPos_G;

class TelephoneObjectView : public LineObjectView {
    Q_OBJECT
public:
    static constexpr int kTagCode = 175;
    static constexpr int kKindCode = 102;

    // An unbound view on the page, for the configuration reader.
    TelephoneObjectView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `line` and counted on it, for the resources dialog.
    TelephoneObjectView(QWidget* page, TelephoneObjectDbase* line, SizeInfo* sizeInfo);
    ~TelephoneObjectView() override;

    // The layout, 32 millimetres wide with the enlarged indicator area, and the tooltips after it.
    void RecalcLayout() override;
    // Opens the keypad when one was asked for and the line is active at this console.
    void OnObjectClicked() override;

    void DrawSecondLine(QPainter& painter) override;
    void UpdateMainImage() override;
    void UpdateUpperIndicator() override;
    void UpdateLowerIndicator() override;
    void UpdateKeypadKeys() override;
    void UpdateKeypadDigits() override;
    void OnMainButtonClicked() override;

    // The view's tooltip tools and the button's tooltip, from the line's state.
    void UpdateTooltips() override;
    // The keypad's close report: lparam its left (low 16 bits) and top (high 16 bits), signed.
    void OnPopupClosed(platform::LPARAM lparam);

    // The open keypad, or null.
    CustomKeypadDialogLine* Keypad() const;
    // Where this view's own keypad opens next.
    QPoint KeypadPosition() const { return m_ptKeypadPos; }
    bool IsKeypadPending() const { return m_bOpenKeypadPending; }

protected:
    // The open keypad closes, and a pending one is not opened.
    void OnReleasingRecord() override;
    QString SecondLineText() const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Construct(QWidget* page);
    TelephoneObjectDbase* Line() const;
    // Out of service, or undefined.
    bool IsUnusable() const;
    QPoint& PositionInUse();

    QPoint m_ptKeypadPos;
    QPointer<CustomKeypadDialogLine> m_pKeypad;
    bool m_bOpenKeypadPending = false;
};
