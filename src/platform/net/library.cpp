/*
 * Opens libcurl at run time and gathers its functions in one table. The first call of `curl()`
 * runs `load`, which opens the library and has `take` look up each function by its exported name.
 * Later calls return the same table.
 */
#include "platform/net/library.h"

#include <dlfcn.h>

#include "platform/base/error.h"

namespace virmo::net {
namespace {

/// The major version of the library's interface, which the headers describe.
constexpr const char* library_file = "libcurl.so.4";

// The type comes from the field, so the cast follows the header's declaration. A missing name
// throws here instead of leaving a null pointer to be called later.
template <typename Function>
void take(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr) fail(Errc::connection, "{} lacks {}", library_file, name);
}

Library load() {
    // `RTLD_NOW` resolves every symbol at once, so an unusable library fails here and not in the
    // middle of a transfer. `RTLD_LOCAL` keeps its symbols out of the lookups of libraries loaded
    // later.
    void* library = ::dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) fail(Errc::connection, "The network library cannot be loaded: {}", ::dlerror());
    Library functions{};
    // Nothing but this list ties a name to its field: the cast would accept a mismatched pair
    // without complaint.
    take(library, "curl_easy_init", functions.easy_init);
    take(library, "curl_easy_cleanup", functions.easy_cleanup);
    take(library, "curl_easy_setopt", functions.easy_setopt);
    take(library, "curl_easy_getinfo", functions.easy_getinfo);
    take(library, "curl_easy_strerror", functions.easy_strerror);
    take(library, "curl_multi_init", functions.multi_init);
    take(library, "curl_multi_cleanup", functions.multi_cleanup);
    take(library, "curl_multi_add_handle", functions.multi_add_handle);
    take(library, "curl_multi_remove_handle", functions.multi_remove_handle);
    take(library, "curl_multi_perform", functions.multi_perform);
    take(library, "curl_multi_poll", functions.multi_poll);
    take(library, "curl_multi_info_read", functions.multi_info_read);
    take(library, "curl_slist_append", functions.slist_append);
    take(library, "curl_slist_free_all", functions.slist_free_all);
    take(library, "curl_url", functions.url);
    take(library, "curl_url_cleanup", functions.url_cleanup);
    take(library, "curl_url_set", functions.url_set);
    take(library, "curl_url_get", functions.url_get);
    take(library, "curl_free", functions.free);
    return functions;
}

}  // namespace

// When `load` throws, the static stays unset and the next call tries again. Threads that arrive
// together wait for one load.
const Library& curl() {
    // Set once, and never changed after: the loaded code is the same for every runtime of the process.
    static const Library functions = load();
    return functions;
}

}  // namespace virmo::net
