/*
 * Builds the host's bridge for tests from its dialog, file system, opener, window and app command
 * extensions and the program's capability set, then installs it as the transport that the
 * interface's platform calls use, so tests drive the real request path. The constructor registers
 * one widget under the label "main". The destructor uninstalls the transport so no later test
 * reaches a destroyed bridge. call() posts a request and runs the event loop until its single
 * answer arrives, and checks that the answer never comes inside post() itself.
 */
#pragma once

#include "host/AppCommands.h"
#include "host/CommandHandler.h"
#include "host/DialogExtension.h"
#include "host/FileSystemExtension.h"
#include "host/HostBridge.h"
#include "host/OpenerExtension.h"
#include "host/WindowCommands.h"
#include "host/context/AppConfiguration.h"
#include "host/context/CapabilitySet.h"
#include "tests/support/FakeHost.h"

#include <QCoreApplication>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace rq::testing {

// The host's bridge with its real extensions and capability set, installed as the interface's
// transport. Links are recorded instead of opened.
class BridgeFixture : public ::testing::Test
{
protected:
    BridgeFixture()
    {
        std::vector<std::unique_ptr<host::Extension>> extensions;
        extensions.push_back(std::make_unique<host::DialogExtension>());
        extensions.push_back(std::make_unique<host::FileSystemExtension>());
        // Returning true makes the opener treat the link as opened. Only the URL text is kept, for
        // tests to compare against.
        extensions.push_back(std::make_unique<host::OpenerExtension>(true, [this](const QUrl &url) {
            openedLinks << url.toString();
            return true;
        }));
        extensions.push_back(std::make_unique<host::WindowCommands>());
        extensions.push_back(std::make_unique<host::AppCommands>(context::appConfiguration()));
        // capabilities is declared before bridge, so it is already built when the constructor body
        // runs.
        bridge = std::make_unique<host::HostBridge>(capabilities, std::move(extensions), host::handle_command);
        bridge->registerWindow(QStringLiteral("main"), &window);
        platform::installBridgeTransport(bridge.get());
    }
    ~BridgeFixture() override { platform::installBridgeTransport(nullptr); }

    // Posts a request and waits for its one answer.
    platform::BridgeAnswer call(platform::BridgeRequest request)
    {
        std::optional<platform::BridgeAnswer> answer;
        int answers = 0;
        bridge->post(std::move(request), [&](platform::BridgeAnswer a) {
            answer = std::move(a);
            ++answers;
        });
        // If the callback ran during post(), the bridge would be answering synchronously. This
        // check makes that visible.
        EXPECT_FALSE(answer.has_value()) << "answered inside post()";
        EXPECT_TRUE(FakeHost::waitUntil([&] { return answer.has_value(); }));
        // An extra pass of the event loop lets a second answer, if one was queued after the first,
        // arrive before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, 1);
        // When the wait times out, the caller gets an error answer with the text "no answer", so
        // its checks fail instead of touching an empty optional.
        return answer.value_or(platform::BridgeAnswer::fromError(QStringLiteral("no answer")));
    }

    // The arguments default to an empty object. Every other request field keeps its default value,
    // which tests override where they need another window, origin or body.
    static platform::BridgeRequest request(const QString &command, core::Value arguments = core::Value::emptyObject())
    {
        platform::BridgeRequest r;
        r.command = command;
        r.arguments = std::move(arguments);
        return r;
    }

    const context::CapabilitySet capabilities = context::programCapabilitySet();
    QWidget window;
    QStringList openedLinks;
    // Declared last so it is destroyed first, while window, capabilities and openedLinks (which
    // the opener callback appends to) still exist.
    std::unique_ptr<host::HostBridge> bridge;
};

} // namespace rq::testing
