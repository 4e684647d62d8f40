/*
 * Converts operator console records and their nested parts between memory and the byte images of
 * several schemas, and computes where single parts lie in an image. A Serialize method handles
 * both directions: IsStoring picks writing or reading, and the two branches must move the same
 * bytes in the same order. DbConsole::Serialize chooses the older or the current record layout by
 * the buffer's schema and advances a console position kept in the buffer's conversion state, so
 * consoles have to pass through in slot order. The offset functions start from GetImageOffset and
 * add block sizes, which must stay in step with what the Serialize methods write. An offset of 0
 * means that there is none.
 */
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_call_dir.h"
#include "zorm/dbase/support_prev_db.h"

#include <vector>

namespace {

// Raising MAX_DBASE_SCHEMA moves schema 9 into the 36-byte branch of GetSchemaSize and gives it
// the trailer in SerializeCurrent, while GetImageOffset would still step by 149 for it.
constexpr std::uint32_t kCurrentSchema = MAX_DBASE_SCHEMA;

// The bytes that the older console record holds after its settings: four constants and ten
// bytes 255, written as they are and skipped on read.
constexpr std::uint8_t kOlderConstants[] = {0, 0, 3, 2};
constexpr int kOlderFillers = 10;
// Has to equal the four constants plus the ten fillers, because the reader skips in one step what
// the writer puts out in two loops.
constexpr int kOlderSkipped = 14;
// The sim-select entries an older console record is written with.
constexpr std::uint32_t kOlderSimSelects = 11;
// Schema 2 stores this byte in the external pager and two zero bytes in each I/O module.
constexpr std::uint8_t kSchema2PagerFiller = 1;

// Converts without masking or a range check: -1 would become 4294967295. A field has to hold 0 to
// 255 to come back from its one image byte unchanged.
std::uint32_t Byte(int value)
{
    return static_cast<std::uint32_t>(value);
}

// Accepts 0 to 35, so the 255 that stands for no console fails here, as does a negative number.
bool IsConsoleNumber(int n)
{
    return n >= 0 && n < DbConsole::MAX_NUM_CONSOLES;
}

}  // namespace

// --- DbPeripheral ---

void DbPeripheral::SetDefaults()
{
    m_nType = kTypeEmpty;
    m_bGen2 = 1;
    m_nModel = kModelAnalog;
    m_nDualModel = kModelNone;
    // The flag starts at 255, neither fitted nor cleared, so a test for the dual part has to
    // compare with 1 and not merely with nonzero.
    m_bDual = 255;
    m_nCircuit1 = kNotSet;
    m_nCircuit2 = kNotSet;
    m_nCircuit3 = kNotSet;
    m_nCircuit4 = kNotSet;
}

std::uint32_t DbPeripheral::GetSchemaSize(std::uint32_t schema)
{
    // One byte for each entry of the field list in Serialize. A new field changes this size and
    // with it the console block of 150 or 149 bytes that GetImageOffset has built in.
    return HasLayout(schema) ? 9 : 0;
}

void DbPeripheral::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    // One list serves both directions, so writing and reading cannot drift apart. The order of its
    // entries is the order in the image; swapping two of them would misread images already stored.
    int* const fields[] = {&m_nType,     &m_bGen2,     &m_nModel,    &m_nDualModel, &m_bDual,
                           &m_nCircuit1, &m_nCircuit2, &m_nCircuit3, &m_nCircuit4};
    for (int* field : fields) {
        if (buffer.IsStoring())
            buffer.WriteByte(Byte(*field));
        else
            buffer.ReadByte(*field);
    }
}

bool DbPeripheral::operator==(const DbPeripheral& other) const
{
    return m_nType == other.m_nType && m_bGen2 == other.m_bGen2 && m_nModel == other.m_nModel &&
           m_nDualModel == other.m_nDualModel && m_bDual == other.m_bDual && m_nCircuit1 == other.m_nCircuit1 &&
           m_nCircuit2 == other.m_nCircuit2 && m_nCircuit3 == other.m_nCircuit3 && m_nCircuit4 == other.m_nCircuit4;
}

// --- DbOprModule ---

std::uint32_t DbOprModule::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    // Eight modules therefore take 32 bytes in schema 2 and 24 in the later schemas.
    return schema == 2 ? 4 : 3;
}

