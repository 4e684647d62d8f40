#include "layering_fixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace layering {

namespace {

// Where a file stands: the folder that owns it, and whether it is part of that folder's tests or
// benchmarks (which may use the shared test helpers, and which no other folder may use).
struct Place {
    const Folder* folder = nullptr;
    bool testPart = false;
};

std::string Relative(const fs::path& root, const fs::path& file)
{
    return fs::relative(file, root).lexically_normal().generic_string();
}

bool Within(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

Place Locate(const std::string& path, const std::vector<Folder>& folders)
{
    Place place;
    for (const Folder& folder : folders)
        if (Within(path, folder.path) && (!place.folder || folder.path.size() > place.folder->path.size()))
            place.folder = &folder;
    if (place.folder) {
        const std::string rest = path.substr(place.folder->path.size() + 1);
        place.testPart = rest.rfind("tests/", 0) == 0 || rest.rfind("bench/", 0) == 0;
    }
    return place;
}

// Every folder a folder may use: the folders it names and all below them.
std::map<std::string, std::set<std::string>> Closures(const std::vector<Folder>& folders)
{
    std::map<std::string, const Folder*> byPath;
    for (const Folder& folder : folders)
        byPath[folder.path] = &folder;
    std::map<std::string, std::set<std::string>> closures;
    for (const Folder& folder : folders) {
        std::set<std::string>& reach = closures[folder.path];
        std::vector<std::string> pending = folder.uses;
        while (!pending.empty()) {
            const std::string next = pending.back();
            pending.pop_back();
            if (!reach.insert(next).second)
                continue;
            if (const auto found = byPath.find(next); found != byPath.end())
                pending.insert(pending.end(), found->second->uses.begin(), found->second->uses.end());
        }
    }
    return closures;
}

bool IsCode(const fs::path& file)
{
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".inl";
}

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// <QWidget>, <QtTest/QTest>: a first component of Q or Qt followed by a capital.
bool IsQtHeader(const std::string& name)
{
    const std::size_t skip = name.rfind("Qt", 0) == 0 ? 2 : 1;
    return name[0] == 'Q' && name.size() > skip && IsUpper(name[skip]);
}

struct Include {
    std::string name;
    bool quoted = false;
};

// The header a line includes, if it is an include directive.
bool ParseInclude(const std::string& line, Include& include)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<'))
        return false;
    include.quoted = line[at] == '"';
    const std::size_t end = line.find(include.quoted ? '"' : '>', at + 1);
    if (end == std::string::npos || end == at + 1)
        return false;
    include.name = line.substr(at + 1, end - at - 1);
    return true;
}

// The file of the tree that an include names, relative to the root; empty when it is not one of
// the tree's own (a system, library or generated header).
std::string Resolve(const fs::path& root, const fs::path& includer, const std::string& name, bool quoted)
{
    std::vector<fs::path> candidates;
    if (quoted)
        candidates.push_back(includer.parent_path() / name);
    for (const std::string& base : kIncludeRoots)
        candidates.push_back(root / base / name);
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return Relative(root, fs::weakly_canonical(candidate));
    }
    return {};
}

// Whether the tests of a folder may use a folder of shared test helpers. The base helpers serve
// every folder (Qt ones only folders with Qt); other helpers must stand below the folder, apart
// from what the base helpers bring.
bool TestHelpersFit(const Folder& helpers, const Folder& tested, const std::vector<Folder>& folders,
                    const std::map<std::string, std::set<std::string>>& closures)
{
    if (helpers.testHelpers == Folder::None || (helpers.qt && !tested.qt))
        return false;
    if (helpers.testHelpers == Folder::ForEveryFolder)
        return true;
    std::set<std::string> base;
    for (const Folder& folder : folders)
        if (folder.testHelpers == Folder::ForEveryFolder) {
            base.insert(folder.path);
            base.insert(closures.at(folder.path).begin(), closures.at(folder.path).end());
        }
    const std::set<std::string>& testedReach = closures.at(tested.path);
    for (const std::string& used : closures.at(helpers.path)) {
        if (base.count(used) || used == tested.path || testedReach.count(used))
            continue;
        // Helpers built on other helpers: those must serve the folder as well.
        const auto other = std::find_if(folders.begin(), folders.end(),
                                        [&used](const Folder& folder) { return folder.path == used; });
        if (other != folders.end() && other->testHelpers != Folder::None &&
            TestHelpersFit(*other, tested, folders, closures))
            continue;
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> CheckTree(const fs::path& root, const std::vector<Folder>& folders)
{
    const auto closures = Closures(folders);
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    for (const std::string& tree : kCodeTrees) {
        std::error_code error;
        if (!fs::is_directory(root / tree, error))
            continue;
        for (auto it = fs::recursive_directory_iterator(root / tree); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && IsCode(it->path()))
                files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        const std::string path = Relative(root, file);
        const Place from = Locate(path, folders);
        if (!from.folder) {
            problems.push_back(path + ": its folder has no place in the layer table");
            continue;
        }
        const std::set<std::string>& below = closures.at(from.folder->path);

        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            Include include;
            if (!ParseInclude(line, include))
                continue;
            const std::string& name = include.name;
            const bool quoted = include.quoted;
            const std::string where = path + ":" + std::to_string(number) + ": ";
            if (!quoted && IsQtHeader(name)) {
                if (!from.folder->qt)
                    problems.push_back(where + "includes Qt (<" + name + ">) outside the folders that hold windows");
                continue;
            }
            const std::string target = Resolve(root, file, name, quoted);
            if (target.empty())
                continue;
            const Place to = Locate(target, folders);
            if (!to.folder) {
                problems.push_back(where + "includes " + target + ", whose folder has no place in the layer table");
                continue;
            }
            if (to.folder == from.folder) {
                if (to.testPart && !from.testPart)
                    problems.push_back(where + "includes the test helper " + target + " into the folder's own code");
                continue;
            }
            if (to.testPart) {
                problems.push_back(where + "includes " + target +
                                   ", a test helper of another folder (shared ones go to a folder of test helpers)");
                continue;
            }
            const bool allowed = below.count(to.folder->path) > 0 ||
                                 (from.testPart && TestHelpersFit(*to.folder, *from.folder, folders, closures));
            if (!allowed)
                problems.push_back(where + from.folder->path + " may not use " + to.folder->path + " (includes " +
                                   target + ")");
        }
    }
    return problems;
}

}  // namespace layering
