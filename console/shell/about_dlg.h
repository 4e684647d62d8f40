// The About box: the console's number and role, the user, the database revision and the
// versions the central processor and the audio box reported. A hidden gesture on it switches the
// activity log's trace on and off.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

// The audio box's hardware version as shown: up to 0x3000 the version's hexadecimal digits
// written into the product number; above it the text the box reported, or "Unknown" when it
// reported none.
std::string YemHardwareVersionText(std::uint16_t version, const std::string& reportedText);

// The hidden gesture: double-clicks with the left (L) and right (R) button in the order
// L R R R L R, then L. Any click out of that order starts the count again.
class AboutGesture {
public:
    enum class Click { Left, Right };

    // True when the click completes the gesture; the count is then back at 0.
    bool OnDoubleClick(Click click);
    // The clicks of the gesture made so far, 0 to 6.
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// Inverts the trace flag when the first line of the file is exactly "log=active"; a missing
// file does nothing.
void ApplyLogStateFile(const std::string& path);

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 100 };
    enum : int {
        IDC_ABOUT_VERSION = 1029,
        IDC_ABOUT_ZUR_VERSION = 1030,
        IDC_ABOUT_USER_NAME = 1031,
        IDC_ABOUT_CONSOLE_ID = 1033,
        IDC_ABOUT_CONSOLE_ROLE = 1034,
        IDC_ABOUT_YEM_HARDWARE = 1037,
        IDC_ABOUT_YEM_SOFTWARE = 1038,
        IDC_ABOUT_DATABASE_REVISION = 1044,
        IDC_ABOUT_PRODUCT = 1516,
    };
    static constexpr unsigned kHelpTopic = 77;
    // The file of the hidden gesture, in the current folder.
    static constexpr const char* kLogStateFile = "log_state.txt";

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    const AboutGesture& Gesture() const { return m_gesture; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillValues();
    void ForgetWhileOpen();

    AboutGesture m_gesture;
};

// The About box while it is shown, else null (the login ends it when the console logs in).
extern CAboutDlg* pDlg_CAboutDlg_G;