void DbOprModule::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(Byte(m_bUsed));
        buffer.WriteByte(m_byAddress);
        if (schema == 2) {
            buffer.WriteByte(0);
            buffer.WriteByte(0);
        } else {
            buffer.WriteByte(m_byForm);
        }
    } else {
        buffer.ReadByte(m_bUsed);
        buffer.ReadByte(m_byAddress);
        if (schema == 2)
            SkipBytes(buffer, 2);
        else
            buffer.ReadByte(m_byForm);
    }
}

// Compares the form even though schema 2 does not store it, so two modules can differ here and
// still give the same schema 2 bytes.
bool DbOprModule::operator==(const DbOprModule& other) const
{
    return m_bUsed == other.m_bUsed && m_byAddress == other.m_byAddress && m_byForm == other.m_byForm;
}

// --- DbExtPager ---

void DbExtPager::SetDefaults()
{
    m_bPresent = false;
    m_cInputLevel = 0;
    m_byDebounce = 2;
    m_bChnSteering = false;
    m_byChannel = 255;
    m_bFreqSteering = false;
    m_byFrequency = 0;
}

std::uint32_t DbExtPager::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    return schema == 2 ? 8 : 7;
}

std::uint32_t DbExtPager::GetSchemaOffset(int n, std::uint32_t schema)
{
    // Zero can stand for "no offset" because the lowest console record starts at 281. For console
    // 0 in schema 9 the audio box is at 385, and 385 + 35 + 3 puts the pager at 423; its seven
    // bytes end at 430, where console 1 begins.
    const std::uint32_t yem = DbConsole::GetYEMOffset(schema, n);
    if (yem == 0)
        return 0;
    // The pager follows the audio box record and its call director.
    Buffer sizes;
    // The sizes depend on the schema alone, so a buffer without an image is enough to ask for
    // them.
    sizes.SetDbSchema(schema);
    return yem + DbYEM().GetImageSize(sizes) + DbCallDir().GetImageSize(sizes);
}

void DbExtPager::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_bPresent);
        // The level is signed and goes out as its two's complement byte: -60 is stored as 196 and
        // read back into the signed field.
        buffer.WriteByte(static_cast<std::uint8_t>(m_cInputLevel));
        if (schema == 2)
            buffer.WriteByte(kSchema2PagerFiller);
        buffer.WriteByte(m_byDebounce);
        buffer.WriteByte(m_bChnSteering);
        buffer.WriteByte(m_byChannel);
        buffer.WriteByte(m_bFreqSteering);
        buffer.WriteByte(m_byFrequency);
    } else {
        buffer.ReadByte(m_bPresent);
        buffer.ReadByte(m_cInputLevel);
        if (schema == 2)
            SkipBytes(buffer, 1);
        buffer.ReadByte(m_byDebounce);
        buffer.ReadByte(m_bChnSteering);
        buffer.ReadByte(m_byChannel);
        buffer.ReadByte(m_bFreqSteering);
        buffer.ReadByte(m_byFrequency);
    }
}

bool DbExtPager::operator==(const DbExtPager& other) const
{
    return m_bPresent == other.m_bPresent && m_cInputLevel == other.m_cInputLevel &&
           m_byDebounce == other.m_byDebounce && m_bChnSteering == other.m_bChnSteering &&
           m_byChannel == other.m_byChannel && m_bFreqSteering == other.m_bFreqSteering &&
           m_byFrequency == other.m_byFrequency;
}

// --- DbConsole ---

DbConsole::DbConsole() : m_strName(kNameWidth)
{
    // The qualified name makes it plain that the constructor runs this class's version; a virtual
    // call made here would not reach an override in a derived class.
    DbConsole::SetDefaults();
}

void DbConsole::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "Csl";
    m_byChimeId = 0;
    m_bStatusEnDis = true;
    m_bDateTimeSetup = false;
    m_bChnAccessEnDis = false;
    m_bOtherCslsEnDis = false;
    m_cCOLineGain = 0;
    m_cPatchedCDGain = 0;
    m_bDualCOLines = false;
    m_byAllMuteTimeOut = 30;
    m_bSilentAllMute = true;
    m_PeripheralAr.SetNumOfObjs(kNumPeripherals);
    m_OprModuleAr.SetNumOfObjs(kNumOprModules);
    m_YEM.SetDefaults();
    m_ExtPager.SetDefaults();
}

