// The attachment and transaction objects behind IBPP::Database and IBPP::Transaction, as the
// statements reach their handles. Internal to this folder.
#pragma once

#include "ibpp/fbclient_library.h"
#include "ibpp/ibpp.h"

#include <mutex>
#include <string>

namespace IBPP::detail {

class DatabaseImpl : public IDatabase {
public:
    DatabaseImpl(const FbClient& client, std::string serverName, std::string databaseName, std::string userName,
                 std::string userPassword, std::string roleName, std::string charSet);
    ~DatabaseImpl() override;

    void Connect() override;
    bool Connected() override;
    void Disconnect() override;
    void Cancel() override;
    void Abort() override;

    // The handle of the open attachment (0 when none). Read by the thread that uses the
    // attachment; Cancel reads it under the lock that Connect and Disconnect write it under.
    isc_db_handle* Handle() { return &m_handle; }
    const FbClient& Client() const { return m_client; }

private:
    std::string ParameterBlock() const;
    void CancelWith(int kind);

    const FbClient& m_client;
    std::string m_serverName;
    std::string m_databaseName;
    std::string m_userName;
    std::string m_userPassword;
    std::string m_roleName;
    std::string m_charSet;
    std::mutex m_handleLock;
    isc_db_handle m_handle = 0;
};

class TransactionImpl : public ITransaction {
public:
    TransactionImpl(std::shared_ptr<DatabaseImpl> database, TAM access, TIL isolation, TLR lockResolution);
    ~TransactionImpl() override;

    void Start() override;
    bool Started() override { return m_handle != 0; }
    void Commit() override;
    void Rollback() override;

    isc_tr_handle* Handle() { return &m_handle; }
    DatabaseImpl& Database() { return *m_database; }

private:
    std::shared_ptr<DatabaseImpl> m_database;
    std::string m_parameterBlock;
    isc_tr_handle m_handle = 0;
};

}  // namespace IBPP::detail
