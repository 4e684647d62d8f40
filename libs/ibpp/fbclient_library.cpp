/*
 * Loads the Firebird client library at most once per process, fills a table of its entry points
 * and turns its status vectors into exceptions. ClientLibSearchPaths stores a folder, Client()
 * reads it back and passes it to LoadFbClient, which opens the library and publishes the table
 * through g_loaded. One mutex guards both the folder and g_loaded. Once a library is loaded, later
 * folders have no effect, so the folder has to be set before the first use.
 */
#include "fbclient_library.h"

#include "ibpp/ibpp.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace IBPP::detail {

namespace {

constexpr const char* kLibraryName = "libfbclient.so.2";

std::mutex& LoaderLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold LoaderLock() while they read or change the folder.
std::string& SearchFolder()
{
    static std::string folder;
    return folder;
}

// Set once, under the loader's lock; never unloaded.
const FbClient* g_loaded = nullptr;

// The function type is deduced from the table's field. dlsym knows nothing of signatures, so a
// name paired with the wrong field would still resolve.
template <class Function>
bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Stops at the first missing name, which leaves the table partly filled; LoadFbClient then clears
// it.
bool ResolveAll(void* library, FbClient& client)
{
    return Resolve(library, "isc_attach_database", client.attach_database) &&
           Resolve(library, "isc_detach_database", client.detach_database) &&
           Resolve(library, "isc_start_transaction", client.start_transaction) &&
           Resolve(library, "isc_commit_transaction", client.commit_transaction) &&
           Resolve(library, "isc_rollback_transaction", client.rollback_transaction) &&
           Resolve(library, "isc_dsql_allocate_statement", client.dsql_allocate_statement) &&
           Resolve(library, "isc_dsql_prepare", client.dsql_prepare) &&
           Resolve(library, "isc_dsql_describe", client.dsql_describe) &&
           Resolve(library, "isc_dsql_describe_bind", client.dsql_describe_bind) &&
           Resolve(library, "isc_dsql_sql_info", client.dsql_sql_info) &&
           Resolve(library, "isc_dsql_execute", client.dsql_execute) &&
           Resolve(library, "isc_dsql_execute2", client.dsql_execute2) &&
           Resolve(library, "isc_dsql_fetch", client.dsql_fetch) &&
           Resolve(library, "isc_dsql_free_statement", client.dsql_free_statement) &&
           Resolve(library, "fb_interpret", client.interpret) && Resolve(library, "isc_sqlcode", client.sqlcode) &&
           Resolve(library, "fb_cancel_operation", client.cancel_operation) &&
           Resolve(library, "isc_service_attach", client.service_attach) &&
           Resolve(library, "isc_service_detach", client.service_detach) &&
           Resolve(library, "isc_service_start", client.service_start) &&
           Resolve(library, "isc_service_query", client.service_query);
}

}  // namespace

// A relative folder is not used: it would name a place under the current directory.
std::string ClientLibraryFile(const std::string& folder)
{
    if (folder.empty())
        return kLibraryName;
    const std::filesystem::path base(folder);
    if (!base.is_absolute())
        return kLibraryName;
    std::error_code error;
    const std::filesystem::path candidate = base / kLibraryName;
    // The error_code overload makes an unreadable folder count as holding no library instead of
    // throwing. With the file present, "/opt/fb" gives "/opt/fb/libfbclient.so.2"; a relative "fb"
    // gives the bare name.
    if (!std::filesystem::is_regular_file(candidate, error))
        return kLibraryName;
    return candidate.string();
}

const FbClient* LoadFbClient(const std::string& folder)
{
    std::lock_guard lock(LoaderLock());
    if (g_loaded)
        return g_loaded;
    // A name without a slash is looked up on the system's library path only.
    void* library = ::dlopen(ClientLibraryFile(folder).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static FbClient client;
    // A failed attempt closes the library and empties the table, so a later call can try again,
    // perhaps with another folder.
    if (!ResolveAll(library, client)) {
        ::dlclose(library);
        client = FbClient{};
        return nullptr;
    }
    // Set only after every name has resolved, so a non-null g_loaded means a complete table.
    g_loaded = &client;
    return g_loaded;
}

bool ClientLoaded()
{
    std::lock_guard lock(LoaderLock());
    return g_loaded != nullptr;
}

std::string ClientFolder()
{
    std::lock_guard lock(LoaderLock());
    return SearchFolder();
}

const FbClient& Client()
{
    // ClientFolder() returns a copy and releases the lock before LoadFbClient takes it. The mutex
    // is not recursive, so calling this with the lock held would deadlock.
    const FbClient* client = LoadFbClient(ClientFolder());
    if (!client)
        throw LogicException("ClientLibrary", "The Firebird client library (libfbclient.so.2) could not be loaded");
    return *client;
}

void Check(const FbClient& client, const ISC_STATUS* status, const char* origin)
{
    // An error vector starts with 1 and a nonzero code: {1, 335544344, ...} throws with engine
    // code 335544344, while {1, 0, ...} returns.
    if (status[0] != 1 || status[1] == 0)
        return;
    std::string message;
    // fb_interpret advances this cursor one message at a time and returns 0 at the end; status
    // itself stays at the start for the codes read below.
    const ISC_STATUS* cursor = status;
    char text[1024];
    while (client.interpret(text, sizeof text, &cursor) > 0) {
        if (!message.empty())
            message += "; ";
        message += text;
    }
    throw SQLException(origin, message, static_cast<int>(client.sqlcode(status)), static_cast<int>(status[1]));
}

}  // namespace IBPP::detail

namespace IBPP {

// m_what is built from the members, because the parameters have been moved from by then. This
// relies on m_what being declared last in the class.
Exception::Exception(std::string origin, std::string message)
    : m_origin(std::move(origin)), m_message(std::move(message)), m_what(m_origin + ": " + m_message)
{
}

SQLException::SQLException(std::string origin, std::string message, int sqlCode, int engineCode)
    : Exception(std::move(origin), std::move(message)), m_sqlCode(sqlCode), m_engineCode(engineCode)
{
}

void ClientLibSearchPaths(const std::string& folder)
{
    std::lock_guard lock(detail::LoaderLock());
    detail::SearchFolder() = folder;
}

// A success is lasting: the library found here serves the whole process. The folder is not stored
// for Client().
bool ClientLibraryLoads(const std::string& folder)
{
    return detail::LoadFbClient(folder) != nullptr;
}

}  // namespace IBPP
