/*
 * Starts and ends one transaction at a time on a database's attachment. The constructor turns the
 * chosen options into a parameter block, which each Start hands to the client library. A nonzero
 * m_handle means that the transaction is running, and one still running when the object goes is
 * rolled back.
 */
#include "ibpp/ibpp_objects.h"

#include <utility>

namespace IBPP::detail {

namespace {

std::string TransactionParameters(TAM access, TIL isolation, TLR lockResolution)
{
    // The version byte must come first. A read-only, read-committed transaction that waits gives
    // five bytes: version, read, read committed, record version, wait.
    std::string block(1, static_cast<char>(isc_tpb_version3));
    block += static_cast<char>(access == amRead ? isc_tpb_read : isc_tpb_write);
    switch (isolation) {
    case ilConcurrency:
        block += static_cast<char>(isc_tpb_concurrency);
        break;
    case ilConsistency:
        block += static_cast<char>(isc_tpb_consistency);
        break;
    case ilReadCommitted:
        block += static_cast<char>(isc_tpb_read_committed);
        block += static_cast<char>(isc_tpb_rec_version);
        break;
    case ilReadDirty:
        block += static_cast<char>(isc_tpb_read_committed);
        block += static_cast<char>(isc_tpb_no_rec_version);
        break;
    }
    block += static_cast<char>(lockResolution == lrWait ? isc_tpb_wait : isc_tpb_nowait);
    return block;
}

}  // namespace

TransactionImpl::TransactionImpl(std::shared_ptr<DatabaseImpl> database, TAM access, TIL isolation,
                                 TLR lockResolution)
    : m_database(std::move(database)), m_parameterBlock(TransactionParameters(access, isolation, lockResolution))
{
}

TransactionImpl::~TransactionImpl()
{
    try {
        Rollback();
    } catch (const Exception&) {
        // The attachment is gone, and the transaction with it.
    }
}

void TransactionImpl::Start()
{
    // A second Start keeps the running transaction and its options.
    if (Started())
        return;
    if (!m_database->Connected())
        throw LogicException("Transaction::Start", "The database is not connected");
    ISC_STATUS_ARRAY status{};
    const FbClient& client = m_database->Client();
    client.start_transaction(status, &m_handle, 1, m_database->Handle(), static_cast<int>(m_parameterBlock.size()),
                             m_parameterBlock.data());
    Check(client, status, "Transaction::Start");
}

void TransactionImpl::Commit()
{
    // The client library zeroes the handle when a commit succeeds, which makes Started false.
    // After a failed commit the handle remains, so the transaction can still be rolled back.
    if (!Started())
        throw LogicException("Transaction::Commit", "The transaction is not started");
    ISC_STATUS_ARRAY status{};
    m_database->Client().commit_transaction(status, &m_handle);
    Check(m_database->Client(), status, "Transaction::Commit");
}

void TransactionImpl::Rollback()
{
    if (!Started())
        return;
    ISC_STATUS_ARRAY status{};
    m_database->Client().rollback_transaction(status, &m_handle);
    // A failed rollback is given up: the handle is dropped before Check throws, so the destructor
    // doesn't try again.
    if (status[0] == 1 && status[1] != 0)
        m_handle = 0;
    Check(m_database->Client(), status, "Transaction::Rollback");
}

}  // namespace IBPP::detail

namespace IBPP {

Transaction TransactionFactory(Database database, TAM access, TIL isolation, TLR lockResolution)
{
    auto own = std::dynamic_pointer_cast<detail::DatabaseImpl>(database);
    // A null database and one of another implementation both end here.
    if (!own)
        throw LogicException("TransactionFactory", "No database");
    return std::make_shared<detail::TransactionImpl>(std::move(own), access, isolation, lockResolution);
}

}  // namespace IBPP