// The defined flag counts too. A free slot written in an older schema reads back as defined, so it
// compares unequal to the original even if the other fields agree.
bool DbConsole::operator==(const DbConsole& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName && m_byChimeId == other.m_byChimeId &&
           m_bStatusEnDis == other.m_bStatusEnDis && m_bDateTimeSetup == other.m_bDateTimeSetup &&
           m_bChnAccessEnDis == other.m_bChnAccessEnDis && m_bOtherCslsEnDis == other.m_bOtherCslsEnDis &&
           m_cCOLineGain == other.m_cCOLineGain && m_cPatchedCDGain == other.m_cPatchedCDGain &&
           m_bDualCOLines == other.m_bDualCOLines && m_byAllMuteTimeOut == other.m_byAllMuteTimeOut &&
           m_bSilentAllMute == other.m_bSilentAllMute && m_PeripheralAr == other.m_PeripheralAr &&
           m_OprModuleAr == other.m_OprModuleAr && m_YEM == other.m_YEM && m_ExtPager == other.m_ExtPager;
}

std::uint32_t DbConsole::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema)) {
        SYSERR_PRINT(4, "%s", "");
        return 0;
    }
    if (IsOlder(schema))
        return 60;
    // The one byte of difference is the trailer that SerializeCurrent writes in schemas 5 to 8.
    return schema == kCurrentSchema ? 35 : 36;
}

std::uint32_t DbConsole::GetImageOffset(std::uint32_t schema, int n)
{
    if (!HasFixedLayout(schema)) {
        SYSERR_PRINT(4, "%s", "");
        return 0;
    }
    if (!SYSERR_CHECK(IsConsoleNumber(n)))
        return 0;
    // The step is the whole block of a console, not only its record. Console 2 starts at 281 + 2 *
    // 149 = 579 in schema 9 and at 285 + 2 * 150 = 585 in schema 7.
    const auto index = static_cast<std::uint32_t>(n);
    // The console pointer table follows the root and the system record; each console's block
    // follows it in slot order.
    switch (schema) {
    case 5:
    case 6:
        return 289 + 150 * index;
    case 7:
    case 8:
        return 285 + 150 * index;
    default:
        return 281 + 149 * index;
    }
}

namespace {

// Where console n's nested blocks begin, right behind its record; 0 without fixed offsets.
std::uint32_t NestedBlocksOffset(std::uint32_t schema, int n)
{
    // Tested before GetImageOffset is called, so asking for a part in an older schema answers 0
    // without the log entry that GetImageOffset would make.
    if (!HasFixedLayout(schema))
        return 0;
    const std::uint32_t record = DbConsole::GetImageOffset(schema, n);
    // A failed lookup stays 0. Adding the record size to it would give 35 or 36, which a caller
    // would take for a real offset.
    return record == 0 ? 0 : record + DbConsole::GetSchemaSize(schema);
}

std::uint32_t PeripheralBlockSize(std::uint32_t schema)
{
    return DbConsole::kNumPeripherals * DbPeripheral::GetSchemaSize(schema);
}

}  // namespace

std::uint32_t DbConsole::GetPeripheralOffset(std::uint32_t schema, int n, int k)
{
    const std::uint32_t nested = NestedBlocksOffset(schema, n);
    // A missing console ends the test first, so a wrong slot number is logged only when the
    // console itself has an offset.
    if (nested == 0 || !SYSERR_CHECK(k >= 0 && static_cast<std::uint32_t>(k) < kNumPeripherals))
        return 0;
    // Slot 2 of console 0 in schema 9 is at 281 + 35 + 2 * 9 = 334.
    return nested + DbPeripheral::GetSchemaSize(schema) * static_cast<std::uint32_t>(k);
}

std::uint32_t DbConsole::GetOprModuleOffset(std::uint32_t schema, int n, int k)
{
    const std::uint32_t nested = NestedBlocksOffset(schema, n);
    if (nested == 0 || !SYSERR_CHECK(k >= 0 && static_cast<std::uint32_t>(k) < kNumOprModules))
        return 0;
    // Modules start behind the full peripheral block, whether its slots are empty or not. Module 3
    // of console 1 in schema 9 is at 430 + 35 + 45 + 3 * 3 = 519.
    return nested + PeripheralBlockSize(schema) + DbOprModule::GetSchemaSize(schema) * static_cast<std::uint32_t>(k);
}

