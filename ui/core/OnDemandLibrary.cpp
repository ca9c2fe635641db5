/*
 * Loads the library on the first symbol request under one mutex, then resolves names. Each failure
 * becomes a LibraryUnavailable whose text names the feature and the file.
 */
#include "ui/core/OnDemandLibrary.h"

#include <QMutexLocker>

#include <utility>

namespace rq::core {

OnDemandLibrary::OnDemandLibrary(QString fileName, QString feature)
    : m_library(std::move(fileName)), m_feature(std::move(feature))
{
}

// The caller holds m_mutex. A failed load is tried again on the next call, since isLoaded stays
// false.
void OnDemandLibrary::loadLocked()
{
    if (m_library.isLoaded())
        return;
    if (!m_library.load())
        throw LibraryUnavailable(QStringLiteral("%1 needs the library %2, which could not be loaded: %3")
                                     .arg(m_feature, m_library.fileName(), m_library.errorString())
                                     .toStdString());
}

void *OnDemandLibrary::symbol(const char *name)
{
    const QMutexLocker lock(&m_mutex);
    loadLocked();
    // A null address from resolve means the symbol is absent, which is reported as its own
    // sentence.
    if (QFunctionPointer address = m_library.resolve(name))
        return reinterpret_cast<void *>(address);
    throw LibraryUnavailable(QStringLiteral("%1 needs %2 from the library %3, which does not have it.")
                                 .arg(m_feature, QString::fromLatin1(name), m_library.fileName())
                                 .toStdString());
}

} // namespace rq::core
