// The short looping pictures of the link's dialogs: the PC on the left, the central processor
// (ZUR) on the right, and between them the line of the link. Each clip is a handful of frames
// painted in code: packets going both ways while the link works, a broken line with a blinking
// cross when it fails, packets flowing from the central processor to the PC during a download
// and the other way during an upload.
#pragma once

#include <QTimer>
#include <QWidget>

class QPainter;

class LinkAnimation : public QWidget {
    Q_OBJECT

public:
    // The clips, by their resource ids.
    enum : int {
        kNoClip = 0,
        kLinkFailure = 391,
        kLinkOperational = 392,
        kDownload = 394,
        kUpload = 395,
    };
    static constexpr int kFrames = 8;
    static constexpr int kFrameMs = 125;

    explicit LinkAnimation(QWidget* parent = nullptr);

    // Plays the clip from its first frame, over and over until another clip plays or Stop. An id
    // that is no clip is logged and stops the animation. The frames only move on while the
    // picture is shown.
    void Play(int clip);
    // Holds the current frame; the picture stays.
    void Stop();

    int Clip() const { return m_clip; }
    bool IsPlaying() const { return m_playing; }
    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void NextFrame();
    void DrawPc(QPainter& painter, const QRectF& box) const;
    void DrawZur(QPainter& painter, const QRectF& box) const;
    // The packets of the frame on the line from `from` to `to`: three, a third of the way apart.
    void DrawPackets(QPainter& painter, QPointF from, QPointF to, const QColor& colour) const;
    void DrawBrokenLine(QPainter& painter, QPointF from, QPointF to) const;

    QTimer m_timer;
    int m_clip = kNoClip;
    int m_frame = 0;
    bool m_playing = false;
};
