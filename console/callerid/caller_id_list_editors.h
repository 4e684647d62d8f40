// The in-place editors of the caller-ID list: a line edit for Alias (kind 0) and ID (kind 2), a
// drop-down list for Type (kind 1) and Channel (kind 3). Each is made for one cell with the
// row's values, shows them, and gives its value when the cell is left.
#pragma once

#include "console/callerid/caller_id_dialog.h"
#include "support/widgets/exccombobox.h"

#include <QLineEdit>

#include <cstdint>
#include <string>

class CallerIDDialog::CallerIDEditControl : public QLineEdit {
    Q_OBJECT

public:
    enum Kind { kAlias = 0, kId = 2 };
    static constexpr int kLongestAlias = 16;

    // The ID editor takes the characters and the length of the record's Type: none for a text
    // that is none of the twelve types.
    CallerIDEditControl(int kind, const CallerIDRecord& record, std::uint16_t languageId, QWidget* parent);

    int Kind() const { return m_kind; }
    std::string Value() const { return text().toStdString(); }

private:
    // Removes every character the editor does not take, typed or pasted.
    void KeepAccepted(const QString& text);

    int m_kind;
    std::string m_accepted;
};

class CallerIDDialog::CallerIDComboBox : public ExCComboBox {
    Q_OBJECT

public:
    enum Kind { kType = 1, kChannel = 3 };
    // The keys of the channel editor's two items that are no channel.
    static constexpr std::uint32_t kAllKey = 128;
    static constexpr std::uint32_t kLabelNotFoundKey = 129;
    static constexpr int kLeastVisibleItems = 15;

    CallerIDComboBox(int kind, const CallerIDRecord& record, std::uint16_t languageId, QWidget* parent);

    int Kind() const { return m_kind; }
    // The Type editor's fixed type text (empty with nothing chosen).
    std::string TypeValue() const;
    // The channel editor's channel: -1 for "All", -2 for nothing or "Label not found".
    int ChannelValue() const;

private:
    int m_kind;
};
