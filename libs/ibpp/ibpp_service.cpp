// The service manager through the client library's service calls: an attachment to
// "host/port:service_mgr", and the security database's user actions started on it.
#include "ibpp/fbclient_library.h"
#include "ibpp/ibpp.h"
#include "support/end_signal_handlers.h"

#include <utility>

namespace IBPP::detail {

namespace {

// The largest answer a user look-up gives: one user's name and names, well inside this.
constexpr std::size_t kAnswerBytes = 8192;

// A string item of a service parameter block: its tag, a one-byte length and the bytes.
void AppendAttachItem(std::string& block, char tag, const std::string& value, const char* what)
{
    // The length is stored in one byte, so 255 is the longest value that fits. A size of 256 would
    // be written as 0, and the value's own bytes would then be read as further items.
    if (value.size() > 255)
        throw LogicException("Service::Connect", std::string("The ") + what + " is too long");
    block += tag;
    block += static_cast<char>(value.size());
    block += value;
}

// A string item of an action: its tag, a two-byte length (low byte first) and the bytes.
void AppendActionItem(std::string& block, char tag, const std::string& value, const char* origin)
{
    // Two length bytes hold at most 65535, so a longer value is refused here rather than sent with
    // a truncated length.
    if (value.size() > 0xFFFF)
        throw LogicException(origin, "A value is too long");
    block += tag;
    // A value of 300 bytes (0x012C) is written as 0x2C, then 0x01, and then the bytes themselves;
    // ReadLength undoes the same order.
    block += static_cast<char>(value.size() & 0xFF);
    block += static_cast<char>((value.size() >> 8) & 0xFF);
    block += value;
}

// Reads two bytes, low byte first: 0x2C 0x01 gives 300. The casts to unsigned char keep a byte
// above 0x7F from being sign-extended where char is signed. The caller must make sure that two
// bytes are there.
std::uint16_t ReadLength(const char* at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) | (static_cast<unsigned char>(at[1]) << 8));
}

// One attachment to the service manager, held in m_handle. Connect has to succeed before any user
// action, because Start throws without a handle. Each action is started first and then followed
// through Query, since the start alone doesn't tell how the action ended. Nothing here locks, so
// calls on one object must not overlap.
class ServiceImpl : public IService {
public:
    ServiceImpl(const FbClient& client, std::string serverName, std::string userName, std::string userPassword)
        : m_client(client),
          m_serverName(std::move(serverName)),
          m_userName(std::move(userName)),
          m_userPassword(std::move(userPassword))
    {
    }

    ~ServiceImpl() override
    {
        try {
            Disconnect();
        } catch (const Exception&) {
            // The server is gone: the attachment ends with it.
        }
    }

    void Connect() override
    {
        if (Connected())
            return;
        // The block opens with two version bytes, and the items follow them.
        std::string block(1, static_cast<char>(isc_spb_version));
        block += static_cast<char>(isc_spb_current_version);
        AppendAttachItem(block, isc_spb_user_name, m_userName, "user name");
        AppendAttachItem(block, isc_spb_password, m_userPassword, "password");
        // The timeout is a number item: its tag, the length 4, then the seconds as four bytes, low
        // byte first.
        block += static_cast<char>(isc_spb_connect_timeout);
        block += static_cast<char>(4);
        for (int shift = 0; shift < 32; shift += 8)
            block += static_cast<char>((static_cast<std::uint32_t>(kConnectTimeoutSeconds) >> shift) & 0xFF);
        // Without a server name the bare service name is used, which leaves the choice of a local
        // attachment to the client library.
        const std::string target = m_serverName.empty() ? "service_mgr" : m_serverName + ":service_mgr";
        ISC_STATUS_ARRAY status{};
        // The handle is kept in a local until Check has passed, so a failed attach leaves the
        // object unconnected and Connect can be called again.
        isc_svc_handle handle = 0;
        m_client.service_attach(status, static_cast<unsigned short>(target.size()), target.c_str(), &handle,
                                static_cast<unsigned short>(block.size()), block.data());
        // The client took the signals that end the program as it attached.
        ReclaimEndSignals();
        // Checked only after the signals are taken back, because Check throws on a failed attach
        // and would skip that step.
        Check(m_client, status, "Service::Connect");
        m_handle = handle;
    }

    bool Connected() override { return m_handle != 0; }

    void Disconnect() override
    {
        if (m_handle == 0)
            return;
        ISC_STATUS_ARRAY status{};
        m_client.service_detach(status, &m_handle);
        // Cleared before Check can throw; otherwise the destructor would try to detach the same
        // handle again.
        m_handle = 0;
        Check(m_client, status, "Service::Disconnect");
    }

