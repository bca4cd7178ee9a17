// HTTP through WinINet: the GET of the programs' server files and the network test.
#include <windows.h>
#include <wininet.h>

#include <string>

#include "common/win32/system_services.h"

namespace mt::win32 {
namespace {

constexpr const char* browser_agent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* probe_agent = "test";
constexpr DWORD read_chunk = 64 * 1024;
// A Content-Length above this is not trusted for the reservation.
constexpr DWORD max_reserve = 64 * 1024 * 1024;

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (handle_) InternetCloseHandle(handle_);
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

void bound_times(HINTERNET handle) {
    DWORD limit = request_timeout_ms;
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &limit, sizeof limit);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &limit, sizeof limit);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &limit, sizeof limit);
}

struct HttpAddress {
    bool secure = false;
    INTERNET_PORT port = 0;
    std::string host;
    std::string user;
    std::string password;
    std::string object;  // path and query, without the fragment
};

bool crack_http_address(const char* address, HttpAddress& out) {
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    // Non-zero lengths with null pointers: the parts are pointed to inside `address`.
    parts.dwHostNameLength = 1;
    parts.dwUserNameLength = 1;
    parts.dwPasswordLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlA(address, 0, 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        return false;
    }
    if (!parts.lpszHostName || parts.dwHostNameLength == 0) return false;
    out.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    out.port = parts.nPort;
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    if (parts.lpszUserName) out.user.assign(parts.lpszUserName, parts.dwUserNameLength);
    if (parts.lpszPassword) out.password.assign(parts.lpszPassword, parts.dwPasswordLength);
    if (parts.lpszUrlPath) out.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) out.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (auto hash = out.object.find('#'); hash != std::string::npos) out.object.resize(hash);
    if (out.object.empty()) out.object = "/";
    return true;
}

const char* or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// Opens and sends one GET; the timeouts go on the request handle, the only place Wine honours
// them.
HINTERNET send_get(HINTERNET connection, const HttpAddress& where, const char* version,
                   const char** accept_types, DWORD flags) {
    HINTERNET request = HttpOpenRequestA(connection, "GET", where.object.c_str(), version, nullptr,
                                         accept_types, flags, 0);
    if (!request) return nullptr;
    bound_times(request);
    if (!HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
        InternetCloseHandle(request);
        return nullptr;
    }
    return request;
}

// The session of every GET, opened at the first and kept for the program's life: its settings
// never change, and opening one costs more than a request to a near server.
HINTERNET browser_session() {
    static HINTERNET session = nullptr;
    if (!session) {
        session = InternetOpenA(browser_agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        if (session) bound_times(session);
    }
    return session;
}

}  // namespace

ByteBlock http_get_bytes(const GbkText& address) {
    if (address.empty()) return {};
    HttpAddress where;
    if (!crack_http_address(address.c_str(), where)) return {};

    HINTERNET session = browser_session();
    if (!session) return {};
    InternetHandle connection(InternetConnectA(session, where.host.c_str(), where.port,
                                               or_null(where.user), or_null(where.password),
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return {};
    DWORD flags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    if (where.secure) flags |= INTERNET_FLAG_SECURE;
    const char* accept_all[] = {"*/*", nullptr};
    InternetHandle request(send_get(connection.get(), where, "HTTP/1.0", accept_all, flags));
    if (!request) return {};

    std::string body;
    DWORD length = 0;
    DWORD length_size = sizeof length;
    if (HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length,
                       &length_size, nullptr) &&
        length <= max_reserve) {
        body.reserve(length);
    }
    // Wine's InternetReadFile waits to fill the whole buffer and drops what it holds when the
    // receive times out; asking for what is available first keeps every byte that arrived.
    std::string chunk(read_chunk, '\0');
    for (;;) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request.get(), &available, 0, 0) || available == 0) break;
        DWORD got = 0;
        DWORD want = available < read_chunk ? available : read_chunk;
        if (!InternetReadFile(request.get(), chunk.data(), want, &got) || got == 0) break;
        body.append(chunk.data(), got);
    }
    return ByteBlock(std::move(body));
}

// Wine lets InternetOpenUrlA wait forever on a server that never answers, whatever timeouts the
// session holds; the same GET opened by hand (as InternetOpenUrlA would send it) is bounded.
bool is_network_up(const char* probe_url) {
    DWORD state = 0;
    if (!InternetGetConnectedState(&state, 0)) return false;
    if (!probe_url || !*probe_url) return false;
    InternetHandle session(
        InternetOpenA(probe_agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return false;
    bound_times(session.get());
    HttpAddress where;
    if (!crack_http_address(probe_url, where)) {
        InternetHandle page(
            InternetOpenUrlA(session.get(), probe_url, nullptr, 0, INTERNET_FLAG_RELOAD, 0));
        return static_cast<bool>(page);
    }
    InternetHandle connection(InternetConnectA(session.get(), where.host.c_str(), where.port,
                                               or_null(where.user), or_null(where.password),
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return false;
    DWORD flags = INTERNET_FLAG_RELOAD;
    if (where.secure) flags |= INTERNET_FLAG_SECURE;
    // Any answer counts, a 404 as well.
    InternetHandle page(send_get(connection.get(), where, nullptr, nullptr, flags));
    return static_cast<bool>(page);
}

}  // namespace mt::win32
