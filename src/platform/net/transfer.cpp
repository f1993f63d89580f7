/*
 * Runs libcurl transfers. A `Transfer` holds one easy handle with its options and handlers; a
 * `Channel` holds the multi handle that drives it and keeps connections open for later transfers
 * on the same channel. Options and handlers are set first, then `run` starts the clock and calls
 * `perform`, during which the library calls back into the static functions. These find their
 * object through the pointer given in the constructor, so a `Transfer` must stay at its address.
 * Errors come back as a result code or a stored exception, and `run` throws either.
 */
#include "platform/net/transfer.h"

#include "platform/base/code_page.h"
#include "platform/net/library.h"

namespace virmo::net {
namespace {

Cause cause_of(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        // This is how a stop by `watch` arrives. A throwing `on_demand` can end the same way, but
        // `run` rethrows its exception before it asks for a cause.
        case CURLE_ABORTED_BY_CALLBACK: return Cause::timed_out;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return Cause::invalid_address;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return Cause::unknown_host;
        case CURLE_LOGIN_DENIED: return Cause::login_refused;
        case CURLE_COULDNT_CONNECT: return Cause::cannot_connect;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return Cause::connection_lost;
        case CURLE_PEER_FAILED_VERIFICATION: return Cause::untrusted_certificate;
        case CURLE_WEIRD_SERVER_REPLY: return Cause::bad_answer;
        default: return Cause::refused;
    }
}

// For errors while preparing, which become an `Error` of kind `connection`; the result of the
// transfer itself goes through `cause_of`.
void check(CURLcode code) {
    if (code != CURLE_OK) fail(Errc::connection, "Cannot prepare a transfer: {}", curl().easy_strerror(code));
}

}  // namespace

Channel::Channel() : driver_(curl().multi_init(), curl().multi_cleanup) {
    if (!driver_) check(CURLE_FAILED_INIT);
}

CURLcode Channel::perform(CURL* handle) {
    // The library's own loop can sleep for a whole second before it opens an FTP data connection.
    constexpr int longest_wait_ms = 10;

    if (curl().multi_add_handle(driver_.get(), handle) != CURLM_OK) return CURLE_FAILED_INIT;
    // Takes the handle off the driver on every way out, so the channel is free for the next
    // transfer while the connection stays with the driver.
    const Finally detach([&] { curl().multi_remove_handle(driver_.get(), handle); });

    int count = 0;
    // `count` is the number of transfers still running. The poll returns early when something
    // happens on a connection, so the limit matters just for what the library does by timer.
    while (curl().multi_perform(driver_.get(), &count) == CURLM_OK && count > 0)
        curl().multi_poll(driver_.get(), nullptr, 0, longest_wait_ms, nullptr);
    // Read while the handle is still attached, since removing it discards its message; `detach`
    // runs after the result is copied. No message means that driving itself failed, which counts
    // as a lost connection.
    const CURLMsg* outcome = curl().multi_info_read(driver_.get(), &count);
    return outcome != nullptr ? outcome->data.result : CURLE_RECV_ERROR;
}

Transfer::Transfer(std::chrono::seconds timeout)
    : timeout_(timeout), handle_(curl().easy_init(), curl().easy_cleanup) {
    if (!handle_) check(CURLE_FAILED_INIT);
    for (const CURLoption option :
         {CURLOPT_WRITEDATA, CURLOPT_READDATA, CURLOPT_HEADERDATA, CURLOPT_XFERINFODATA})
        check(curl().easy_setopt(handle_.get(), option, this));
    check(curl().easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, receive));
    check(curl().easy_setopt(handle_.get(), CURLOPT_READFUNCTION, supply));
    check(curl().easy_setopt(handle_.get(), CURLOPT_HEADERFUNCTION, receive_line));
    // The library calls `watch` only because `CURLOPT_NOPROGRESS` is set to 0 below.
    check(curl().easy_setopt(handle_.get(), CURLOPT_XFERINFOFUNCTION, watch));
    set(CURLOPT_NOPROGRESS, 0);
    set(CURLOPT_CONNECTTIMEOUT, timeout.count());
    set(CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout.count());
    // In active FTP mode the server has to call back; the library would wait a minute for that.
    if (timeout.count() > 0) set(CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(timeout.count() * 1000));
}

