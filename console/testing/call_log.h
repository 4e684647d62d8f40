// The calls that recording fakes received, in order, each as one line of text: its name and its
// arguments, "SetTimer(21, 5000)".
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

class CallLog {
public:
    template <typename... Args>
    void Record(const char* name, const Args&... args)
    {
        std::ostringstream line;
        line << name << '(';
        [[maybe_unused]] const char* separator = "";
        ((line << separator << Text(args), separator = ", "), ...);
        line << ')';
        m_calls.push_back(line.str());
        if (onRecord)
            onRecord(m_calls.back());
    }
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The calls so far, taken out of the log.
    std::vector<std::string> Take();
    void Clear() { m_calls.clear(); }

    // Called with each call as it is recorded, for a test that looks at the world at that moment.
    std::function<void(const std::string&)> onRecord;

private:
    static std::string Text(bool value) { return value ? "true" : "false"; }
    static std::string Text(const std::string& value) { return '"' + value + '"'; }
    static std::string Text(const char* value) { return value; }
    static std::string Text(std::uint8_t value) { return std::to_string(value); }
    template <typename Number>
    static std::string Text(Number value)
    {
        if constexpr (std::is_enum_v<Number>)
            return std::to_string(static_cast<std::underlying_type_t<Number>>(value));
        else
            return std::to_string(value);
    }
    template <typename Element>
    static std::string Text(const std::vector<Element>& values)
    {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            text.append(i ? " " : "").append(std::to_string(values[i]));
        return text.append("]");
    }

    std::vector<std::string> m_calls;
};
