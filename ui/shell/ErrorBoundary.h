#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <utility>

class QStackedLayout;

namespace rq::shell {

// Names a view while it is being built or updated, so a failure can tell where it happened.
class BuildScope
{
public:
    explicit BuildScope(const char *viewName);
    ~BuildScope();
    BuildScope(const BuildScope &) = delete;
    BuildScope &operator=(const BuildScope &) = delete;

private:
    int m_uncaught;
};

// Holds the interface and replaces it with the error page when building or updating it fails.
// The page stays until the program is started again.
class ErrorBoundary : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorBoundary(QWidget *parent = nullptr);

    void setChild(QWidget *child);

    // Runs a building step of `viewName`; a failure inside it ends on the error page of the
    // boundary that holds `inside`. Returns false when it failed.
    template<typename Build>
    static bool guard(QWidget *inside, const char *viewName, Build &&build)
    {
        try {
            BuildScope scope(viewName);
            std::forward<Build>(build)();
            return true;
        } catch (...) {
            reportFailure(inside, std::current_exception());
            return false;
        }
    }

    void showError(const QString &error, const QString &componentStack);

private:
    static void reportFailure(QWidget *inside, const std::exception_ptr &error);

    QStackedLayout *m_layout;
    QWidget *m_child = nullptr;
    bool m_hasError = false;
};

} // namespace rq::shell
