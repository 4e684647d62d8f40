#include "zorm/shell/help_info_dlg.h"

#include "platform/message_target.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <initializer_list>
#include <string_view>

namespace {

using Kind = DialogControlKind;

constexpr int kConnectionDisplayTool = 1;
constexpr int kConnectionModifyTool = 2;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kStepIndent = "   ";
constexpr std::string_view kChoiceIndent = "       ";

// Builds a text of paragraphs and step lists; it holds at least one line when Text is asked.
class HelpText {
public:
    HelpText& Paragraph(std::string_view text)
    {
        StartParagraph();
        Line(text);
        return *this;
    }
    // A heading followed by its steps; a step starting with "->" is a choice of the step above.
    HelpText& Steps(std::string_view heading, std::initializer_list<std::string_view> steps)
    {
        StartParagraph();
        Line(heading);
        for (const std::string_view step : steps)
            Line(std::string(step.starts_with("->") ? kChoiceIndent : kStepIndent).append(step));
        return *this;
    }
    // The last line has no line end.
    std::string Text() const { return m_text.substr(0, m_text.size() - kLineEnd.size()); }

private:
    void StartParagraph()
    {
        if (!m_text.empty())
            m_text += kLineEnd;
    }
    void Line(std::string_view line)
    {
        m_text += line;
        m_text += kLineEnd;
    }

    std::string m_text;
};

std::string ConnectionDisplayText()
{
    return HelpText()
        .Paragraph("Display Connections is a tool to display and/or modify audio connections on the ZUR.  This can be "
                   "done according to 'Normal' connections (Digital Switch with DSP buses) or according to 'DSP only' "
                   "connections (input and ouptut on the DSP chip).  Using 'Normal' allows the connections database "
                   "on the 860 to stay synchronised with the DSP.")
        .Paragraph("There are two types of connections: single or conference.  A single connection is when a source is "
                   "connected to a single destination.  The DSP is involved when the gain is other than 0 dB, and in "
                   "conference connections which contains more than two entities (including tones and VoxDectect).  "
                   "Conferences are maintained at the DSP but controlled by the 860.")
        .Paragraph("On the digital switch, a source may have multiple destinations; however each destination can only "
                   "have one source.  The DSP allows multiple sources to multiple destinations.  Each bus has its own "
                   "range of timeslots.")
        .Steps("Here are the steps to list connections:",
               {"1 - Select a console.", "2 - Select the direction.",
                "-> 'Destination' : connections to the given bus and timeslot",
                "-> 'Source' : connections from the given bus and timeslot",
                "-> 'Both' : connections to and from the given bus and timeslot",
                "-> 'List All' : list all audio connections", "3 - Select the connection type.",
                "4 - Select a bus.", "5 - Enter a timeslot for the given bus.", "6 - Click the 'Get List' button."})
        .Paragraph("All the connections received from this request will populate the table below with the following "
                   "information: Source bus, Source timeslot, Destination bus, Destination timeslot and the Gain.")
        .Paragraph("To clear the list simply click the 'Clear List' button.")
        .Paragraph("Pressing the 'Debug Connection' button will open the Modify Connection dialog.  If a connection was "
                   "highlighted in the connections list, its information will be transfered to the modify dialog "
                   "otherwise the default values are used.")
        .Text();
}

std::string ConnectionModifyText()
{
    return HelpText()
        .Paragraph("This dialog allows us to add, modify or delete connections.")
        .Steps("Here are the steps to add a connection:",
               {"1 - Select the 'Connect' operation type.", "2 - Select the connection type.",
                "3 - Select the source bus and timeslot.", "4 - Select the destination bus and timeslot.",
                "5 - Select the gain.", "6 - Click OK."})
        .Paragraph("If there is already a connection between these timeslots, this will modify the gain of the "
                   "existing connection.")
        .Steps("Here are the steps to delete a connection:",
               {"1 - Select the 'Disconnect' operation type.", "2 - Select the connection type.",
                "3 - Select the source bus and timeslot.", "4 - Select the destination bus and timeslot.",
                "5 - Click OK."})
        .Text();
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = HelpInfoDlg::IDD;
        t.size = QSize(320, 220);
        t.caption = QStringLiteral("Help and Information");
        const auto edit = [](QWidget* parent) -> QWidget* {
            auto* text = new QPlainTextEdit(parent);
            text->setReadOnly(true);
            text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return text;
        };
        t.controls = {
            {HelpInfoDlg::IDC_HELP_INFO_EDIT, Kind::Edit, QString(), QRect(7, 7, 306, 184), true, true, edit},
            {IDCANCEL, Kind::DefPushButton, QStringLiteral("Done"), QRect(135, 199, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

std::string HelpInfoText(int tool)
{
    switch (tool) {
    case kConnectionDisplayTool:
        return ConnectionDisplayText();
    case kConnectionModifyTool:
        return ConnectionModifyText();
    default:
        return "Desired information is unavailable.";
    }
}

HelpInfoDlg::HelpInfoDlg(int tool, QWidget* parent, platform::MessageTarget* parentTarget)
    : QDialog(parent), m_parentTarget(parentTarget)
{
    BuildDialog(*this, Template());
    FindControl<QPlainTextEdit>(*this, IDC_HELP_INFO_EDIT)->setPlainText(QString::fromStdString(HelpInfoText(tool)));
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &HelpInfoDlg::reject);
}

void HelpInfoDlg::reject()
{
    if (m_parentTarget && !m_parentTarget->Post(kDoneMessage, 0, 0))
        SYSERR_PRINT(4, "The help dialog could not tell its parent that it closes.");
    QDialog::reject();
}