// `easy_setopt` takes variable arguments and reads a number as `long`; the parameter type makes
// sure that a plain 0 is passed as one.
void Transfer::set(CURLoption option, long value) {
    check(curl().easy_setopt(handle_.get(), option, value));
}

// The library copies strings, so `value` may be a temporary.
void Transfer::set(CURLoption option, const std::string& value) {
    check(curl().easy_setopt(handle_.get(), option, value.c_str()));
}

// Unlike strings, lists are not copied: the handle keeps the pointer, so `lists_` must hold the
// list until the transfer is over.
void Transfer::set_list(CURLoption option, const std::string& item) {
    lists_.emplace_back(curl().slist_append(nullptr, item.c_str()), curl().slist_free_all);
    if (!lists_.back()) check(CURLE_OUT_OF_MEMORY);
    check(curl().easy_setopt(handle_.get(), option, lists_.back().get()));
}

void Transfer::run(Channel& channel, std::string_view subject) {
    // Time that passed between construction and this call must not count as silence of the server.
    last_activity_ = Steady::now();
    const CURLcode code = channel.perform(handle_.get());
    // Comes before the code, which after an exception says no more than that a callback stopped
    // the transfer.
    if (exception_) std::rethrow_exception(exception_);
    if (code == CURLE_OK) return;

    const Cause cause = cause_of(code);
    const char* reason =
        cause == Cause::timed_out ? "the server does not answer" : curl().easy_strerror(code);
    // The last line from the server goes along, as it often holds the server's own explanation.
    throw Failure(cause, fmt::format("{}: {}", subject, reason), CodePage::windows().decode(last_line_));
}

std::string Transfer::redirection() const {
    const char* location = nullptr;
    // The library resolves the address against the current one, so a relative "/b" comes out
    // complete. The text belongs to the handle and is copied on return.
    curl().easy_getinfo(handle_.get(), CURLINFO_REDIRECT_URL, &location);
    return location != nullptr ? location : "";
}

/// An exception must not pass through the library, so it waits for `run`.
template <typename Step>
std::size_t Transfer::guarded(std::size_t on_exception, Step step) {
    // Runs after the step, so time spent in a slow handler is not held against the server.
    const Finally note_activity([this] { last_activity_ = Steady::now(); });
    try {
        return step();
    } catch (...) {
        exception_ = std::current_exception();
        return on_exception;
    }
}

// Returning any number but `count` would make the library give up the transfer. Without a handler
// the bytes are dropped.
std::size_t Transfer::receive(char* bytes, std::size_t, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    return transfer.guarded(CURL_WRITEFUNC_ERROR, [&] {
        if (transfer.on_data) transfer.on_data({bytes, count});
        return count;
    });
}

// `on_demand` fills the buffer and returns how much it wrote; 0 tells the library that the data is
// at an end.
std::size_t Transfer::supply(char* buffer, std::size_t, std::size_t room, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    return transfer.guarded(CURL_READFUNC_ABORT, [&] { return transfer.on_demand({buffer, room}); });
}

std::size_t Transfer::receive_line(char* bytes, std::size_t, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    return transfer.guarded(CURL_WRITEFUNC_ERROR, [&] {
        const std::string_view line(bytes, count);
        // The line break is cut off, so the blank line that closes an HTTP head reaches `on_line`
        // as an empty string.
        transfer.last_line_ = line.substr(0, line.find_first_of("\r\n"));
        if (transfer.on_line) transfer.on_line(transfer.last_line_);
        return count;
    });
}

// A result other than 0 stops the transfer. With a timeout of 30 seconds and the last callback 31
// seconds ago this gives 1, which `run` reports as `timed_out`; a timeout of 0 never stops it.
int Transfer::watch(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(self);
    return transfer.timeout_.count() > 0 && Steady::now() - transfer.last_activity_ >= transfer.timeout_ ? 1
                                                                                                         : 0;
}

}  // namespace virmo::net
