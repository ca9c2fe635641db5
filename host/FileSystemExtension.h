#pragma once

#include "host/Extension.h"

#include <QThreadPool>

#include <functional>

namespace rq::host {

// Called after each piece of a whole-file read; a test changes the file there, as another program
// might while it is read.
using ReadPieceHook = std::function<void()>;

// The whole-file read behind readFileBytes and readFileText: the file's bytes, or the failure with
// its message. A text is answered as its bytes too, which the interface decodes as UTF-8. The bytes
// are those of one version of the file: a file that changed while it was read, or a moment before,
// is read again once it has been left alone, at most twice.
platform::BridgeAnswer readWholeFile(const QString &path, const ReadPieceHook &afterPiece = {});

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
