// The check that the folders of the tree use one another only downwards, as the architecture
// orders them: every #include of a file is resolved to the folder that holds it, and that folder
// must be the includer's own or one below it. Qt is allowed only in the folders that hold windows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

struct Folder {
    std::string path;               // relative to the tree's root, e.g. "libs/support/widgets"
    std::vector<std::string> uses;  // the folders directly below it that it may use
    bool qt = false;                // whether its files may include Qt
    // A folder of shared test helpers, which only tests and benchmarks may include: those of
    // every folder (the base helpers), or those of folders that stand above what it uses.
    enum TestHelpers { None, ForEveryFolder, ForFoldersAbove } testHelpers = None;
};

// The roots that non-relative quoted includes are looked up from, relative to the tree's root.
inline const std::vector<std::string> kIncludeRoots = {"libs", "."};
// The folders whose code lives in the checked trees.
inline const std::vector<std::string> kCodeTrees = {"libs", "console", "zorm", "qel"};

// One broken rule, as a line a person can act on.
std::vector<std::string> CheckTree(const std::filesystem::path& root, const std::vector<Folder>& folders);

}  // namespace layering
