// The Firebird client library, loaded once for the process with dlopen, and the entry points of
// it that the IBPP-shaped classes call. Internal to this folder.
#pragma once

#include <ibase.h>

#include <string>

namespace IBPP::detail {

struct FbClient {
    decltype(&::isc_attach_database) attach_database = nullptr;
    decltype(&::isc_detach_database) detach_database = nullptr;
    decltype(&::isc_start_transaction) start_transaction = nullptr;
    decltype(&::isc_commit_transaction) commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
    decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
    decltype(&::isc_dsql_describe) dsql_describe = nullptr;
    decltype(&::isc_dsql_describe_bind) dsql_describe_bind = nullptr;
    decltype(&::isc_dsql_sql_info) dsql_sql_info = nullptr;
    decltype(&::isc_dsql_execute) dsql_execute = nullptr;
    decltype(&::isc_dsql_execute2) dsql_execute2 = nullptr;
    decltype(&::isc_dsql_fetch) dsql_fetch = nullptr;
    decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::isc_sqlcode) sqlcode = nullptr;
    decltype(&::fb_cancel_operation) cancel_operation = nullptr;
    decltype(&::isc_service_attach) service_attach = nullptr;
    decltype(&::isc_service_detach) service_detach = nullptr;
    decltype(&::isc_service_start) service_start = nullptr;
    decltype(&::isc_service_query) service_query = nullptr;
};

// The file to load for `folder`: the folder's own libfbclient.so.2 when `folder` is absolute and
// holds one, else the library's name, which the system's library path resolves.
std::string ClientLibraryFile(const std::string& folder);

// The library's entry points: the library loaded before, else the one of `folder` (an absolute
// folder holding libfbclient.so.2), else the system's. Null when none loads or one lacks an entry
// point.
const FbClient* LoadFbClient(const std::string& folder);

// Whether a library has been loaded.
bool ClientLoaded();

// The folder that ClientLibSearchPaths gave.
std::string ClientFolder();

// The entry points, loading the library as LoadFbClient does from ClientFolder(); throws
// LogicException when it cannot be loaded.
const FbClient& Client();

// Throws SQLException with the status vector's messages when it holds an error.
void Check(const FbClient& client, const ISC_STATUS* status, const char* origin);

}  // namespace IBPP::detail