    void GetUser(User& user) override
    {
        // The object is both question and answer, so the name is copied out before clear() empties
        // it. When the answer lists no user, username stays empty, and callers take that to mean
        // the user doesn't exist.
        const std::string wanted = user.username;
        user.clear();
        std::string action(1, static_cast<char>(isc_action_svc_display_user));
        AppendActionItem(action, isc_spb_sec_username, wanted, "Service::GetUser");
        Start(action, "Service::GetUser");
        const std::string answer = Query(isc_info_svc_get_users, "Service::GetUser");
        // Three bytes come before the items: the echoed request tag and a two-byte length.
        if (answer.size() < 3 || answer[0] != static_cast<char>(isc_info_svc_get_users))
            throw LogicException("Service::GetUser", "The server's answer is not a list of users");
        // Items follow the length: strings with a two-byte length, numbers of four bytes.
        const char* at = answer.data() + 3;
        const char* const end = answer.data() + answer.size();
        while (at < end && *at != isc_info_end) {
            const char tag = *at++;
            // These items carry no length, so they are stepped over by their fixed four bytes.
            // Reading a length here would throw the walk out of step with the items after them.
            if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
                at += 4;
                continue;
            }
            // An item cut short ends the walk, and what was read before it is kept.
            if (end - at < 2)
                break;
            const std::uint16_t length = ReadLength(at);
            at += 2;
            if (end - at < length)
                break;
            // Only the first user name is taken; the other strings are passed over by their
            // length.
            if (tag == isc_spb_sec_username && user.username.empty())
                user.username.assign(at, length);
            at += length;
        }
    }

    void AddUser(const User& user) override { Change(isc_action_svc_add_user, user, "Service::AddUser"); }

    void ModifyUser(const User& user) override { Change(isc_action_svc_modify_user, user, "Service::ModifyUser"); }

    void RemoveUser(const std::string& username) override
    {
        std::string action(1, static_cast<char>(isc_action_svc_delete_user));
        AppendActionItem(action, isc_spb_sec_username, username, "Service::RemoveUser");
        Start(action, "Service::RemoveUser");
        WaitForEnd("Service::RemoveUser");
    }

private:
    // Adding and modifying differ only in the action byte. The name and password are sent in both
    // cases, so a modification sets the password to whatever the object holds.
    void Change(char kind, const User& user, const char* origin)
    {
        if (user.username.empty())
            throw LogicException(origin, "A user name is required");
        std::string action(1, kind);
        AppendActionItem(action, isc_spb_sec_username, user.username, origin);
        AppendActionItem(action, isc_spb_sec_password, user.password, origin);
        Start(action, origin);
        WaitForEnd(origin);
    }

    // Success here means that the server accepted the action, not that it was carried out. The
    // answer has to be read afterwards, by Query or WaitForEnd.
    void Start(const std::string& action, const char* origin)
    {
        if (m_handle == 0)
            throw LogicException(origin, "The service manager is not connected");
        ISC_STATUS_ARRAY status{};
        m_client.service_start(status, &m_handle, nullptr, static_cast<unsigned short>(action.size()), action.data());
        Check(m_client, status, origin);
    }

    // The string returned keeps its full 8192 bytes however short the answer is, with zeros in the
    // unused part. Callers must go by the lengths and end tags inside it, not by its size.
    std::string Query(char item, const char* origin)
    {
        std::string answer(kAnswerBytes, '\0');
        ISC_STATUS_ARRAY status{};
        const char request[] = {item};
        m_client.service_query(status, &m_handle, nullptr, 0, nullptr, sizeof request, request,
                               static_cast<unsigned short>(answer.size()), answer.data());
        Check(m_client, status, origin);
        return answer;
    }

    // A user action writes no output; reading it to its end reports a failure the server found
    // only after the start.
    void WaitForEnd(const char* origin)
    {
        for (;;) {
            const std::string answer = Query(isc_info_svc_line, origin);
            // A line of length 0 marks the end of the output. Lines with text are read and dropped
            // until it comes.
            if (answer[0] != static_cast<char>(isc_info_svc_line) || ReadLength(answer.data() + 1) == 0)
                return;
        }
    }

    const FbClient& m_client;
    std::string m_serverName;
    std::string m_userName;
    std::string m_userPassword;
    isc_svc_handle m_handle = 0;
};

}  // namespace

}  // namespace IBPP::detail

namespace IBPP {

// The service is returned unconnected. A user name or password that is too long is therefore
// reported by Connect, not here.
Service ServiceFactory(const std::string& serverName, const std::string& userName, const std::string& userPassword)
{
    return std::make_shared<detail::ServiceImpl>(detail::Client(), serverName, userName, userPassword);
}

}  // namespace IBPP
