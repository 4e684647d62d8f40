// The numeric edit controls of the configuration editors: one-line edits that take only the
// characters of a number, undo in place an edit that leaves the range for good, and judge whether
// their text is a valid value. The editors call IsValid after every change to enable OK / Send
// Update. The controls never show a box: a refused key beeps.
//
// Pasted text goes in as if typed, one character at a time, so no text enters that typing could
// not make; text cannot be dropped into the controls, and they take no input method. Select all,
// copy and cut work as in any edit (what a cut leaves goes through the Delete key's rule), and
// undo takes back the user's changes one at a time, until the program next sets the text.
#pragma once

#include "support/widgets/excedit.h"
#include "zorm/shell/controls/numeric_rules.h"

#include <cstdint>
#include <functional>
#include <vector>


// What both numeric controls share: typed characters, pasted text and the Delete key go through
// the control's rules, and what the rules answer is shown.
class NumericEdit : public ExCEdit {
    Q_OBJECT

public:
    explicit NumericEdit(QWidget* parent = nullptr);

    // Types the text, one character at a time.
    void Paste(const QString& text) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void Beep() override;

    // The control's rule for a typed character, and for the text the Delete key left.
    virtual numeric_edit::KeyResult TypeChar(const numeric_edit::EditState& state, int code) const = 0;
    virtual numeric_edit::EditState AfterDelete(const numeric_edit::EditState& state) const = 0;
    // Enter belongs to the dialog unless a control takes it: it answers the character it types.
    virtual int TakeEnter() { return -1; }

    // The character filter of the edit control.
    bool Filters(int code) const;
    // Shows a state the control's program chose (not an edit by the user).
    void ShowState(const numeric_edit::EditState& state);

private:
    void Show(const numeric_edit::KeyResult& result);
    // Runs a change made by the user's key or paste; an undoable one that changed the text puts
    // the state before it on the undo list.
    void RunUserChange(const std::function<void()>& change, bool undoable);
    void Undo();

    std::vector<numeric_edit::EditState> m_undo;
    int m_userChanges = 0;
};

// A signed value, optionally with a fixed number of decimal places (with one, the value counts
// tenths: 125 is shown as 12.5), in decimal or hexadecimal, with optional leading zeros and a
// step that a valid value is a multiple of.
class ExCEditNum : public NumericEdit {
    Q_OBJECT

public:
    explicit ExCEditNum(QWidget* parent = nullptr);

    // Set the decimals before the range, which leaves room for the point.
    void SetDecimals(std::uint8_t decimals) { m_settings.decimals = decimals; }
    bool HasDecimals() const { return m_settings.decimals != 0; }
    // Sets the text limit to the longer of the two bounds' texts (plus the point). A negative
    // minimum lets a "-" be typed and turns leading zeros off.
    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    // Leading zeros only without negative input and without decimals.
    void SetLeadingZeros(bool on);
    // Hex mode adds A-F and a-f to the allowed characters; off leaves the digits alone.
    void SetHexMode(bool on);
    // Hex mode with the digits A-E only (F is kept for other uses).
    void SetHexDigitsAtoE(bool on);
    bool IsHexMode() const { return m_settings.hex; }
    void SetStep(int step) { m_settings.step = step; }
    int GetStep() const { return m_settings.step; }

    // Stores the value, brought into the range, as the default text; `show` puts it in the control.
    void SetDefaultValue(int value, bool show);
    // The value of the default text, read in the control's radix.
    int GetDefaultValue() const;
    // Shows a value as it is (no clamping) with the caret at the end. A text longer than the
    // control's limit is logged.
    void SetValue(int value);
    int GetValue() const;

    // Invalid: an empty enabled control, the texts "." and "-", and in an enabled control "0.0"
    // or "-0", a value out of range or off the step. A disabled control is otherwise valid.
    bool IsValid() const override;

protected:
    numeric_edit::KeyResult TypeChar(const numeric_edit::EditState& state, int code) const override;
    numeric_edit::EditState AfterDelete(const numeric_edit::EditState& state) const override;

private:
    numeric_edit::SignedSettings Settings() const;

    numeric_edit::SignedSettings m_settings;
};

// An unsigned value in decimal, hexadecimal or DTMF digits, with optional leading zeros and a
// minimum number of characters. Enter tells the parent window (WM_APP_EDIT_RETURN, sent at once
// with SendWindowMessage) before the key is refused; the hex-edit grid ends its cell edit on it.
class ExCEditNumUnsigned : public NumericEdit {
    Q_OBJECT

public:
    explicit ExCEditNumUnsigned(QWidget* parent = nullptr);

    // Set the mode first: the text limit is the longer of the bounds' texts in the mode's radix.
    // `minChars` counts when it lies between the length of the minimum's text and the limit, else
    // the minimum's text sets it.
    void SetRange(std::uint32_t min, std::uint32_t max, std::uint32_t minChars);
    void GetRange(std::uint32_t& min, std::uint32_t& max) const;
    void EnableLeadingZeros() { m_settings.leadingZeros = true; }
    void EnableHexMode();
    void SetHexDigitsAtoE();
    bool IsHexMode() const { return m_settings.hex; }
    // One DTMF digit per hexadecimal digit: 0-9, A-D, "*" for E and "#" for F, with leading zeros.
    void EnableDtmfMode();

    // Stores the value, brought into the range, as the default text and shows it (as DTMF digits
    // in DTMF mode).
    void SetDefaultValue(std::uint32_t value);
    // The same for a DTMF value written with `digits` characters.
    void SetDtmfDefaultValue(std::uint32_t value, std::uint8_t digits);
    // Shows a value as it is (no clamping) and selects it up to the end of the text limit.
    void SetValue(std::uint32_t value);
    std::uint32_t GetValue() const;

    // Invalid: an empty enabled control, the texts "." and "-", and in an enabled control a value
    // out of range or a text shorter than the minimum number of characters.
    bool IsValid() const override;

protected:
    numeric_edit::KeyResult TypeChar(const numeric_edit::EditState& state, int code) const override;
    numeric_edit::EditState AfterDelete(const numeric_edit::EditState& state) const override;
    int TakeEnter() override;

private:
    numeric_edit::UnsignedSettings Settings() const;
    std::uint32_t Clamped(std::uint32_t value) const;

    numeric_edit::UnsignedSettings m_settings;
};
