// Test double for the print-setup dialog: records each request and answers with
// the next scripted outcome: a choice, a cancel, or a platform error.
#pragma once

#include "platform/print_setup.h"
#include "platform/services.h"
#include "support/status.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::testing {

// choose(), cancel() and fail() each queue one outcome, and showPrintSetup() uses them up in the
// order queued. The double is the active service until it is destroyed.
class PrintSetupDouble : public platform::PrintSetupService {
public:
    PrintSetupDouble() : m_previous(platform::services().printSetup) { platform::services().printSetup = this; }
    ~PrintSetupDouble() override { platform::services().printSetup = m_previous; }
    PrintSetupDouble(const PrintSetupDouble&) = delete;
    PrintSetupDouble& operator=(const PrintSetupDouble&) = delete;

    void choose(const std::string& printer, const std::string& pdfFolder = "", const std::string& paperSize = "",
                bool landscape = false)
    {
        m_outcomes.push_back({platform::PrintSetupChoice{printer, pdfFolder, paperSize, landscape}, 0, ""});
    }
    void cancel() { m_outcomes.push_back({std::nullopt, 0, ""}); }
    // The number must not be 0: that marks an outcome without an error, and the call would then be
    // answered as a cancel.
    void fail(int number, const std::string& text) { m_outcomes.push_back({std::nullopt, number, text}); }

    // With nothing scripted the dialog is cancelled.
    std::optional<platform::PrintSetupChoice> showPrintSetup(const platform::PrintSetupRequest& request) override
    {
        // Recorded before the outcome is looked at, so requests also holds the calls that were
        // cancelled or threw.
        requests.push_back(request);
        if (m_outcomes.empty())
            return std::nullopt;
        // Taken as a copy, because pop_front() destroys the element. The pop comes before the
        // throw so that a scripted error is used once and the next call gets the next outcome.
        const Outcome outcome = m_outcomes.front();
        m_outcomes.pop_front();
        if (outcome.error != 0)
            throw support::PlatformError(outcome.error, outcome.text);
        return outcome.choice;
    }

    std::vector<platform::PrintSetupRequest> requests;

private:
    struct Outcome {
        std::optional<platform::PrintSetupChoice> choice;
        int error; // 0: none
        std::string text;
    };
    platform::PrintSetupService* m_previous;
    std::deque<Outcome> m_outcomes;
};

} // namespace lumbra::testing
