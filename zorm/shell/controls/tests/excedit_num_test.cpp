#include "support/widgets/windowmessage.h"
#include "testing/log_capture.h"
#include "testing/widgets/context_menu.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/numeric_rules.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QValidator>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace excedit_num_test {

namespace {

using numeric_edit::EditState;

// The controls with their beeps written into a shared list of what happened.
template <typename Edit>
class Recording : public Edit {
public:
    explicit Recording(std::vector<std::string>* events = nullptr, QWidget* parent = nullptr)
        : Edit(parent), m_events(events)
    {
    }
    int beeps = 0;

protected:
    void Beep() override
    {
        ++beeps;
        if (m_events)
            m_events->push_back("beep");
    }

private:
    std::vector<std::string>* m_events;
};

using SignedEdit = Recording<ExCEditNum>;
using UnsignedEdit = Recording<ExCEditNumUnsigned>;

void Press(QWidget& edit, Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &release);
}

// Types the characters one key at a time ("\b" is Backspace) and answers the text.
QString Type(QLineEdit& edit, const QString& characters)
{
    for (const QChar c : characters) {
        if (c == u'\b')
            Press(edit, Qt::Key_Backspace, QStringLiteral("\b"));
        else
            Press(edit, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
    }
    return edit.text();
}

// A one-decimal control of -40.0 to 60.0.
void SetUpTemperature(ExCEditNum& edit)
{
    edit.SetDecimals(1);
    edit.SetRange(-40, 60);
}

TEST(NumericRules, SignedValuesAreWrittenAndReadBack)
{
    struct Case {
        std::int32_t value;
        bool hex;
        std::uint8_t decimals;
        bool leadingZeros;
        int limit;
        std::u16string text;
    };
    const Case cases[] = {
        {125, false, 1, false, 5, u"12.5"},   {5, false, 1, false, 5, u".5"},
        {-5, false, 1, false, 5, u"-.5"},     {0, false, 1, false, 5, u"0"},
        {-125, false, 1, false, 5, u"-12.5"}, {7, false, 2, false, 5, u".07"},
        {42, false, 0, true, 4, u"0042"},     {0xAB, true, 0, false, 4, u"AB"},
        // Negative values in hex mode are their 32-bit two's complement.
        {-1, true, 0, false, 8, u"FFFFFFFF"}, {-0x10, true, 0, false, 8, u"FFFFFFF0"},
        {-2147483647 - 1, false, 0, false, 11, u"-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        numeric_edit::SignedSettings settings;
        settings.hex = c.hex;
        settings.decimals = c.decimals;
        settings.leadingZeros = c.leadingZeros;
        settings.textLimit = c.limit;
        EXPECT_EQ(numeric_edit::SignedValueText(c.value, settings), c.text);
        EXPECT_EQ(numeric_edit::ParseSigned(c.text, settings), c.value);
    }
    // Missing fraction digits count as zero; reading stops at the first other character.
    EXPECT_EQ(numeric_edit::ParseSigned(u"12", false, 1), 120);
    EXPECT_EQ(numeric_edit::ParseSigned(u"12.", false, 1), 120);
    EXPECT_EQ(numeric_edit::ParseSigned(u"", false, 1), 0);
    EXPECT_EQ(numeric_edit::ParseSigned(u"-", false, 0), 0);
    EXPECT_EQ(numeric_edit::ParseSigned(u"12x4", false, 0), 12);
    EXPECT_EQ(numeric_edit::ParseSigned(u"99999999999", false, 0), 2147483647);
}

TEST(ExCEditNum, RangeDefaultAndValidity)
{
    SignedEdit edit;
    SetUpTemperature(edit);
    EXPECT_EQ(edit.maxLength(), 4);
    edit.SetDefaultValue(-55, true);
    EXPECT_EQ(edit.text(), QStringLiteral("-4.0"));
    EXPECT_EQ(edit.GetDefaultValue(), -40);
    EXPECT_EQ(edit.GetValue(), -40);

    struct Case {
        const char* text;
        int step;
        bool valid;
    };
    const Case cases[] = {
        {"-4.0", 1, true}, {"-3.9", 1, true},  {"6.1", 1, false}, {"6.0", 1, true},   {"-3.5", 5, true},
        {"-3.9", 5, false}, {".", 1, false},   {"-", 1, false},   {"-0", 1, false},   {"0.0", 1, false},
        {"0", 1, true},    {"-4.1", 1, false}, {"-3.9", 0, true}, {"-3.5", -5, true}, {"-3.9", -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit.SetStep(c.step);
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit.IsValid(), c.valid);
    }
    edit.clear();
    EXPECT_FALSE(edit.IsValid());
    edit.setEnabled(false);
    EXPECT_TRUE(edit.IsValid());
    edit.setText(QStringLiteral("-"));
    EXPECT_FALSE(edit.IsValid());
}

TEST(ExCEditNum, TypingKeepsTheValueInRange)
{
    SignedEdit edit;
    SetUpTemperature(edit);
    EXPECT_EQ(Type(edit, QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_EQ(edit.GetValue(), 50);
    // 57.0 is above the maximum: the old value comes back, written in full.
    EXPECT_EQ(Type(edit, QStringLiteral("7")), QStringLiteral("5.0"));
    EXPECT_EQ(edit.GetValue(), 50);
    EXPECT_EQ(edit.cursorPosition(), 3);

    SignedEdit negative;
    SetUpTemperature(negative);
    EXPECT_EQ(Type(negative, QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_FALSE(negative.IsValid());
    EXPECT_EQ(Type(negative, QStringLiteral("3.5")), QStringLiteral("-3.5"));
    EXPECT_TRUE(negative.IsValid());
    EXPECT_EQ(negative.beeps, 0);
    // -5 means -5.0, below the minimum whatever follows: the old value (0) is shown.
    negative.clear();
    EXPECT_EQ(Type(negative, QStringLiteral("-5")), QStringLiteral("0"));

    SignedEdit whole;
    whole.SetRange(0, 250);
    EXPECT_EQ(whole.maxLength(), 3);
    EXPECT_EQ(Type(whole, QStringLiteral("260")), QStringLiteral("26"));
    EXPECT_EQ(whole.beeps, 0);
    whole.setText(QStringLiteral("5"));
    whole.setCursorPosition(0);
    EXPECT_EQ(Type(whole, QStringLiteral("0")), QStringLiteral("5"));
    EXPECT_EQ(whole.beeps, 1);
    whole.setCursorPosition(1);
    EXPECT_EQ(Type(whole, QStringLiteral(".-a")), QStringLiteral("5"));
    EXPECT_EQ(whole.beeps, 4);
}

TEST(ExCEditNum, DecimalsAndLeadingZerosFollowTheCaret)
{
    // The DC current fields: -12.5 to 12.5 in steps of 0.5.
    SignedEdit current;
    current.SetDecimals(1);
    current.SetRange(-125, 125);
    current.SetStep(5);
    EXPECT_EQ(current.maxLength(), 5);
    current.SetDefaultValue(55, true);
    EXPECT_EQ(current.text(), QStringLiteral("5.5"));
    current.setText(QStringLiteral("12.5"));
    current.setCursorPosition(4);
    EXPECT_EQ(Type(current, QStringLiteral("0")), QStringLiteral("12.5"));  // the fraction is full
    EXPECT_EQ(Type(current, QStringLiteral("3")), QStringLiteral("12.5"));
    EXPECT_EQ(current.beeps, 2);
    current.clear();
    EXPECT_EQ(Type(current, QStringLiteral("13")), QStringLiteral("1.0"));
    // Typing over a selected point puts a new one in its place.
    current.setText(QStringLiteral("1.0"));
    current.setSelection(1, 1);
    EXPECT_EQ(Type(current, QStringLiteral(".")), QStringLiteral("1.0"));

    // A lone zero before the caret gives way to the digit typed after it; a refused key keeps it.
    SignedEdit count;
    count.SetRange(0, 1500);
    count.setText(QStringLiteral("0"));
    count.setCursorPosition(1);
    EXPECT_EQ(Type(count, QStringLiteral("-")), QStringLiteral("0"));
    EXPECT_EQ(count.beeps, 1);
    EXPECT_EQ(Type(count, QStringLiteral("7")), QStringLiteral("7"));
    count.setText(QStringLiteral("150"));
    count.setCursorPosition(3);
    EXPECT_EQ(Type(count, QStringLiteral("2")), QStringLiteral("150"));

    // A value that can still grow into the range stays, invalid until it does.
    SignedEdit twoDigits;
    twoDigits.SetRange(10, 99);
    EXPECT_EQ(Type(twoDigits, QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_FALSE(twoDigits.IsValid());
    EXPECT_EQ(Type(twoDigits, QStringLiteral("5")), QStringLiteral("55"));
    EXPECT_TRUE(twoDigits.IsValid());
    // Backspace over a selection removes the selection only.
    twoDigits.setSelection(1, 1);
    EXPECT_EQ(Type(twoDigits, QStringLiteral("\b")), QStringLiteral("5"));
    EXPECT_EQ(twoDigits.beeps, 0);
    // A backspace that empties the control beeps.
    EXPECT_EQ(Type(twoDigits, QStringLiteral("\b")), QString());
    EXPECT_EQ(twoDigits.beeps, 1);

    SignedEdit padded;
    padded.SetRange(0, 999);
    padded.SetLeadingZeros(true);
    padded.SetDefaultValue(7, true);
    EXPECT_EQ(padded.text(), QStringLiteral("007"));
    padded.selectAll();
    EXPECT_EQ(Type(padded, QStringLiteral("0")), QStringLiteral("0"));
    // Leading zeros give way to negative ranges and decimals.
    padded.SetRange(-5, 5);
    padded.SetDefaultValue(3, true);
    EXPECT_EQ(padded.text(), QStringLiteral("3"));
}

TEST(ExCEditNum, HexModeAndOverlongValues)
{
    SignedEdit hex;
    hex.SetHexMode(true);
    hex.SetRange(0, 0xFFF);
    EXPECT_EQ(hex.maxLength(), 3);
    EXPECT_EQ(Type(hex, QStringLiteral("a1g")), QStringLiteral("a1"));
    EXPECT_EQ(hex.GetValue(), 0xA1);
    hex.SetDefaultValue(0x1F, false);
    EXPECT_EQ(hex.GetDefaultValue(), 0x1F);
    hex.SetHexDigitsAtoE(true);
    hex.clear();
    EXPECT_EQ(Type(hex, QStringLiteral("fE")), QStringLiteral("E"));
    hex.SetHexMode(false);
    EXPECT_EQ(hex.GetAllowedChars(), QStringLiteral("0123456789"));

    // A validator on the control sees typed text: here it writes letters in upper case and
    // refuses a text holding a "B".
    class UpperCaseWithoutB : public QValidator {
    public:
        using QValidator::QValidator;
        State validate(QString& input, int& /*position*/) const override
        {
            input = input.toUpper();
            return input.contains(u'B') ? Invalid : Acceptable;
        }
    };
    SignedEdit validated;
    validated.SetHexMode(true);
    validated.SetRange(0, 0xFFF);
    validated.setValidator(new UpperCaseWithoutB(&validated));
    EXPECT_EQ(Type(validated, QStringLiteral("ab")), QStringLiteral("A"));
    EXPECT_EQ(validated.beeps, 1);

    const test_util::LogCapture log;
    SignedEdit small;
    small.SetRange(0, 250);
    small.SetValue(1000);
    EXPECT_TRUE(log.contains("strValue.GetLength() <= static_cast<long>(GetLimitText())"));
}

TEST(ExCEditNum, DeleteAndPasteFollowTheTypingRules)
{
    SignedEdit edit;
    SetUpTemperature(edit);
    edit.setText(QStringLiteral("5.0"));
    edit.setCursorPosition(1);
    // Deleting the point leaves 50.0 tenths above the maximum; it is written again from itself.
    Press(edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("5.0"));

    SignedEdit count;
    count.SetRange(0, 250);
    QApplication::clipboard()->setText(QStringLiteral("2a5-0"));
    Press(count, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(count.text(), QStringLiteral("250"));
    EXPECT_EQ(count.beeps, 1);  // one for all the refused characters
    // Pasted digits past the maximum are undone as typed ones would be.
    count.clear();
    QApplication::clipboard()->setText(QStringLiteral("999"));
    Press(count, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(count.text(), QStringLiteral("99"));

    // The context menu's Paste goes the same way.
    count.clear();
    QApplication::clipboard()->setText(QStringLiteral("1x2"));
    ASSERT_TRUE(PasteFromContextMenu(count));
    EXPECT_EQ(count.text(), QStringLiteral("12"));
    EXPECT_FALSE(count.acceptDrops());
}

TEST(ExCEditNum, TheEditingKeysSelectCopyCutPasteAndUndo)
{
    SignedEdit count;
    count.SetRange(0, 250);
    count.SetDefaultValue(125, true);
    // Ctrl+A and Ctrl+C: the whole value on the clipboard, nothing refused.
    Press(count, Qt::Key_A, QString(), Qt::ControlModifier);
    EXPECT_EQ(count.selectedText(), QStringLiteral("125"));
    QApplication::clipboard()->clear();
    Press(count, Qt::Key_C, QString(), Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("125"));
    // Ctrl+V over the selection types the clipboard; the refused characters are dropped.
    QApplication::clipboard()->setText(QStringLiteral("2x0"));
    Press(count, Qt::Key_A, QString(), Qt::ControlModifier);
    Press(count, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(count.text(), QStringLiteral("20"));
    EXPECT_EQ(count.beeps, 1);
    // Ctrl+X: the selection goes to the clipboard and what is left follows the Delete key's rule.
    count.setSelection(1, 1);
    Press(count, Qt::Key_X, QString(), Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0"));
    EXPECT_EQ(count.text(), QStringLiteral("2"));
    // Ctrl+Z takes the user's changes back one at a time, as the view hears of any edit.
    int edits = 0;
    QObject::connect(&count, &QLineEdit::textEdited, [&edits] { ++edits; });
    Press(count, Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(count.text(), QStringLiteral("20"));
    Press(count, Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(count.text(), QStringLiteral("125"));
    EXPECT_EQ(edits, 2);
    // A text the program sets is not undone.
    count.SetValue(7);
    Press(count, Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(count.text(), QStringLiteral("7"));
    EXPECT_EQ(count.beeps, 1) << "no editing key beeps";
}

TEST(ExCEditNumUnsigned, HexDecimalAndLeadingZeros)
{
    UnsignedEdit hex;
    hex.EnableHexMode();
    hex.SetRange(0x10, 0xFFF, 2);
    EXPECT_EQ(hex.maxLength(), 3);
    hex.SetDefaultValue(5);
    EXPECT_EQ(hex.text(), QStringLiteral("10"));
    hex.EnableLeadingZeros();
    hex.SetDefaultValue(5);
    EXPECT_EQ(hex.text(), QStringLiteral("010"));
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {Case{"0F", false}, Case{"A0", true}, Case{"F", false}, Case{"FFF", true}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        hex.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(hex.IsValid(), c.valid);
    }
    hex.setEnabled(false);
    hex.clear();
    EXPECT_TRUE(hex.IsValid());

    UnsignedEdit decimal;
    decimal.SetRange(1, 500, 1);
    EXPECT_EQ(Type(decimal, QStringLiteral("600")), QStringLiteral("60"));
    EXPECT_EQ(Type(decimal, QStringLiteral(".")), QStringLiteral("60"));
    decimal.setCursorPosition(0);
    EXPECT_EQ(Type(decimal, QStringLiteral("0")), QStringLiteral("60"));
    EXPECT_EQ(decimal.beeps, 2);

    // Unit IDs: five characters with leading zeros.
    UnsignedEdit unit;
    unit.SetRange(1, 61439, 5);
    unit.EnableLeadingZeros();
    unit.SetDefaultValue(1);
    EXPECT_EQ(unit.text(), QStringLiteral("00001"));
    EXPECT_TRUE(unit.IsValid());
    unit.setText(QStringLiteral("0001"));
    EXPECT_FALSE(unit.IsValid());
    unit.selectAll();
    EXPECT_EQ(Type(unit, QStringLiteral("61440")), QStringLiteral("06144"));
    EXPECT_EQ(unit.selectedText(), QStringLiteral("0614"));
    // Delete leaves a value below the range with fewer characters alone; it is only invalid.
    unit.setCursorPosition(0);
    Press(unit, Qt::Key_Delete);
    EXPECT_EQ(unit.text(), QStringLiteral("6144"));
    EXPECT_FALSE(unit.IsValid());
}

TEST(ExCEditNumUnsigned, DtmfDigits)
{
    UnsignedEdit dtmf;
    dtmf.EnableDtmfMode();
    dtmf.SetRange(0, 0xFFFF, 4);
    EXPECT_EQ(dtmf.maxLength(), 4);
    EXPECT_FALSE(dtmf.IsHexMode());
    dtmf.SetDtmfDefaultValue(0x9E0F, 4);
    EXPECT_EQ(dtmf.text(), QStringLiteral("9*0#"));
    EXPECT_EQ(dtmf.GetValue(), 0x9E0Fu);
    EXPECT_TRUE(dtmf.IsValid());
    dtmf.SetDtmfDefaultValue(0x12EF, 4);
    EXPECT_EQ(dtmf.GetValue(), 0x12EFu);

    dtmf.clear();
    EXPECT_EQ(Type(dtmf, QStringLiteral("*cE.")), QStringLiteral("*c"));
    EXPECT_EQ(dtmf.beeps, 2);
    EXPECT_EQ(dtmf.GetValue(), 0xECu);
    dtmf.setText(QStringLiteral("9*0"));
    EXPECT_FALSE(dtmf.IsValid());

    // A value over the maximum comes back as DTMF digits.
    UnsignedEdit limited;
    limited.EnableDtmfMode();
    limited.SetRange(0, 0x9FFF, 4);
    limited.SetDtmfDefaultValue(0x12, 4);
    limited.selectAll();
    EXPECT_EQ(Type(limited, QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(Type(limited, QStringLiteral("000")), QStringLiteral("0A00"));
    EXPECT_EQ(numeric_edit::DtmfText(0xE, 2), u"0*");
}

// A parent window that writes down the window messages it is sent.
class MessageParent : public QWidget {
public:
    explicit MessageParent(std::vector<std::string>* events) : m_events(events) {}

protected:
    bool event(QEvent* event) override
    {
        if (const WindowMessageEvent* message = WindowMessageEvent::From(event)) {
            m_events->push_back("message " + std::to_string(message->Message()));
            return true;
        }
        return QWidget::event(event);
    }

private:
    std::vector<std::string>* m_events;
};

TEST(ExCEditNumUnsigned, EnterTellsTheParentBeforeTheBeep)
{
    std::vector<std::string> events;
    MessageParent parent(&events);
    auto* edit = new UnsignedEdit(&events, &parent);
    edit->SetRange(0, 999, 1);
    edit->setText(QStringLiteral("12"));
    Press(*edit, Qt::Key_Return, QStringLiteral("\r"));
    const std::vector<std::string> expected{"message " + std::to_string(WM_APP_EDIT_RETURN), "beep"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

TEST(NumericEditControls, Screenshot)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* current = new ExCEditNum;
    current->SetDecimals(1);
    current->SetRange(-125, 125);
    current->SetDefaultValue(-125, true);
    auto* unit = new ExCEditNumUnsigned;
    unit->EnableLeadingZeros();
    unit->SetRange(1, 61439, 5);
    unit->SetDefaultValue(42);
    auto* dtmf = new ExCEditNumUnsigned;
    dtmf->EnableDtmfMode();
    dtmf->SetRange(0, 0xFFFF, 4);
    dtmf->SetDtmfDefaultValue(0x12EF, 4);
    for (auto [label, edit] : {std::pair<const char*, QLineEdit*>{"Current (mA)", current}, {"Unit ID", unit},
                               {"DTMF digits", dtmf}}) {
        layout->addWidget(new QLabel(QString::fromLatin1(label)));
        layout->addWidget(edit);
    }
    window.resize(220, 180);
    window.show();
    EXPECT_FALSE(SaveScreenshot(window, "zorm_numeric_edits").empty());
}

}  // namespace

}  // namespace excedit_num_test
