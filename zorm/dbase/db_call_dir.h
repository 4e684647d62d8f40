// The call director of a console's position audio box: its type, its audio interface and whether
// the selected radio moves to the speaker. The record is reached through a stored pointer of the
// audio box record and lies right after it in the image.
#pragma once

#include "zorm/dbase/db_object.h"

#include <cstdint>

class DbCallDir : public DbRObject {
public:
    // Call director types ("Type:").
    enum : int { kTypeNone = 0, kTypeBasic = 1, kTypeEnhanced = 2 };
    // Audio interfaces ("Interface:").
    enum : int { kInterface600Ohms = 0, kInterfaceHandset = 1 };

    DbCallDir();
    DbCallDir(const DbCallDir&) = default;
    DbCallDir& operator=(const DbCallDir&) = default;
    ~DbCallDir() override = default;

    // Type, interface and the speaker flag, one byte each, in every schema from 2.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return false; }

    bool operator==(const DbCallDir& other) const;
    bool operator!=(const DbCallDir& other) const { return !(*this == other); }

    // 0 None, 1 Basic, 2 Enhanced; an Enhanced call director takes a network audio timeslot.
    int m_eType = kTypeNone;
    // 0 "600 Ohms", 1 "Handset".
    std::uint8_t m_byInterface = kInterfaceHandset;
    // "Switch Radio to Speaker".
    int m_bSwitchRadioToSpeaker = 0;
};
