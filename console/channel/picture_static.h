// A picture control: shows one of the console's pictures stretched over its rectangle, with or
// without a sunken edge. It serves every indicator of the channel controls and object views.
#pragma once

#include <QFrame>

class QPicture;

class PictureStatic : public QFrame {
    Q_OBJECT
public:
    explicit PictureStatic(QWidget* parent = nullptr, bool sunken = false);

    // The picture shown, or null for none; the image store or the text-indicator cache keeps it
    // alive while the control shows it.
    void SetPicture(const QPicture* picture);
    const QPicture* Picture() const { return m_pPicture; }
    void SetSunken(bool sunken);
    bool IsSunken() const { return m_bSunken; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPicture* m_pPicture = nullptr;
    bool m_bSunken = false;
};
