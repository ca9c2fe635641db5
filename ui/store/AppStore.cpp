/*
 * Keeps the state as a shared pointer to a const AppState. Every action goes through apply, which
 * copies the current state, changes the copy, installs it and then emits stateChanged. A snapshot
 * handed out earlier therefore keeps the state it was taken from. Actions that change project data
 * set isDirty, and setGlobalSettings runs the writer before installing anything.
 */
#include "ui/store/AppStore.h"

namespace rq::store {

namespace {

// Values that are not objects are returned unchanged; an object is rebuilt as a new top-level
// value from its members.
core::Value shallowCopy(const core::Value &record)
{
    if (!record.isObject())
        return record;
    return core::Value(core::Members(record.members()));
}

} // namespace

AppStore::AppStore(core::Value initialProject, core::Value initialSettings, SettingsWriter writeSettings,
                   QObject *parent)
    : QObject(parent), m_writeSettings(std::move(writeSettings))
{
    auto initial = std::make_shared<AppState>();
    initial->projectData = std::move(initialProject);
    initial->globalSettings = std::move(initialSettings);
    m_state = std::move(initial);
}

template<typename Change>
void AppStore::apply(Change change)
{
    // The change works on a copy, so a throw inside it leaves m_state untouched. The signal goes
    // out only after the new state is installed, so subscribers read it through state().
    auto next = std::make_shared<AppState>(*m_state);
    change(*next);
    m_state = std::move(next);
    Q_EMIT stateChanged();
}

void AppStore::setCurrentView(const QString &view)
{
    apply([&](AppState &s) { s.currentView = view; });
}

void AppStore::setProjectPath(const std::optional<QString> &path)
{
    apply([&](AppState &s) { s.projectPath = path; });
}

void AppStore::setIsDirty(bool dirty)
{
    apply([&](AppState &s) { s.isDirty = dirty; });
}

void AppStore::setProjectData(const core::Value &record)
{
    apply([&](AppState &s) {
        s.projectData = shallowCopy(record);
        // Loading a whole record counts as a clean state, unlike the partial updates below.
        s.isDirty = false;
    });
}

void AppStore::updateProjectData(const core::Value &part)
{
    apply([&](AppState &s) {
        s.projectData = s.projectData.merged(part);
        s.isDirty = true;
    });
}

void AppStore::updateMetadata(const core::Value &part)
{
    apply([&](AppState &s) {
        // The part is merged into the existing metadata before that one key is replaced. A part
        // holding only a title therefore keeps every other metadata key.
        const core::Value metadata = s.projectData["metadata"].merged(part);
        s.projectData = s.projectData.with("metadata", metadata);
        s.isDirty = true;
    });
}

void AppStore::setGlobalSettings(const core::Value &part)
{
    const core::Value merged = m_state->globalSettings.merged(part);
    // Without a writer the merged settings are only held in memory.
    if (m_writeSettings)
        m_writeSettings(merged);
    apply([&](AppState &s) { s.globalSettings = merged; });
}

void AppStore::updateScriptContent(const core::Value &document)
{
    apply([&](AppState &s) {
        s.projectData = s.projectData.with("scriptContent", document);
        s.isDirty = true;
    });
}

void AppStore::setSettingsOpen(bool open)
{
    apply([&](AppState &s) { s.isSettingsOpen = open; });
}

} // namespace rq::store
