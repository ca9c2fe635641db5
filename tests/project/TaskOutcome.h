#pragma once

#include "ui/core/Value.h"

#include <QCoro/QCoroTask>

#include <exception>

namespace rq::testing {

// What a task that yields a value came to: its value, or the error it threw.
struct Outcome
{
    core::Value value;
    std::exception_ptr error;
};

// QCoro's waitFor never returns for a task that throws, so the failure is caught inside.
inline QCoro::Task<Outcome> catching(QCoro::Task<core::Value> task)
{
    Outcome outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace rq::testing
