/*
 * Opens, closes and interrupts an attachment to a database through the client's entry points.
 * Connect builds a parameter block and a target name, attaches, and stores the handle; a handle of
 * 0 means not attached. Disconnect, Cancel and Abort work on that handle under m_handleLock, so an
 * interrupt from another thread cannot meet a handle that is being detached.
 */
#include "ibpp/ibpp_objects.h"
#include "support/end_signal_handlers.h"

#include <utility>

namespace IBPP::detail {

namespace {

// A string item of a parameter block: its tag, a length byte and the bytes.
void AppendItem(std::string& block, char tag, const std::string& value, const char* what)
{
    // The length has to fit in one byte. The exception names the kind of item, never its value.
    if (value.size() > 255)
        throw LogicException("Database::Connect", std::string("The ") + what + " is too long");
    block += tag;
    block += static_cast<char>(value.size());
    block += value;
}

// A number item: its tag, the length 4 and the value, least significant byte first.
void AppendNumber(std::string& block, char tag, std::uint32_t value)
{
    block += tag;
    block += static_cast<char>(4);
    // A value of 5 is written as the bytes 5, 0, 0, 0 whatever the machine's byte order.
    for (int shift = 0; shift < 32; shift += 8)
        block += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

DatabaseImpl::DatabaseImpl(const FbClient& client, std::string serverName, std::string databaseName,
                           std::string userName, std::string userPassword, std::string roleName, std::string charSet)
    : m_client(client),
      m_serverName(std::move(serverName)),
      m_databaseName(std::move(databaseName)),
      m_userName(std::move(userName)),
      m_userPassword(std::move(userPassword)),
      m_roleName(std::move(roleName)),
      m_charSet(std::move(charSet))
{
}

DatabaseImpl::~DatabaseImpl()
{
    // An exception must not leave a destructor, so a failed detach is dropped here.
    try {
        Disconnect();
    } catch (const Exception&) {
        // The server is gone: the attachment ends with it.
    }
}

// The version byte comes first, then the items. Four texts of at most 2 + 255 bytes, the 6-byte
// timeout and the version byte make at most 1035 bytes, which fits the short length that Connect
// passes.
std::string DatabaseImpl::ParameterBlock() const
{
    std::string block(1, static_cast<char>(isc_dpb_version1));
    AppendItem(block, isc_dpb_user_name, m_userName, "user name");
    AppendItem(block, isc_dpb_password, m_userPassword, "password");
    if (!m_roleName.empty())
        AppendItem(block, isc_dpb_sql_role_name, m_roleName, "role name");
    if (!m_charSet.empty())
        AppendItem(block, isc_dpb_lc_ctype, m_charSet, "character set name");
    AppendNumber(block, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
    return block;
}

void DatabaseImpl::Connect()
{
    if (Connected())
        return;
    // Server "db1/3051" and database "calls" give "db1/3051:calls".
    const std::string target = m_serverName.empty() ? m_databaseName : m_serverName + ":" + m_databaseName;
    const std::string block = ParameterBlock();
    // The length is passed as a signed short, whose largest value is 32767.
    if (target.size() > 32767)
        throw LogicException("Database::Connect", "The database name is too long");
    ISC_STATUS_ARRAY status{};
    // The attach fills a local handle without holding the lock, so Cancel and Abort return at once
    // during it instead of waiting.
    isc_db_handle handle = 0;
    m_client.attach_database(status, static_cast<short>(target.size()), target.c_str(), &handle,
                             static_cast<short>(block.size()), block.data());
    // The client took the signals that end the program as it attached.
    ReclaimEndSignals();
    // Throws on a failed attach before the handle is stored, so the object stays unconnected and
    // Connect can be called again.
    Check(m_client, status, "Database::Connect");
    std::lock_guard lock(m_handleLock);
    m_handle = handle;
}

bool DatabaseImpl::Connected()
{
    return m_handle != 0;
}

void DatabaseImpl::Disconnect()
{
    std::lock_guard lock(m_handleLock);
    if (m_handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    m_client.detach_database(status, &m_handle);
    // A detach that fails leaves nothing to use: the attachment is gone either way.
    m_handle = 0;
    // Comes after the handle is zeroed, so even when this throws, a second Disconnect or the
    // destructor does nothing.
    Check(m_client, status, "Database::Disconnect");
}

void DatabaseImpl::Cancel()
{
    CancelWith(fb_cancel_raise);
}

void DatabaseImpl::Abort()
{
    CancelWith(fb_cancel_abort);
}

// Holding the lock keeps Disconnect from detaching in the middle of the call. The client gets a
// copy of the handle, so m_handle is unchanged and Connected() stays true until Disconnect. The
// status is not checked: a cancel that fails throws nothing here.
void DatabaseImpl::CancelWith(int kind)
{
    std::lock_guard lock(m_handleLock);
    if (m_handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = m_handle;
    m_client.cancel_operation(status, &handle, static_cast<ISC_USHORT>(kind));
}

}  // namespace IBPP::detail

namespace IBPP {

// detail::Client() runs first, so a library that cannot be loaded throws before an object exists.
// Nothing is sent to the server until Connect.
Database DatabaseFactory(const std::string& serverName, const std::string& databaseName, const std::string& userName,
                         const std::string& userPassword, const std::string& roleName, const std::string& charSet)
{
    return std::make_shared<detail::DatabaseImpl>(detail::Client(), serverName, databaseName, userName, userPassword,
                                                  roleName, charSet);
}

}  // namespace IBPP
