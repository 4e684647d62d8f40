/*
 * Builds the About box from a static template and fills its labels from the process-wide console
 * values. The filling happens once, in the constructor, so an open box does not follow later
 * changes. Showing the box registers it as the open About dialog, and hiding or destroying it
 * takes that back. Double-clicks run through AboutGesture, and a completed gesture applies the log
 * state file, which can invert the activity log's trace flag.
 */
#include "console/shell/about_dlg.h"

#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/help_request.h"
#include "support/stdiofileex.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/programdialogs.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdio>

CAboutDlg* pDlg_CAboutDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;

constexpr unsigned kUnknown = 214;
constexpr unsigned kSlaveConsole = 376;
constexpr unsigned kMasterConsole = 377;

constexpr std::uint16_t kHighestNumberedVersion = 0x3000;
// The audio box's product number; its hardware version fills the digits at 8 and 9 and at 13
// and 14.
constexpr char kHardwarePartNumber[] = "YEM9700-00-HW000";
// Sixteen characters plus the null: the highest index written below is 14, so the last 0 of the
// part number never changes.
static_assert(sizeof(kHardwarePartNumber) == 17);

constexpr const char* kProductLine = "QVS 9700 Dispatch Console";
constexpr const char* kVersionLine = "Console version 1.0";

std::string UnknownWhenEmpty(const std::string& text)
{
    return text.empty() ? ConsoleString(kUnknown) : text;
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = CAboutDlg::IDD;
        t.size = QSize(236, 146);
        t.caption = QStringLiteral("About QVS 9700 Dispatch Console");
        t.controls = {
            {CAboutDlg::IDC_ABOUT_PRODUCT, Kind::LText, QString(), QRect(10, 8, 216, 10)},
            {CAboutDlg::IDC_ABOUT_VERSION, Kind::LText, QString(), QRect(10, 19, 216, 8)},
        };
        const struct {
            int id;
            const char* label;
        } rows[] = {
            {CAboutDlg::IDC_ABOUT_CONSOLE_ID, "Console ID:"},
            {CAboutDlg::IDC_ABOUT_CONSOLE_ROLE, "Console type:"},
            {CAboutDlg::IDC_ABOUT_USER_NAME, "User name:"},
            {CAboutDlg::IDC_ABOUT_DATABASE_REVISION, "Database revision:"},
            {CAboutDlg::IDC_ABOUT_ZUR_VERSION, "ZUR version:"},
            {CAboutDlg::IDC_ABOUT_YEM_SOFTWARE, "YEM software:"},
            {CAboutDlg::IDC_ABOUT_YEM_HARDWARE, "YEM hardware:"},
        };
        // Seven rows at a step of 11 put the last one at 36 + 6 * 11 = 102, ending at 110, above
        // the OK button at 124.
        int top = 36;
        for (const auto& row : rows) {
            t.controls.push_back({IDC_STATIC, Kind::LText, QString::fromLatin1(row.label), QRect(10, top, 72, 8)});
            t.controls.push_back({row.id, Kind::LText, QString(), QRect(84, top, 142, 8)});
            top += 11;
        }
        t.controls.push_back({IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(93, 124, 50, 14)});
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

std::string YemHardwareVersionText(std::uint16_t version, const std::string& reportedText)
{
    if (version > kHighestNumberedVersion)
        return UnknownWhenEmpty(reportedText);
    char digits[8];
    // %X drops leading zeros, so the length tells one major digit from two; 16 bits give at most
    // four digits, which fit the buffer with their null.
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(version));
    const std::string hex = digits;
    std::string number = kHardwarePartNumber;
    // The major digits go to 8 and 9, the minor ones to 13 and 14; a minor "0x" shows its second
    // digit alone.
    const auto placeMinor = [&number](char first, char second) {
        if (first == '0') {
            number[13] = second;
        } else {
            number[13] = first;
            number[14] = second;
        }
    };
    // 0x123 prints as "123" and gives YEM9700-01-HW230. 0x1204 takes the four-digit branch and
    // gives YEM9700-12-HW400: the minor "04" puts its 4 at 13 and leaves the 0 at 14.
    if (hex.size() == 3) {
        number[9] = hex[0];
        placeMinor(hex[1], hex[2]);
    } else if (hex.size() == 4) {
        number[8] = hex[0];
        number[9] = hex[1];
        placeMinor(hex[2], hex[3]);
    } else {
        // One or two digits, so versions 0 to 0xFF, hold no major part; the reported text is not
        // used for them.
        return ConsoleString(kUnknown);
    }
    return number;
}

