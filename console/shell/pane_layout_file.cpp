#include "console/shell/pane_layout_file.h"

#include "support/configparser.h"
#include "support/scoped_handle.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <set>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kSection = "NormalLayout";
constexpr const char* kVersionKey = "Version";
constexpr const char* kPanesKey = "Panes";
constexpr const char* kStateKey = "State";

// A whole text as a decimal int, nothing else around it.
std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The ids as they stand in the file: decimal, separated by commas.
std::string JoinIds(const std::vector<int>& ids)
{
    std::string text;
    for (const int id : ids) {
        if (!text.empty())
            text += ',';
        text += std::to_string(id);
    }
    return text;
}

std::optional<std::vector<int>> SplitIds(const std::string& text)
{
    std::vector<int> ids;
    if (text.empty())
        return ids;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::optional<int> id = ParseInt(text.substr(start, comma - start));
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
        if (comma == std::string::npos)
            return ids;
        start = comma + 1;
    }
}

std::string EncodeState(const QByteArray& state)
{
    return state.toBase64().toStdString();
}

// Only the text that encoding the decoded bytes gives back is taken, so that a changed, missing
// or added character of the text is never read as a state.
std::optional<QByteArray> DecodeState(const std::string& text)
{
    const QByteArray encoded = QByteArray::fromStdString(text);
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != encoded)
        return std::nullopt;
    return decoded.decoded;
}

// Why the layout would not read back as it is, or nothing when it would.
std::optional<std::string> LayoutFault(const PaneLayout& layout)
{
    if (layout.version != kPaneLayoutVersion)
        return "its version is " + std::to_string(layout.version) + " where " + std::to_string(kPaneLayoutVersion) +
               " is expected";
    std::set<int> seen;
    for (const int id : layout.paneIds) {
        if (id <= 0)
            return "it names the pane id " + std::to_string(id);
        if (!seen.insert(id).second)
            return "it names the pane id " + std::to_string(id) + " twice";
    }
    if (layout.state.isEmpty())
        return "it holds no window state";
    return std::nullopt;
}

// False when the file does not exist (silently) or cannot be opened as a plain file (one record).
// Opened without waiting, so that a pipe in its place cannot hold up the loading of a configuration.
bool IsReadableFile(const std::string& path)
{
    ScopedHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat facts {};
    if (file.Get() < 0 || ::fstat(file.Get(), &facts) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error), "Cannot open the pane layout file [%s]",
                               path.c_str());
        return false;
    }
    if (!S_ISREG(facts.st_mode)) {
        SYSERR_PRINT(3, "The pane layout file [%s] is not a plain file", path.c_str());
        return false;
    }
    return true;
}

// A file that is there but cannot be opened may hold more than a layout, so it is not replaced
// unseen; one that is missing, or opens and does not read as a whole, may be.
bool MayReplace(const std::string& path)
{
    ScopedHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const int error = errno;
    if (file.Get() >= 0 || error == ENOENT || error == ENOTDIR)
        return true;
    SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error),
                       "The pane layout is not written to [%s]: the file there cannot be opened", path.c_str());
    return false;
}

std::optional<PaneLayout> ParseSection(const ConfigParser& parser, const std::string& path)
{
    const auto bad = [&path](const std::string& why) {
        SYSERR_PRINT(3, "The pane layout file [%s] is not used: %s", path.c_str(), why.c_str());
        return std::nullopt;
    };
    if (!parser.has_section(kSection))
        return bad(std::string("it has no [") + kSection + "] section");
    std::string version;
    std::string panes;
    std::string state;
    const std::pair<const char*, std::string*> keys[] = {
        {kVersionKey, &version}, {kPanesKey, &panes}, {kStateKey, &state}};
    for (const auto& [key, value] : keys)
        if (!parser.get(kSection, key, *value))
            return bad(std::string("it has no ") + key);

    PaneLayout layout;
    const std::optional<int> number = ParseInt(version);
    if (!number || *number != kPaneLayoutVersion)
        return bad("its version is " + version + " where " + std::to_string(kPaneLayoutVersion) + " is expected");
    layout.version = *number;
    std::optional<std::vector<int>> ids = SplitIds(panes);
    if (!ids)
        return bad("its pane ids " + panes + " are not a list of numbers");
    layout.paneIds = std::move(*ids);
    std::optional<QByteArray> decoded = DecodeState(state);
    if (!decoded)
        return bad("its window state is damaged");
    layout.state = std::move(*decoded);
    if (const std::optional<std::string> fault = LayoutFault(layout))
        return bad(*fault);
    return layout;
}

}  // namespace

std::string LayoutText(const PaneLayout& layout)
{
    std::string text = std::string("[") + kSection + "]\n";
    text += std::string(kVersionKey) + " = " + std::to_string(layout.version) + "\n";
    text += std::string(kPanesKey) + " = " + JoinIds(layout.paneIds) + "\n";
    text += std::string(kStateKey) + " = " + EncodeState(layout.state) + "\n";
    return text;
}

bool WritePaneLayout(const std::string& path, const PaneLayout& layout)
{
    try {
        if (const std::optional<std::string> fault = LayoutFault(layout)) {
            SYSERR_PRINT(3, "The pane layout is not written to [%s]: %s", path.c_str(), fault->c_str());
            return false;
        }
        std::optional<ConfigParser> parser(std::in_place);
        if (!parser->read(path)) {
            if (!MayReplace(path))
                return false;
            // What a damaged file held is not carried over.
            parser.emplace();
        }
        if (parser->has_section(kSection))
            parser->delete_section(kSection);
        const bool set = parser->set(kSection, kVersionKey, static_cast<std::int32_t>(layout.version), true) &&
                         parser->set(kSection, kPanesKey, JoinIds(layout.paneIds)) &&
                         parser->set(kSection, kStateKey, EncodeState(layout.state));
        const bool written = set && parser->write(path, true);
        // The parser must not try again behind the caller's back when it goes.
        parser->clear_modified();
        if (!written)
            SYSERR_PRINT(3, "The pane layout cannot be written to [%s]", path.c_str());
        return written;
    } catch (...) {
        SYSERR_PRINT(3, "The pane layout cannot be written to [%s]", path.c_str());
        return false;
    }
}

std::optional<PaneLayout> ReadPaneLayout(const std::string& path)
{
    try {
        if (!IsReadableFile(path))
            return std::nullopt;
        ConfigParser parser;
        if (!parser.read(path)) {
            SYSERR_PRINT(3, "The pane layout file [%s] cannot be read as an INI file", path.c_str());
            return std::nullopt;
        }
        return ParseSection(parser, path);
    } catch (...) {
        SYSERR_PRINT(3, "The pane layout file [%s] cannot be read", path.c_str());
        return std::nullopt;
    }
}