std::uint32_t DbConsole::GetYEMOffset(std::uint32_t schema, int n)
{
    const std::uint32_t nested = NestedBlocksOffset(schema, n);
    if (nested == 0)
        return 0;
    // Both blocks count at their full size: 316 + 45 + 24 = 385 for console 0 in schema 9.
    return nested + PeripheralBlockSize(schema) + kNumOprModules * DbOprModule::GetSchemaSize(schema);
}

void DbConsole::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // Returns before the position is advanced, so a schema without a console layout leaves the
    // number map position where it was.
    if (!HasLayout(schema)) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    if (IsOlder(schema))
        SerializeOlder(buffer);
    else
        SerializeCurrent(buffer);
    // The next console of the table takes the next position of the console number map.
    ++buffer.Conversion().consolePosition;
}

// Writes eight bytes, or ten with the all-mute pair. The older layout passes false because it
// carries that pair in its operator feature record. ReadSettings has to be changed together with
// this method.
void DbConsole::WriteSettings(Buffer& buffer, bool withAllMute) const
{
    buffer.WriteByte(m_byChimeId);
    buffer.WriteByte(m_bStatusEnDis);
    buffer.WriteByte(m_bDateTimeSetup);
    buffer.WriteByte(m_bChnAccessEnDis);
    buffer.WriteByte(m_bOtherCslsEnDis);
    // The gains are signed; -12 is stored as 244.
    buffer.WriteByte(static_cast<std::uint8_t>(m_cCOLineGain));
    buffer.WriteByte(static_cast<std::uint8_t>(m_cPatchedCDGain));
    buffer.WriteByte(m_bDualCOLines);
    if (withAllMute) {
        buffer.WriteByte(m_byAllMuteTimeOut);
        buffer.WriteByte(m_bSilentAllMute);
    }
}

void DbConsole::ReadSettings(Buffer& buffer, bool withAllMute)
{
    buffer.ReadByte(m_byChimeId);
    buffer.ReadByte(m_bStatusEnDis);
    buffer.ReadByte(m_bDateTimeSetup);
    buffer.ReadByte(m_bChnAccessEnDis);
    buffer.ReadByte(m_bOtherCslsEnDis);
    buffer.ReadByte(m_cCOLineGain);
    buffer.ReadByte(m_cPatchedCDGain);
    buffer.ReadByte(m_bDualCOLines);
    // Without the pair the two all-mute members keep their values, and SerializeOlder fills them
    // later from the feature record.
    if (withAllMute) {
        buffer.ReadByte(m_byAllMuteTimeOut);
        buffer.ReadByte(m_bSilentAllMute);
    }
}

void DbConsole::SerializeCurrent(Buffer& buffer)
{
    // Schemas 5 to 8 end the record with one byte that carries nothing.
    const bool trailer = buffer.GetDbSchema() != kCurrentSchema;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_bIsDefined);
        buffer.WriteString(m_strName);
        WriteSettings(buffer, true);
        // Peripherals, modules, audio box and pager go out in the order that the offset functions
        // assume. Reordering these calls would break the offsets used by the live update.
        buffer.WriteTable(m_PeripheralAr);
        buffer.WriteTable(m_OprModuleAr);
        buffer.WriteObjectPtr(m_YEM);
        buffer.WriteObjectPtr(m_ExtPager);
        if (trailer)
            buffer.WriteByte(0);
    } else {
        buffer.ReadByte(m_bIsDefined);
        buffer.ReadString(m_strName);
        ReadSettings(buffer, true);
        buffer.ReadTable(m_PeripheralAr);
        buffer.ReadTable(m_OprModuleAr);
        buffer.ReadObjectPtr(m_YEM);
        buffer.ReadObjectPtr(m_ExtPager);
        if (trailer)
            SkipBytes(buffer, 1);
    }
}

