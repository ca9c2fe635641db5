#pragma once

#include "host/Extension.h"

#include <QThreadPool>

namespace rq::host {

// The whole-file read behind readFileBytes and readFileText: the file's bytes or its text decoded as
// UTF-8, or the failure with its message. When the caller may be lent a large file's own pages
// instead of a copy (a request with "lend": true, see BridgeAnswer::bytesOwner), they may be.
platform::BridgeAnswer readWholeFile(const QString &path, bool asText, bool mayLend = false);

// Whole-file reads and writes as bytes and as text, and the existence test. The work runs on a pool
// of worker threads; each path passes the capability set's path test there before the file is touched.
class FileSystemExtension : public Extension
{
public:
    FileSystemExtension();
    ~FileSystemExtension() override; // waits for the work in progress

    QString name() const override { return QStringLiteral("fs"); }
    bool run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
             const Responder &respond) override;
    bool waitForBackgroundWork(QDeadlineTimer deadline) override { return m_pool.waitForDone(int(deadline.remainingTime())); }

private:
    QThreadPool m_pool;
};

} // namespace rq::host
