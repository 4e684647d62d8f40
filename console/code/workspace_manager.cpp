#include "console/code/workspace_manager.h"

#include "support/atomicfile.h"
#include "support/configparser.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace {

// The name of the configuration file a section belongs to, without its folder: stored names come
// from either kind of path, so both '\' and '/' end a folder.
std::string last_part(const std::string& section)
{
    const std::size_t separator = section.find_last_of("\\/");
    return separator == std::string::npos ? section : section.substr(separator + 1);
}

// Where the marker goes in a last part: after its last ".cfg", else after its last ".dmo"; npos
// for a name with neither.
std::size_t marker_position(const std::string& part)
{
    std::size_t at = part.rfind(".cfg");
    if (at == std::string::npos)
        at = part.rfind(".dmo");
    return at == std::string::npos ? at : at + 4;
}

bool has_marker_at(const std::string& part, std::size_t at, const std::string& marker)
{
    return at != std::string::npos && part.compare(at, marker.size(), marker) == 0;
}

// The configuration file a section belongs to: its last part without the marker, so that a
// section upgraded at an earlier start and one that was not fall in the same group.
std::string group_of(const std::string& section, const std::string& marker)
{
    std::string part = last_part(section);
    const std::size_t at = marker_position(part);
    if (has_marker_at(part, at, marker))
        part.erase(at, marker.size());
    return part;
}

// The marker goes after the last ".cfg" of the last part, else after its last ".dmo". A name with
// neither keeps its name, and so does one that has the marker there already: a file whose first
// section never gets the marker is upgraded at every start, and its names must not grow.
std::string upgraded_name(const std::string& section, const std::string& part, const std::string& marker)
{
    const std::size_t at = marker_position(part);
    if (at == std::string::npos || has_marker_at(part, at, marker))
        return section;
    return part.substr(0, at) + marker + part.substr(at);
}

// Keeps the file's present contents under the backup name, never replacing a file of that name:
// a second link to the file, which keeps the old contents once the forced write has put a new
// file in the path's place, or a copy where the file system refuses the link. 0, else the error
// (EEXIST when a backup exists).
int keep_backup(const std::string& path, const std::string& backup)
{
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    if (copy_to_free_name(path, 1, [&backup](int) { return backup; }))
        return 0;
    return errno;
}

void upgrade(const std::string& tempWorkspaceFile, const std::string& marker)
{
    auto workspaceFileParser = std::make_unique<ConfigParser>(/*keepTrailingBlanks=*/false);
    if (!workspaceFileParser->read(tempWorkspaceFile) || workspaceFileParser->section_count() == 0)
        return;
    if (workspaceFileParser->section_names().front().find(marker) != std::string::npos)
        return;

    // The backup acts as a rename that keeps an existing backup: the file's old contents end up
    // under the new name, the path gets the upgraded file.
    const std::string newWorkspaceFile = tempWorkspaceFile + ".bak";
    int backupError = 0;
    const auto rename = [&backupError](const char* from, const char* to) {
        backupError = keep_backup(from, to);
        errno = backupError;
        return backupError == 0 ? 0 : -1;
    };
    // An earlier backup holds an older file and stays; without any backup the file stays as well.
    if (!SYSERR_ASSERT_ERRNO(rename(tempWorkspaceFile.c_str(), newWorkspaceFile.c_str()) == 0) &&
        backupError != EEXIST)
        return;

    // Of the sections of one configuration file only the last in the file stays, whether an
    // earlier start upgraded its name or not: a second start then finds nothing to change.
    const std::vector<std::string> names = workspaceFileParser->section_names();
    std::map<std::string, std::size_t> lastOfGroup;
    for (std::size_t i = 0; i < names.size(); ++i)
        lastOfGroup[group_of(names[i], marker)] = i;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& section_name = names[i];
        const std::string part = last_part(section_name);
        if (lastOfGroup[group_of(section_name, marker)] != i) {
            SYSERR_VERIFY(workspaceFileParser->delete_section(section_name));
            continue;
        }
        // A name taken by another section is refused, and the section keeps its old name.
        const std::string newSectName = upgraded_name(section_name, part, marker);
        if (newSectName != section_name)
            SYSERR_VERIFY(workspaceFileParser->rename_section(section_name, newSectName));
    }
    SYSERR_VERIFY(workspaceFileParser->write(tempWorkspaceFile.c_str(), true));
}

}  // namespace

void UpgradeWorkspaceFile(const std::string& path, const std::string& marker)
{
    SYSERR_CATCH(upgrade(path, marker));
}