// Moves a console through the layout of schemas 2 to 4. What the console has no member for is
// written from constants and local default objects, and on read it is consumed only to keep the
// following fields in place.
void DbConsole::SerializeOlder(Buffer& buffer)
{
    ConversionState& conversion = buffer.Conversion();
    // The position selects the entry of the number map that belongs to this console; Serialize
    // advances it only after this method has returned.
    const int position = conversion.consolePosition;
    if (buffer.IsStoring()) {
        // The console's number in the older database; 255 where the map holds none.
        buffer.WriteByte(static_cast<std::uint8_t>(conversion.GetConsoleNumber(position)));
        buffer.WriteString(m_strName);
        WriteSettings(buffer, false);
        for (std::uint8_t constant : kOlderConstants)
            buffer.WriteByte(constant);
        for (int i = 0; i < kOlderFillers; ++i)
            buffer.WriteByte(0xFF);
        buffer.WriteTable(m_PeripheralAr);
        buffer.WriteTable(m_OprModuleAr);
        DbRArray<SupportPrevDbSimSelect> simSelects;
        simSelects.SetNumOfObjs(kOlderSimSelects);
        simSelects[0].m_bySimSelect = 0;
        buffer.WriteTable(simSelects);
        // Carries the two all-mute settings that WriteSettings left out above.
        SupportPrevDbOprFeature feature;
        feature.m_byAllMuteTimeOut = m_byAllMuteTimeOut;
        feature.m_bSilentAllMute = m_bSilentAllMute;
        buffer.WriteObjectPtr(feature);
        buffer.WriteObjectPtr(m_YEM);
        DbRArray<SupportPrevDbDA> das;
        buffer.WriteTable(das);
        buffer.WriteObjectPtr(m_ExtPager);
        buffer.WriteByte(0);
        return;
    }

    // This record starts with the console's older number where the current one has the defined
    // flag, so there is no flag to read and a stored console counts as defined.
    m_bIsDefined = true;
    // A number or position outside the console range is not kept.
    conversion.SetConsoleNumber(buffer.ReadByte(), position);
    buffer.ReadString(m_strName);
    ReadSettings(buffer, false);
    SkipBytes(buffer, kOlderSkipped);
    // The table may have been resized by earlier use, so it is set to five slots before the read.
    m_PeripheralAr.SetNumOfObjs(kNumPeripherals);
    buffer.ReadTable(m_PeripheralAr);
    // The older record holds 32 I/O modules; the console keeps the first eight.
    m_OprModuleAr.SetNumOfObjs(kNumOlderOprModules);
    buffer.ReadTable(m_OprModuleAr);
    // The entries are copied out first because Clear drops them. Appending them one by one then
    // leaves exactly eight modules, numbered 0 to 7 as before.
    std::vector<DbOprModule> kept;
    for (std::uint32_t k = 0; k < kNumOprModules; ++k)
        kept.push_back(m_OprModuleAr[k]);
    m_OprModuleAr.Clear();
    for (const DbOprModule& module : kept)
        m_OprModuleAr.AppendDefaults(1, module);
    // This list and the DA list below go into locals and are discarded, but they still have to be
    // read in their places in the record.
    DbRArray<SupportPrevDbSimSelect> simSelects;
    buffer.ReadTable(simSelects);
    SupportPrevDbOprFeature feature;
    buffer.ReadObjectPtr(feature);
    m_byAllMuteTimeOut = feature.m_byAllMuteTimeOut;
    m_bSilentAllMute = feature.m_bSilentAllMute != 0;
    buffer.ReadObjectPtr(m_YEM);
    DbRArray<SupportPrevDbDA> das;
    buffer.ReadTable(das);
    buffer.ReadObjectPtr(m_ExtPager);
    SkipBytes(buffer, 1);
}

// --- DbCslXMute ---

std::uint32_t DbCslXMute::GetImageSize(const Buffer& buffer) const
{
    // 35 rows of 36 bytes make 1260. No row is needed for console 35, since no console number lies
    // above it.
    return HasLayout(buffer.GetDbSchema()) ? static_cast<std::uint32_t>(kRows * kColumns) : 0;
}

// Gives the start of the whole matrix; the cell for a pair is a * 36 + b bytes further on.
// Consoles 2 and 5 meet at 77, which is image offset 333416 in schema 9.
std::uint32_t DbCslXMute::GetSchemaOffset(std::uint32_t schema)
{
    // The matrix follows the line records, whose place depends on the sizes of the system
    // record and the channel records of each schema.
    switch (schema) {
    case 5:
        return 332103;
    case 6:
        return 332231;
    case 7:
        return 332867;
    case 8:
        return 333123;
    case 9:
        return 333339;
    default:
        return 0;
    }
}

void DbCslXMute::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    // Cells that carry no meaning are moved as well, since skipping them would shift the rest of
    // the matrix.
    for (auto& row : m_abyXMute) {
        for (std::uint8_t& cell : row) {
            if (buffer.IsStoring())
                buffer.WriteByte(cell);
            else
                buffer.ReadByte(cell);
        }
    }
}

std::uint32_t DbConsole::GetCallDirOffset(std::uint32_t schema, int n)
{
    return DbYEM::GetCallDirOffset(schema, n);
}
