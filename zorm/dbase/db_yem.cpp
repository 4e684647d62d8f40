#include "zorm/dbase/db_yem.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_console.h"

namespace {

// A relay function that is never kept: it is taken as no function.
constexpr std::int32_t kUnkeptFunction = 2;

constexpr std::uint32_t kStoredPointerSize = 4;

bool HasYEMLayout(const Buffer& buffer)
{
    return buffer.GetDbSchema() >= MIN_DBASE_SCHEMA;
}

std::int32_t KeptFunction(std::int32_t function)
{
    return function == kUnkeptFunction ? DbYEMRelay::kFunctionNone : function;
}

// Where console `console`'s audio box record lies in an image of the schema; 0 where the image
// has no fixed offsets.
std::uint32_t YEMOffset(std::uint32_t schema, int console)
{
    if (!HasFixedLayout(schema))
        return 0;
    return static_cast<std::uint32_t>(DbConsole::GetYEMOffset(schema, console));
}

// Console `console`'s audio box record offset plus where part `index` (of `count`) lies from its
// start, measured with default records in a buffer of the schema. 0 where the image has no fixed
// offsets, and (logged) for an index out of range.
template <class Within>
std::uint32_t PartOffset(std::uint32_t schema, int console, int index, std::uint32_t count, const char* part,
                         Within within)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= count) {
        SYSERR_PRINT(4, "Audio box %s %d out of range", part, index);
        return 0;
    }
    const std::uint32_t yem = YEMOffset(schema, console);
    if (yem == 0)
        return 0;
    Buffer measure;
    measure.SetDbSchema(schema);
    return yem + within(measure, static_cast<std::uint32_t>(index));
}

}  // namespace

DbYEMRelay::DbYEMRelay(const DbYEMRelay& other)
    : DbEObject(other), m_nIdleState(other.m_nIdleState), m_nFunction(KeptFunction(other.m_nFunction))
{
}

DbYEMRelay& DbYEMRelay::operator=(const DbYEMRelay& other)
{
    DbEObject::operator=(other);
    m_nIdleState = other.m_nIdleState;
    m_nFunction = KeptFunction(other.m_nFunction);
    return *this;
}

void DbYEMRelay::Serialize(Buffer& buffer)
{
    if (!HasYEMLayout(buffer))
        return;
    // A function 2 leaves the record before a write, and leaves what a read brings.
    m_nFunction = KeptFunction(m_nFunction);
    SerializeBytes(buffer, m_nIdleState, m_nFunction);
    m_nFunction = KeptFunction(m_nFunction);
}

std::uint32_t DbYEMRelay::GetImageSize(const Buffer& buffer) const
{
    return HasYEMLayout(buffer) ? 2 : 0;
}

bool DbYEMRelay::operator==(const DbYEMRelay& other) const
{
    return m_nIdleState == other.m_nIdleState && m_nFunction == other.m_nFunction;
}

void DbYEMOpto::Serialize(Buffer& buffer)
{
    if (!HasYEMLayout(buffer))
        return;
    SerializeBytes(buffer, m_byDebounce, m_nDetectState, m_nUsage);
}

std::uint32_t DbYEMOpto::GetImageSize(const Buffer& buffer) const
{
    return HasYEMLayout(buffer) ? 3 : 0;
}

bool DbYEMOpto::operator==(const DbYEMOpto& other) const
{
    return m_byDebounce == other.m_byDebounce && m_nDetectState == other.m_nDetectState &&
           m_nUsage == other.m_nUsage;
}

void DbYEMRecorder::Serialize(Buffer& buffer)
{
    if (!HasYEMLayout(buffer))
        return;
    SerializeBytes(buffer, m_bSelectRadio, m_bTelephone, m_bUnselectSpkr, m_bCallDirector, m_nMonitorSpkrs);
}

std::uint32_t DbYEMRecorder::GetImageSize(const Buffer& buffer) const
{
    return HasYEMLayout(buffer) ? 5 : 0;
}

bool DbYEMRecorder::operator==(const DbYEMRecorder& other) const
{
    return m_bSelectRadio == other.m_bSelectRadio && m_bTelephone == other.m_bTelephone &&
           m_bUnselectSpkr == other.m_bUnselectSpkr && m_bCallDirector == other.m_bCallDirector &&
           m_nMonitorSpkrs == other.m_nMonitorSpkrs;
}

DbYEM::DbYEM()
{
    SetDefaults();
}

void DbYEM::SetDefaults()
{
    m_CallDir.SetDefaults();
    m_RelayAr.Clear();
    m_RelayAr.AppendDefaults(kNumRelays, DbYEMRelay());
    m_OptoAr.Clear();
    m_OptoAr.AppendDefaults(kNumOptos, DbYEMOpto());
    m_RecorderAr.Clear();
    m_RecorderAr.AppendDefaults(kNumRecorders, DbYEMRecorder());
    m_bWithoutYEM = false;
}

void DbYEM::Serialize(Buffer& buffer)
{
    if (!HasYEMLayout(buffer))
        return;
    // The tables keep their slot counts; each read checks that its entries fit before it reads.
    if (buffer.IsStoring()) {
        buffer.WriteObjectPtr(m_CallDir);
        m_RelayAr.Serialize(buffer);
        m_OptoAr.Serialize(buffer);
        m_RecorderAr.Serialize(buffer);
        buffer.WriteByte(m_bWithoutYEM ? 1 : 0);
    } else {
        buffer.ReadObjectPtr(m_CallDir);
        m_RelayAr.Serialize(buffer);
        m_OptoAr.Serialize(buffer);
        m_RecorderAr.Serialize(buffer);
        buffer.ReadByte(m_bWithoutYEM);
    }
}

std::uint32_t DbYEM::GetImageSize(const Buffer& buffer) const
{
    if (!HasYEMLayout(buffer))
        return 0;
    return kStoredPointerSize + m_RelayAr.GetImageSize(buffer) + m_OptoAr.GetImageSize(buffer) +
           m_RecorderAr.GetImageSize(buffer) + 1;
}

bool DbYEM::operator==(const DbYEM& other) const
{
    return m_CallDir == other.m_CallDir && m_RelayAr == other.m_RelayAr && m_OptoAr == other.m_OptoAr &&
           m_RecorderAr == other.m_RecorderAr && m_bWithoutYEM == other.m_bWithoutYEM;
}

std::uint32_t DbYEM::GetRelayOffset(std::uint32_t schema, int console, int relay)
{
    return PartOffset(schema, console, relay, kNumRelays, "relay", [](const Buffer& measure, std::uint32_t k) {
        return kStoredPointerSize + DbYEMRelay().GetImageSize(measure) * k;
    });
}

std::uint32_t DbYEM::GetRecorderOffset(std::uint32_t schema, int console, int output)
{
    return PartOffset(schema, console, output, kNumRecorders, "recorder output",
                      [](const Buffer& measure, std::uint32_t k) {
                          const DbYEM defaults;
                          return kStoredPointerSize + defaults.m_RelayAr.GetImageSize(measure) +
                                 defaults.m_OptoAr.GetImageSize(measure) + DbYEMRecorder().GetImageSize(measure) * k;
                      });
}

std::uint32_t DbYEM::GetCallDirOffset(std::uint32_t schema, int console)
{
    // The call director record is allocated right after the audio box record.
    return PartOffset(schema, console, 0, 1, "call director",
                      [](const Buffer& measure, std::uint32_t /*k*/) { return DbYEM().GetImageSize(measure); });
}
