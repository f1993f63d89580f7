#pragma once

#include <curl/curl.h>

#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/guards.h"
#include "platform/net/failure.h"

// What FTP and HTTP share of libcurl. For this folder only.
namespace virmo::net {

/// Keeps its connection open from one transfer to the next.
class Channel {
public:
    Channel();

    /// Carries out the request that is set on `handle`.
    CURLcode perform(CURL* handle);

private:
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> driver_;
};

/// One request.
class Transfer : Pinned {
public:
    /// `timeout` bounds each silence of the server, not the whole.
    explicit Transfer(std::chrono::seconds timeout);

    // An exception from any of these ends the transfer and comes out of `run`.
    std::function<void(std::string_view bytes)> on_data;
    /// Fills the buffer, or its start, with the next bytes to send and gives their count; 0 at the end.
    std::function<std::size_t(std::span<char> buffer)> on_demand;
    /// A line of an HTTP head or an FTP reply, without its line end.
    std::function<void(std::string_view line)> on_line;

    void set(CURLoption option, long value);
    void set(CURLoption option, const std::string& value);
    /// For an option that takes a list: a list of one.
    void set_list(CURLoption option, const std::string& item);

    /// `subject` names the request in the text of a `Failure`.
    void run(Channel& channel, std::string_view subject);

    /// After `run`: where an HTTP answer sends the client on, as a whole address; empty when nowhere.
    std::string redirection() const;

private:
    using Steady = std::chrono::steady_clock;

    template <typename Step>
    std::size_t guarded(std::size_t on_exception, Step step);

    static std::size_t receive(char* bytes, std::size_t, std::size_t count, void* self);
    static std::size_t supply(char* buffer, std::size_t, std::size_t room, void* self);
    static std::size_t receive_line(char* bytes, std::size_t, std::size_t count, void* self);
    static int watch(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    std::chrono::seconds timeout_;
    Steady::time_point last_activity_;
    std::string last_line_;
    std::exception_ptr exception_;
    std::vector<std::unique_ptr<curl_slist, void (*)(curl_slist*)>> lists_;
    std::unique_ptr<CURL, void (*)(CURL*)> handle_;
};

}  // namespace virmo::net
