// The owner-drawn push button of the page objects, keypads and popups: a picture on a 3-D face,
// with presses, releases and focus changes reported to the parent window.
#pragma once

#include "support/widgets/gen_cbutton.h"

#include <QRect>

class QPainter;
class QPicture;

class MetafileButton : public gen_cbutton {
    Q_OBJECT
public:
    explicit MetafileButton(bool ownState, QWidget* parent = nullptr);
    ~MetafileButton() override;

    // The picture shown on the face, or null for none. The image store owns the pictures: the
    // button only points at one, and the caller keeps it alive while the button shows it.
    void SetMetafile(const QPicture* picture);
    const QPicture* Metafile() const { return m_pMetafile; }

    // Paints the face into `rect` of `painter`: released or pressed, with or without the focus
    // rectangle.
    void DrawItem(QPainter& painter, const QRect& rect, bool pressed, bool focused) const;

    // The press and release that the button reports to its parent, for owners that press it from
    // the keyboard or let a held button go: WM_USER_CHILDBTNDOWN with the press kind (1 the Space
    // key, 2 the mouse) and WM_USER_CHILDBTNUP. Both answer false when the press lock refuses
    // them; a release without an accepted press is refused while a lock time is set.
    bool push_button_down(int pressKind);
    bool push_button_up();

protected:
    bool PressHook(int* pressKind) override;
    bool ReleaseHook() override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DrawBevel(QPainter& painter, const QRect& rect, bool pressed) const;
    void PlayMetafile(QPainter& painter, const QRect& target) const;

    const QPicture* m_pMetafile = nullptr;
    bool m_bLeftDown = false;  // a left-button press arrived since the last release
};
