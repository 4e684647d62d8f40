/*
 * Plays a borrowed QPicture inside an optional sunken frame; the setters store the state and
 * request a repaint, and paintEvent draws the frame first.
 */
#include "console/channel/picture_static.h"

#include "console/shell/picture_play.h"

#include <QPainter>

PictureStatic::PictureStatic(QWidget* parent, bool sunken) : QFrame(parent)
{
    SetSunken(sunken);
}

void PictureStatic::SetPicture(const QPicture* picture)
{
    if (m_pPicture == picture)
        return;
    m_pPicture = picture;
    update();
}

void PictureStatic::SetSunken(bool sunken)
{
    m_bSunken = sunken;
    setFrameStyle(sunken ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(sunken ? 1 : 0);
    update();
}

void PictureStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!m_pPicture)
        return;
    QPainter painter(this);
    // contentsRect excludes the frame's width, so the picture does not cover the sunken edge.
    PlayPicture(painter, *m_pPicture, contentsRect());
}