bool AboutGesture::OnDoubleClick(Click click)
{
    static constexpr Click kOrder[] = {Click::Left, Click::Right, Click::Right, Click::Right,
                                       Click::Left, Click::Right, Click::Left};
    // The click that breaks the order is not counted as a new first one: after L L the count is 0,
    // not 1, and the gesture needs another L to begin.
    if (click != kOrder[m_count]) {
        m_count = 0;
        return false;
    }
    // Index 6 is the last entry of kOrder. Testing it before the increment keeps the count within
    // the array.
    if (m_count == 6) {
        m_count = 0;
        return true;
    }
    ++m_count;
    return false;
}

void ApplyLogStateFile(const std::string& path)
{
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return;
    std::string line;
    // The whole line must match. The flag is inverted, not set, so applying the same file a second
    // time brings back the earlier state.
    if (file.ReadString(line) && line == "log=active")
        ActivityLogTrace_G = !ActivityLogTrace_G;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    BuildDialog(*this, Template());
    QFont bold = font();
    bold.setBold(true);
    FindControl(*this, IDC_ABOUT_PRODUCT)->setFont(bold);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &QDialog::accept);
    FillValues();
}

CAboutDlg::~CAboutDlg()
{
    // A box destroyed while still shown gets no hideEvent of this class, since the base
    // destructors no longer reach its overrides; without this call the global pointer would
    // dangle.
    ForgetWhileOpen();
}

void CAboutDlg::FillValues()
{
    const auto set = [this](int id, const std::string& text) {
        auto* label = FindControl<QLabel>(*this, id);
        label->setWordWrap(false);
        label->setText(QString::fromStdString(text));
        return label;
    };
    set(IDC_ABOUT_PRODUCT, kProductLine);
    set(IDC_ABOUT_VERSION, kVersionLine);

    // A negative number means the console has none, and then the role shows as unknown too,
    // whatever m_bMasterConsole holds.
    const int console = CMiscVariables::m_iConsoleId;
    set(IDC_ABOUT_CONSOLE_ID, console < 0 ? ConsoleString(kUnknown) : std::to_string(console));
    set(IDC_ABOUT_CONSOLE_ROLE, ConsoleString(console < 0                        ? kUnknown
                                              : CMiscVariables::m_bMasterConsole ? kMasterConsole
                                                                                 : kSlaveConsole));
    QLabel* user = set(IDC_ABOUT_USER_NAME, CMiscVariables::m_csUserName);
    // A name too long for its line can still be read whole in the tooltip.
    if (QFontMetrics(font()).horizontalAdvance(user->text()) > user->width())
        user->setToolTip(user->text());
    set(IDC_ABOUT_DATABASE_REVISION, UnknownWhenEmpty(CMiscVariables::m_csDatabaseRevision));
    set(IDC_ABOUT_ZUR_VERSION, UnknownWhenEmpty(CMiscVariables::m_csZurSoftwareVersion));
    set(IDC_ABOUT_YEM_SOFTWARE, UnknownWhenEmpty(CMiscVariables::m_csYemSoftwareNumber));
    set(IDC_ABOUT_YEM_HARDWARE,
        YemHardwareVersionText(CMiscVariables::m_wYemHardwareVersion, CMiscVariables::m_csYemHardwareText));
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    pDlg_CAboutDlg_G = this;
    SetProgramDialog(ProgramDialog::CAboutDlg, this);
}

void CAboutDlg::hideEvent(QHideEvent* event)
{
    ForgetWhileOpen();
    QDialog::hideEvent(event);
}

void CAboutDlg::ForgetWhileOpen()
{
    // Hiding and then destroying the box calls this twice, and the second call ends here. The test
    // also keeps one box from removing the registration of another that was shown after it.
    if (pDlg_CAboutDlg_G != this)
        return;
    pDlg_CAboutDlg_G = nullptr;
    SetProgramDialog(ProgramDialog::CAboutDlg, nullptr);
}

void CAboutDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // Other buttons go to the base class and leave the gesture's count as it is.
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        QDialog::mouseDoubleClickEvent(event);
        return;
    }
    const auto click = button == Qt::LeftButton ? AboutGesture::Click::Left : AboutGesture::Click::Right;
    if (m_gesture.OnDoubleClick(click))
        ApplyLogStateFile(kLogStateFile);
}

void CAboutDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        PostHelpTopic(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}
