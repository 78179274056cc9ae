// Test double for message boxes: records every request and answers from a script.
#pragma once

#include "platform/services.h"

#include <deque>
#include <string>
#include <vector>

namespace lumbra::testing {

class MessageSink : public platform::MessageService {
public:
    MessageSink() : m_previous(platform::services().messages) { platform::services().messages = this; }
    ~MessageSink() override { platform::services().messages = m_previous; }
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;

    // Answers for the next boxes, in order; when they run out a box gets its default.
    void script(std::initializer_list<platform::MessageAnswer> answers) { m_answers.insert(m_answers.end(), answers); }

    platform::MessageAnswer show(const platform::MessageRequest& request) override
    {
        shown.push_back(request);
        if (m_answers.empty())
            return platform::defaultAnswer(request);
        const platform::MessageAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    // The texts of the boxes shown, in order.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const platform::MessageRequest& request : shown)
            all.push_back(request.text);
        return all;
    }

    std::vector<platform::MessageRequest> shown;

private:
    platform::MessageService* m_previous;
    std::deque<platform::MessageAnswer> m_answers;
};

// A clock the test moves by hand.
class ManualClock : public platform::Clock {
public:
    ManualClock() : m_previous(platform::services().clock) { platform::services().clock = this; }
    ~ManualClock() override { platform::services().clock = m_previous; }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    uint32_t tickCount() override { return now; }
    uint32_t now = 0;

private:
    platform::Clock* m_previous;
};

} // namespace lumbra::testing
