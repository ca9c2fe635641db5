#pragma once

// A shared library that the program loads the first time a feature needs it, not at start. The PDF
// writer, the HTML reader and the spelling dictionary serve a few moments of a session, and every
// library linked into the program is loaded and bound at each start, before the window can show,
// whether the session ever uses it or not.
//
// The library's own header declares its functions; they are reached through pointers of exactly
// their declared types, so a call reads as it would against the linked library:
//     static OnDemandLibrary gumbo(QStringLiteral("libgumbo.so.1"), QStringLiteral("Reading HTML"));
//     auto *parse = gumbo.function<decltype(gumbo_parse)>("gumbo_parse");
//
// Loading and looking up are safe from any thread. A library stays loaded until the program ends.

#include <QLibrary>
#include <QMutex>
#include <QString>

#include <stdexcept>

namespace rq::core {

// The library or one of its symbols could not be found; what() is a sentence for the user.
class LibraryUnavailable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class OnDemandLibrary
{
public:
    // `fileName` is the name the system's loader knows the library by (on Linux its soname);
    // `feature` says in the messages what needs it ("Exporting a PDF").
    OnDemandLibrary(QString fileName, QString feature);

    OnDemandLibrary(const OnDemandLibrary &) = delete;
    OnDemandLibrary &operator=(const OnDemandLibrary &) = delete;

    // The function `name` of the library, loading the library first if need be. Throws
    // LibraryUnavailable when the library or the function is missing.
    template<typename Function>
    Function *function(const char *name)
    {
        return reinterpret_cast<Function *>(symbol(name));
    }

    // A variable the library defines (a table of default options, say).
    template<typename Object>
    Object &object(const char *name)
    {
        return *static_cast<Object *>(symbol(name));
    }

    // The address of the symbol `name`, as function() and object().
    void *symbol(const char *name);

private:
    void loadLocked();

    QMutex m_mutex;
    QLibrary m_library;
    QString m_feature;
};

} // namespace rq::core
