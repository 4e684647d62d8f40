#include "ibpp/qel_credentials.h"

#include "support/scoped_handle.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A login is two short lines; anything much longer is not a credentials file.
constexpr off_t kLargestFile = 4096;

bool Refuse(const std::string& path, const char* why)
{
    SYSERR_PRINT(3, "The caller-ID credentials file [%s] was not used: %s", path.c_str(), why);
    return false;
}

// The next line of the text from `at`, without its line end; `at` moves past it.
std::string NextLine(const std::string& text, std::size_t& at)
{
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Overwrites a text that held a secret before its memory is given back.
void Wipe(std::string& text)
{
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

}  // namespace

bool ReadQelCredentialsFile(const std::string& path, QelDbmsConnectionSettings& settings)
{
    settings.User.clear();
    settings.Password.clear();
    if (path.empty())
        return Refuse(path, "no CredentialsFile is set");
    // Not following a link, and not waiting on a pipe put in the file's place.
    ScopedHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.Get() < 0)
        return Refuse(path, std::strerror(errno));
    struct stat facts {};
    if (::fstat(file.Get(), &facts) != 0)
        return Refuse(path, std::strerror(errno));
    if (!S_ISREG(facts.st_mode))
        return Refuse(path, "it is not a plain file");
    if (facts.st_uid != ::geteuid())
        return Refuse(path, "it is not owned by the user running the program");
    if ((facts.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Refuse(path, "its group or others have permissions on it");
    if (facts.st_size > kLargestFile)
        return Refuse(path, "it is too large");
    std::string text(static_cast<std::size_t>(facts.st_size), '\0');
    std::size_t read = 0;
    while (read < text.size()) {
        const ssize_t got = ::read(file.Get(), text.data() + read, text.size() - read);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += static_cast<std::size_t>(got);
    }
    text.resize(read);
    std::size_t at = 0;
    std::string user = NextLine(text, at);
    std::string password = NextLine(text, at);
    Wipe(text);
    if (user.empty()) {
        Wipe(password);
        return Refuse(path, "its first line names no user");
    }
    settings.User = std::move(user);
    settings.Password = std::move(password);
    return true;
}
