// The one way every window event handler runs: Status and Reason reset, the
// event traced under LogEvents with the window's tag, and while error traps are
// on every error passed to the error report. With traps off errors propagate.
#pragma once

#include "documents/error_report.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/status.h"

#include <exception>
#include <string>
#include <utility>

namespace lumbra::ui {

template <typename Body> void handleEvent(const std::string& tag, const std::string& event, Body&& body)
{
    support::Status = 0;
    support::Reason = 0;
    if (!support::Global.ErrorTrapsEnabled) {
        support::TraceScope trace(support::Log.LogEvents, event + "(" + tag + ")");
        std::forward<Body>(body)();
        return;
    }
    try {
        support::TraceScope trace(support::Log.LogEvents, event + "(" + tag + ")");
        std::forward<Body>(body)();
    } catch (const support::ApplicationError&) {
        documents::LmbbError(support::ApplicationError::Number);
    } catch (const support::PlatformError& error) {
        documents::LmbbError(error.number, error.text);
    } catch (const std::exception& error) {
        documents::LmbbError(0, error.what());
    }
}

} // namespace lumbra::ui
